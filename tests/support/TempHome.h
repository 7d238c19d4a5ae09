#pragma once
// A private home for one test: HOME, the XDG folders and the temporary folder point
// into a fresh directory that is removed afterwards; the old values come back.
#include <QTemporaryDir>
#include <map>
#include <optional>
#include <string>

namespace wimmelo::test {

class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  std::string Path() const;                     // the home folder
  std::string Documents() const;                // $HOME/Documents (not created)
  std::string File(const std::string& relative) const;  // Path() + "/" + relative

 private:
  void Set(const char* name, const std::string& value);
  QTemporaryDir dir_;
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace wimmelo::test

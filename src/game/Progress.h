#pragma once
// What start-up needs of the progress window. Texts are UTF-8.
#include <string>

namespace wimmelo {

class IProgress {
 public:
  virtual ~IProgress() = default;
  // Title and detail line, bar at 0; shown without being modal.
  virtual void Anzeigen(const std::string& titel, const std::string& detail) = 0;
  // Detail line and bar at trunc(fraction × 100).
  virtual void Fortschritt(const std::string& detail, double anteil) = 0;
  virtual void Schliessen() = 0;
};

// Used when nobody shows the progress (tools, tests that do not look at it).
class NoProgress : public IProgress {
 public:
  void Anzeigen(const std::string&, const std::string&) override {}
  void Fortschritt(const std::string&, double) override {}
  void Schliessen() override {}
};

}  // namespace wimmelo

#pragma once
// The prompt of the running program: questions and notices through the themed
// message dialog, technical errors through plain message boxes.
#include <QPointer>
#include <QWidget>

#include "common/Prompt.h"

namespace wimmelo {

class TformMessage;

class TFensterPrompt : public IPrompt {
 public:
  // `dialog` is the program's one message dialog; `owner` the window the dialog is
  // centred on and the boxes belong to (may be set later). Neither is owned.
  explicit TFensterPrompt(TformMessage& dialog, QWidget* owner = nullptr);
  void SetOwner(QWidget* owner) { owner_ = owner; }

  int ShowDialog(const std::string& text, const std::vector<std::string>& captions) override;
  void ShowMessage(const std::string& text) override;
  void ShowMessageBox(const std::string& text, const std::string& caption, MessageIcon icon) override;
  std::optional<std::string> AskText(const std::string& text, const std::string& caption,
                                     const std::string& vorgabe) override;

 private:
  TformMessage& dialog_;
  QPointer<QWidget> owner_;
};

}  // namespace wimmelo

#pragma once
// Every question or notice to the user goes through this interface: the program
// binds it to its dialogs, tests to a scripted answerer, tools to standard error.
// Texts are UTF-8.
#include <optional>
#include <string>
#include <vector>

namespace wimmelo {

// The symbol of a plain message box.
enum class MessageIcon { None, Information, Warning, Error };

class IPrompt {
 public:
  virtual ~IPrompt() = default;
  // The themed message dialog: returns the index of the pressed caption
  // (0 = first), or -1 when the dialog was closed without a button.
  virtual int ShowDialog(const std::string& text, const std::vector<std::string>& captions) = 0;
  // A plain message box with a single OK button (technical errors).
  virtual void ShowMessage(const std::string& text) = 0;
  // A plain message box with its own caption and symbol; a prompt that has no use
  // for them shows the text as ShowMessage does.
  virtual void ShowMessageBox(const std::string& text, const std::string& caption, MessageIcon icon) {
    (void)caption;
    (void)icon;
    ShowMessage(text);
  }
  // Asks for a line of text (a name), offering `vorgabe`: the text typed, or
  // nullopt when the question was cancelled. A prompt without a way to ask cancels.
  virtual std::optional<std::string> AskText(const std::string& text, const std::string& caption,
                                             const std::string& vorgabe) {
    (void)text;
    (void)caption;
    (void)vorgabe;
    return std::nullopt;
  }
};

// Writes messages to standard error and answers every question with -1,
// which every caller treats as a refusal.
class StderrPrompt : public IPrompt {
 public:
  int ShowDialog(const std::string& text, const std::vector<std::string>& captions) override;
  void ShowMessage(const std::string& text) override;
};

// The prompt the process is bound to; StderrPrompt until Bind is called.
// The caller of Bind keeps the object alive while it is bound.
IPrompt& CurrentPrompt();
void BindPrompt(IPrompt* prompt);

}  // namespace wimmelo

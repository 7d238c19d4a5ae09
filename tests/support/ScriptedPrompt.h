#pragma once
// A prompt that answers from a script and records every call, so that tests
// never block on a dialog. While alive it is the process's bound prompt.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/Prompt.h"

namespace wimmelo::test {

class ScriptedPrompt : public IPrompt {
 public:
  struct Call {
    bool dialog;  // ShowDialog (true) or ShowMessage (false)
    std::string text;
    std::vector<std::string> captions;
    std::string caption{};  // ShowMessageBox only
    MessageIcon icon = MessageIcon::None;
  };

  ScriptedPrompt();
  ~ScriptedPrompt() override;

  // Answers for the next ShowDialog calls, in order; -1 once they are used up.
  void Answer(int index) { answers_.push_back(index); }
  // Answers for the next AskText calls, in order (nullopt cancels); cancelled once used up.
  void AnswerText(std::optional<std::string> text) { textAnswers_.push_back(std::move(text)); }

  int ShowDialog(const std::string& text, const std::vector<std::string>& captions) override;
  void ShowMessage(const std::string& text) override;
  // Recorded as a message (in Messages()) with its caption and icon.
  void ShowMessageBox(const std::string& text, const std::string& caption, MessageIcon icon) override;
  // Recorded as a dialog whose captions are the offered text.
  std::optional<std::string> AskText(const std::string& text, const std::string& caption,
                                     const std::string& vorgabe) override;

  const std::vector<Call>& Calls() const { return calls_; }
  std::vector<std::string> Messages() const;  // texts of ShowMessage calls
  std::vector<std::string> Dialogs() const;   // texts of ShowDialog calls
  void Clear() { calls_.clear(); }

  // Runs inside every ShowDialog and ShowMessage after the call is recorded, as
  // a modal box's message loop would run the window's timers while it is open.
  std::function<void()> WhileOpen;

 private:
  std::deque<int> answers_;
  std::deque<std::optional<std::string>> textAnswers_;
  std::vector<Call> calls_;
  IPrompt* previous_;
};

}  // namespace wimmelo::test

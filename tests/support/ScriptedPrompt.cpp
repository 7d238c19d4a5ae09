/*
 * Takes the place of the process's prompt, records each call and answers dialogs from two queues,
 * one for button indexes and one for texts. Each call is recorded first, then WhileOpen runs, and
 * only then is an answer taken.
 */
#include "support/ScriptedPrompt.h"

namespace wimmelo::test {

// The former prompt is read before the body binds this one, so nested prompts must be destroyed in
// reverse order.
ScriptedPrompt::ScriptedPrompt() : previous_(&CurrentPrompt()) { BindPrompt(this); }

ScriptedPrompt::~ScriptedPrompt() {
  // StderrPrompt is the unbound default; restore "unbound" rather than binding it.
  BindPrompt(dynamic_cast<StderrPrompt*>(previous_) ? nullptr : previous_);
}

int ScriptedPrompt::ShowDialog(const std::string& text, const std::vector<std::string>& captions) {
  calls_.push_back({true, text, captions, {}, MessageIcon::None});
  // The hook may still queue the answer to this very dialog, and a dialog opened inside it takes
  // its answer first.
  if (WhileOpen) WhileOpen();
  if (answers_.empty()) return -1;
  const int a = answers_.front();
  answers_.pop_front();
  return a;
}

void ScriptedPrompt::ShowMessage(const std::string& text) {
  calls_.push_back({false, text, {}, {}, MessageIcon::None});
  if (WhileOpen) WhileOpen();
}

void ScriptedPrompt::ShowMessageBox(const std::string& text, const std::string& caption, MessageIcon icon) {
  calls_.push_back({false, text, {}, caption, icon});
  if (WhileOpen) WhileOpen();
}

std::optional<std::string> ScriptedPrompt::AskText(const std::string& text, const std::string& caption,
                                                   const std::string& vorgabe) {
  calls_.push_back({true, text, {vorgabe}, caption, MessageIcon::None});
  if (WhileOpen) WhileOpen();
  // A queued nullopt also cancels, but unlike the empty queue it uses up an entry.
  if (textAnswers_.empty()) return std::nullopt;
  std::optional<std::string> a = textAnswers_.front();
  textAnswers_.pop_front();
  return a;
}

std::vector<std::string> ScriptedPrompt::Messages() const {
  std::vector<std::string> out;
  for (const auto& c : calls_)
    if (!c.dialog) out.push_back(c.text);
  return out;
}

std::vector<std::string> ScriptedPrompt::Dialogs() const {
  std::vector<std::string> out;
  for (const auto& c : calls_)
    if (c.dialog) out.push_back(c.text);
  return out;
}

}  // namespace wimmelo::test

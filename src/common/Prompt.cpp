/*
 * Keeps the process-wide prompt pointer and the standard-error prompt that stands in while none is
 * bound.
 */
#include "common/Prompt.h"

#include <cstdio>

namespace wimmelo {
namespace {
StderrPrompt g_stderrPrompt;
IPrompt* g_prompt = nullptr;
}  // namespace

int StderrPrompt::ShowDialog(const std::string& text, const std::vector<std::string>& captions) {
  std::string line = text;
  for (const auto& c : captions) line += " [" + c + "]";
  std::fprintf(stderr, "%s\n", line.c_str());
  return -1;
}

void StderrPrompt::ShowMessage(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

IPrompt& CurrentPrompt() { return g_prompt ? *g_prompt : g_stderrPrompt; }

// Takes no ownership; nullptr brings the standard-error prompt back.
void BindPrompt(IPrompt* prompt) { g_prompt = prompt; }

}  // namespace wimmelo

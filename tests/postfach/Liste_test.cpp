// What "list" makes of a stored message for the maker's terminal.
#include "Liste.h"

#include <gtest/gtest.h>

namespace postfach {
namespace {

// A stored message must not steer the terminal it is shown on, so control bytes, invisible
// characters and broken UTF-8 come out as \x escapes, byte by byte. "--- " at the start of the
// text or after LF looks like a record head, so its first dash becomes \x2d; a lone CR is itself
// escaped and begins no new line, so dashes after it stay.
TEST(FuerTerminal, ordinaryTextStaysExactAndEverythingElseIsEscaped) {
  // Some literals are split, as in "a\x9b" "2J", because the escape would otherwise swallow the
  // hex digit that follows.
  const struct {
    const char* fall;
    std::string text, gezeigt;
  } faelle[] = {
      {"ordinary text", "Hallo Ravelt-Software,\r\nGrüße, 100% – \"ok\"\t€\r\n\r\n-----\r\n- aus Wimmelo heraus",
       "Hallo Ravelt-Software,\r\nGrüße, 100% – \"ok\"\t€\r\n\r\n-----\r\n- aus Wimmelo heraus"},
      {"LF line ends", "a\nb\n", "a\nb\n"},
      {"clear screen", "\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
      {"window title", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"clipboard", "\x1b]52;c;ZWNobyBoaQ==\x1b\\", "\\x1b]52;c;ZWNobyBoaQ==\\x1b\\"},
      {"lone CR", "abc\rdef", "abc\\x0ddef"},
      {"CR at the end", "abc\r", "abc\\x0d"},
      {"backspace, NUL, DEL", std::string("a\b\0\x7f", 4), "a\\x08\\x00\\x7f"},
      {"C1 CSI in UTF-8", "a\xc2\x9b" "2J", "a\\xc2\\x9b2J"},
      {"raw CSI byte", "a\x9b" "2J", "a\\x9b2J"},
      {"invalid UTF-8", "\xff\xc3(\xe2\x82", "\\xff\\xc3(\\xe2\\x82"},
      {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"forged record", "Text\r\n--- 2026-01-01T00:00:00.000Z 10.0.0.1\r\nforged",
       "Text\r\n\\x2d-- 2026-01-01T00:00:00.000Z 10.0.0.1\r\nforged"},
      {"forged record first", "--- x", "\\x2d-- x"},
      {"forged after a lone CR", "a\r--- x", "a\\x0d--- x"},
      {"invisible prefix", "\xe2\x80\x8b--- x", "\\xe2\\x80\\x8b--- x"},
      {"bidirectional override", "a\xe2\x80\xae" "b", "a\\xe2\\x80\\xaeb"},
      {"byte order mark", "\xef\xbb\xbfx", "\\xef\\xbb\\xbfx"},
      {"dashes that are not a record head", "----\r\n-- x\r\n---x", "----\r\n-- x\r\n---x"},
  };
  for (const auto& f : faelle) EXPECT_EQ(FuerTerminal(f.text), f.gezeigt) << f.fall;
}

}  // namespace
}  // namespace postfach

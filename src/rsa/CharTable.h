#pragma once
// The 6-bit character table of the signed pack headers, for the signer (which maps
// text to 6-bit values) and for anyone who needs to know what Decrypt can return.
//   entry 0 unused; 1-10 "0123456789"; 11-36 "a".."z"; 37 "|"; 38 " ";
//   39-61 "ABCDEFGHIJKLMNOPRSTUVWZ" (no Q, X, Y); 62 "-"; 63 unused.
// librsa keeps its own copy of this table (it links against nothing); the tests check
// that both agree.
#include <string_view>

namespace wimmelo::CharTable {

// Entries 1..62 in order: entry v is kEntries[v - 1].
inline constexpr std::string_view kEntries =
    "0123456789abcdefghijklmnopqrstuvwxyz| ABCDEFGHIJKLMNOPRSTUVWZ-";
static_assert(kEntries.size() == 62);

inline constexpr int kFirst = 1;
inline constexpr int kLast = 62;

// The character of entry v; '\0' for the unused entries 0 and 63 and anything out of range.
constexpr char CharOf(int v) {
  return v >= kFirst && v <= kLast ? kEntries[static_cast<size_t>(v - 1)] : '\0';
}

// The 6-bit value (1..62) that stands for ch, or 0 when the table has no such character.
constexpr int ValueOf(char ch) {
  for (size_t i = 0; i < kEntries.size(); ++i) {
    if (kEntries[i] == ch) return static_cast<int>(i) + 1;
  }
  return 0;
}

static_assert(CharOf(1) == '0' && CharOf(11) == 'a' && CharOf(37) == '|' && CharOf(38) == ' ' &&
              CharOf(39) == 'A' && CharOf(61) == 'Z' && CharOf(62) == '-');
static_assert(ValueOf('Q') == 0 && ValueOf('X') == 0 && ValueOf('Y') == 0 && ValueOf('R') == 55);

}  // namespace wimmelo::CharTable

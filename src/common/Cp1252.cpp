/*
 * Converts text between Windows-1252 and UTF-8 and changes case or trims directly on the
 * Windows-1252 bytes. Decoding takes each byte to a code point and then to UTF-8; encoding parses
 * the UTF-8 and looks the code point up in the reverse direction. Both directions share the table
 * kHigh, so a change there affects both. The QString functions are thin wrappers that go through
 * UTF-8.
 */
#include "common/Cp1252.h"

#include <array>
#include <cstdint>

namespace wimmelo {
namespace {

// Code points of bytes 0x80..0x9F; the rest of the table equals Latin-1.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t ToCodePoint(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return kHigh[b - 0x80];
  return b;
}

int FromCodePoint(char32_t c) {
  // Code points 0x80 to 0x9F are left to the table search: U+0081 stands in kHigh and returns as
  // byte 0x81, while U+0080 is not there and gives -1.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == c) return static_cast<int>(0x80 + i);
  return -1;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Three bytes suffice, as the largest code point in kHigh is U+2122. Byte 0x80 becomes U+20AC
    // and is written as E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

unsigned char LowerByte(unsigned char b) {
  if (b >= 'A' && b <= 'Z') return static_cast<unsigned char>(b + 32);
  // Capitals lie 32 below their small letters here, so 0xC4 becomes 0xE4. 0xD7 is the
  // multiplication sign, and adding 32 would turn it into the division sign 0xF7.
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<unsigned char>(b + 32);
  switch (b) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return b;
  }
}

unsigned char UpperByte(unsigned char b) {
  if (b >= 'a' && b <= 'z') return static_cast<unsigned char>(b - 32);
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<unsigned char>(b - 32);
  // These letters do not follow the distance of 32; 0xFF has its capital at 0x9F, outside the
  // Latin-1 range.
  switch (b) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return b;
  }
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) AppendUtf8(out, ToCodePoint(static_cast<unsigned char>(ch)));
  return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    char32_t c = 0;
    std::size_t len = 0;
    if (b < 0x80) { c = b; len = 1; }
    else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; len = 2; }
    else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; len = 3; }
    else if ((b & 0xF8) == 0xF0) { c = b & 0x07; len = 4; }
    // len stays 0 for a stray continuation byte or an impossible lead byte; the second test keeps
    // the loop from reading past a sequence cut off at the end.
    bool ok = len > 0 && i + len <= utf8.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      const auto cb = static_cast<unsigned char>(utf8[i + k]);
      if ((cb & 0xC0) != 0x80) ok = false;
      else c = (c << 6) | (cb & 0x3F);
    }
    if (!ok) {
      out += '?';
      // Skips one byte only, so that a valid character after a broken sequence survives: C3 41
      // becomes "?A".
      ++i;
      continue;
    }
    const int mapped = FromCodePoint(c);
    out += mapped < 0 ? '?' : static_cast<char>(mapped);
    i += len;
  }
  return out;
}

QString FromCp1252(std::string_view bytes) {
  const std::string utf8 = Cp1252ToUtf8(bytes);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToCp1252(const QString& text) { return Utf8ToCp1252(text.toUtf8().toStdString()); }

std::string AnsiLowerCase(std::string_view bytes) {
  std::string out(bytes);
  for (char& ch : out) ch = static_cast<char>(LowerByte(static_cast<unsigned char>(ch)));
  return out;
}

std::string AnsiUpperCase(std::string_view bytes) {
  std::string out(bytes);
  for (char& ch : out) ch = static_cast<char>(UpperByte(static_cast<unsigned char>(ch)));
  return out;
}

std::string TrimAnsi(std::string_view bytes) {
  // The bytes are compared as unsigned, because umlauts in a signed char would be negative and be
  // trimmed as well. A text of blanks alone ends with b equal to e and gives an empty string.
  std::size_t b = 0, e = bytes.size();
  while (b < e && static_cast<unsigned char>(bytes[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(bytes[e - 1]) <= 32) --e;
  return std::string(bytes.substr(b, e - b));
}

}  // namespace wimmelo

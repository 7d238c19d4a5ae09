/*
 * Makes message text harmless to display and writes raw messages to files. FuerTerminal walks the
 * text once, copies what is printable and hands the rest byte by byte to Escape, with Utf8 and
 * Unsichtbar deciding about everything above ASCII. RohDateiname and RohSchreiben work apart from
 * that and change no byte of the content.
 */
#include "Liste.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace postfach {
namespace {

void Escape(std::string& out, unsigned char c) {
  // Room for the backslash, the x, two digits and the closing NUL.
  char buf[5];
  std::snprintf(buf, sizeof buf, "\\x%02x", c);
  out += buf;
}

// The length of the valid UTF-8 sequence at `s` (shortest form, no surrogates,
// at most U+10FFFF) and its code point; 0 when it is not one.
std::size_t Utf8(std::string_view s, char32_t& cp) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  std::size_t n = 0;
  // 0xc0 and 0xc1 could only start overlong forms, so two-byte sequences need no check further
  // down. The caller must pass at least one byte.
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
    cp = c & 0x1f;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    cp = c & 0x0f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (b(i) & 0x3f);
  }
  // E2 82 AC yields 0x20ac and passes; E0 82 AC yields 0xac, which fits in two bytes, and is
  // refused.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10ffff)) || (cp >= 0xd800 && cp <= 0xdfff))
    return 0;
  return n;
}

// C1 controls and the format characters that are invisible or reorder a line.
bool Unsichtbar(char32_t cp) {
  return (cp >= 0x80 && cp <= 0x9f) || cp == 0xad || cp == 0x61c || cp == 0x180e || (cp >= 0x200b && cp <= 0x200f) ||
         (cp >= 0x2028 && cp <= 0x202e) || (cp >= 0x2060 && cp <= 0x206f) || cp == 0xfeff ||
         (cp >= 0xfff9 && cp <= 0xfffb) || (cp >= 0xe0000 && cp <= 0xe007f);
}

}  // namespace

std::string FuerTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Only the first dash is escaped. The next one no longer follows a line start, so the line
    // reads "\x2d-- ".
    if ((i == 0 || text[i - 1] == '\n') && text.substr(i, 4) == "--- ") {
      Escape(out, c);
      ++i;
    } else if (c == '\n' || c == '\t' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20 || c == 0x7f) {
      Escape(out, c);
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      char32_t cp = 0;
      const std::size_t n = Utf8(text.substr(i), cp);
      if (n == 0) {
        // Just one byte is skipped, so a valid character right after a broken lead byte is still
        // shown.
        Escape(out, c);
        ++i;
      } else {
        for (std::size_t k = 0; k < n; ++k) {
          if (Unsichtbar(cp))
            Escape(out, static_cast<unsigned char>(text[i + k]));
          else
            out += text[i + k];
        }
        i += n;
      }
    }
  }
  return out;
}

std::string RohDateiname(long long nr) {
  char buf[32];
  // Six digits are a minimum: 1234567 gives "1234567.txt".
  std::snprintf(buf, sizeof buf, "%06lld.txt", nr);
  return buf;
}

void RohSchreiben(const std::string& pfad, const std::string& bytes) {
  // O_EXCL makes the check for an existing file and its creation one step, so nothing is
  // overwritten.
  const int fd = ::open(pfad.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) throw std::runtime_error("cannot create " + pfad + ": " + std::strerror(errno));
  std::size_t geschrieben = 0;
  while (geschrieben < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + geschrieben, bytes.size() - geschrieben);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Saved first because close may change errno.
      const std::string grund = std::strerror(errno);
      ::close(fd);
      throw std::runtime_error("cannot write " + pfad + ": " + grund);
    }
    geschrieben += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only on close.
  if (::close(fd) != 0) throw std::runtime_error("cannot write " + pfad + ": " + std::strerror(errno));
}

}  // namespace postfach

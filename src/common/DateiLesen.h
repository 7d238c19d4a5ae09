#pragma once
// Reading a file whole with a bound: only a regular file is read (a device such
// as /dev/zero, a pipe or a folder, also behind a symbolic link, would never end
// or would block), its size is compared before anything is read, and no more than
// that many bytes are read, however the file grows meanwhile.
#include <cstddef>
#include <string>

namespace wimmelo {

enum class TLeseErgebnis {
  Ok,
  Fehlt,       // there is nothing under the path
  KeineDatei,  // a folder, a device, a pipe or a socket
  ZuGross,     // more than the bound
  Fehler,      // could not be opened or read (see `fehler`)
};

// Reads the file at `pfad` (UTF-8) into `out` when it holds at most `hoechstens`
// bytes. `out` is empty unless the result is Ok; `fehler` (optional) receives the
// system's text for Fehler.
TLeseErgebnis LeseDateiBegrenzt(const std::string& pfad, std::size_t hoechstens, std::string& out,
                                std::string* fehler = nullptr);

}  // namespace wimmelo

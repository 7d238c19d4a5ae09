/*
 * Reads a regular file whole into memory, up to a given size, by opening it first, then checking
 * the open descriptor, then reading.
 */
#include "common/DateiLesen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wimmelo {

TLeseErgebnis LeseDateiBegrenzt(const std::string& pfad, std::size_t hoechstens, std::string& out,
                                std::string* fehler) {
  out.clear();
  // Without O_NONBLOCK, opening a pipe would wait for a writer for ever.
  const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    // ENOTDIR means that a part of the path before the last is not a folder, so nothing can exist
    // under it.
    if (err == ENOENT || err == ENOTDIR) return TLeseErgebnis::Fehlt;
    if (err == ENXIO) return TLeseErgebnis::KeineDatei;  // a socket
    if (fehler) *fehler = std::strerror(err);
    return TLeseErgebnis::Fehler;
  }
  // Closes the descriptor on every return from here on.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Asks the descriptor and not the path, so the type and size belong to the very file that is
  // read, even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    if (fehler) *fehler = std::strerror(errno);
    return TLeseErgebnis::Fehler;
  }
  if (!S_ISREG(st.st_mode)) return TLeseErgebnis::KeineDatei;
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > hoechstens) return TLeseErgebnis::ZuGross;
  const std::size_t groesse = static_cast<std::size_t>(st.st_size);
  std::string daten(groesse, '\0');
  std::size_t gelesen = 0;
  // read may deliver less than asked for, hence the loop; it stops at the size measured above, so
  // bytes appended later are ignored.
  while (gelesen < groesse) {
    const ssize_t n = ::read(fd, daten.data() + gelesen, groesse - gelesen);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (fehler) *fehler = std::strerror(errno);
      return TLeseErgebnis::Fehler;
    }
    if (n == 0) break;  // the file shrank meanwhile: what arrived is all there is
    gelesen += static_cast<std::size_t>(n);
  }
  daten.resize(gelesen);
  // out is filled only here, so a read that fails halfway leaves it empty.
  out = std::move(daten);
  return TLeseErgebnis::Ok;
}

}  // namespace wimmelo

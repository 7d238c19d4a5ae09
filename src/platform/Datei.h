#pragma once
// Files opened the way each system wants it, so that the rest of the program never
// sees a file descriptor call. Paths are UTF-8; on Windows they are opened by their
// wide form, so a user folder with an umlaut works. Errors are the system's own
// (compare with std::errc, show with message()).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace wimmelo::platform {

// A UTF-8 path as the file system takes it (wide on Windows, so "Jürgen" works), and back.
std::filesystem::path Utf8Pfad(const std::string& utf8);
std::string PfadUtf8(const std::filesystem::path& pfad);

struct TDateiStatus {
  bool Regulaer = false;  // a plain file, not a folder, device, pipe or socket
  std::int64_t Groesse = 0;
};

// What tells whether a file is still the one seen before, without reading it: its
// size, its modification time, the time its contents or attributes last changed
// (which no tool can set back, unlike the modification time) and its number on
// its file system. Times in nanoseconds of the system's clock.
struct TDateiMerkmale {
  bool Regulaer = false;
  std::int64_t Groesse = 0;
  std::int64_t Geaendert = 0;
  std::int64_t StatusGeaendert = 0;
  std::uint64_t Nummer = 0;
};

// The facts of the file `pfad` (behind a symbolic link, the file it names).
std::error_code Merkmale(const std::string& pfad, TDateiMerkmale& out);

class TDatei {
 public:
  TDatei() = default;
  ~TDatei();
  TDatei(TDatei&& other) noexcept;
  TDatei& operator=(TDatei&& other) noexcept;
  TDatei(const TDatei&) = delete;
  TDatei& operator=(const TDatei&) = delete;

  // For reading. Opening does not block (a pipe would wait for a writer for ever),
  // never makes a terminal the controlling one and is not inherited by children.
  // A folder opens on POSIX (Status says it is none) and fails with is_a_directory
  // on Windows.
  static TDatei ZumLesen(const std::string& pfad, std::error_code& ec);
  // Creates the file and fails when anything, a dangling link too, has the name.
  // `privat`: only the owner may read and write it.
  static TDatei NeuAnlegen(const std::string& pfad, bool privat, std::error_code& ec);
  // Creates a new private file whose name is `vorlage` with its last six characters
  // ("XXXXXX") replaced by free ones; `pfad` receives the name.
  static TDatei NeuMitFreiemNamen(const std::string& vorlage, std::string& pfad, std::error_code& ec);
  // Creates the file or empties the one there.
  static TDatei ZumUeberschreiben(const std::string& pfad, std::error_code& ec);

  bool Offen() const { return fd_ >= 0; }
  std::error_code Status(TDateiStatus& status) const;
  // Up to `n` bytes; 0 at the end of the file, -1 on an error.
  std::int64_t Lesen(void* ziel, std::size_t n, std::error_code& ec);
  // All `n` bytes or an error.
  std::error_code SchreibenGanz(const void* daten, std::size_t n);
  // Sets the permission bits (POSIX mode); Windows has none to set.
  std::error_code Rechte(unsigned modus);
  // Waits until what was written is on the disk.
  std::error_code Sichern();
  // Closes and reports the failure of the last write-back.
  std::error_code Schliessen();

 private:
  explicit TDatei(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Waits until the file or folder `pfad` has reached the disk (a folder: the names in
// it). Failures are not reported: it only narrows the window a crash could hit.
void PfadSichern(const std::string& pfad);

// Renames `von` to `nach`, replacing a file there.
std::error_code Umbenennen(const std::string& von, const std::string& nach);

// Removes the file `pfad`.
std::error_code Loeschen(const std::string& pfad);

}  // namespace wimmelo::platform

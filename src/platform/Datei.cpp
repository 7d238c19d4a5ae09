#include "platform/Datei.h"

#include <cerrno>
#include <filesystem>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <climits>
#include <random>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#endif

namespace wimmelo::platform {
namespace {

std::error_code Errno() { return std::error_code(errno, std::generic_category()); }

#ifdef _WIN32
std::wstring Breit(const std::string& pfad) { return Utf8Pfad(pfad).wstring(); }

// The Win32 errors callers compare against, as the CRT would report them.
std::error_code Win32Fehler(DWORD fehler) {
  switch (fehler) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return std::make_error_code(std::errc::permission_denied);
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return std::make_error_code(std::errc::file_exists);
    default: return std::error_code(static_cast<int>(fehler), std::system_category());
  }
}
#endif

}  // namespace

std::filesystem::path Utf8Pfad(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string PfadUtf8(const std::filesystem::path& pfad) {
  const std::u8string s = pfad.u8string();
  return std::string(s.begin(), s.end());
}

TDatei::~TDatei() { Schliessen(); }

TDatei::TDatei(TDatei&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

TDatei& TDatei::operator=(TDatei&& other) noexcept {
  if (this != &other) {
    Schliessen();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

TDatei TDatei::ZumLesen(const std::string& pfad, std::error_code& ec) {
#ifdef _WIN32
  const std::wstring w = Breit(pfad);
  const int fd = ::_wopen(w.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  ec = fd < 0 ? Errno() : std::error_code();
  // The CRT refuses a folder as access denied; say what it is, as POSIX would on reading.
  if (ec == std::errc::permission_denied) {
    const DWORD attribute = ::GetFileAttributesW(w.c_str());
    if (attribute != INVALID_FILE_ATTRIBUTES && (attribute & FILE_ATTRIBUTE_DIRECTORY))
      ec = std::make_error_code(std::errc::is_a_directory);
  }
#else
  const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  ec = fd < 0 ? Errno() : std::error_code();
#endif
  return TDatei(fd);
}

TDatei TDatei::NeuAnlegen(const std::string& pfad, bool privat, std::error_code& ec) {
#ifdef _WIN32
  // The owner's profile already keeps others out; the mode only decides read-only.
  (void)privat;
  const int fd = ::_wopen(Breit(pfad).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
#else
  const int fd = ::open(pfad.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, privat ? 0600 : 0666);
#endif
  ec = fd < 0 ? Errno() : std::error_code();
  return TDatei(fd);
}

TDatei TDatei::NeuMitFreiemNamen(const std::string& vorlage, std::string& pfad, std::error_code& ec) {
  pfad.clear();
  if (vorlage.size() < 6 || vorlage.compare(vorlage.size() - 6, 6, "XXXXXX") != 0) {
    ec = std::make_error_code(std::errc::invalid_argument);
    return TDatei();
  }
#ifdef _WIN32
  static const char kZeichen[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device quelle;
  std::uniform_int_distribution<int> wahl(0, 61);
  std::string name = vorlage;
  for (int versuch = 0; versuch < 100; ++versuch) {
    for (std::size_t i = name.size() - 6; i < name.size(); ++i) name[i] = kZeichen[wahl(quelle)];
    const int fd = ::_wopen(Breit(name).c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
    if (fd >= 0) {
      pfad = name;
      ec.clear();
      return TDatei(fd);
    }
    if (errno != EEXIST) break;
  }
  ec = Errno();
  return TDatei();
#else
  std::string name = vorlage;
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    ec = Errno();
    return TDatei();
  }
  pfad = name;
  ec.clear();
  return TDatei(fd);
#endif
}

TDatei TDatei::ZumUeberschreiben(const std::string& pfad, std::error_code& ec) {
#ifdef _WIN32
  const int fd = ::_wopen(Breit(pfad).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
#else
  const int fd = ::open(pfad.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
#endif
  ec = fd < 0 ? Errno() : std::error_code();
  return TDatei(fd);
}

std::error_code TDatei::Status(TDateiStatus& status) const {
  status = {};
#ifdef _WIN32
  struct _stat64 st {};
  if (::_fstat64(fd_, &st) != 0) return Errno();
  status.Regulaer = (st.st_mode & _S_IFMT) == _S_IFREG;
#else
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return Errno();
  status.Regulaer = S_ISREG(st.st_mode);
#endif
  status.Groesse = static_cast<std::int64_t>(st.st_size);
  return {};
}

std::error_code Merkmale(const std::string& pfad, TDateiMerkmale& out) {
  out = {};
#ifdef _WIN32
  const HANDLE h = ::CreateFileW(Breit(pfad).c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Win32Fehler(::GetLastError());
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basis{};
  const bool ok = ::GetFileInformationByHandle(h, &info) &&
                  ::GetFileInformationByHandleEx(h, FileBasicInfo, &basis, sizeof basis);
  const DWORD fehler = ok ? 0 : ::GetLastError();
  ::CloseHandle(h);
  if (!ok) return Win32Fehler(fehler);
  // 100 ns steps since 1601, as nanoseconds since 1970 (which still fit 64 bits).
  const auto zeit = [](std::int64_t intervalle) { return (intervalle - 116444736000000000) * 100; };
  out.Regulaer = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                 (info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
  out.Groesse = (static_cast<std::int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  out.Geaendert = zeit(basis.LastWriteTime.QuadPart);
  out.StatusGeaendert = zeit(basis.ChangeTime.QuadPart);
  out.Nummer = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
#else
  struct stat st {};
  if (::stat(pfad.c_str(), &st) != 0) return Errno();
  const auto zeit = [](const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + static_cast<std::int64_t>(t.tv_nsec);
  };
  out.Regulaer = S_ISREG(st.st_mode);
  out.Groesse = static_cast<std::int64_t>(st.st_size);
#ifdef __APPLE__
  out.Geaendert = zeit(st.st_mtimespec);
  out.StatusGeaendert = zeit(st.st_ctimespec);
#else
  out.Geaendert = zeit(st.st_mtim);
  out.StatusGeaendert = zeit(st.st_ctim);
#endif
  out.Nummer = static_cast<std::uint64_t>(st.st_ino);
#endif
  return {};
}

std::int64_t TDatei::Lesen(void* ziel, std::size_t n, std::error_code& ec) {
  ec.clear();
  for (;;) {
#ifdef _WIN32
    const int r = ::_read(fd_, ziel, static_cast<unsigned>(n > INT_MAX ? INT_MAX : n));
#else
    const ssize_t r = ::read(fd_, ziel, n);
#endif
    if (r >= 0) return static_cast<std::int64_t>(r);
    if (errno == EINTR) continue;
    ec = Errno();
    return -1;
  }
}

std::error_code TDatei::SchreibenGanz(const void* daten, std::size_t n) {
  const char* p = static_cast<const char*>(daten);
  std::size_t fertig = 0;
  while (fertig < n) {
#ifdef _WIN32
    const std::size_t stueck = n - fertig > INT_MAX ? INT_MAX : n - fertig;
    const int r = ::_write(fd_, p + fertig, static_cast<unsigned>(stueck));
#else
    const ssize_t r = ::write(fd_, p + fertig, n - fertig);
#endif
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Errno();
    fertig += static_cast<std::size_t>(r);
  }
  return {};
}

std::error_code TDatei::Rechte(unsigned modus) {
#ifdef _WIN32
  (void)modus;
  return {};
#else
  return ::fchmod(fd_, static_cast<mode_t>(modus)) == 0 ? std::error_code() : Errno();
#endif
}

std::error_code TDatei::Sichern() {
#ifdef _WIN32
  // _commit is FlushFileBuffers on the file's handle.
  return ::_commit(fd_) == 0 ? std::error_code() : Errno();
#else
  return ::fsync(fd_) == 0 ? std::error_code() : Errno();
#endif
}

std::error_code TDatei::Schliessen() {
  if (fd_ < 0) return {};
  const int fd = std::exchange(fd_, -1);
#ifdef _WIN32
  return ::_close(fd) == 0 ? std::error_code() : Errno();
#else
  return ::close(fd) == 0 ? std::error_code() : Errno();
#endif
}

void PfadSichern(const std::string& pfad) {
#ifdef _WIN32
  // Windows has no handle on a folder to flush; its renames are journaled by NTFS.
  const std::wstring w = Breit(pfad);
  const DWORD attribute = ::GetFileAttributesW(w.c_str());
  if (attribute == INVALID_FILE_ATTRIBUTES || (attribute & FILE_ATTRIBUTE_DIRECTORY)) return;
  const HANDLE h = ::CreateFileW(w.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  ::FlushFileBuffers(h);
  ::CloseHandle(h);
#else
  const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
#endif
}

std::error_code Umbenennen(const std::string& von, const std::string& nach) {
#ifdef _WIN32
  // std::rename refuses an existing target on Windows; this replaces it like POSIX.
  if (::MoveFileExW(Breit(von).c_str(), Breit(nach).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return {};
  return Win32Fehler(::GetLastError());
#else
  return std::rename(von.c_str(), nach.c_str()) == 0 ? std::error_code() : Errno();
#endif
}

std::error_code Loeschen(const std::string& pfad) {
#ifdef _WIN32
  return ::_wunlink(Breit(pfad).c_str()) == 0 ? std::error_code() : Errno();
#else
  return ::unlink(pfad.c_str()) == 0 ? std::error_code() : Errno();
#endif
}

}  // namespace wimmelo::platform

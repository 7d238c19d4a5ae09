#include "platform/Programm.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <windows.h>

#include <vector>
#else
#include <unistd.h>
#endif
#if defined(__linux__)
#include <sched.h>
#endif

namespace wimmelo::platform {

std::string ProgrammDatei() {
#ifdef _WIN32
  std::vector<wchar_t> puffer(MAX_PATH);
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, puffer.data(), static_cast<DWORD>(puffer.size()));
    if (n == 0) return "";
    // A full buffer means the name was cut short.
    if (n < puffer.size()) {
      const std::u8string u8 = std::filesystem::path(std::wstring(puffer.data(), n)).u8string();
      return std::string(u8.begin(), u8.end());
    }
    if (puffer.size() >= 32768) return "";
    puffer.resize(puffer.size() * 2);
  }
#elif defined(__linux__)
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) return "";
  const std::u8string u8 = p.u8string();
  return std::string(u8.begin(), u8.end());
#else
  return "";
#endif
}

std::optional<unsigned> EigeneBenutzerkennung() {
#ifdef _WIN32
  return std::nullopt;
#else
  return static_cast<unsigned>(::geteuid());
#endif
}

unsigned NutzbareProzessoren() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace wimmelo::platform

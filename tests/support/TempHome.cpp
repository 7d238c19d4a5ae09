/*
 * Builds a folder tree in a temporary directory and points the environment and QSettings at it.
 * Every variable goes through Set, which notes the former value for the destructor. The
 * environment belongs to the whole process, so homes that overlap must be destroyed in reverse
 * order.
 */
#include "support/TempHome.h"

#include <QDir>
#include <QSettings>
#include <cstdlib>
#include <sys/stat.h>

namespace wimmelo::test {

TempHome::TempHome() {
  const std::string root = dir_.path().toStdString();
  for (const char* sub : {"config", "data", "cache", "runtime", "tmp"}) QDir(dir_.path()).mkpath(sub);
  ::chmod((root + "/runtime").c_str(), 0700);
  Set("HOME", root);
  Set("XDG_CONFIG_HOME", root + "/config");
  Set("XDG_DATA_HOME", root + "/data");
  Set("XDG_CACHE_HOME", root + "/cache");
  Set("XDG_RUNTIME_DIR", root + "/runtime");
  Set("XDG_DOCUMENTS_DIR", root + "/Documents");
  Set("TMPDIR", root + "/tmp");
  // QSettings caches its folders per process; point it at this home explicitly.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(root + "/config"));
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(root + "/config"));
}

// Variables that did not exist before are removed rather than set to "". The directory itself goes
// afterwards, when the member dir_ is destroyed.
TempHome::~TempHome() {
  for (const auto& [name, value] : saved_) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
}

void TempHome::Set(const char* name, const std::string& value) {
  // Only the first call for a name saves its value; a second one would otherwise save this home's
  // own path.
  if (!saved_.count(name)) {
    const char* old = std::getenv(name);
    saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  ::setenv(name, value.c_str(), 1);
}

std::string TempHome::Path() const { return dir_.path().toStdString(); }
std::string TempHome::Documents() const { return Path() + "/Documents"; }
std::string TempHome::File(const std::string& relative) const { return Path() + "/" + relative; }

}  // namespace wimmelo::test

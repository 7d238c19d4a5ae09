/*
 * Maps registry-style key paths onto QSettings. Reading, writing and listing all go through
 * Resolve, which opens a new QSettings object for each call, so no settings object is shared
 * between calls. The functions without a key path use the fixed program key.
 */
#include "common/Settings.h"

#include <QSettings>
#include <QStringList>
#include <memory>

namespace wimmelo {
namespace {

// "Software\Org\App\Rest\..." -> settings file of (Org, App) and group "Rest/...".
struct KeyRef {
  // QSettings cannot be copied; the pointer lets a KeyRef be returned by value.
  std::unique_ptr<QSettings> settings;
  QString group;
};

KeyRef Resolve(const std::string& keyPath) {
  QStringList parts = QString::fromStdString(keyPath).split('\\', Qt::SkipEmptyParts);
  // The leading "Software" is optional and its case does not matter.
  if (!parts.isEmpty() && parts.front().compare("Software", Qt::CaseInsensitive) == 0) parts.pop_front();
  KeyRef ref;
  // The first two parts left name organisation and application; a path too short for them gets the
  // program's own names.
  const QString org = parts.isEmpty() ? QStringLiteral("Ravelt-Software") : parts.takeFirst();
  const QString app = parts.isEmpty() ? QStringLiteral("Wimmelo") : parts.takeFirst();
  ref.settings = std::make_unique<QSettings>(org, app);
  ref.group = parts.join('/');
  return ref;
}

QString FullKey(const KeyRef& ref, const std::string& valueName) {
  const QString v = QString::fromStdString(valueName);
  return ref.group.isEmpty() ? v : ref.group + '/' + v;
}

const char* const kProgramKey = "Software\\Ravelt-Software\\Wimmelo\\Daten";

}  // namespace

std::string ReadRegString(const std::string& keyPath, const std::string& valueName) {
  KeyRef ref = Resolve(keyPath);
  return ref.settings->value(FullKey(ref, valueName)).toString().toStdString();
}

bool WriteRegString(const std::string& keyPath, const std::string& valueName, const std::string& value) {
  KeyRef ref = Resolve(keyPath);
  ref.settings->setValue(FullKey(ref, valueName), QString::fromStdString(value));
  // setValue only changes the value in memory; sync writes it out now, so that status() can report
  // a failed write.
  ref.settings->sync();
  return ref.settings->status() == QSettings::NoError;
}

std::vector<std::string> RegSubKeys(const std::string& keyPath) {
  KeyRef ref = Resolve(keyPath);
  // childGroups() lists what lies directly below the current group, so the key's group is entered
  // first. It needs no endGroup because the settings object ends with this call.
  if (!ref.group.isEmpty()) ref.settings->beginGroup(ref.group);
  std::vector<std::string> out;
  for (const QString& g : ref.settings->childGroups()) out.push_back(g.toStdString());
  return out;
}

std::string ReadSetting(const std::string& name) { return ReadRegString(kProgramKey, name); }

bool WriteSetting(const std::string& name, const std::string& value) { return WriteRegString(kProgramKey, name, value); }

std::string SettingsFile() { return Resolve(kProgramKey).settings->fileName().toStdString(); }

}  // namespace wimmelo

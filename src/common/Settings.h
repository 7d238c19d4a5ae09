#pragma once
// The program's settings: QSettings with organisation "Ravelt-Software"
// (on Windows the registry key Software\Ravelt-Software\...). Texts are UTF-8.
#include <string>
#include <vector>

namespace wimmelo {

// A value of "Software\Ravelt-Software\Wimmelo\Daten"; "" when missing.
std::string ReadSetting(const std::string& name);
// False when the value could not be saved (the settings file cannot be written).
bool WriteSetting(const std::string& name, const std::string& value);
// Where the program's values are kept (the settings file, or the registry key).
std::string SettingsFile();

// A value of any key below the user's root, written with backslashes,
// e.g. ("Software\\Ravelt-Software\\Bildecks\\Tiere\\Daten", "pfad"); "" when missing.
std::string ReadRegString(const std::string& keyPath, const std::string& valueName);
bool WriteRegString(const std::string& keyPath, const std::string& valueName, const std::string& value);

// The names of the sub-keys directly below a key (e.g. the registered packs).
std::vector<std::string> RegSubKeys(const std::string& keyPath);

}  // namespace wimmelo

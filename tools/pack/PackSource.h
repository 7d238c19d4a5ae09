#pragma once
// Reads a pack source folder (see README.md) into a pack writer.
#include <stdexcept>
#include <string>

#include "packs/BildeckWriter.h"

namespace wimmelo::packtool {

// Throws std::runtime_error with one line naming the offending path.
void ReadSourceFolder(const std::string& folder, TBildeckWriter& writer);

// UTF-8 to Windows-1252; throws std::runtime_error (naming `where`) for a character
// that has no Windows-1252 byte or for invalid UTF-8.
std::string ToPackText(const std::string& utf8, const std::string& where);

}  // namespace wimmelo::packtool

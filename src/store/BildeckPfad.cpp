/*
 * Turns a path into the 8-bit text kept in the database and back, with a leading mark to tell the
 * two encodings apart.
 */
#include "store/BildeckPfad.h"

#include "common/Cp1252.h"

namespace wimmelo {
namespace {
constexpr std::string_view kUtf8Kennung = "\xEF\xBB\xBF";
}

std::string BildeckDateiname(std::string_view pfadUtf8) {
  const std::string ansi = Utf8ToCp1252(pfadUtf8);
  const bool haelt = Cp1252ToUtf8(ansi) == pfadUtf8;
  if (haelt && ansi.compare(0, kUtf8Kennung.size(), kUtf8Kennung) != 0) return ansi;
  return std::string(kUtf8Kennung) + std::string(pfadUtf8);
}

std::string BildeckPfad(std::string_view dateiname) {
  // For a name shorter than three bytes substr gives what there is, so no length check is needed.
  if (dateiname.substr(0, kUtf8Kennung.size()) == kUtf8Kennung)
    return std::string(dateiname.substr(kUtf8Kennung.size()));
  return Cp1252ToUtf8(dateiname);
}

}  // namespace wimmelo

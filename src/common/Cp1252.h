#pragma once
// Packs and the database hold Windows-1252 bytes; the program works in UTF-8.
// These are the only conversions between the two.
#include <QString>
#include <string>
#include <string_view>

namespace wimmelo {

// Every byte maps to a character; the five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same code.
std::string Cp1252ToUtf8(std::string_view bytes);
// Characters without a Windows-1252 byte become '?'. Invalid UTF-8 sequences too.
std::string Utf8ToCp1252(std::string_view utf8);

QString FromCp1252(std::string_view bytes);
std::string ToCp1252(const QString& text);

// The system's ANSI case conversion on Windows-1252 bytes (umlauts included).
std::string AnsiLowerCase(std::string_view bytes);
std::string AnsiUpperCase(std::string_view bytes);
// Strips blanks and control characters (codes up to 32) from both ends.
std::string TrimAnsi(std::string_view bytes);

}  // namespace wimmelo

#pragma once
// How a pack's path is kept in BILDECKS.DATEINAME. The column holds the
// program's 8-bit texts, but a path may hold letters that Windows-1252 has no
// byte for ("Ł", "ş", Cyrillic), and such a path must still reach the file
// system exactly as start-up found it. So a path that Windows-1252 can hold is
// stored as its Windows-1252 bytes, as it always was (rows of earlier versions
// are found again and read unchanged); any other path is stored as the UTF-8
// byte-order mark (EF BB BF) followed by its UTF-8 bytes. No Windows-1252 path
// starts with those three bytes except one beginning "ï»¿", which is stored in
// the marked form as well, so every path comes back as it went in.
#include <string>
#include <string_view>

namespace wimmelo {

// The DATEINAME for a path (UTF-8).
std::string BildeckDateiname(std::string_view pfadUtf8);
// The path (UTF-8) a DATEINAME stands for.
std::string BildeckPfad(std::string_view dateiname);

}  // namespace wimmelo

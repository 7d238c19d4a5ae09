#pragma once
// Small stateless helpers shared by many parts of the program.
#include <cstdint>
#include <string>
#include <vector>

namespace wimmelo {

// 12,7,40 — no blanks, no trailing separator; the empty list is "".
std::string IntListToStr(const std::vector<int32_t>& list);
// Splits at ","; a part that is not a decimal number throws EConvertError
// (the numbers before it are already in `out`). A trailing "," is ignored.
void StrToIntList(const std::string& text, std::vector<int32_t>& out);
std::vector<int32_t> StrToIntList(const std::string& text);
// Strict decimal conversion of a whole text (optional sign); throws EConvertError.
int32_t StrToInt(const std::string& text);

// 1 "Anlaut", 2 "Inlaut", 3 "Auslaut", anything else "".
std::string PositionName(int32_t position);

// The folder for temporary files, ending with a path delimiter; "" when unknown.
std::string GetTempFolder();

// The folder of the running program (where "bildecks" and "hilfe" live).
std::string ProgramFolder();

}  // namespace wimmelo

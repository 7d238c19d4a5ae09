#pragma once
// The text forms of values: how they are written into statements, and how a
// float comes back in a result cell. Every text value of a statement goes
// through SqlQuote; nothing else puts text into SQL.
#include <cstdint>
#include <string>
#include <vector>

namespace wimmelo {

// An SQL string literal: single quotes around the bytes, inner single quotes
// doubled. Any byte but NUL stands for itself; a NUL ends the statement inside
// the literal, so such a statement fails instead of reading on.
std::string SqlQuote(const std::string& text);

// A number as statements write it: decimal, unsigned 32-bit form.
std::string SqlNum(int32_t value);
// Numbers joined by "," without blanks (the inside of an "in (...)" list).
std::string SqlNumList(const std::vector<int32_t>& values);

// A day number written with "%8.6f" and "." whatever the process locale.
std::string SqlDayNumber(double day);

// The decimal separator of the process locale (LC_NUMERIC), e.g. ',' under de_DE.
char LocaleDecimalSeparator();
// A double as a result cell shows it: up to 15 significant digits, the locale's
// decimal separator, exponent form ("1E20", "1E-5") only for very large or small values.
std::string FloatToCellText(double value);
// Back from cell text (locale separator); throws EConvertError when it is no number.
double CellTextToFloat(const std::string& text);

}  // namespace wimmelo

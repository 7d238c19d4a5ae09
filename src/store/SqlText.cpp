/*
 * Turns integers, texts, day numbers and floats into the text that SQL statements and result cells
 * use, and reads cell floats back. SqlValue keeps one value with its kind and builds its literal
 * through the same forms that serve statement text; SpliceValues puts those literals in place of
 * question marks. Numbers in statements ignore the process locale, whereas cell floats follow its
 * decimal separator in both directions.
 */
#include "store/SqlText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "common/Errors.h"

namespace wimmelo {

std::string SqlQuote(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  for (char ch : text) {
    if (ch == '\'') out += '\'';
    out += ch;
  }
  out += '\'';
  return out;
}

// The cast wraps negative values into the unsigned range: -1 is written as 4294967295.
std::string SqlNum(int32_t value) { return std::to_string(static_cast<uint32_t>(value)); }

std::string SqlNumList(const std::vector<int32_t>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += SqlNum(values[i]);
  }
  return out;
}

std::string SqlDayNumber(double day) {
  // to_chars ignores the locale, so a German LC_NUMERIC cannot turn "." into ",".
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, day, std::chars_format::fixed, 6);
  std::string text(buf, r.ec == std::errc() ? r.ptr : buf);
  // Finite values already have eight characters or more, as in "0.000000"; only forms such as
  // "inf" are padded.
  if (text.size() < 8) text.insert(0, 8 - text.size(), ' ');
  return text;
}

SqlValue SqlValue::Num(int32_t value) {
  SqlValue v;
  v.kind_ = Kind::Integer;
  v.integer_ = static_cast<uint32_t>(value);
  return v;
}

SqlValue SqlValue::Text(std::string_view bytes) {
  SqlValue v;
  v.kind_ = Kind::Text;
  v.text_ = bytes;
  return v;
}

SqlValue SqlValue::Day(double day) {
  SqlValue v;
  v.kind_ = Kind::DayNumber;
  v.day_ = day;
  return v;
}

std::string SqlValue::Literal() const {
  switch (kind_) {
    case Kind::Integer: return std::to_string(integer_);
    case Kind::Text: return SqlQuote(std::string(text_));
    case Kind::DayNumber: return SqlDayNumber(day_);
  }
  return "";
}

bool SqlValue::Bindable() const {
  switch (kind_) {
    case Kind::Integer: return true;
    case Kind::Text: return text_.find('\0') == std::string_view::npos;
    case Kind::DayNumber: return std::isfinite(day_);
  }
  return false;
}

// Only the characters of sql are scanned, so a '?' inside an inserted text literal is not
// replaced. A '?' beyond the last value stays as it is.
std::string SpliceValues(const std::string& sql, std::span<const SqlValue> values) {
  std::string out;
  out.reserve(sql.size() + 16 * values.size());
  std::size_t next = 0;
  for (char ch : sql) {
    if (ch == '?' && next < values.size()) out += values[next++].Literal();
    else out += ch;
  }
  return out;
}

char LocaleDecimalSeparator() {
  const std::lconv* lc = std::localeconv();
  if (lc && lc->decimal_point && lc->decimal_point[0]) return lc->decimal_point[0];
  return '.';
}

std::string FloatToCellText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // Catches negative zero too, which would otherwise come out as "-0".
  if (value == 0) return "0";
  // 15 significant digits in scientific form tell the exponent after rounding.
  char sci[64];
  auto r = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14);
  std::string s(sci, r.ptr);
  const std::size_t e = s.find('e');
  const int exponent = std::atoi(s.c_str() + e + 1);
  std::string mantissa = s.substr(0, e);
  std::string out;
  // The rounded exponent decides: 999999999999999.9 rounds to 1.00000000000000e+15 and is shown as
  // "1E15".
  if (exponent >= 15 || exponent < -5) {
    // Trailing zeros of the mantissa go; "1E20", "1.5E-7".
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
    out = mantissa + "E" + std::to_string(exponent);
  } else {
    char fix[64];
    // Keeps 15 significant digits in fixed form: 0.1+0.2 has exponent -1, gets 15 decimals and
    // ends as "0.3" once the zeros are gone.
    const int decimals = 14 - exponent;
    r = std::to_chars(fix, fix + sizeof fix, value, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
    out.assign(fix, r.ptr);
    if (out.find('.') != std::string::npos) {
      while (out.back() == '0') out.pop_back();
      if (out.back() == '.') out.pop_back();
    }
  }
  // Comes last because the trimming above looks for '.'.
  const char sep = LocaleDecimalSeparator();
  if (sep != '.')
    for (char& ch : out)
      if (ch == '.') ch = sep;
  return out;
}

double CellTextToFloat(const std::string& text) {
  const char sep = LocaleDecimalSeparator();
  std::string s;
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  // Under a ',' locale "1,5" reads as 1.5, while "1.5" throws: its point becomes a byte that no
  // number contains, so parsing stops before the end of the text.
  for (std::size_t i = b; i < e; ++i) {
    char ch = text[i];
    if (ch == sep) ch = '.';
    else if (ch == '.' && sep != '.') ch = '\x01';  // the other separator is no separator here
    s += ch;
  }
  // from_chars accepts no leading plus sign, so it is removed first.
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  double value = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
    throw EConvertError("'" + text + "' ist kein gültiger Gleitkommawert");
  return value;
}

}  // namespace wimmelo

#pragma once
// The text forms of values: how they are written into statements, and how a
// float comes back in a result cell. Every text value of a statement goes
// through SqlQuote; nothing else puts text into SQL.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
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

// A value for one '?' of a prepared statement. Bound, it stores exactly what the
// literal spliced into the statement text stored: a number as the integer that
// SqlNum writes, a text as the bytes that SqlQuote encloses, a day number as the
// text of SqlDayNumber, which the library turns into the same REAL a literal gives
// (both go through its one text-to-number conversion; the day columns are FLOAT).
class SqlValue {
 public:
  enum class Kind { Integer, Text, DayNumber };
  static SqlValue Num(int32_t value);
  // `bytes` must outlive the statement's run.
  static SqlValue Text(std::string_view bytes);
  static SqlValue Day(double day);

  Kind kind() const { return kind_; }
  int64_t Integer() const { return integer_; }  // the unsigned 32-bit form
  std::string_view Bytes() const { return text_; }
  double DayValue() const { return day_; }

  // The literal the statement text held in its place.
  std::string Literal() const;
  // False where binding would store something else than the literal did: a text
  // with a NUL (the literal ended the statement there, so it failed) or a day
  // number that is no finite number (its text was no number at all).
  bool Bindable() const;

 private:
  Kind kind_ = Kind::Integer;
  int64_t integer_ = 0;
  std::string_view text_;
  double day_ = 0;
};

// `sql` with each '?' replaced by the literal of the next value (the statements
// hold no other '?'): the statement as it was written before values were bound.
std::string SpliceValues(const std::string& sql, std::span<const SqlValue> values);

// The decimal separator of the process locale (LC_NUMERIC), e.g. ',' under de_DE.
char LocaleDecimalSeparator();
// A double as a result cell shows it: up to 15 significant digits, the locale's
// decimal separator, exponent form ("1E20", "1E-5") only for very large or small values.
std::string FloatToCellText(double value);
// Back from cell text (locale separator); throws EConvertError when it is no number.
double CellTextToFloat(const std::string& text);

}  // namespace wimmelo

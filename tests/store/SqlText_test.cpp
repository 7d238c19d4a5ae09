/*
 * Checks how values become SQL text and how cell text becomes numbers again. Day numbers must keep
 * a decimal point under any numeric locale, whereas cell floats follow the separator in force, so
 * several tests hold a German locale guard that is undone at the end of its scope.
 */
#include "store/SqlText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <random>

#include "StoreTest.h"
#include "common/Errors.h"

namespace wimmelo::test {
namespace {

TEST(SqlText, QuoteDoublesInnerSingleQuotesOnly) {
  EXPECT_EQ(SqlQuote(""), "''");
  EXPECT_EQ(SqlQuote("O'Brien"), "'O''Brien'");
  // Each of the two inner quotes is doubled, and the enclosing pair makes six.
  EXPECT_EQ(SqlQuote("''"), "''''''");
  EXPECT_EQ(SqlQuote("a\"b;--c"), "'a\"b;--c'");
}

TEST(SqlText, NumbersAreWrittenInUnsignedDecimal) {
  EXPECT_EQ(SqlNum(0), "0");
  EXPECT_EQ(SqlNum(2147483647), "2147483647");
  // A negative value wraps to 32 bits unsigned: -1 becomes 4294967296 - 1.
  EXPECT_EQ(SqlNum(-1), "4294967295");
  EXPECT_EQ(SqlNumList({}), "");
  EXPECT_EQ(SqlNumList({12, 7, 40}), "12,7,40");
}

struct DayCase {
  double day;
  const char* text;
};

class SqlDayNumberTest : public ::testing::TestWithParam<DayCase> {};

TEST_P(SqlDayNumberTest, SixDecimalsWithPoint) {
  EXPECT_EQ(SqlDayNumber(GetParam().day), GetParam().text);
  GermanNumeric german;  // with or without it, the point stays
  EXPECT_EQ(SqlDayNumber(GetParam().day), GetParam().text);
}

// Rounding at the sixth decimal may carry into the whole day: 46000.9999996 becomes 46001.000000,
// while 46000.0000004 drops to 46000.000000.
INSTANTIATE_TEST_SUITE_P(Days, SqlDayNumberTest,
                         ::testing::Values(DayCase{36526.5, "36526.500000"}, DayCase{0, "0.000000"},
                                           DayCase{0.5, "0.500000"}, DayCase{46000.0000004, "46000.000000"},
                                           DayCase{46000.9999996, "46001.000000"},
                                           DayCase{-1.25, "-1.250000"}));

TEST(SqlText, DayNumberMatchesPrintfOfTheCLocale) {
  // The reference: what "%8.6f" gives where the decimal separator is a point.
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> days(0, 80000);
  GermanNumeric german;
  for (int i = 0; i < 2000; ++i) {
    const double d = days(gen);
    char ref[64];
    {
      const char* cur = std::setlocale(LC_NUMERIC, nullptr);
      // Copied because the next setlocale call may overwrite the string that cur points to.
      const std::string keep = cur ? cur : "C";
      std::setlocale(LC_NUMERIC, "C");
      std::snprintf(ref, sizeof ref, "%8.6f", d);
      std::setlocale(LC_NUMERIC, keep.c_str());
    }
    ASSERT_EQ(SqlDayNumber(d), ref) << d;
  }
}

TEST(SqlText, CellFloatsRoundTripUnderTheLocale) {
  REQUIRE_GERMAN_NUMERIC(german);
  EXPECT_EQ(LocaleDecimalSeparator(), ',');
  for (double d : {46000.5, 36526.123456, 0.1, -3.75, 1e20, 2.5e-9}) {
    const std::string text = FloatToCellText(d);
    EXPECT_EQ(text.find('.'), std::string::npos) << text;
    EXPECT_DOUBLE_EQ(CellTextToFloat(text), d) << text;
  }
  EXPECT_THROW(CellTextToFloat("46000.5"), EConvertError);  // a point is no separator here
}

TEST(SqlText, CellTextThatIsNoNumberIsAConversionError) {
  // No locale guard is set, so these must fail with either separator: "1,5x" ends in a letter and
  // "1.5.2" has a second point.
  for (const char* bad : {"", "-NULL-", "abc", "1,5x", "1.5.2"}) EXPECT_THROW(CellTextToFloat(bad), EConvertError) << bad;
}

}  // namespace
}  // namespace wimmelo::test

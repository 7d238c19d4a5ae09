/*
 * Runs SQL through TRvSQLite against a real SQLite file and checks the result table, the return
 * codes and the messages to the user. Query replaces the table with the text of its rows, and
 * FieldByName then reads cells by row number and column name; Exec runs statements and leaves that
 * table alone. Reading outside the table gives an empty text instead of an error. Failures of the
 * library are reported through the prompt, where ScriptedPrompt collects them, so most tests also
 * state which messages they expect.
 */
#include "store/RvSQLite.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "StoreTest.h"
#include "store/SqlText.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"

namespace wimmelo::test {
namespace {

class RvSQLiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sql_.Open(home_.File("w.db")), 0);
    ASSERT_EQ(sql_.Exec("create table T (A integer, B text);"), 0);
  }
  // Members are destroyed in reverse order, so sql_ goes first, while the folder with its file and
  // the prompt still exist.
  TempHome home_;
  ScriptedPrompt prompt_;
  TRvSQLite sql_;
};

TEST_F(RvSQLiteTest, QueryWithoutRowsLeavesTheTableEmpty) {
  sql_.Query("select * from T;");
  EXPECT_EQ(sql_.RowCount(), 0);
  // Without a row there are no column names either, and the count is -1, not 0.
  EXPECT_EQ(sql_.ColumnCount(), -1);
  EXPECT_EQ(sql_.ColumnName(1), "");
  EXPECT_EQ(sql_.FieldByName(1, "A"), "");
  EXPECT_TRUE(prompt_.Calls().empty());
}

TEST_F(RvSQLiteTest, RowsAreNumberedFromOneAndNamesAreRowZero) {
  ASSERT_EQ(sql_.Exec("insert into T values(7,'x'); insert into T values(8,'y');"), 0);
  sql_.Query("select A, B as Zweite from T order by A;");
  ASSERT_EQ(sql_.RowCount(), 2);
  EXPECT_EQ(sql_.ColumnCount(), 2);
  EXPECT_EQ(sql_.ColumnName(1), "A");
  EXPECT_EQ(sql_.ColumnName(2), "Zweite");
  EXPECT_EQ(sql_.ColumnName(3), "");
  EXPECT_EQ(sql_.FieldByName(0, "A"), "");  // row 0 holds the names, it is no data row
  EXPECT_EQ(sql_.FieldByName(1, "A"), "7");
  EXPECT_EQ(sql_.FieldByName(2, "zweite"), "y");  // names match case-insensitively
  EXPECT_EQ(sql_.FieldByName(3, "A"), "");
  EXPECT_EQ(sql_.FieldByName(1, "C"), "");
}

// The names differ only in case and count as equal, so the second column cannot be reached by
// name.
TEST_F(RvSQLiteTest, FirstOfTwoEquallyNamedColumnsWins) {
  sql_.Query("select 1 X, 2 x;");
  EXPECT_EQ(sql_.FieldByName(1, "X"), "1");
}

TEST_F(RvSQLiteTest, LowerCaseNameFindsUpperCaseColumnWithUmlaut) {
  sql_.Query("select 5 \"GR\xD6SSE\";");  // GRÖSSE in Windows-1252
  // D6 and F6 are the two cases of the same letter in Windows-1252; folding ASCII letters alone
  // would not match them.
  EXPECT_EQ(sql_.FieldByName(1, "gr\xF6sse"), "5");
}

struct CellCase {
  const char* expr;
  std::string text;
};

class RvSQLiteCells : public RvSQLiteTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(RvSQLiteCells, CellTextFollowsTheStorageClass) {
  sql_.Query(std::string("select ") + GetParam().expr + " V;");
  ASSERT_EQ(sql_.RowCount(), 1);
  EXPECT_EQ(sql_.FieldByName(1, "V"), GetParam().text);
}

// 5000000000 minus 2^32 (4294967296) is 705032704, what remains in 32 bits. Floats have up to 15
// digits, and between 0.00001 and 0.000001 the text changes to exponent form. The blob has ten
// bytes, of which six are kept; its expected text needs an explicit length because of the NUL
// inside.
INSTANTIATE_TEST_SUITE_P(
    StorageClasses, RvSQLiteCells,
    ::testing::Values(CellCase{"42", "42"}, CellCase{"-17", "-17"},
                      CellCase{"5000000000", "705032704"},  // read as a 32-bit integer
                      CellCase{"2.5", "2.5"}, CellCase{"46000.123456", "46000.123456"},
                      CellCase{"1.0/3", "0.333333333333333"}, CellCase{"1e20", "1E20"},
                      CellCase{"0.00001", "0.00001"}, CellCase{"0.000001", "1E-6"}, CellCase{"3.0", "3"},
                      CellCase{"'abc'", "abc"}, CellCase{"'M\xE4" "dchen'", "M\xE4" "dchen"},
                      CellCase{"x'41420043444546474849'", std::string("AB\0CDE", 6)},  // first six bytes
                      CellCase{"x'4142'", "AB"}, CellCase{"NULL", "-NULL-"}));

TEST_F(RvSQLiteTest, FloatCellUsesTheLocaleDecimalSeparator) {
  REQUIRE_GERMAN_NUMERIC(german);
  sql_.Query("select 2.5 V, 36526.5 D;");
  EXPECT_EQ(sql_.FieldByName(1, "V"), "2,5");
  EXPECT_EQ(sql_.FieldByName(1, "D"), "36526,5");
  // The cell text follows the locale, so it has to be read back with CellTextToFloat, which
  // accepts the comma.
  EXPECT_DOUBLE_EQ(CellTextToFloat(sql_.FieldByName(1, "D")), 36526.5);
}

TEST_F(RvSQLiteTest, TextBytesTravelUnchanged) {
  const std::string bytes = "\xE4\xF6\xFC\xDF\x80\x9F";  // äöüß€Ÿ in Windows-1252
  ASSERT_EQ(sql_.Exec("insert into T values(1," + SqlQuote(bytes) + ");"), 0);
  sql_.Query("select B, length(cast(B as blob)) N from T;");
  EXPECT_EQ(sql_.FieldByName(1, "B"), bytes);
  // length of a blob counts bytes, of a text characters, hence the cast. As UTF-8 these six
  // characters would take 13 bytes.
  EXPECT_EQ(sql_.FieldByName(1, "N"), "6");  // one byte each, not UTF-8
}

TEST_F(RvSQLiteTest, OpenTwiceKeepsTheFirstConnection) {
  const std::string other = home_.File("other.db");
  EXPECT_EQ(sql_.Open(other), -1);
  // The second Open is refused before the other file is touched; otherwise SQLite would have
  // created it.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(other)));
  ASSERT_EQ(sql_.Exec("insert into T values(1,'a');"), 0);
  sql_.Close();
  RawDb raw(home_.File("w.db"));
  EXPECT_EQ(raw.Count("T"), 1);
}

TEST_F(RvSQLiteTest, ExecShowsLibraryTextThenStatus) {
  EXPECT_EQ(sql_.Exec("insert into Fehlt values(1);"), 1);
  EXPECT_EQ(prompt_.Messages(), (std::vector<std::string>{"no such table: Fehlt", "Fehler bei .exec: 1"}));
}

TEST_F(RvSQLiteTest, MessagesWithWindows1252TextReachThePromptAsUtf8) {
  sql_.Exec("select * from T\xE4;");
  ASSERT_FALSE(prompt_.Messages().empty());
  // The single byte E4 arrives as the pair C3 A4.
  EXPECT_EQ(prompt_.Messages()[0], "no such table: T\xC3\xA4");
}

TEST_F(RvSQLiteTest, FailedPreparationEmptiesThePreviousResult) {
  ASSERT_EQ(sql_.Exec("insert into T values(1,'a');"), 0);
  sql_.Query("select * from T;");
  ASSERT_EQ(sql_.RowCount(), 1);
  sql_.Query("select * from Fehlt;");
  EXPECT_EQ(prompt_.Messages(), (std::vector<std::string>{"Fehler. Rückgabe von SQLite: 1"}));
  // The row of the earlier query must not remain, or a caller would take it for the result of the
  // failed one.
  EXPECT_EQ(sql_.RowCount(), 0);
  EXPECT_EQ(sql_.FieldByName(1, "A"), "");
}

TEST_F(RvSQLiteTest, FailedStepKeepsRowsReadBeforeIt) {
  // The smallest 64-bit integer has no positive counterpart, so abs fails at the third row. The
  // statement itself is valid, and rows 1 and 2 have been delivered by then; the 4 is not reached.
  sql_.Query(
      "select abs(v) V from (select 1 v union all select 2 union all select -9223372036854775808 union all select "
      "4);");
  EXPECT_EQ(sql_.RowCount(), 2);
  EXPECT_EQ(sql_.FieldByName(2, "V"), "2");
  EXPECT_EQ(prompt_.Messages(), (std::vector<std::string>{"SQLITE_ERROR Fehler: integer overflow"}));
}

TEST_F(RvSQLiteTest, ExecDoesNotTouchTheResultTable) {
  sql_.Query("select 3 N;");
  sql_.Exec("insert into T values(1,'a');");
  EXPECT_EQ(sql_.FieldByName(1, "N"), "3");
}

TEST_F(RvSQLiteTest, ClosedWrapperReportsInsteadOfCrashing) {
  sql_.Close();
  EXPECT_NE(sql_.Exec("select 1;"), 0);
  sql_.Query("select 1 N;");
  EXPECT_EQ(sql_.RowCount(), 0);
  // A failing Exec gives two messages and a failing Query one, as in the tests above.
  EXPECT_EQ(prompt_.Messages().size(), 3u);
}

}  // namespace
}  // namespace wimmelo::test

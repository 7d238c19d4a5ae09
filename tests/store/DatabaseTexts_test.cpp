// Texts that look like SQL, quotes, control characters and umlauts are values
// like any other: stored and found unchanged, touching no other row.
#include <gtest/gtest.h>

#include "store/Schema.h"
#include "StoreTest.h"
#include "store/Database.h"
#include "store/Schema.h"

namespace wimmelo::test {
namespace {

// Each entry runs through every TEST_P below. A hex escape takes as many hex digits as follow it,
// so "\xFC" "ber" is split: unsplit, the b and e would be read as part of the escape. A text with
// a NUL has its own test, because it is expected to fail.
const std::vector<std::string> kHostile = {
    "O'Brien",
    "''",
    "'",
    "say \"hi\"",
    "a;b",
    "x'); delete from SPIELER; --",
    "x' or '1'='1",
    "-- kommentar",
    "/* nicht zu */",
    "Tab\there\r\nZeile\x01\x1F",
    "\xC4rger \xFC" "ber \xDF und \xF6",  // Ärger über ß und ö in Windows-1252
    "\x80\x9F\xFF",
    "%s %u %8.6f",
    "[SPIELER]",
};

class DatabaseTexts : public StoreFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  // The sentinel player and term are the first rows of their tables and get number 1, which
  // ExpectOthersUntouched writes literally into its queries.
  void SetUp() override {
    StoreFixture::SetUp();
    sentinel_ = db_.InsertSpieler("Wache", "", "", "", "");
    db_.SetPref(sentinel_, "k", "bleibt");
    sentinelTerm_ = db_.GetBegriffNr("Wache", 1, "");
  }
  // Everything that was there before the hostile value is still there, unchanged.
  void ExpectOthersUntouched() {
    // Reads through a second connection, so the check rests on what is in the file and not on what
    // db_ answers.
    RawDb raw(Path());
    EXPECT_EQ(raw.Scalar("select VORNAME from SPIELER where SPIELER_NR=1"), "Wache");
    EXPECT_EQ(raw.Scalar("select VALUE_ from PREFS where SPIELER_NR=1 and KEY_='k'"), "bleibt");
    EXPECT_EQ(raw.Scalar("select BEGRIFF from BEGRIFFE where BEGRIFFE_NR=1"), "Wache");
    // Every table of the program, and sqlite_sequence.
    EXPECT_EQ(raw.Scalar("select count(*) from sqlite_master where type='table'"),
              std::to_string(ProgrammTabellen().size() + 1));
    // The part after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(prompt_.Messages().empty()) << prompt_.Messages().front();
  }
  int32_t sentinel_ = 0, sentinelTerm_ = 0;
};

TEST_P(DatabaseTexts, PlayerName) {
  const std::string& v = GetParam();
  const int32_t nr = db_.InsertSpieler(v, v, v, v, v);
  // The sentinel is 1, so this player must be 2; the raw query below relies on that number.
  ASSERT_EQ(nr, 2);
  EXPECT_EQ(db_.GetSpielerNr(v), nr);
  EXPECT_EQ(db_.GetSpielerName(nr), v);
  RawDb raw(Path());
  EXPECT_EQ(raw.Rows("select VORNAME, NACHNAME, STRASSE, PLZ, ORT from SPIELER where SPIELER_NR=2"),
            (std::vector<std::vector<std::string>>{{v, v, v, v, v}}));
  EXPECT_EQ(raw.Count("SPIELER"), 2);
  ExpectOthersUntouched();
}

TEST_P(DatabaseTexts, TermFolderAndSound) {
  const std::string& v = GetParam();
  const int32_t term = db_.GetBegriffNr(v, 1, v);
  EXPECT_EQ(db_.GetBegriffNr(v, 1, v), term);  // found again, not inserted twice
  const int32_t laut = db_.InsertLaut(v, 2, 1);
  const TDBLaute found = db_.FindLaut(v, 2, 1);
  EXPECT_EQ(found.Nr, laut);
  EXPECT_EQ(found.Laut, v);
  db_.InsertBegriffLaut(term, laut);
  TDBBegriffeArray terms;
  db_.GetBegriffeZuLaut(laut, terms);
  ASSERT_EQ(terms.size(), 1u);
  EXPECT_EQ(terms[0].Begriff, v);
  ALautAuswahl lines;
  db_.GetLautMoeglichkeiten(lines);
  // The sentinel term has no sound, so the one link made above gives the only line.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Laut, v);
  RawDb raw(Path());
  EXPECT_EQ(raw.Count("BEGRIFFE"), 2);
  ExpectOthersUntouched();
}

TEST_P(DatabaseTexts, PackPathGameSettingsAndPreference) {
  const std::string& v = GetParam();
  const int32_t pack = db_.InsertBildeck(v, false);
  EXPECT_EQ(db_.GetBildeckNr(v), pack);
  EXPECT_EQ(db_.GetBildeck(pack).Dateiname, v);
  const int32_t game = db_.InsertSpiel(sentinel_, v);
  aos games;
  db_.GetSpiele(sentinel_, games);
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].Nr, game);
  EXPECT_EQ(games[0].Einstellungen, v);
  // The value is key and content at once. The second call must replace the first, and a key that
  // is not found again would give "default".
  db_.SetPref(sentinel_, v, v);
  db_.SetPref(sentinel_, v, v + v);
  EXPECT_EQ(db_.GetPref(sentinel_, v, "default"), v + v);
  ExpectOthersUntouched();
}

INSTANTIATE_TEST_SUITE_P(Hostile, DatabaseTexts, ::testing::ValuesIn(kHostile));

// A plain TEST_F on the parameterised fixture runs once, and GetParam must not be called in it.
TEST_F(DatabaseTexts, TextWithNulFailsAndChangesNothing) {
  // The explicit length 29 keeps the bytes behind the NUL, where construction from a plain literal
  // would stop after "a".
  const std::string v("a\0'); delete from SPIELER; --", 29);
  EXPECT_EQ(db_.InsertSpieler(v, "", "", "", ""), 0);
  EXPECT_FALSE(prompt_.Messages().empty());  // the statement ends inside its literal
  // ExpectOthersUntouched demands an empty message list, so the expected message has to go first.
  prompt_.Clear();
  RawDb raw(Path());
  EXPECT_EQ(raw.Count("SPIELER"), 1);
  ExpectOthersUntouched();
}

}  // namespace
}  // namespace wimmelo::test

// What each game practised, stored beside its row and read back with names.
#include <gtest/gtest.h>

#include "StoreTest.h"
#include "common/Clock.h"
#include "store/SpielAuswahl.h"

namespace wimmelo::test {
namespace {

class SpielAuswahlTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    const int32_t pack = db_.InsertBildeck("/p/a.set", false);
    schAnlaut_ = db_.InsertLaut("sch", 1, 1);
    schInlaut_ = db_.InsertLaut("sch", 2, 1);
    sAnlaut_ = db_.InsertLaut("s", 1, 1);
    tiere_ = db_.InsertLaut("Tiere", 0, 2);
    sonne_ = db_.GetBegriffNr("Sonne", pack, "");
    anna_ = db_.InsertSpieler("Anna", "", "", "", "");
    bert_ = db_.InsertSpieler("Bert", "", "", "", "");
  }
  ManualClock clock_{46000.5};
  int32_t schAnlaut_ = 0, schInlaut_ = 0, sAnlaut_ = 0, tiere_ = 0, sonne_ = 0, anna_ = 0, bert_ = 0;
};

TEST_F(SpielAuswahlTest, StoresTheChosenEntriesAndTheTermsTickedOnTheirOwn) {
  const int32_t g = db_.InsertSpiel(anna_, "x");
  // "sch Anlaut" and "s Anlaut" ticked whole (their terms come along in the lists),
  // and Sonne alone below "Tiere", which is not ticked.
  ASSERT_TRUE(SpeichereSpielAuswahl(db_, g, {schAnlaut_, sAnlaut_, schAnlaut_}, {sonne_, sonne_, 777},
                                    {sAnlaut_, tiere_, schAnlaut_}));
  RawDb raw(Path());
  EXPECT_EQ(raw.Rows("select SPIELE_NR,LAUTE_NR,BEGRIFFE_NR from SPIELAUSWAHL order by SPIELAUSWAHL_NR"),
            (std::vector<std::vector<std::string>>{{std::to_string(g), std::to_string(schAnlaut_), "0"},
                                                   {std::to_string(g), std::to_string(sAnlaut_), "0"},
                                                   {std::to_string(g), std::to_string(tiere_), std::to_string(sonne_)}}));
  const auto gelesen = LeseSpielAuswahlen(db_, anna_);
  ASSERT_EQ(gelesen.size(), 1u);
  const TGespeicherteAuswahl& a = gelesen.at(g);
  EXPECT_EQ(a.Laute, (std::set<int32_t>{schAnlaut_, sAnlaut_}));
  EXPECT_EQ(a.Begriffe, (std::vector<std::pair<int32_t, int32_t>>{{sonne_, tiere_}}));
  EXPECT_EQ(a.Text, "sch Anlaut, s Anlaut, Sonne");
  EXPECT_TRUE(LeseSpielAuswahlen(db_, bert_).empty());
  EXPECT_FALSE(SpeichereSpielAuswahl(db_, g, {}, {}, {}));  // nothing chosen: nothing stored
  EXPECT_TRUE(prompt_.Messages().empty());
}

TEST_F(SpielAuswahlTest, GoesWithADeletedPlayerOnly) {
  const int32_t b = db_.InsertSpiel(bert_, "x");
  const int32_t a = db_.InsertSpiel(anna_, "x");  // the last number: the next game gets it again
  SpeichereSpielAuswahl(db_, a, {schAnlaut_}, {}, {});
  SpeichereSpielAuswahl(db_, b, {sAnlaut_, tiere_}, {}, {});
  db_.DeleteSpieler(anna_);
  RawDb raw(Path());
  EXPECT_EQ(raw.Count("SPIELAUSWAHL"), 2);
  EXPECT_EQ(raw.Scalar("select count(*) from SPIELAUSWAHL where SPIELE_NR=" + std::to_string(a)), "0");
  // Anna's game number is given out again: the new game starts without her choice.
  const int32_t neu = db_.InsertSpiel(bert_, "y");
  EXPECT_EQ(neu, a);
  EXPECT_EQ(LeseSpielAuswahlen(db_, bert_).count(neu), 0u);
  EXPECT_EQ(LeseSpielAuswahlen(db_, bert_).at(b).Text, "s Anlaut, Tiere");
}

// A file of a build before the choices were kept has the eight tables only; it
// gains the ninth when opened (and after a restore), its data untouched.
TEST_F(SpielAuswahlTest, AFileWithoutTheTableGainsItWhenOpened) {
  const int32_t g = db_.InsertSpiel(anna_, "alt");
  db_.Database().Close();
  {
    RawDb raw(Path());
    raw.Exec("drop table SPIELAUSWAHL;");
  }
  TDatenbank again;
  again.OpenDatabase(Path());
  EXPECT_TRUE(prompt_.Messages().empty());
  EXPECT_TRUE(SpeichereSpielAuswahl(again, g, {schInlaut_}, {}, {}));
  EXPECT_EQ(LeseSpielAuswahlen(again, anna_).at(g).Text, "sch Inlaut");

  RawDb raw(Path());
  raw.Exec("drop table SPIELAUSWAHL;");
  again.Database().Exec("select count(*) from sqlite_master;");  // the schema as the restore leaves it
  prompt_.Clear();
  again.TabellenErgaenzen();
  EXPECT_TRUE(prompt_.Messages().empty());
  EXPECT_EQ(raw.Count("SPIELAUSWAHL"), 0);
  EXPECT_EQ(again.GetSpielerName(anna_), "Anna");
}

}  // namespace
}  // namespace wimmelo::test

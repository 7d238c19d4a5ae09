// The texts of the statistics window, against games really played and stored.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "common/Cp1252.h"
#include "setup/StatistikLogik.h"
#include "store/CsvExport.h"
#include "support/SpielZugang.h"

namespace wimmelo {
namespace {

// Passed explicitly, so the expected texts don't depend on the locale of the machine.
const QLocale kDeutsch(QLocale::German, QLocale::Germany);

TEST(StatistikLogik, DayNumbersInTheLocaleWithoutTimeAtMidnight) {
  struct Case {
    double tag;
    const char* text;
  };
  // The whole part counts days, with 36526 as 1 January 2000, and the fraction is the time of day,
  // so .5 is noon. Day 2 is 1 January 1900, which looks the same with a two-digit year.
  // 36526.999999 is about 0.09 s before midnight and must be cut to 23:59:59, not rounded into the
  // next day.
  for (const Case c : {Case{36526.5, "01.01.00 12:00:00"}, Case{36526.0, "01.01.00"},
                       Case{46000.0 + (13 * 3600 + 5 * 60 + 9) / 86400.0, "09.12.25 13:05:09"},
                       Case{2.0, "01.01.00"}, Case{36526.999999, "01.01.00 23:59:59"}})
    EXPECT_EQ(DatumZeitText(c.tag, kDeutsch).toStdString(), c.text) << c.tag;
  // Another locale, another form; never a time zone.
  const QString us = DatumZeitText(36526.5, QLocale(QLocale::English, QLocale::UnitedStates));
  // Checked from both ends, which leaves open what kind of space the locale puts before "PM".
  EXPECT_TRUE(us.startsWith("1/1/00 12:00:00")) << us.toStdString();
  EXPECT_TRUE(us.endsWith("PM")) << us.toStdString();
}

// The window and the exported table name the same second for every moment.
TEST(StatistikLogik, WindowAndTableShowTheSameSecond) {
  const double tag = 46000.0;
  // Fractions of a second are cut: 31712.6 is 08:48:32, although rounding would give 08:48:33.
  // 31713.0 is a whole second that may lie a hair off after the division and the sum, and 86399.9
  // must not slip into the next day.
  for (const double sekunden : {31713.0, 31712.6, 31712.5, 31712.4, 31712.999, 86399.9}) {
    const double d = tag + sekunden / 86400.0;
    const std::string tabelle = IsoDatumZeit(d);
    const std::string fenster = DatumZeitText(d, kDeutsch).toStdString();
    SCOPED_TRACE(tabelle + " / " + fenster);
    // The last eight characters are HH:MM:SS in both forms.
    EXPECT_EQ(tabelle.substr(tabelle.size() - 8), fenster.substr(fenster.size() - 8));
    EXPECT_EQ(tabelle.substr(0, 10), "2025-12-09");
  }
  EXPECT_EQ(IsoDatumZeit(tag + 31712.6 / 86400.0), "2025-12-09 08:48:32");
}

// Any value but 0 is "Ja", even -1. Seconds are rounded once, straight from the milliseconds: 1549
// gives 1,5 s, not 1,55 and then 1,6. Long times stay in seconds, so ten minutes read 600,0 s.
TEST(StatistikLogik, FlagsAndDurations) {
  for (const auto& [wert, text] : std::vector<std::pair<int32_t, const char*>>{{0, "Nein"}, {1, "Ja"}, {2, "Ja"}, {-1, "Ja"}})
    EXPECT_EQ(JaNein(wert).toStdString(), text);
  EXPECT_EQ(DauerText(1530).toStdString(), "1530 ms");
  EXPECT_EQ(DauerText(0).toStdString(), "0 ms");
  // The moves list: seconds with one decimal and the comma, halves rounded up.
  for (const auto& [ms, text] : std::vector<std::pair<int32_t, const char*>>{
           {1530, "1,5 s"}, {37434, "37,4 s"}, {0, "0,0 s"}, {49, "0,0 s"}, {50, "0,1 s"}, {1549, "1,5 s"},
           {1550, "1,6 s"}, {9999, "10,0 s"}, {600000, "600,0 s"}})
    EXPECT_EQ(SekundenText(ms).toStdString(), text) << ms;
}

// A game of the real game logic: one wrong click, then one right click after 1.53 s.
TEST(StatistikLogik, MovesShowTheAskedTermUnderSollAndTheClickedOne) {
  test::SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  const int32_t mia = u.db.InsertSpieler("Mia", "", "", "", "");
  TSpielKonfiguration a;
  a.Spielername = "Mia";
  a.SpielerNr = mia;
  a.Kartenzahl = 4;
  a.Runden = 3;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);

  std::vector<std::pair<std::string, std::string>> gefragtGeklickt;
  for (int runde = 0; runde < 2; ++runde) {
    ASSERT_TRUE(u.spiel->NeueRunde());
    TSpielZugang::Stoppuhr(*u.spiel).Oeffnen();
    u.spiel->StartZeitmessung();
    // The clock moves between the start of the measurement and the click, so each move takes
    // exactly 1530 ms, shown below as "1,5 s".
    u.clock.AdvanceMs(1530);
    const int32_t i = runde == 0 ? u.AndererIndex() : u.ZielIndex();
    // Noted before the click is handled, while the round still stands. Zielkarte() is an index
    // into the pool, but i is a position on the board, so the two terms are looked up in different
    // lists.
    gefragtGeklickt.emplace_back(u.spiel->Pool().Eintraege()[u.spiel->Zielkarte()].Begriff, u.spiel->Spielfeld()[i].Begriff);
    u.spiel->KarteAnklicken(i);
    u.spiel->KlickAuswerten();
  }
  aos spiele;
  u.db.GetSpiele(mia, spiele);
  ASSERT_EQ(spiele.size(), 1u);
  const auto spielZeilen = SpieleZeilen(spiele, kDeutsch);
  ASSERT_EQ(spielZeilen.size(), 1u);
  EXPECT_EQ(spielZeilen[0][1].toStdString(), "Spielgröße: 4 Karten, 3 Runden");
  EXPECT_EQ(spielZeilen[0][2].toStdString(), "Nein");  // abandoned

  aosz zuege;
  u.db.GetSpielzuege(spiele[0].Nr, zuege);
  const auto zeilen = ZuegeZeilen(zuege, kDeutsch);
  ASSERT_EQ(zeilen.size(), 2u);
  // Without a difference in the wrong click, swapped columns for the asked and the clicked term
  // would go unnoticed.
  EXPECT_NE(gefragtGeklickt[0].first, gefragtGeklickt[0].second);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(zeilen[k].size(), 5);
    EXPECT_EQ(zeilen[k][1], FromCp1252(gefragtGeklickt[k].first));   // Soll-Begriff
    EXPECT_EQ(zeilen[k][2], FromCp1252(gefragtGeklickt[k].second));  // Angeklickter Begriff
    EXPECT_EQ(zeilen[k][3].toStdString(), k == 0 ? "Nein" : "Ja");
    EXPECT_EQ(zeilen[k][4].toStdString(), "1,5 s");
    EXPECT_EQ(zeilen[k][0], DatumZeitText(zuege[k].Zeitpunkt, kDeutsch));
  }
}

TEST(StatistikLogik, GamesOfOneMinuteInStartOrderAndMissingTerms) {
  test::TempHome home;
  test::ScriptedPrompt prompt;
  ManualClock clock(46000.5);
  BindClock(&clock);
  TDatenbank db;
  db.OpenDatabase(home.Documents() + "/Wimmelo/db.db");
  const int32_t p = db.InsertSpieler("Mia", "", "", "", "");
  clock.AdvanceMs(20300);
  // The game inserted first starts at 12:00:20.3. The clock then goes back 20 s, so the second one
  // starts at 12:00:00.3. The list must follow the start time down to the second, not the order of
  // insertion.
  const int32_t spaeter = db.InsertSpiel(p, "B");
  clock.AdvanceMs(-20000);
  const int32_t frueher = db.InsertSpiel(p, "A");
  // No terms were stored in this database, so 777 and 778 lead nowhere and the move must still be
  // listed, with "-NULL-" for both.
  db.InsertSpielzug(frueher, 46000.5, 0, 777, 778, 90);
  // Unbound before the local clock goes out of scope, as the bound pointer must not outlive it.
  BindClock(nullptr);
  aos spiele;
  db.GetSpiele(p, spiele);
  const auto zeilen = SpieleZeilen(spiele, kDeutsch);
  ASSERT_EQ(zeilen.size(), 2u);
  EXPECT_EQ(spiele[0].Nr, frueher);
  EXPECT_EQ(spiele[1].Nr, spaeter);
  EXPECT_EQ(zeilen[0][1].toStdString(), "A");
  // The first 14 characters, "09.12.25 12:00", leave out the seconds.
  EXPECT_EQ(zeilen[0][0].left(14), zeilen[1][0].left(14));  // the same minute
  aosz zuege;
  db.GetSpielzuege(frueher, zuege);
  const auto z = ZuegeZeilen(zuege, kDeutsch);
  ASSERT_EQ(z.size(), 1u);
  EXPECT_EQ(z[0][1].toStdString(), "-NULL-");
  EXPECT_EQ(z[0][2].toStdString(), "-NULL-");
}

}  // namespace
}  // namespace wimmelo

// Per-sound figures of a player's moves.
#include "store/Fortschritt.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "Fixture.h"
#include "store/SpielAuswahl.h"

namespace wimmelo::test {
namespace {

TEST(Median, OddAndEvenCounts) {
  struct Fall {
    std::vector<int32_t> werte;
    double median;
  };
  for (const Fall& f : {Fall{{}, 0}, Fall{{700}, 700}, Fall{{900, 100, 500}, 500}, Fall{{400, 100}, 250},
                        Fall{{4000, 1000, 3000, 2000}, 2500}, Fall{{1, 2}, 1.5}, Fall{{5, 5, 1, 9, 5}, 5}})
    EXPECT_DOUBLE_EQ(Median(f.werte), f.median) << ::testing::PrintToString(f.werte);
}

// A line of the table as the test writes it: "s Anlaut 2/1 750".
std::string Zeile(const TLautZeile& z) {
  std::ostringstream o;
  o << z.Laut;
  if (z.art == TLautZeile::Art::Eintrag && z.Position) o << ' ' << z.Position;
  if (z.art == TLautZeile::Art::Gruppe) o << " *";
  o << ' ' << z.Werte.Zuege << '/' << z.Werte.Richtig << ' ' << z.Werte.MedianMs;
  return o.str();
}

std::string Kurz(const TKennzahl& k) {
  std::ostringstream o;
  o << k.Zuege << '/' << k.Richtig << ' ' << k.MedianMs;
  return o.str();
}

struct ZugVorlage {
  const char* begriff;
  bool richtig;
  int32_t ms;
};

struct Fall {
  const char* name;
  std::vector<ZugVorlage> zuege;
  std::vector<std::string> zeilen;  // "Laut [Position] [*] Züge/Richtig Median"; * = all positions
  std::string gesamt, ohneLaut;
};

void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

class FortschrittFaelle : public FortschrittDb, public ::testing::WithParamInterface<Fall> {};

TEST_P(FortschrittFaelle, FiguresPerSound) {
  const Fall& f = GetParam();
  const int32_t spiel = Spiel(46001.4);
  for (const auto& z : f.zuege) Zug(spiel, z.begriff, z.richtig, z.ms);

  TFortschritt fs;
  fs.Laden(db_, spieler_);
  ASSERT_TRUE(prompt_.Messages().empty()) << prompt_.Messages().front();
  std::vector<std::string> zeilen;
  for (const auto& z : fs.Zeilen()) zeilen.push_back(Zeile(z));
  EXPECT_EQ(zeilen, f.zeilen);
  EXPECT_EQ(Kurz(fs.Gesamt()), f.gesamt);
  EXPECT_EQ(Kurz(fs.OhneLaut()), f.ohneLaut);
  EXPECT_EQ(fs.Zuege().size(), f.zuege.size());
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, FortschrittFaelle,
    ::testing::Values(Fall{"keineZuege", {}, {}, "0/0 0", "0/0 0"},
                      Fall{"alleRichtig",
                           {{"Sonne", true, 1200}, {"Sonne", true, 800}, {"Sonne", true, 1000}},
                           {"s 1 3/3 1000"},
                           "3/3 1000",
                           "0/0 0"},
                      Fall{"gemischt",
                           {{"Sonne", true, 1000}, {"Hase", false, 3000}, {"Hase", true, 2000}, {"Sonne", false, 500}},
                           {"s * 4/2 1500", "s 1 2/1 750", "s 2 2/1 2500", "Tiere 2/1 2500"},
                           "4/2 1500",
                           "0/0 0"},
                      // A term with two sounds counts for both, and for its field.
                      Fall{"zweiLaute",
                           {{"Schaf", true, 1500}, {"Schaf", false, 2500}},
                           {"f 3 2/1 2000", "sch 1 2/1 2000", "Tiere 2/1 2000"},
                           "2/1 2000",
                           "0/0 0"},
                      // The old pack's Hase counts through the same text in the present pack; Uhr
                      // has no sound anywhere and counts only in the totals.
                      Fall{"bildeckFehlt",
                           {{"alter Hase", false, 400}, {"Uhr", true, 600}, {"Hase", true, 800}},
                           {"s 2 2/1 600", "Tiere 2/1 600"},
                           "3/2 600",
                           "1/1 600"},
                      // Positions of a text by their links (s at the end has two), sections in the
                      // tree's order: sounds, fields, clusters.
                      Fall{"reihenfolge",
                           {{"Schnecke", true, 100}, {"Sonne", true, 200}, {"Maus", false, 300}, {"Hase", true, 400}},
                           {"s * 3/2 300", "s 3 1/0 300", "s 1 1/1 200", "s 2 1/1 400", "Tiere 1/1 400",
                            "schn 1 1/1 100"},
                           "4/3 250",
                           "0/0 0"}),
    [](const auto& fall) { return std::string(fall.param.name); });

TEST_F(FortschrittDb, ChartPointsPerGameForTheChosenSound) {
  const int32_t eins = Spiel(46001.4);
  const int32_t zwei = Spiel(46003.6, false);
  const int32_t drei = Spiel(46008.4);
  Zug(eins, "Sonne", false, 900);
  Zug(eins, "Sonne", true, 700);
  Zug(eins, "Schaf", true, 700);
  Zug(zwei, "Schaf", true, 1000);  // no /s/ in the second game
  Zug(drei, "Sonne", true, 300);
  Zug(drei, "Hase", true, 500);

  TFortschritt fs;
  fs.Laden(db_, spieler_);
  const TFortschrittLaut* sAnlaut = nullptr;
  for (const auto& z : fs.Zeilen())
    if (z.Laut == "s" && z.Position == 1) sAnlaut = fs.Laut(z.LautNrn.at(0));
  ASSERT_NE(sAnlaut, nullptr);

  auto punkte = fs.Verlauf({sAnlaut->Nr});
  ASSERT_EQ(punkte.size(), 2u);
  EXPECT_EQ(punkte[0].SpieleNr, eins);
  EXPECT_DOUBLE_EQ(punkte[0].Spielstart, 46001.4);
  EXPECT_EQ(Kurz(punkte[0].Werte), "2/1 800");
  EXPECT_DOUBLE_EQ(punkte[0].Werte.Anteil(), 0.5);
  EXPECT_EQ(punkte[1].SpieleNr, drei);
  EXPECT_EQ(Kurz(punkte[1].Werte), "1/1 300");

  auto alle = fs.Verlauf({});
  ASSERT_EQ(alle.size(), 3u);
  EXPECT_EQ(alle[1].SpieleNr, zwei);
  EXPECT_EQ(Kurz(alle[2].Werte), "2/2 400");

  EXPECT_EQ(fs.Spiele().size(), 3u);
  const auto [von, bis] = fs.Zeitraum();
  EXPECT_NEAR(von, 46001.4 + 10.0 / 86400, 1e-6);
  EXPECT_NEAR(bis, 46008.4 + 20.0 / 86400, 1e-6);
}

TEST_F(FortschrittDb, OnlyThisPlayersMovesAndSoundNamesOfAMove) {
  const int32_t spiel = Spiel(46001.4);
  Zug(spiel, "Schaf", true, 700);
  const int32_t ole = db_.InsertSpieler("Ole", "", "", "", "");
  clock_.Set(46002);
  const int32_t fremd = db_.InsertSpiel(ole, "x");
  db_.InsertSpielzug(fremd, 46002.1, 1, Begriff("Sonne"), Begriff("Sonne"), 5);

  TFortschritt fs;
  fs.Laden(db_, spieler_);
  ASSERT_EQ(fs.Zuege().size(), 1u);
  EXPECT_EQ(fs.LautListe(fs.Zuege()[0]), "f Auslaut, sch Anlaut, Tiere");
  EXPECT_EQ(fs.Zuege()[0].GefragtText, "Schaf");

  TFortschritt leer;
  leer.Laden(db_, 999);
  EXPECT_TRUE(leer.Zuege().empty());
  EXPECT_TRUE(leer.Zeilen().empty());
  EXPECT_EQ(leer.Zeitraum(), std::make_pair(0.0, 0.0));
}

// A move counts for what its game practised: the chosen entries its word belongs
// to, and the entry a term was ticked under on its own. A game stored before the
// choices were kept counts for every sound of its words, and is marked so; the
// second view counts every sound for all games.
TEST_F(FortschrittDb, MovesCountForWhatTheirGamePractised) {
  const int32_t schAnlaut = db_.FindLaut("sch", 1, 1).Nr, sAuslaut = db_.FindLaut("s", 3, 1).Nr,
                sAnlaut = db_.FindLaut("s", 1, 1).Nr, tiere = db_.FindLaut("Tiere", 0, 2).Nr;
  const int32_t alt = Spiel(46001.2);  // no choice stored, as by an older build
  Zug(alt, "Hase", true, 1000);
  const int32_t sch = Spiel(46001.4);
  ASSERT_TRUE(SpeichereSpielAuswahl(db_, sch, {schAnlaut, sAnlaut}, {}, {}));
  Zug(sch, "Schaf", true, 2000);  // sch Anlaut; also f Auslaut and Tiere, never practised here
  Zug(sch, "Schaf", false, 3000);
  Zug(sch, "Sonne", true, 500);  // s Anlaut
  const int32_t maus = Spiel(46001.6);
  // Maus alone below "s Auslaut"; Bus, also s Auslaut, was not chosen.
  ASSERT_TRUE(SpeichereSpielAuswahl(db_, maus, {tiere}, {Begriff("Maus")}, {sAuslaut}));
  Zug(maus, "Maus", true, 700);
  Zug(maus, "Hase", false, 900);  // Tiere; its s Inlaut was not practised
  Zug(maus, "Bus", true, 800);    // a word of the board outside the choice

  TFortschritt fs;
  fs.Laden(db_, spieler_);
  ASSERT_TRUE(prompt_.Messages().empty()) << prompt_.Messages().front();
  EXPECT_EQ(fs.Zaehlweise(), TZaehlweise::Geuebt);
  auto zeilen = [&] {
    std::vector<std::string> out;
    for (const auto& z : fs.Zeilen()) out.push_back(Zeile(z));
    return out;
  };
  EXPECT_EQ(zeilen(), (std::vector<std::string>{"s * 3/3 700", "s 3 1/1 700", "s 1 1/1 500", "s 2 1/1 1000",
                                                "sch 1 2/1 2500", "Tiere 2/1 950"}));
  EXPECT_EQ(Kurz(fs.OhneLaut()), "1/1 800");
  EXPECT_EQ(Kurz(fs.Gesamt()), "7/5 900");
  EXPECT_EQ(fs.SpieleOhneAuswahl(), 1);
  EXPECT_EQ(fs.Auswahl(alt), nullptr);
  ASSERT_NE(fs.Auswahl(maus), nullptr);
  EXPECT_EQ(fs.Auswahl(maus)->Text, "Tiere, Maus");
  EXPECT_EQ(fs.GeuebtText(), "sch Anlaut, s Anlaut, Tiere, Maus");
  EXPECT_TRUE(fs.Zuege().front().OhneAuswahl);
  EXPECT_FALSE(fs.Zuege().back().OhneAuswahl);

  fs.SetZaehlweise(TZaehlweise::AlleLaute);
  EXPECT_EQ(zeilen(), (std::vector<std::string>{"s * 5/4 800", "s 3 2/2 750", "s 1 1/1 500", "s 2 2/1 950",
                                                "f 3 2/1 2500", "sch 1 2/1 2500", "Tiere 4/2 1500"}));
  EXPECT_EQ(Kurz(fs.OhneLaut()), "0/0 0");
  fs.SetZaehlweise(TZaehlweise::Geuebt);
  EXPECT_EQ(zeilen().back(), "Tiere 2/1 950");
}

}  // namespace
}  // namespace wimmelo::test

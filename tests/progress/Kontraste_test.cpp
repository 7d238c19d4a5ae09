// The contrasts of the minimal-pair games on the progress page: moves, share right
// and confusions, where only a click on the target's partner is a confusion.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "store/CsvExport.h"
#include "store/Fortschritt.h"
#include "store/Sicherung.h"

namespace wimmelo::test {
namespace {

class Kontraste : public FortschrittDb {
 protected:
  // A move of a contrast game: `gefragt` asked, `geklickt` clicked, `partner` the other word of the pair.
  void PaarZug(int32_t spiel, const char* gefragt, const char* geklickt, const char* partner, const char* kontrast,
               const char* prozess) {
    const double zeit = 46001.5 + (++zuege_) * 10.0 / 86400.0;
    db_.InsertSpielzug(spiel, zeit, std::string(gefragt) == geklickt ? 1 : 0, Begriff(geklickt), Begriff(gefragt),
                       900);
    db_.InsertZugKontrast(db_.LetzterSpielzug(), kontrast, prozess, Begriff(partner));
  }
  int zuege_ = 0;
};

TEST_F(Kontraste, confusionsCountOnlyThePartner) {
  const int32_t s1 = Spiel(46001.5);
  // s – sch: Sonne/Schaf (a made-up pair of the fixture's terms), Hase/Schnecke.
  PaarZug(s1, "Sonne", "Sonne", "Schaf", "s \x96 sch", "Sigmatismus");     // right
  PaarZug(s1, "Sonne", "Schaf", "Schaf", "s \x96 sch", "Sigmatismus");     // the partner: a confusion
  PaarZug(s1, "Schaf", "Hase", "Sonne", "s \x96 sch", "Sigmatismus");      // wrong, but not the partner
  PaarZug(s1, "Hase", "Maus", "Bus", "h \x96 m", "Weitere Ersetzungen");   // wrong, not the partner
  PaarZug(s1, "Maus", "Bus", "Bus", "h \x96 m", "Weitere Ersetzungen");    // confusion
  Zug(s1, "Hase", false, 700);                                             // a move of no contrast
  const int32_t s2 = Spiel(46003.5);
  PaarZug(s2, "Schaf", "Sonne", "Sonne", "s \x96 sch", "Sigmatismus");     // confusion in a second game

  TFortschritt f;
  f.Laden(db_, spieler_);
  const auto k = f.Kontraste();
  ASSERT_EQ(k.size(), 2u);
  EXPECT_EQ(k[0].Prozess, "Sigmatismus");
  EXPECT_EQ(k[0].Kontrast, "s \x96 sch");
  EXPECT_EQ(k[0].Werte.Zuege, 4);
  EXPECT_EQ(k[0].Werte.Richtig, 1);
  EXPECT_EQ(k[0].Verwechslungen, 2);
  EXPECT_EQ(k[1].Prozess, "Weitere Ersetzungen");
  EXPECT_EQ(k[1].Werte.Zuege, 2);
  EXPECT_EQ(k[1].Verwechslungen, 1);

  const auto verlauf = f.KontrastVerlauf("Sigmatismus", "s \x96 sch");
  ASSERT_EQ(verlauf.size(), 2u);
  EXPECT_EQ(verlauf[0].Werte.Zuege, 3);
  EXPECT_EQ(verlauf[1].Werte.Zuege, 1);
  EXPECT_EQ(f.Gesamt().Zuege, 7);  // the other figures still count every move
  // A game of contrasts practised them: it is no game "without a stored choice".
  EXPECT_EQ(f.SpieleOhneAuswahl(), 0);

  // The CSV names the contrast of its moves, and nothing for the others.
  const std::string csv = ZuegeCsv(f, "Mia");
  EXPECT_NE(csv.find(";s \xE2\x80\x93 sch;Sigmatismus;;\r\n"), std::string::npos);
  EXPECT_NE(csv.find(";Nein;700;0,700;s Inlaut, Tiere;;;;\r\n"), std::string::npos) << csv;
}

TEST_F(Kontraste, aPlayersContrastRowsGoWithThePlayer) {
  const int32_t s1 = Spiel(46001.5);
  PaarZug(s1, "Sonne", "Schaf", "Schaf", "s \x96 sch", "Sigmatismus");
  db_.DeleteSpieler(spieler_);
  db_.Database().Query("select count(*) ANZ from SPIELZUGKONTRAST;");
  EXPECT_EQ(db_.Database().FieldByName(1, "ANZ"), "0");
}

TEST_F(Kontraste, theContrastsTravelWithBackupAndRestore) {
  const int32_t s1 = Spiel(46001.5);
  PaarZug(s1, "Sonne", "Schaf", "Schaf", "s \x96 sch", "Sigmatismus");
  const std::string ziel = home_.File("sicherung.wdb");
  ASSERT_TRUE(SicherungSpeichern(Pfad(), ziel).Ok);
  // Played on after the backup: the restore brings back the state of the backup.
  PaarZug(s1, "Schaf", "Schaf", "Sonne", "s \x96 sch", "Sigmatismus");
  ASSERT_TRUE(SicherungLaden(Pfad(), ziel, 46002.0, &db_.Database()).Ok);
  TFortschritt f;
  f.Laden(db_, spieler_);
  const auto k = f.Kontraste();
  ASSERT_EQ(k.size(), 1u);
  EXPECT_EQ(k[0].Werte.Zuege, 1);
  EXPECT_EQ(k[0].Verwechslungen, 1);
}

}  // namespace
}  // namespace wimmelo::test

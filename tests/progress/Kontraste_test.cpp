// The contrasts of the minimal-pair games on the progress page: moves, share right
// and confusions, where only a click on the target's partner is a confusion.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <map>

#include "Fixture.h"
#include "store/CsvExport.h"
#include "store/Fortschritt.h"
#include "store/KontrastNamen.h"
#include "store/Sicherung.h"
#include "store/SpielAuswahl.h"
#include "store/Uebungslisten.h"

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
  EXPECT_NE(csv.find(";s \xE2\x80\x93 sch;Sigmatismus;;;Nein\r\n"), std::string::npos);
  EXPECT_NE(csv.find(";Nein;700;0,700;s Inlaut, Tiere;;;;;\r\n"), std::string::npos) << csv;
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

// A game of contrasts only stores them with its row; its moves count for them, not
// for the sounds of their words, and it is no game "without a stored choice". A
// contrast game of an older build, stored without them, has those of its moves.
TEST_F(Kontraste, aContrastGameStoresItsContrastsAndCountsItsMovesForThem) {
  const int32_t s1 = Spiel(46001.5);
  ASSERT_TRUE(SpeichereSpielAuswahl(db_, s1, {}, {}, {},
                                    {{"Sigmatismus", "s \x96 sch", 0}, {"Vorverlagerung", "k \x96 t", 0},
                                     {"Sigmatismus", "s \x96 sch", 0}}));
  PaarZug(s1, "Sonne", "Sonne", "Schaf", "s \x96 sch", "Sigmatismus");
  PaarZug(s1, "Sonne", "Schaf", "Schaf", "s \x96 sch", "Sigmatismus");
  const int32_t s2 = Spiel(46003.5);  // an older build's game: no contrasts stored
  PaarZug(s2, "Hase", "Maus", "Bus", "h \x96 m", "Weitere Ersetzungen");
  PaarZug(s2, "Maus", "Maus", "Bus", "h \x96 m", "Weitere Ersetzungen");

  const auto auswahl = LeseSpielAuswahlen(db_, spieler_);
  ASSERT_EQ(auswahl.size(), 2u);
  EXPECT_EQ(auswahl.at(s1).Text, "s \x96 sch (Sigmatismus), k \x96 t (Vorverlagerung)");
  EXPECT_EQ(auswahl.at(s1).Kontraste.size(), 2u);
  EXPECT_TRUE(auswahl.at(s1).Laute.empty());
  EXPECT_EQ(auswahl.at(s2).Text, "h \x96 m (Weitere Ersetzungen)");

  TFortschritt f;
  f.Laden(db_, spieler_);
  EXPECT_EQ(f.SpieleOhneAuswahl(), 0);
  EXPECT_EQ(f.GeuebtText(), "s \x96 sch (Sigmatismus), k \x96 t (Vorverlagerung), h \x96 m (Weitere Ersetzungen)");
  // By what was practised: no sound line, and no move "without a practised sound".
  EXPECT_TRUE(f.Zeilen().empty());
  EXPECT_EQ(f.OhneLaut().Zuege, 0);
  EXPECT_EQ(f.Gesamt().Zuege, 4);
  ASSERT_EQ(f.Kontraste().size(), 2u);
  EXPECT_EQ(f.Kontraste()[0].Werte.Zuege, 2);
  // Counted for every sound of the words, they are where those sounds are.
  f.SetZaehlweise(TZaehlweise::AlleLaute);
  EXPECT_FALSE(f.Zeilen().empty());

  // The stored contrasts travel with a backup and go with the player.
  const std::string ziel = home_.File("sicherung.wdb");
  ASSERT_TRUE(SicherungSpeichern(Pfad(), ziel).Ok);
  db_.Database().Exec("delete from SPIELAUSWAHLKONTRAST;");
  ASSERT_TRUE(SicherungLaden(Pfad(), ziel, 46004.0, &db_.Database()).Ok);
  EXPECT_EQ(LeseSpielAuswahlen(db_, spieler_).at(s1).Kontraste.size(), 2u);
  db_.DeleteSpieler(spieler_);
  db_.Database().Query("select count(*) ANZ from SPIELAUSWAHLKONTRAST;");
  EXPECT_EQ(db_.Database().FieldByName(1, "ANZ"), "0");
}

// A database of the names the contrasts had before: opened again, its history, the
// player's ticked contrasts and the practice lists carry the new names, and the old
// moves count together with the new ones.
TEST_F(Kontraste, oldContrastNamesCarryOverWhenTheFileIsOpened) {
  const int32_t s1 = Spiel(46001.5);
  PaarZug(s1, "Schaf", "Sonne", "Sonne", "s \x96 sch", "Sigmatismus");
  PaarZug(s1, "Maus", "Maus", "Bus", "h \x96 m", "Weitere Ersetzungen");
  PaarZug(s1, "Sonne", "Sonne", "Hase", "r \x96 \xD8", "Tilgung");
  PaarZug(s1, "Hase", "Hase", "Bus", "s \x96 \xD8", "Tilgung");
  PaarZug(s1, "Sonne", "Sonne", "Schaf", "k \x96 t", "Vorverlagerung");  // a current name stays
  db_.SetPref(spieler_, "Kontraste", "Sigmatismus|s \x96 sch\nVorverlagerung|k \x96 t\nVorverlagerung|sch \x96 s");
  ASSERT_TRUE(SpeichereSpielAuswahl(db_, s1, {}, {}, {}, {{"Sigmatismus", "s \x96 sch", 0}}));
  TUebungslisten listen(db_);
  TListenEintrag eintrag;
  eintrag.Art = TListenArt::Wurzel;
  eintrag.Text = "h \x96 m (Weitere Ersetzungen)";
  ASSERT_TRUE(listen.Speichern("Mia h", {eintrag}));

  TDatenbank wieder;
  wieder.OpenDatabase(Pfad());
  EXPECT_EQ(wieder.GetPref(spieler_, "Kontraste", ""), "Vorverlagerung|sch \x96 s\nVorverlagerung|k \x96 t");
  TUebungslisten wiederListen(wieder);
  const std::vector<TListenEintrag> liste = wiederListen.Lesen("Mia h");
  ASSERT_EQ(liste.size(), 1u);
  EXPECT_EQ(liste[0].Text, "m \x96 h (Glottale Ersetzung)");
  EXPECT_EQ(LeseSpielAuswahlen(wieder, spieler_).at(s1).Text, "sch \x96 s (Vorverlagerung)");

  // A move of today's name after the old ones: one contrast, not two.
  wieder.InsertSpielzug(s1, 46001.6, 1, Begriff("Sonne"), Begriff("Sonne"), 800);
  wieder.InsertZugKontrast(wieder.LetzterSpielzug(), "sch \x96 s", "Vorverlagerung", Begriff("Schaf"));
  TFortschritt f;
  f.Laden(wieder, spieler_);
  std::map<std::pair<std::string, std::string>, int> zuege;
  for (const auto& k : f.Kontraste()) zuege[{k.Prozess, k.Kontrast}] = k.Werte.Zuege;
  const std::map<std::pair<std::string, std::string>, int> erwartet = {
      {{"Vorverlagerung", "sch \x96 s"}, 2},
      {{"Glottale Ersetzung", "m \x96 h"}, 1},
      {{"Tilgung initialer Konsonanten", "r \x96 \xD8"}, 1},
      {{"Tilgung finaler Konsonanten", "s \x96 \xD8"}, 1},
      {{"Vorverlagerung", "k \x96 t"}, 1},
  };
  EXPECT_EQ(zuege, erwartet);
  EXPECT_TRUE(prompt_.Messages().empty());
}

TEST_F(Kontraste, openingAFileOfCurrentNamesWritesNothing) {
  const int32_t s1 = Spiel(46001.5);
  PaarZug(s1, "Schaf", "Sonne", "Sonne", "sch \x96 s", "Vorverlagerung");
  db_.SetPref(spieler_, "Kontraste", "Vorverlagerung|sch \x96 s");
  auto hash = [&] {
    QFile f(QString::fromStdString(Pfad()));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  };
  const QByteArray vorher = hash();
  {
    TDatenbank wieder;
    wieder.OpenDatabase(Pfad());
    EXPECT_EQ(wieder.GetPref(spieler_, "Kontraste", ""), "Vorverlagerung|sch \x96 s");
  }
  EXPECT_EQ(hash(), vorher);
}

TEST(KontrastNamen, everyOldNameHasANewOneThatIsNotOldItself) {
  for (const TKontrastUmbenennung& u : KontrastUmbenennungen()) {
    EXPECT_FALSE(u.Alt == u.Neu) << u.Alt.Prozess;
    EXPECT_TRUE(AktuellerKontrastName(u.Neu) == u.Neu) << u.Neu.Prozess << " " << u.Neu.Kontrast;
  }
  // Lines the reader skips stay; a name that now comes twice is kept once.
  EXPECT_EQ(AktuelleKontrastWahl("Tilgung|s \x96 \xD8\nkaputt\nTilgung finaler Konsonanten|s \x96 \xD8"),
            "Tilgung finaler Konsonanten|s \x96 \xD8\nkaputt");
}

}  // namespace
}  // namespace wimmelo::test

// The minimal pairs: the table a pack carries, its resolution, and the draw of a
// contrast game's boards over many seeded rounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "common/Random.h"
#include "game/Minimalpaare.h"

namespace wimmelo {
namespace {

TMinimalpaar Paar(int32_t a, int32_t b, const char* kontrast = "k \x96 t", const char* prozess = "Vorverlagerung") {
  TMinimalpaar p;
  p.BegriffA = a;
  p.BegriffB = b;
  p.Kontrast = kontrast;
  p.Prozess = prozess;
  return p;
}

TEST(Minimalpaare, tableLinesAndDamagedOnes) {
  std::vector<TPaarZeile> z;
  const std::string text =
      "# comment\r\nKopf|Topf|k \x96 t|Vorverlagerung\r\n\r\n  Tasche | Tasse | s \x96 sch | Sigmatismus \r\n"
      "Kopf|Topf|k \x96 t\r\nKopf||k|V\r\nEis|Ei|s|Tilgung";
  EXPECT_EQ(LiesPaarTabelle(text, z), 2);
  ASSERT_EQ(z.size(), 3u);
  EXPECT_EQ(z[1].WortA, "Tasche");
  EXPECT_EQ(z[1].Prozess, "Sigmatismus");
  EXPECT_EQ(z[2].Prozess, "Tilgung");  // a last line without a line break
}

// A pack's table is outside input: a line past the bound is left out uncopied, and
// so is every pair past the bound of one table; each counts as a line left out.
TEST(Minimalpaare, tableBoundsLineLengthAndPairs) {
  const std::string gut = "Kopf|Topf|k \x96 t|";
  struct Fall {
    const char* name;
    std::string text;
    size_t zeilen;
    int32_t ausgelassen;
  };
  std::string viele;
  for (size_t i = 0; i < kPaareJeTabelleHoechstens + 7; ++i) viele += gut + "P" + std::to_string(i) + "\n";
  viele += "# a comment past the bound is still no line\n\n";
  const std::vector<Fall> faelle = {
      {"a line at the bound", gut + std::string(kPaarZeileHoechstens - gut.size(), 'x'), 1, 0},
      {"a line past the bound", gut + std::string(kPaarZeileHoechstens - gut.size() + 1, 'x') + "\n" + gut + "V", 1,
       1},
      {"one endless line", std::string(20'000'000, 'a'), 0, 1},
      {"more pairs than one table holds", viele, kPaareJeTabelleHoechstens, 7},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    std::vector<TPaarZeile> z;
    EXPECT_EQ(LiesPaarTabelle(f.text, z), f.ausgelassen);
    EXPECT_EQ(z.size(), f.zeilen);
  }
}

TEST(Minimalpaare, pairsWithAMissingWordAreLeftOut) {
  const std::map<std::string, int32_t> nr{{"Kopf", 1}, {"Topf", 2}, {"Eis", 3}, {"Ei", 3}};
  const auto nummer = [&](const std::string& w) {
    auto it = nr.find(w);
    return it == nr.end() ? 0 : it->second;
  };
  const std::vector<TPaarZeile> z{{"Kopf", "Topf", "k", "V"}, {"Kopf", "Zopf", "k", "V"}, {"Eis", "Ei", "s", "T"},
                                  {"Topf", "Kopf", "k", "V"}, {"Topf", "Kopf", "t", "R"}};
  const TMinimalpaare p = LoesePaareAuf(z, nummer);
  ASSERT_EQ(p.size(), 2u);  // Zopf is missing, Eis/Ei one term here, Topf/Kopf twice under k
  EXPECT_EQ(p[1].Kontrast, "t");
}

// Eight pairs, two of them sharing a word with another (Reis).
TMinimalpaare Achtpaare() {
  return {Paar(1, 2), Paar(3, 4), Paar(5, 6), Paar(7, 8), Paar(9, 10), Paar(11, 12), Paar(13, 14), Paar(15, 16),
          Paar(2, 17, "r \x96 m", "Weitere")};
}

TEST(Minimalpaare, everyBoardHoldsTheTargetsPartnerAndNoCardTwice) {
  for (int32_t karten : {4, 6, 9, 15}) {
    SCOPED_TRACE(karten);
    StdRandom zufall(static_cast<uint64_t>(karten));
    TPaarZiehung ziehung(Achtpaare());
    std::map<int32_t, int> zielZahl;
    const aoi einzelne{100, 101};
    for (int runde = 0; runde < 2000; ++runde) {
      const auto r = ziehung.Ziehe(karten, einzelne, zufall);
      ASSERT_TRUE(r);
      ASSERT_EQ(static_cast<int32_t>(r->Begriffe.size()), karten);
      std::set<int32_t> auf(r->Begriffe.begin(), r->Begriffe.end());
      EXPECT_EQ(auf.size(), r->Begriffe.size());
      EXPECT_TRUE(auf.count(r->Ziel));
      EXPECT_TRUE(auf.count(r->Partner));
      EXPECT_NE(r->Ziel, r->Partner);
      if (karten % 2 == 1) {
        EXPECT_TRUE(auf.count(100) || auf.count(101));
      }
      ++zielZahl[r->Ziel];
    }
    // Either word of a pair is the target about equally often.
    for (int32_t a = 3; a <= 15; a += 2) {
      const int ga = zielZahl[a], gb = zielZahl[a + 1];
      EXPECT_GT(ga + gb, 0);
      EXPECT_LT(std::abs(ga - gb), (ga + gb) / 4 + 20) << a;
    }
  }
}

TEST(Minimalpaare, aPairComesAgainOnlyOnceAllOthersHaveBeenShown) {
  StdRandom zufall(7);
  TMinimalpaare paare;
  for (int32_t i = 0; i < 6; ++i) paare.push_back(Paar(2 * i + 1, 2 * i + 2));
  TPaarZiehung ziehung(paare);
  for (int durchgang = 0; durchgang < 50; ++durchgang) {
    std::set<int32_t> ziele;
    // Six pairs, two a board: three boards show each pair once.
    std::set<int32_t> gezeigt;
    for (int runde = 0; runde < 3; ++runde) {
      const auto r = ziehung.Ziehe(4, {}, zufall);
      ASSERT_TRUE(r);
      for (int32_t nr : r->Begriffe) EXPECT_TRUE(gezeigt.insert(nr).second) << "pair repeated early";
    }
    EXPECT_EQ(gezeigt.size(), 12u);
  }
}

TEST(Minimalpaare, oddCardFromAFurtherPairWithoutSingleTerms) {
  StdRandom zufall(3);
  TPaarZiehung ziehung(Achtpaare());
  for (int runde = 0; runde < 200; ++runde) {
    const auto r = ziehung.Ziehe(9, {}, zufall);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Begriffe.size(), 9u);
  }
}

TEST(Minimalpaare, pairsForTheBoardAndFreePairs) {
  EXPECT_EQ(PaareFuerKarten(4), 2);
  EXPECT_EQ(PaareFuerKarten(6), 3);
  EXPECT_EQ(PaareFuerKarten(9), 4);
  EXPECT_EQ(PaareFuerKarten(15), 7);
  // Reis/Eis, Reis/Mais and Eis/Mais share words: only one of them fits a board.
  EXPECT_EQ(FreiePaare({Paar(1, 2), Paar(1, 3), Paar(2, 3), Paar(4, 5)}), 2);
  const TMinimalpaare gewaehlt =
      PaareDerKontraste({Paar(1, 2), Paar(2, 1, "t \x96 k", "R"), Paar(3, 4, "x", "Y")},
                        {{"Vorverlagerung", "k \x96 t", 0}, {"R", "t \x96 k", 0}});
  EXPECT_EQ(gewaehlt.size(), 1u);  // the same two words under two ticked contrasts: one pair
}

TEST(Minimalpaare, noPairsNoBoard) {
  StdRandom zufall(1);
  TPaarZiehung leer;
  EXPECT_FALSE(leer.Ziehe(4, {1, 2, 3, 4}, zufall));
}

}  // namespace
}  // namespace wimmelo

// ---------------------------------------------------------------- start-up and a contrast game

#include "Fixtures.h"
#include "common/Settings.h"

namespace wimmelo {
namespace {

// The animal pack's nine terms and a system pack whose table pairs them up: two
// pairs of one contrast, one of another, one with a word no pack has, and a
// damaged line.
class KontrastSpiel : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
    test::SystemVorlage sys;
    sys.minimalpaare =
        "# Wort A|Wort B|Kontrast|Prozess\r\n"
        "Sonne|Salat|a \x96 b|Eins\r\nSofa|Seil|a \x96 b|Eins\r\nSack|Sieb|c \x96 d|Zwei\r\n"
        "Socke|Zopf|c \x96 d|Zwei\r\nkaputt\r\nSand|Suppe|e \x96 f|Drei\r\n";
    test::SchreibeSystemBildeck(u.Bildecks() + "/system.set", sys);
    u.Starten();
  }
  int32_t Nr(const char* begriff) {
    for (const TKarte& k : u.spiel->Pool().Eintraege())
      if (!k.System && k.Begriff == begriff) return k.BegriffNr;
    return 0;
  }
  test::SpielUmgebung u;
};

TEST_F(KontrastSpiel, startUpResolvesThePairsAndWarnsOnceOfTheDamagedTable) {
  ASSERT_EQ(u.spiel->Warnungen().size(), 1u);
  EXPECT_NE(u.spiel->Warnungen()[0].find("Minimalpaare"), std::string::npos);
  EXPECT_NE(u.spiel->Warnungen()[0].find("1 Zeile"), std::string::npos);
  TKontraste k;
  u.db.GetKontraste(k);
  ASSERT_EQ(k.size(), 3u);
  EXPECT_EQ(k[0].Kontrast, "a \x96 b");
  EXPECT_EQ(k[0].Paare, 2);
  EXPECT_EQ(k[1].Paare, 1);  // Socke/Zopf is left out
  EXPECT_EQ(k[2].Prozess, "Drei");

  // A second start refills the table instead of adding to it.
  u.spiel->Karteninitialisieren();
  TMinimalpaare p;
  u.db.GetMinimalpaare(p);
  EXPECT_EQ(p.size(), 4u);
}

// A system pack whose table has one line of a megabyte and far more pairs than a
// table may hold, each its own contrast: start-up takes the bounded part, warns once,
// and the new-game tree is built from what was taken.
TEST(KontrastSpielFeindlich, aHostileTableIsBoundedWithOneWarning) {
  test::SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  test::SystemVorlage sys;
  sys.minimalpaare = "Sonne|Salat|" + std::string(1 << 20, 'k') + "|Lang\r\n";
  const size_t zeilen = kPaareJeTabelleHoechstens + 3000;
  for (size_t i = 0; i < zeilen; ++i)
    sys.minimalpaare += "Sonne|Salat|k" + std::to_string(i) + "|P" + std::to_string(i) + "\r\n";
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set", sys);
  u.Starten();
  ASSERT_EQ(u.spiel->Warnungen().size(), 1u);
  EXPECT_NE(u.spiel->Warnungen()[0].find("3001 Zeilen"), std::string::npos) << u.spiel->Warnungen()[0];
  TKontraste k;
  u.db.GetKontraste(k);
  EXPECT_EQ(k.size(), kPaareJeTabelleHoechstens);
  EXPECT_EQ(k.front().Kontrast, "k0");
  // A second start writes the same bounded table again, not more.
  u.spiel->Karteninitialisieren();
  TMinimalpaare p;
  u.db.GetMinimalpaare(p);
  EXPECT_EQ(p.size(), kPaareJeTabelleHoechstens);
}

TEST_F(KontrastSpiel, everyBoardHoldsTheTargetBesideItsPartnerAndEachMoveKeepsItsContrast) {
  TSpielKonfiguration a;
  a.Kartenzahl = 4;
  a.Runden = 10;
  a.Kontraste = {{"Eins", "a \x96 b", 0}, {"Zwei", "c \x96 d", 0}};
  u.spiel->SpielStarten(a);
  const int32_t spiel = u.spiel->SpieleNr();
  std::vector<int32_t> partner;
  for (int runde = 0; runde < 10; ++runde) {
    ASSERT_TRUE(u.spiel->NeueRunde());
    ASSERT_TRUE(u.spiel->PaarRunde());
    const auto& r = *u.spiel->PaarRunde();
    ASSERT_EQ(u.spiel->Spielfeld().size(), 4u);
    std::set<int32_t> auf;
    for (const TKarte& c : u.spiel->Spielfeld()) auf.insert(c.BegriffNr);
    EXPECT_EQ(auf.size(), 4u);
    EXPECT_TRUE(auf.count(r.Partner));
    EXPECT_EQ(u.spiel->Pool().Eintraege()[u.spiel->Zielkarte()].BegriffNr, r.Ziel);
    EXPECT_TRUE(r.Kontrast == "a \x96 b" || r.Kontrast == "c \x96 d");
    EXPECT_FALSE(auf.count(Nr("Sand")));  // a contrast not ticked
    // Round 0 clicks the partner, round 1 a card of the other pair, the rest the target.
    int32_t klick = -1;
    for (size_t i = 0; i < u.spiel->Spielfeld().size(); ++i) {
      const int32_t nr = u.spiel->Spielfeld()[i].BegriffNr;
      if ((runde == 0 && nr == r.Partner) || (runde == 1 && nr != r.Partner && nr != r.Ziel) ||
          (runde > 1 && nr == r.Ziel))
        klick = static_cast<int32_t>(i);
    }
    partner.push_back(r.Partner);
    u.spiel->KarteAnklicken(klick);
    u.spiel->KlickAuswerten();
  }
  u.db.Database().Query(
      "select Z.SPIELZUG_NR, K.KONTRAST, K.PROZESS, K.PARTNER, Z.SOLLBEGRIFF from SPIELZUG Z join SPIELZUGKONTRAST K "
      "on K.SPIELZUG_NR=Z.SPIELZUG_NR where Z.SPIELE_NR=" + std::to_string(spiel) + " order by Z.SPIELZUG_NR;");
  ASSERT_EQ(u.db.Database().RowCount(), 10);
  for (int r = 1; r <= 10; ++r) EXPECT_EQ(std::stoi(u.db.Database().FieldByName(r, "PARTNER")), partner[r - 1]);
  EXPECT_EQ(u.db.Database().FieldByName(1, "SOLLBEGRIFF"), std::to_string(partner[0]));
  // The game keeps the contrasts it was started with.
  u.db.Database().Query("select PROZESS, KONTRAST from SPIELAUSWAHLKONTRAST where SPIELE_NR=" +
                        std::to_string(spiel) + " order by SPIELAUSWAHLKONTRAST_NR;");
  ASSERT_EQ(u.db.Database().RowCount(), 2);
  EXPECT_EQ(u.db.Database().FieldByName(1, "PROZESS"), "Eins");
  EXPECT_EQ(u.db.Database().FieldByName(2, "KONTRAST"), "c \x96 d");
  for (const auto& c : u.prompt.Calls()) ADD_FAILURE() << c.text;
}

// A move that could not be stored takes its contrast nowhere: not onto the move
// before it, whether that one has its own contrast row or lost it.
TEST_F(KontrastSpiel, aMoveThatIsNotStoredLeavesNoContrastOnTheMoveBefore) {
  for (const bool ersteZeileDa : {true, false}) {
    SCOPED_TRACE(ersteZeileDa ? "the first move keeps its contrast" : "the first move lost its contrast");
    TRvSQLite& d = u.db.Database();
    d.Exec("drop trigger if exists VOLL;");
    d.Exec("delete from SPIELZUGKONTRAST;");
    u.prompt.Clear();
    TSpielKonfiguration a;
    a.Kartenzahl = 4;
    a.Runden = 10;
    a.Kontraste = {{"Eins", "a \x96 b", 0}, {"Zwei", "c \x96 d", 0}};
    u.spiel->SpielStarten(a);
    const auto spielen = [&] {
      ASSERT_TRUE(u.spiel->NeueRunde());
      u.spiel->KarteAnklicken(0);
      u.spiel->KlickAuswerten();
    };
    spielen();
    const int32_t ersterPartner = u.spiel->PaarRunde()->Partner;
    const int32_t ersterZug = u.db.LetzterSpielzug();
    ASSERT_NE(ersterZug, 0);
    if (!ersteZeileDa) d.Exec("delete from SPIELZUGKONTRAST;");
    // The next move cannot be written.
    d.Exec("create trigger VOLL before insert on SPIELZUG begin select raise(abort, 'kein Platz'); end;");
    u.prompt.Clear();
    spielen();
    EXPECT_FALSE(u.prompt.Calls().empty());  // the failed move was reported
    for (const auto& c : u.prompt.Calls())
      EXPECT_EQ(c.text.find("SPIELZUGKONTRAST"), std::string::npos) << c.text;
    d.Query("select SPIELZUG_NR, PARTNER from SPIELZUGKONTRAST;");
    if (ersteZeileDa) {
      ASSERT_EQ(d.RowCount(), 1);
      EXPECT_EQ(d.FieldByName(1, "SPIELZUG_NR"), std::to_string(ersterZug));
      EXPECT_EQ(d.FieldByName(1, "PARTNER"), std::to_string(ersterPartner));
    } else {
      EXPECT_EQ(d.RowCount(), 0);
    }
    d.Exec("drop trigger VOLL;");
  }
}

TEST_F(KontrastSpiel, otherGamesStoreNoContrast) {
  TSpielKonfiguration a;
  a.Kartenzahl = 4;
  a.Runden = 3;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  ASSERT_TRUE(u.spiel->NeueRunde());
  EXPECT_FALSE(u.spiel->PaarRunde());
  u.spiel->KarteAnklicken(0);
  u.spiel->KlickAuswerten();
  u.db.Database().Query("select count(*) ANZ from SPIELZUGKONTRAST;");
  EXPECT_EQ(u.db.Database().FieldByName(1, "ANZ"), "0");
  u.db.Database().Query("select count(*) ANZ from SPIELAUSWAHLKONTRAST;");
  EXPECT_EQ(u.db.Database().FieldByName(1, "ANZ"), "0");
}

TEST_F(KontrastSpiel, theOddCardComesFromTheTickedSoundBesideTheContrasts) {
  TSpielKonfiguration a;
  a.Kartenzahl = 9;
  a.Runden = 3;
  a.Kontraste = {{"Eins", "a \x96 b", 0}, {"Zwei", "c \x96 d", 0}, {"Drei", "e \x96 f", 0}};
  a.Begriffe = {Nr("Socke")};
  u.spiel->SpielStarten(a);
  for (int runde = 0; runde < 3; ++runde) {
    ASSERT_TRUE(u.spiel->NeueRunde());
    // Four pairs are needed, the three contrasts give four: all of them, and Socke.
    ASSERT_EQ(u.spiel->Spielfeld().size(), 9u);
    bool socke = false;
    for (const TKarte& c : u.spiel->Spielfeld()) socke |= c.Begriff == "Socke";
    EXPECT_TRUE(socke);
    u.spiel->KarteAnklicken(0);
    u.spiel->KlickAuswerten();
  }
}

}  // namespace
}  // namespace wimmelo

// Players, games, moves and preferences.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "StoreTest.h"
#include "common/Clock.h"
#include "common/Errors.h"
#include "store/Database.h"

namespace wimmelo::test {
namespace {

// Runs the store tests on a clock that the tests set themselves, so that the start time
// InsertSpiel records is known exactly. Each test gets its own fixture, so row numbers begin at 1
// and can be compared with literals.
class DatabasePlayers : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    BindClock(&clock_);
  }
  // Unbinds before the fixture is destroyed, because the bound pointer refers to its member clock_
  // and would dangle afterwards.
  void TearDown() override { BindClock(nullptr); }
  // Start time for tests that never call Set. A test that needs another one sets it before
  // InsertSpiel.
  ManualClock clock_{46000.25};
};

TEST_F(DatabasePlayers, InsertAndFindByExactName) {
  const int32_t anna = db_.InsertSpieler("Anna", "", "", "", "");
  const int32_t ole = db_.InsertSpieler("Ole", "", "", "", "");
  EXPECT_EQ(anna, 1);
  EXPECT_EQ(ole, 2);
  struct Case {
    const char* name;
    int32_t nr;
  };
  // 0 means no such player. The match is exact: "anna" fails on case, "Anna " and " Anna" on the
  // blank, so nothing is trimmed or folded.
  for (const Case c : {Case{"Anna", anna}, Case{"Ole", ole}, Case{"anna", 0}, Case{"Anna ", 0}, Case{" Anna", 0},
                       Case{"", 0}})
    EXPECT_EQ(db_.GetSpielerNr(c.name), c.nr) << '"' << c.name << '"';
  EXPECT_EQ(db_.GetSpielerName(ole), "Ole");
  EXPECT_EQ(db_.GetSpielerName(99), "");
  // A second, plain connection reads the column itself, independently of the reading code in
  // TDatenbank.
  RawDb raw(Path());
  EXPECT_EQ(raw.Scalar("select SCHATZKISTE from SPIELER where SPIELER_NR=1"), "0");
}

TEST_F(DatabasePlayers, ListIsByNameDescendingWithCompletedGames) {
  const int32_t a = db_.InsertSpieler("Anna", "", "", "", "");
  const int32_t b = db_.InsertSpieler("Bert", "", "", "", "");
  const int32_t z = db_.InsertSpieler("Zoe", "", "", "", "");
  db_.UpdateSpiel(db_.InsertSpiel(a, "x"), true, 0);
  db_.InsertSpiel(a, "x");                          // started, not finished
  db_.UpdateSpiel(db_.InsertSpiel(b, "x"), false, 3);  // finished flag cleared again
  // Starts with one default element, so the size of 3 also proves that GetSpielerListe empties the
  // array before filling it; appending would give 4.
  TDBSpielerArray list{{}};
  db_.GetSpielerListe(list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Nr, z);
  EXPECT_EQ(list[1].Vorname, "Bert");
  EXPECT_EQ(list[2].Vorname, "Anna");
  EXPECT_EQ(list[0].Anzahl, 0);
  EXPECT_EQ(list[1].Anzahl, 0);
  // Anna has two games but only one with the finished flag, so Anzahl counts completed games and
  // not rows.
  EXPECT_EQ(list[2].Anzahl, 1);
  EXPECT_EQ(list[2].Schatzkiste, 0);
}

TEST_F(DatabasePlayers, DeleteRemovesEverythingOfThePlayerOnly) {
  const int32_t a = db_.InsertSpieler("Anna", "", "", "", "");
  const int32_t b = db_.InsertSpieler("Bert", "", "", "", "");
  // Both players get identical data, so a delete that reaches too far shows up in Bert's rows.
  for (int32_t p : {a, b}) {
    const int32_t g = db_.InsertSpiel(p, "x");
    db_.InsertSpielzug(g, 46000.3, 1, 1, 1, 500);
    db_.InsertSpielzug(g, 46000.4, 0, 2, 1, 700);
    db_.SetPref(p, "karten", "9");
  }
  db_.DeleteSpieler(a);
  EXPECT_TRUE(prompt_.Messages().empty());
  RawDb raw(Path());
  EXPECT_EQ(raw.Scalar("select count(*) from SPIELER where SPIELER_NR=1"), "0");
  EXPECT_EQ(raw.Scalar("select count(*) from SPIELE where SPIELER_NR=1"), "0");
  EXPECT_EQ(raw.Scalar("select count(*) from PREFS where SPIELER_NR=1"), "0");
  // Moves carry only a game number, so leftovers of a deleted game are found as moves whose game
  // row no longer exists.
  EXPECT_EQ(raw.Scalar("select count(*) from SPIELZUG where SPIELE_NR not in (select SPIELE_NR from SPIELE)"), "0");
  // Of the four moves stored, Bert's two must remain. Together with the check for orphans this
  // rules out both too little and too much deletion.
  EXPECT_EQ(raw.Count("SPIELZUG"), 2);
  EXPECT_EQ(db_.GetPref(b, "karten", ""), "9");
  EXPECT_EQ(db_.GetSpielerName(b), "Bert");
}

TEST_F(DatabasePlayers, NoMoveIsStoredForAGameWhoseRowIsGone) {
  const int32_t a = db_.InsertSpieler("Anna", "", "", "", "");
  const int32_t g = db_.InsertSpiel(a, "x");
  EXPECT_TRUE(db_.InsertSpielzug(g, 46000.3, 1, 1, 1, 500));
  db_.DeleteSpieler(a);
  // The game that was running goes on clicking: nothing may be stored for it...
  EXPECT_FALSE(db_.InsertSpielzug(g, 46000.4, 0, 2, 1, 700));
  EXPECT_TRUE(prompt_.Messages().empty());
  RawDb raw(Path());
  EXPECT_EQ(raw.Count("SPIELZUG"), 0);
  // ...because the next game, of another player, is given the same number.
  const int32_t b = db_.InsertSpieler("Bert", "", "", "", "");
  const int32_t neu = db_.InsertSpiel(b, "x");
  // The deleted game held the highest number, so the new one gets it again. A late move stored
  // under the bare number would therefore have turned up in Bert's game.
  EXPECT_EQ(neu, g);
  EXPECT_FALSE(db_.InsertSpielzug(g + 1, 46000.5, 1, 1, 1, 1));
  aosz zuege;
  db_.GetSpielzuege(neu, zuege);
  EXPECT_TRUE(zuege.empty());
}

// A running game writes only while its row is still the one it was started as:
// another program on the same database may delete the player, and the next game
// then gets the same number (and a new player the same player number).
TEST_F(DatabasePlayers, AGameWritesOnlyIntoTheRowItWasStartedAs) {
  // What the other program does between Lena's first and second move, and whether her game must
  // then count as gone.
  struct Case {
    const char* name;
    std::function<void(TDatenbank& andere, const TSpielKennung& lena)> meanwhile;
    bool fehlt;
  };
  const Case cases[] = {
      {"nothing happened", [](TDatenbank&, const TSpielKennung&) {}, false},
      {"another program played a game of its own",
       [](TDatenbank& d, const TSpielKennung&) { d.InsertSpiel(d.InsertSpieler("Max", "", "", "", ""), "x"); },
       false},
      {"the player was deleted",
       [](TDatenbank& d, const TSpielKennung& lena) { d.DeleteSpieler(lena.SpielerNr); }, true},
      {"the number went to another player's game",
       [](TDatenbank& d, const TSpielKennung& lena) {
         d.DeleteSpieler(lena.SpielerNr);
         d.InsertSpiel(d.InsertSpieler("Max", "", "", "", ""), "x");
       },
       true},
      {"player and game number went to a new player's game",
       [](TDatenbank& d, const TSpielKennung& lena) {
         d.DeleteSpieler(lena.SpielerNr);
         // The new player is also called Lena and gets the same player and game numbers. Only the
         // start time tells the two games apart: 46000.25 for the old one, 46000.5 for the new
         // one.
         d.InsertSpiel(d.InsertSpieler("Lena", "", "", "", ""), "x");
       },
       true},
      {"the row was replaced by another game (a backup loaded)",
       [](TDatenbank& d, const TSpielKennung& lena) {
         // Number and player stay as they were and only the start moves, from 46000.25 to
         // 45999.25. That alone must make the row a different game.
         d.Database().Exec("update SPIELE set SPIELSTART=SPIELSTART-1 where SPIELE_NR=" + std::to_string(lena.Nr));
       },
       true},
  };
  int fall = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A separate folder per case gives each one an empty database, so numbers used in one case
    // cannot influence the next.
    const std::string pfad = home_.File("fall" + std::to_string(++fall) + "/db.db");
    TDatenbank db, andere;  // two programs on one database
    db.OpenDatabase(pfad);
    andere.OpenDatabase(pfad);
    clock_.Set(46000.25);
    const int32_t lenaNr = db.InsertSpieler("Lena", "", "", "", "");
    const int32_t nr = db.InsertSpiel(lenaNr, "x");
    // Taken right after InsertSpiel, since it describes the game this object inserted last. The
    // later calls pass this identity instead of the bare number.
    const TSpielKennung lena = db.LetztesSpiel();
    ASSERT_EQ(lena.Nr, nr);
    EXPECT_EQ(lena.SpielerNr, lenaNr);
    EXPECT_EQ(db.InsertSpielzug(lena, 46000.26, 1, 1, 1, 500), TSpielSchreiben::Gespeichert);
    const int32_t ersterZug = db.LetzterSpielzug();
    EXPECT_GT(ersterZug, 0);

    // Must come before meanwhile runs: a game started there at the same 46000.25 could not be told
    // from Lena's by its start.
    clock_.Set(46000.5);  // later, in the other program
    c.meanwhile(andere, lena);
    EXPECT_EQ(db.SpielFehlt(lena), c.fehlt);
    const auto zug = db.InsertSpielzug(lena, 46000.6, 0, 2, 1, 700);
    EXPECT_EQ(zug, c.fehlt ? TSpielSchreiben::SpielFehlt : TSpielSchreiben::Gespeichert);
    // A refused move resets LetzterSpielzug to 0 instead of leaving the number of the first move,
    // so nothing can be attached to the wrong move afterwards.
    EXPECT_EQ(db.LetzterSpielzug() != 0, !c.fehlt);
    // Finishing the game goes through the same identity check, so it must end with the same result
    // as the move just before it.
    EXPECT_EQ(db.UpdateSpiel(lena, true, 0), zug);
    // A vanished game is told through the return value alone; the player sees no message.
    EXPECT_TRUE(prompt_.Messages().empty());

    RawDb raw(pfad);
    // Whatever game holds the number now has nothing of Lena's game.
    const std::string spiel = std::to_string(nr);
    // The time limit separates the two moves: 46000.6 is counted, while the first one at 46000.26
    // is not.
    EXPECT_EQ(raw.Scalar("select count(*) from SPIELZUG where SPIELE_NR=" + spiel + " and ZEITPUNKT>46000.5"),
              c.fehlt ? "0" : "1");
    // Counts over the whole table, so a finished flag that landed on Max's or the new Lena's game
    // would be noticed too.
    EXPECT_EQ(raw.Scalar("select count(*) from SPIELE where DURCHGESPIELT=1"), c.fehlt ? "0" : "1");
  }
}

TEST_F(DatabasePlayers, AContrastGoesWithTheMoveItNames) {
  const int32_t g = db_.InsertSpiel(db_.InsertSpieler("Anna", "", "", "", ""), "x");
  ASSERT_TRUE(db_.InsertSpielzug(g, 46000.3, 1, 1, 1, 500));
  // Has to be read before the next insert, because LetzterSpielzug then moves on to the second
  // move.
  const int32_t erster = db_.LetzterSpielzug();
  ASSERT_TRUE(db_.InsertSpielzug(g, 46000.4, 0, 2, 1, 700));
  // The earlier move, not the game's last one.
  EXPECT_TRUE(db_.InsertZugKontrast(erster, "s \x96 sch", "Sigmatismus", 2));
  // No such move: nothing, and nothing said.
  EXPECT_FALSE(db_.InsertZugKontrast(0, "s \x96 sch", "Sigmatismus", 2));
  EXPECT_FALSE(db_.InsertZugKontrast(erster + 99, "s \x96 sch", "Sigmatismus", 2));
  EXPECT_TRUE(prompt_.Messages().empty());
  RawDb raw(Path());
  // A single row shows that the two refused calls stored nothing, and that the Windows-1252 dash
  // byte \x96 is kept unchanged.
  EXPECT_EQ(raw.Rows("select SPIELZUG_NR, KONTRAST, PROZESS, PARTNER from SPIELZUGKONTRAST"),
            (std::vector<std::vector<std::string>>{{std::to_string(erster), "s \x96 sch", "Sigmatismus", "2"}}));
}

TEST_F(DatabasePlayers, GameStoresStartAndSettings) {
  const int32_t p = db_.InsertSpieler("Anna", "", "", "", "");
  clock_.Set(36526.5);
  // The literal is split after \xDF because the following "e" is a hex digit and would be read as
  // part of the escape.
  const int32_t g1 = db_.InsertSpiel(p, "Spielgr\xF6\xDF" "e: 9 Karten, 5 Runden");
  // The second game starts earlier than the first, so sorting by number and sorting by start give
  // different orders.
  clock_.Set(36520.123456);
  const int32_t g2 = db_.InsertSpiel(p, "zweites");
  db_.UpdateSpiel(g1, true, 7);
  aos games{{}};
  db_.GetSpiele(p, games);
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].Nr, g2);  // oldest first
  EXPECT_DOUBLE_EQ(games[0].Spielstart, 36520.123456);
  EXPECT_EQ(games[1].Nr, g1);
  EXPECT_EQ(games[1].Einstellungen, "Spielgr\xF6\xDF" "e: 9 Karten, 5 Runden");
  EXPECT_EQ(games[1].Durchgespielt, 1);
  EXPECT_EQ(games[1].Versuche, 7);
  EXPECT_EQ(games[0].Durchgespielt, 0);
  EXPECT_EQ(games[0].Versuche, 0);
  // Prefilled with one element: an unknown player must yield an emptied list, not an untouched
  // one.
  aos none{{}};
  db_.GetSpiele(99, none);
  EXPECT_TRUE(none.empty());
}

TEST_F(DatabasePlayers, DatesUnderADecimalCommaAreStoredWithAPoint) {
  // With a decimal comma in force, a number formatted into SQL as 46000,5 would be read as two
  // values.
  REQUIRE_GERMAN_NUMERIC(german);
  const int32_t p = db_.InsertSpieler("Anna", "", "", "", "");
  clock_.Set(46000.5);
  const int32_t g = db_.InsertSpiel(p, "x");
  ASSERT_GT(g, 0);
  db_.InsertSpielzug(g, 46000.625, 1, 3, 4, 1200);
  EXPECT_TRUE(prompt_.Messages().empty());
  RawDb raw(Path());
  // typeof tells a real number from a text that merely looks like one. The fractions .5 and .625
  // are exact in binary, so the printed form can be compared literally.
  EXPECT_EQ(raw.Scalar("select typeof(SPIELSTART) || ' ' || SPIELSTART from SPIELE"), "real 46000.5");
  EXPECT_EQ(raw.Scalar("select typeof(ZEITPUNKT) || ' ' || ZEITPUNKT from SPIELZUG"), "real 46000.625");
  aos games;
  db_.GetSpiele(p, games);
  ASSERT_EQ(games.size(), 1u);
  EXPECT_DOUBLE_EQ(games[0].Spielstart, 46000.5);
  aosz moves;
  db_.GetSpielzuege(g, moves);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_DOUBLE_EQ(moves[0].Zeitpunkt, 46000.625);
}

TEST_F(DatabasePlayers, DatesKeepSixDecimals) {
  const int32_t p = db_.InsertSpieler("Anna", "", "", "", "");
  // Rounded to six decimals, 46000.0000004 becomes 46000.000000, which is what must come back.
  clock_.Set(46000.0000004);  // below the stored resolution
  db_.InsertSpiel(p, "x");
  aos games;
  db_.GetSpiele(p, games);
  ASSERT_EQ(games.size(), 1u);
  EXPECT_DOUBLE_EQ(games[0].Spielstart, 46000.0);
}

TEST_F(DatabasePlayers, MovesComeInTimeOrderWithBothTermTexts) {
  const int32_t sonne = db_.GetBegriffNr("Sonne", 1, "");
  const int32_t mond = db_.GetBegriffNr("Mond", 1, "");
  const int32_t g = db_.InsertSpiel(db_.InsertSpieler("Anna", "", "", "", ""), "x");
  const int32_t other = db_.InsertSpiel(1, "y");
  // Inserted in the order .7, .6, .8 so that time order differs from insertion order. The fourth
  // argument comes back as SollBegriff and the fifth as IstBegriff, so Mond, the clicked term, is
  // expected in SollBegriff.
  db_.InsertSpielzug(g, 46000.7, 0, mond, sonne, 2500);  // clicked Mond, asked for Sonne
  db_.InsertSpielzug(g, 46000.6, 1, sonne, sonne, 900);
  db_.InsertSpielzug(g, 46000.8, 0, 777, sonne, 100);    // a term without a row
  // The earliest move of all, but in another game: it would come first in the list if the game
  // number were not respected.
  db_.InsertSpielzug(other, 46000.1, 1, sonne, sonne, 1);
  aosz moves{{}};
  db_.GetSpielzuege(g, moves);
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(moves[0].Ausgang, 1);
  EXPECT_EQ(moves[0].BenoetigteZeit, 900);
  EXPECT_EQ(moves[1].SollBegriff, mond);
  EXPECT_EQ(moves[1].SollText, "Mond");
  EXPECT_EQ(moves[1].IstBegriff, sonne);
  EXPECT_EQ(moves[1].IstText, "Sonne");
  EXPECT_EQ(moves[1].Ausgang, 0);
  EXPECT_DOUBLE_EQ(moves[1].Zeitpunkt, 46000.7);
  EXPECT_EQ(moves[2].SollBegriff, 777);
  // A move whose term has no row is still listed, with its number kept and this placeholder as the
  // text.
  EXPECT_EQ(moves[2].SollText, "-NULL-");
  EXPECT_GT(moves[2].Nr, moves[1].Nr);
}

TEST_F(DatabasePlayers, PrefsOneValuePerPlayerAndKey) {
  EXPECT_EQ(db_.GetPref(1, "karten", "9"), "9");
  db_.SetPref(1, "karten", "6");
  db_.SetPref(1, "karten", "15");
  db_.SetPref(2, "karten", "4");
  EXPECT_EQ(db_.GetPref(1, "karten", "9"), "15");
  EXPECT_EQ(db_.GetPref(2, "karten", "9"), "4");
  // Keys are case-sensitive: "Karten" is not "karten", so the default comes back.
  EXPECT_EQ(db_.GetPref(1, "Karten", "x"), "x");
  RawDb raw(Path());
  // Setting a key again replaces its value; a second row would leave it open which one GetPref
  // reads.
  EXPECT_EQ(raw.Scalar("select count(*) from PREFS where SPIELER_NR=1 and KEY_='karten'"), "1");
  db_.SetPref(1, "leer", "");
  EXPECT_EQ(db_.GetPref(1, "leer", "x"), "");  // a stored empty text is a value, not "missing"
}

TEST_F(DatabasePlayers, PrefInt) {
  EXPECT_EQ(db_.GetPrefInt(1, "runden", 5), 5);
  db_.SetPrefInt(1, "runden", -20);
  EXPECT_EQ(db_.GetPrefInt(1, "runden", 5), -20);
  db_.SetPref(1, "runden", "viele");
  // The default stands in only for a missing value. A stored text that is no number throws, so
  // callers must be ready for that.
  EXPECT_THROW(db_.GetPrefInt(1, "runden", 5), EConvertError);
}

TEST_F(DatabasePlayers, PrefBoolAcceptsFourTextsInAnyCase) {
  EXPECT_TRUE(db_.GetPrefBool(1, "fehlt", true));
  EXPECT_FALSE(db_.GetPrefBool(1, "fehlt", false));
  struct Case {
    const char* stored;
    bool value;
  };
  for (const Case c : {Case{"true", true}, Case{"TRUE", true}, Case{"ja", true}, Case{"Ja", true}, Case{"JA", true},
                       Case{"yes", true}, Case{"YeS", true}, Case{"1", true}, Case{"", false}, Case{"false", false},
                       Case{"nein", false}, Case{"0", false}, Case{" ja", false}, Case{"ja ", false},
                       Case{"wahr", false}, Case{"2", false}}) {
    db_.SetPref(1, "b", c.stored);
    // The default passed is the opposite of the expected value, so a fallback to it would fail.
    // Unrecognised texts such as "wahr", "2" or "ja " therefore count as a stored false, not as
    // missing.
    EXPECT_EQ(db_.GetPrefBool(1, "b", !c.value), c.value) << '"' << c.stored << '"';
    EXPECT_EQ(PrefStrToBool(c.stored), c.value) << '"' << c.stored << '"';
  }
  db_.SetPrefBool(1, "b", true);
  // Four texts are accepted as true when reading, but writing uses just "true" and "false".
  EXPECT_EQ(db_.GetPref(1, "b", ""), "true");
  db_.SetPrefBool(1, "b", false);
  EXPECT_EQ(db_.GetPref(1, "b", ""), "false");
  EXPECT_EQ(BoolToPrefStr(true), "true");
}

}  // namespace
}  // namespace wimmelo::test

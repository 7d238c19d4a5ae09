// The new-game choice and command without widgets: preferences against a real
// database, the layout picture, START's checks, and the command with the real game.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "common/Errors.h"
#include "common/Settings.h"
#include "setup/NeuesSpielLogik.h"
#include "store/SpielAuswahl.h"
#include "support/SpielZugang.h"

namespace wimmelo {
namespace {

using test::SpielUmgebung;

// Both sides of each border are tried: 0 to 111 gives 4 cards, 112 to 224 gives 6, 225 to 336
// gives 9 and 337 to 450 gives 15. Anything outside the picture gives 0, which PruefeStart then
// reports as a missing card count.
TEST(NeuesSpielLogik, LayoutPicturePicksTheCardCount) {
  struct Case {
    int x;
    int32_t karten;
  };
  for (const Case c : {Case{-1, 0}, Case{0, 4}, Case{60, 4}, Case{111, 4}, Case{112, 6}, Case{113, 6}, Case{224, 6},
                       Case{225, 9}, Case{336, 9}, Case{337, 15}, Case{450, 15}, Case{451, 0}})
    EXPECT_EQ(KartenzahlAusBildX(c.x), c.karten) << "x = " << c.x;
}

// Items 0 to 3 stand for 3, 5, 10 and 20 rounds. An index on either side of the list, such as -1
// for no selection, falls back to 2, a number the list itself does not offer.
TEST(NeuesSpielLogik, RoundsFromTheListItem) {
  const std::vector<std::pair<int32_t, int32_t>> cases = {{-1, 2}, {0, 3}, {1, 5}, {2, 10}, {3, 20}, {4, 2}};
  for (const auto& [index, runden] : cases) EXPECT_EQ(RundenAusIndex(index), runden) << index;
}

// The checks run in a fixed order: player, card count, way of asking, number of terms. Only the
// first failure is reported. The first case has everything wrong at once and still names just the
// player, because without one the rest does not matter yet.
TEST(NeuesSpielLogik, StartChecksInOrderWithTheirTexts) {
  using F = TStartPruefung::Fehler;
  struct Case {
    const char* name;
    int32_t karten, spieler;
    bool optisch, akustisch, geschrieben;
    int32_t moeglich;
    F fehler;
    std::vector<std::string> buttons;
    bool zaehlt;  // whether the possible terms were counted
  };
  const std::vector<Case> cases = {
      {"no player comes first", 0, 0, false, false, false, 0, F::KeinSpieler,
       {"Nein", "Ja, zur Spielerverwaltung"}, false},
      {"no card count", 0, 3, true, true, true, 100, F::KeineKartenzahl, {"OK"}, false},
      {"no way of asking", 4, 3, false, false, false, 100, F::KeineAbfrage, {"OK"}, false},
      {"too few terms", 9, 3, false, false, true, 8, F::ZuWenigBegriffe, {"OK"}, true},
      {"exactly enough", 9, 3, false, true, false, 9, F::Keiner, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool gezaehlt = false;
    // The number of terms is passed as a function so that it is worked out only when the three
    // cheaper checks have passed. The flag records whether that happened.
    const TStartPruefung p = PruefeStart(c.karten, c.spieler, c.optisch, c.akustisch, c.geschrieben, [&] {
      gezaehlt = true;
      return c.moeglich;
    });
    EXPECT_EQ(p.fehler, c.fehler);
    EXPECT_EQ(p.buttons, c.buttons);
    EXPECT_EQ(gezaehlt, c.zaehlt);
  }
  // The comparison is "fewer than needed": 8 terms for 9 cards are refused with both numbers in
  // the text, while 9 for 9 in the table above pass.
  EXPECT_EQ(PruefeStart(9, 1, true, true, true, [] { return 8; }).text,
            "Für das Spiel, das Du starten willst, brauchst Du 9 Karten.\r\nDie getroffene Auswahl gibt aber nur 8 "
            "Karten her.\r\n\r\nWähle bitte entweder ein kleineres Spielfeld oder mehr Laute aus.");
  // In this and the next two calls an earlier check stops the start, so the missing counter is
  // never called.
  EXPECT_EQ(PruefeStart(4, 0, true, true, true, nullptr).text,
            "Du musst erst einen Spieler auswählen. \r\n\r\nWillst Du zur Spielerverwaltung gehen?");
  EXPECT_EQ(PruefeStart(0, 1, true, true, true, nullptr).text,
            "Du hast noch gar nicht entschieden, wie viele Karten im Spiel sein sollen.\r\n\r\nJe größer das "
            "Spielfeld ist, desto länger dauert das Spiel.");
  EXPECT_EQ(PruefeStart(4, 1, false, false, false, nullptr).text,
            "Bei der Abfrage müssen die Begriffe entweder geschrieben, ausgesprochen oder mit den Bildern angezeigt "
            "werden - woher sollst Du sonst wissen, welche Karte Du anklicken sollst?");
}

class Einstellungen : public ::testing::Test {
 protected:
  void SetUp() override {
    db.OpenDatabase(home.Documents() + "/Wimmelo/db.db");
    mia = db.InsertSpieler("Mia", "", "", "", "");
  }
  test::TempHome home;
  test::ScriptedPrompt prompt;
  TDatenbank db;
  int32_t mia = 0;
};

// Each case stores a single key for a player of its own and expects that one setting to change and
// the others to stay. Every value in the table therefore has to differ from the default; a new
// setting needs a row here with such a value.
TEST_F(Einstellungen, EveryKeyHasItsDefaultWhenMissing) {
  struct Case {
    const char* key;
    const char* value;
    std::function<bool(const TSpielEinstellungen&)> gelesen;  // the value took effect
  };
  const std::vector<Case> cases = {
      {"Spielgroesse", "15", [](auto& e) { return e.Spielgroesse == 15; }},
      {"wielange", "0", [](auto& e) { return e.wielange == 0; }},
      {"speakit", "false", [](auto& e) { return !e.speakit; }},
      {"showit", "false", [](auto& e) { return !e.showit; }},
      {"geschrieben", "nein", [](auto& e) { return !e.geschrieben; }},
      {"ShowWords", "0", [](auto& e) { return !e.ShowWords; }},
      {"Speak", "0", [](auto& e) { return e.Speak == 0; }},
      {"ErfolgMisserfolg", "false", [](auto& e) { return !e.ErfolgMisserfolg; }},
      {"Laute", "3,4", [](auto& e) { return e.Laute == aoi{3, 4}; }},
      {"Begriffe", "7", [](auto& e) { return e.Begriffe == aoi{7}; }},
      {"ParentLauteNr", "3", [](auto& e) { return e.ParentLauteNr == aoi{3}; }},
  };
  TSpielEinstellungen e;
  // This player has no stored preferences at all, so the result must equal a default-constructed
  // object.
  LeseEinstellungen(db, mia, e);
  const TSpielEinstellungen defaults;
  EXPECT_EQ(e, defaults);
  EXPECT_EQ(defaults.Spielgroesse, 4);
  EXPECT_EQ(defaults.wielange, 2);
  EXPECT_EQ(defaults.Speak, 1);
  EXPECT_TRUE(defaults.speakit && defaults.showit && defaults.geschrieben && defaults.ShowWords &&
              defaults.ErfolgMisserfolg);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const int32_t nr = db.InsertSpieler(std::string("P") + c.key, "", "", "", "");
    db.SetPref(nr, c.key, c.value);
    // The same object is used for all players on purpose. Reading has to reset it first; otherwise
    // the 15 from the first case would still be there in the second and be found by the inner
    // loop.
    LeseEinstellungen(db, nr, e);
    EXPECT_TRUE(c.gelesen(e));
    // Everything else is still its default.
    for (const Case& d : cases) {
      // Comparing the pointers is enough, since both rows come from the same table.
      if (d.key == c.key) continue;
      EXPECT_FALSE(d.gelesen(e)) << "also set: " << d.key;
    }
  }
}

// All values but showit differ from their defaults, so a key that is not written or not read shows
// up in the comparison. The raw rows then fix the stored form: switches as "true" or "false",
// lists joined by commas, so {4, 12} becomes "4,12".
TEST_F(Einstellungen, WrittenInTheCommandsOrderAndReadBack) {
  TSpielEinstellungen e;
  e.Spielgroesse = 9;
  e.wielange = 3;
  e.speakit = false;
  e.showit = true;
  e.geschrieben = false;
  e.ShowWords = false;
  e.Speak = 0;
  e.ErfolgMisserfolg = false;
  e.Laute = {4, 12};
  e.Begriffe = {7, 8, 9};
  // Runs parallel to Begriffe: terms 7 and 8 belong to sound 4, term 9 to sound 12.
  e.ParentLauteNr = {4, 4, 12};
  SchreibeEinstellungen(db, mia, e);
  TSpielEinstellungen back;
  LeseEinstellungen(db, mia, back);
  EXPECT_EQ(back, e);
  TRvSQLite& raw = db.Database();
  // Sorting by PREFS_NR gives the order in which the keys were inserted. The row numbers of the
  // result start at 1.
  raw.Query("select KEY_, VALUE_ from PREFS order by PREFS_NR;");
  std::vector<std::string> keys, values;
  for (int i = 1; i <= raw.RowCount(); ++i) {
    keys.push_back(raw.FieldByName(i, "KEY_"));
    values.push_back(raw.FieldByName(i, "VALUE_"));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"Spielgroesse", "wielange", "speakit", "showit", "geschrieben",
                                            "ShowWords", "Speak", "ErfolgMisserfolg", "Laute", "Begriffe",
                                            "ParentLauteNr"}));
  EXPECT_EQ(values, (std::vector<std::string>{"9", "3", "false", "true", "false", "false", "0", "false", "4,12",
                                              "7,8,9", "4,4,12"}));
  // A second save overwrites instead of adding rows.
  SchreibeEinstellungen(db, mia, e);
  raw.Query("select count(*) N from PREFS;");
  // Eleven keys, one row each. The two keys for rating and recording are not among them as long as
  // they have never been switched on.
  EXPECT_EQ(raw.FieldByName(1, "N"), "11");
}

// Rating and recording have keys of their own, written after the others once used;
// they are off by default, and switching them off again is kept.
TEST_F(Einstellungen, RatingAndRecordingHaveKeysOfTheirOwn) {
  TSpielEinstellungen e;
  TSpielEinstellungen back;
  LeseEinstellungen(db, mia, back);
  EXPECT_FALSE(back.AusspracheBewerten);
  EXPECT_FALSE(back.AusspracheAufnehmen);
  e.AusspracheBewerten = true;
  e.AusspracheAufnehmen = true;
  SchreibeEinstellungen(db, mia, e);
  LeseEinstellungen(db, mia, back);
  EXPECT_EQ(back, e);
  // The fallback "-" tells a key that is missing from one that is stored as "false".
  EXPECT_EQ(db.GetPref(mia, "AusspracheBewerten", "-"), "true");
  EXPECT_EQ(db.GetPref(mia, "AusspracheAufnehmen", "-"), "true");
  e.AusspracheBewerten = false;
  e.AusspracheAufnehmen = false;
  SchreibeEinstellungen(db, mia, e);
  LeseEinstellungen(db, mia, back);
  EXPECT_FALSE(back.AusspracheBewerten);
  // Switching off writes "false" over the old "true". If the key were merely skipped because it
  // equals the default, the next read would switch rating on again.
  EXPECT_EQ(db.GetPref(mia, "AusspracheBewerten", "-"), "false");
  // The specified keys are untouched by them.
  EXPECT_EQ(db.GetPref(mia, "ErfolgMisserfolg", "-"), "true");
}

// Reading stops with an exception at the first bad value: what was read before it is kept, the
// rest stays at the defaults. The cases depend on the order of reading, which is not that of
// writing: geschrieben is read before wielange although it is written after it.
TEST_F(Einstellungen, ADamagedValueStopsTheRestoreThereAndTheRestKeepsDefaults) {
  struct Case {
    const char* key;
    const char* value;
    std::function<void(const TSpielEinstellungen&)> pruefe;
  };
  const std::vector<Case> cases = {
      {"Spielgroesse", "neun",
       [](auto& e) {
         EXPECT_EQ(e.Spielgroesse, 4);
         EXPECT_TRUE(e.geschrieben);  // read after the damaged value: default
       }},
      {"wielange", "",
       [](auto& e) {
         EXPECT_EQ(e.Spielgroesse, 15);  // read before it
         EXPECT_FALSE(e.geschrieben);
         EXPECT_EQ(e.wielange, 2);
         EXPECT_EQ(e.Speak, 1);
         EXPECT_TRUE(e.Laute.empty());
       }},
      {"Begriffe", "7,x,9",
       [](auto& e) {
         EXPECT_EQ(e.Laute, (aoi{3}));
         EXPECT_TRUE(e.Begriffe.empty());  // taken whole or not at all
         EXPECT_TRUE(e.ParentLauteNr.empty());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const int32_t nr = db.InsertSpieler(std::string("P") + c.key, "", "", "", "");
    // Good values that differ from the defaults, so that a setting which was read can be told from
    // one that was not. The damaged value is stored last, since it may replace one of these, as
    // "neun" replaces 15.
    db.SetPrefInt(nr, "Spielgroesse", 15);
    db.SetPrefBool(nr, "geschrieben", false);
    db.SetPref(nr, "Laute", "3");
    db.SetPref(nr, "ParentLauteNr", "3");
    db.SetPref(nr, c.key, c.value);
    TSpielEinstellungen e;
    // The caller gets the exception and still has a usable object, partly filled.
    EXPECT_THROW(LeseEinstellungen(db, nr, e), EConvertError);
    c.pruefe(e);
  }
}

// The dialog as the command sees it, answering from the test.
class DialogAttrappe : public INeuesSpielDialog {
 public:
  // The count lets a test tell a dialog that was never opened from one that was opened and
  // cancelled.
  bool Execute() override {
    ++aufrufe;
    return bestaetigen;
  }
  // Returns the choice even when the dialog was not confirmed. The command has to go by the result
  // of Execute, not by what it could read here.
  TNeuesSpielWahl Wahl() const override { return wahl; }
  bool bestaetigen = true;
  int aufrufe = 0;
  TNeuesSpielWahl wahl;
};

// Runs the command against a real game and database with a dialog that is answered in advance. The
// prepared choice can be started as it stands; a test changes only the fields it is about.
class NeuesSpielBefehlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
    test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
    u.Starten();
    mia = u.db.InsertSpieler("M\xFC" "ller Mia", "", "", "", "");
    // The dialog hands over a name, not a number. The command looks the player up by it, so it has
    // to match the inserted name byte for byte.
    dialog.wahl.Spielername = "M\xFC" "ller Mia";
    dialog.wahl.Kartenzahl = 4;
    dialog.wahl.RundenIndex = 0;
    dialog.wahl.SpracheIndex = 0;
    // The switches are deliberately mixed, so that two of them swapped on the way to the game
    // would be noticed.
    dialog.wahl.Akustisch = true;
    dialog.wahl.Optisch = false;
    dialog.wahl.Geschrieben = true;
    dialog.wahl.ShowWords = false;
    dialog.wahl.ErfolgMisserfolg = true;
    dialog.wahl.Laute = {u.LautNr("s")};
  }
  // Counts this player's games only. The result is signed so that it can be compared with plain
  // integers.
  int64_t Spiele() {
    aos s;
    u.db.GetSpiele(mia, s);
    return static_cast<int64_t>(s.size());
  }

  SpielUmgebung u;
  DialogAttrappe dialog;
  int32_t mia = 0;
};

// Follows one choice to every place it ends up in: the last player in the settings, the running
// game, the player's preferences and the selection stored with the game.
TEST_F(NeuesSpielBefehlTest, StoresTheChoiceAndStartsTheGame) {
  ASSERT_TRUE(NeuesSpielBefehl(*u.spiel, u.db, dialog));
  EXPECT_TRUE(u.prompt.Calls().empty());
  EXPECT_EQ(ReadSetting("letzterspieler"), "Müller Mia");
  const TSpielOptionen& o = u.spiel->Optionen();
  const TSpielKonfiguration& k = u.spiel->Konfiguration();
  EXPECT_TRUE(o.Laeuft);
  EXPECT_EQ(k.SpielerNr, mia);
  EXPECT_EQ(k.Kartenzahl, 4);
  // RundenIndex 0 is the first list item, three rounds. The preference wielange further down keeps
  // the index 0, not the number 3.
  EXPECT_EQ(k.Runden, 3);
  EXPECT_TRUE(k.Vorsprechen);
  EXPECT_FALSE(k.BildZeigen);
  EXPECT_EQ(k.WoerterGeschrieben, dialog.wahl.Geschrieben);
  EXPECT_FALSE(o.WoerterZeigen);
  EXPECT_TRUE(o.Quittieren);
  EXPECT_EQ(u.spiel->Konfiguration().Laute, dialog.wahl.Laute);
  EXPECT_EQ(u.spiel->Aussprache(), TAussprache::Weiblich);
  EXPECT_EQ(u.spiel->GetZustand(), Zustand::NeueRunde);
  TSpielEinstellungen e;
  LeseEinstellungen(u.db, mia, e);
  EXPECT_EQ(e.Spielgroesse, 4);
  EXPECT_EQ(e.wielange, 0);
  EXPECT_EQ(e.Speak, 0);
  EXPECT_FALSE(e.showit);
  EXPECT_EQ(e.Laute, dialog.wahl.Laute);
  EXPECT_EQ(Spiele(), 1);
  // The game keeps what it practises beside its row.
  const auto auswahl = LeseSpielAuswahlen(u.db, mia);
  ASSERT_EQ(auswahl.size(), 1u);
  // The selections are keyed by the number of the game row, the same number the running game
  // carries.
  EXPECT_EQ(auswahl.at(o.SpieleNr).Text, "s Anlaut");
}

// Terms ticked singly are stored as pairs of term and the sound they were ticked under, taken from
// the two parallel lists; the text names the term instead of a sound. One term for four cards does
// not stop the command: the count check belongs to PruefeStart.
TEST_F(NeuesSpielBefehlTest, TheGameKeepsTheTermsTickedOnTheirOwn) {
  TDBBegriffeArray terme;
  u.db.GetBegriffeZuLaut(u.LautNr("s"), terme);
  // The test goes on to use terme[0], so an empty list has to end it here.
  ASSERT_FALSE(terme.empty());
  dialog.wahl.Laute = {};
  dialog.wahl.Begriffe = {terme[0].Nr};
  dialog.wahl.ParentLaute = {u.LautNr("s")};
  dialog.wahl.Kartenzahl = 4;
  ASSERT_TRUE(NeuesSpielBefehl(*u.spiel, u.db, dialog));
  const auto auswahl = LeseSpielAuswahlen(u.db, mia);
  ASSERT_EQ(auswahl.size(), 1u);
  const TGespeicherteAuswahl& a = auswahl.at(u.spiel->SpieleNr());
  EXPECT_TRUE(a.Laute.empty());
  EXPECT_EQ(a.Begriffe, (std::vector<std::pair<int32_t, int32_t>>{{terme[0].Nr, u.LautNr("s")}}));
  EXPECT_EQ(a.Text, terme[0].Begriff);
}

TEST_F(NeuesSpielBefehlTest, VoiceAndRoundsWithoutAValidItem) {
  // A voice index of -1 must leave the voice as it is. It is set to a known value first, so that
  // "unchanged" can be checked.
  u.spiel->SetAussprache(TAussprache::Keine);
  dialog.wahl.SpracheIndex = -1;
  dialog.wahl.RundenIndex = -1;
  dialog.wahl.Spielername = "Unbekannt";
  ASSERT_TRUE(NeuesSpielBefehl(*u.spiel, u.db, dialog));
  EXPECT_EQ(u.spiel->Aussprache(), TAussprache::Keine);
  EXPECT_EQ(u.spiel->Konfiguration().Runden, 2);
  // An unknown name gives player number 0, and the game starts all the same.
  EXPECT_EQ(u.spiel->Konfiguration().SpielerNr, 0);
  TRvSQLite& raw = u.db.Database();
  raw.Query("select count(*) N from PREFS;");
  EXPECT_EQ(raw.FieldByName(1, "N"), "0");  // nobody to store them for
}

TEST_F(NeuesSpielBefehlTest, ARunningGameGoesOnUnlessTheAdultAgreesAndConfirms) {
  ASSERT_TRUE(NeuesSpielBefehl(*u.spiel, u.db, dialog));
  // Remembered to show that the same game is still running after each refusal.
  const int32_t spieleNr = u.spiel->SpieleNr();
  struct Case {
    const char* name;
    int antwort;
    bool bestaetigen;
    int dialogAufrufe;
  };
  // The answers are button positions: 0 is "Ja", 1 is "Nein", and -1 stands for a question closed
  // without a button, which counts as a no. Only after "Ja" is the dialog opened at all.
  for (const Case c : {Case{"Nein", 1, true, 0}, Case{"closed", -1, true, 0}, Case{"Ja, then cancel", 0, false, 1}}) {
    SCOPED_TRACE(c.name);
    u.prompt.Clear();
    u.prompt.Answer(c.antwort);
    dialog.aufrufe = 0;
    dialog.bestaetigen = c.bestaetigen;
    // Differs from the 4 cards of the running game, so a choice stored too early would show up as
    // 6 in the preferences.
    dialog.wahl.Kartenzahl = 6;
    EXPECT_FALSE(NeuesSpielBefehl(*u.spiel, u.db, dialog));
    ASSERT_EQ(u.prompt.Calls().size(), 1u);
    EXPECT_EQ(u.prompt.Calls()[0].text,
              "Es läuft gerade ein Spiel mit Müller Mia.\r\n\r\nWillst Du das laufende Spiel abbrechen, um ein neues "
              "Spiel zu starten?");
    EXPECT_EQ(u.prompt.Calls()[0].captions, (std::vector<std::string>{"Ja", "Nein"}));
    EXPECT_EQ(dialog.aufrufe, c.dialogAufrufe);
    EXPECT_TRUE(u.spiel->Laeuft());
    EXPECT_EQ(u.spiel->SpieleNr(), spieleNr);
    EXPECT_EQ(u.db.GetPrefInt(mia, "Spielgroesse", 0), 4);  // nothing stored
    EXPECT_EQ(Spiele(), 1);
  }
  // "Ja" and a confirmed dialog abandon the running game for a new one.
  u.prompt.Answer(0);
  dialog.bestaetigen = true;
  EXPECT_TRUE(NeuesSpielBefehl(*u.spiel, u.db, dialog));
  EXPECT_NE(u.spiel->SpieleNr(), spieleNr);
  EXPECT_EQ(u.db.GetPrefInt(mia, "Spielgroesse", 0), 6);
  aos s;
  u.db.GetSpiele(mia, s);
  // The abandoned game keeps its row and is not marked as played through.
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].Durchgespielt, 0);
}

// What a game was started with stays as it was until the next start: neither a
// dialog closed without starting (with other choices ticked) nor a change of the
// caller's copy reaches it, and the question screen draws as before.
TEST_F(NeuesSpielBefehlTest, ARunningGameKeepsWhatItWasStartedWith) {
  dialog.wahl.Optisch = true;
  dialog.wahl.Geschrieben = true;
  ASSERT_TRUE(NeuesSpielBefehl(*u.spiel, u.db, dialog));
  ASSERT_TRUE(u.spiel->NeueRunde());
  // Sets the state directly, without playing up to the question, so that DrawGame paints the
  // question screen.
  TSpielZugang::SetZustand(*u.spiel, Zustand::FrageLaeuft);
  u.spiel->DrawGame();
  // A deep copy: the game goes on drawing into its back buffer, and the picture to compare with
  // must not change along.
  const QImage frage = u.spiel->BackBuffer().copy();
  // Held by value. A reference into the game would change together with it, and the comparisons
  // below would always succeed.
  const TSpielKonfiguration gestartet = u.spiel->Konfiguration();
  EXPECT_TRUE(gestartet.WoerterGeschrieben);
  EXPECT_TRUE(gestartet.BildZeigen);

  TNeuesSpielWahl anders = dialog.wahl;
  anders.Geschrieben = false;
  anders.Optisch = false;
  anders.Akustisch = false;
  anders.Kartenzahl = 6;
  anders.RundenIndex = 3;
  anders.AusspracheBewerten = true;
  struct Fall {
    const char* name;
    int antwort;  // to "abandon the running game?"
  };
  for (const Fall f : {Fall{"Nein", 1}, Fall{"Ja, then the dialog is cancelled", 0}}) {
    SCOPED_TRACE(f.name);
    u.prompt.Clear();
    u.prompt.Answer(f.antwort);
    dialog.bestaetigen = false;
    // The other choice is already in the dialog while the command runs, so reading it before the
    // confirmation would alter the running game.
    dialog.wahl = anders;
    EXPECT_FALSE(NeuesSpielBefehl(*u.spiel, u.db, dialog));
    EXPECT_EQ(u.spiel->Konfiguration(), gestartet);
    u.spiel->DrawGame();
    EXPECT_EQ(u.spiel->BackBuffer(), frage) << "the question screen draws as the game was started";
  }

  // The game holds a copy of what it was started with.
  TSpielKonfiguration eigene = gestartet;
  // This starts a game again with the same configuration. The changes to eigene afterwards would
  // reach it if it kept a reference instead of a copy.
  u.spiel->SpielStarten(eigene);
  eigene.WoerterGeschrieben = false;
  eigene.Kartenzahl = 9;
  eigene.Laute.clear();
  EXPECT_EQ(u.spiel->Konfiguration(), gestartet);

  // A confirmed start takes the new choice.
  u.prompt.Answer(0);
  dialog.bestaetigen = true;
  ASSERT_TRUE(NeuesSpielBefehl(*u.spiel, u.db, dialog));
  EXPECT_FALSE(u.spiel->Konfiguration().WoerterGeschrieben);
  EXPECT_EQ(u.spiel->Konfiguration().Kartenzahl, 6);
  // RundenIndex 3 is the last list item, twenty rounds.
  EXPECT_EQ(u.spiel->Konfiguration().Runden, 20);
}

// The choice and the game row are committed together: a statement that fails on the
// way (here a trigger standing in for a full disk) leaves neither behind, and the
// database takes the next start as usual.
TEST_F(NeuesSpielBefehlTest, AStartThatFailsHalfWayStoresNothing) {
  TRvSQLite& raw = u.db.Database();
  struct Case {
    const char* what;
    const char* trigger;
  };
  for (const Case c : {Case{"the sixth preference", "create trigger Halt before insert on PREFS when new.KEY_='ShowWords' "
                                                    "begin select raise(abort, 'voll'); end;"},
                       Case{"the game row", "create trigger Halt before insert on SPIELE "
                                            "begin select raise(abort, 'voll'); end;"}}) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(raw.Exec(c.trigger), 0);
    u.prompt.Clear();
    // The start of the previous pass may have left a game running. Without this the command would
    // first ask whether to abandon it.
    TSpielZugang::Optionen(*u.spiel).Laeuft = false;
    // The command still reports success and the game is started; it just has no row, which
    // SpieleNr shows as 0.
    ASSERT_TRUE(NeuesSpielBefehl(*u.spiel, u.db, dialog));
    EXPECT_FALSE(u.prompt.Calls().empty());  // the failed statement was reported
    EXPECT_EQ(u.spiel->SpieleNr(), 0);
    raw.Query("select count(*) N from PREFS;");
    EXPECT_EQ(raw.FieldByName(1, "N"), "0");
    EXPECT_EQ(Spiele(), 0);
    // A transaction left open would get in the way of the next start, because SQLite does not
    // allow a second begin inside one.
    EXPECT_FALSE(raw.InTransaction());
    // Both cases use the same trigger name, and the start after the loop has to run without any
    // trigger.
    ASSERT_EQ(raw.Exec("drop trigger Halt;"), 0);
  }
  u.prompt.Clear();
  TSpielZugang::Optionen(*u.spiel).Laeuft = false;
  ASSERT_TRUE(NeuesSpielBefehl(*u.spiel, u.db, dialog));
  // No message this time, and both the preferences and the game row are there: the failed attempts
  // left nothing behind that disturbs a normal start.
  EXPECT_TRUE(u.prompt.Calls().empty());
  EXPECT_NE(u.spiel->SpieleNr(), 0);
  EXPECT_EQ(u.db.GetPrefInt(mia, "Spielgroesse", 0), 4);
  EXPECT_EQ(Spiele(), 1);
}

}  // namespace
}  // namespace wimmelo

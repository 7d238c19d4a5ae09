// Player management against a real database, without widgets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "common/Cp1252.h"
#include "setup/SpielerverwaltungLogik.h"
#include "store/Aussprache.h"
#include "store/Database.h"
#include "store/SpielMarke.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"

namespace wimmelo {
namespace {

using E = TSpielerverwaltungLogik::Ergebnis;

// Each test runs on its own temporary home folder and its own SQLite file, so players and games
// left by one test can't show up in another. The prompt stands in for the message boxes: it
// records text and captions and gives back the answers queued beforehand.
class Spielerverwaltung : public ::testing::Test {
 protected:
  // The list starts empty. Tests that insert players straight through db must call RefreshList()
  // themselves before they use row indexes, while adding and deleting through logik show in
  // Liste() at once.
  void SetUp() override {
    db.OpenDatabase(home.Documents() + "/Wimmelo/db.db");
    logik.Oeffnen();
    logik.RefreshList();
  }
  // Gives the names in list order, turned from the stored Windows-1252 bytes into UTF-8 so that
  // they compare with the literals in this source.
  std::vector<std::string> Namen() {
    std::vector<std::string> out;
    for (const TDBSpieler& s : logik.Liste()) out.push_back(Cp1252ToUtf8(s.Vorname));
    return out;
  }

  // The order of the members matters: they are destroyed from the last to the first, so logik goes
  // before the database it was given, and the database before the folder that holds its file.
  test::TempHome home;
  test::ScriptedPrompt prompt;
  TDatenbank db;
  TSpielerverwaltungLogik logik{db};
};

TEST_F(Spielerverwaltung, NamesAreStoredExactlyAsTyped) {
  // The names cover leading blanks, both kinds of quote, umlauts, 200 characters and text that
  // would end an SQL literal. Each must come back unchanged, neither trimmed nor cut nor read as
  // SQL.
  const std::string lang(200, 'x');
  const std::vector<std::string> namen = {"  Ole", "O'Brien \"Bob\"", "Jürgen Öztürk", "Zoë ß", lang, "Ärger');--"};
  for (const std::string& n : namen) {
    SCOPED_TRACE(n);
    // Set first, so that the check below shows that adding cleared the flag and not that it was
    // never set.
    logik.SetModified(true);
    EXPECT_EQ(logik.Hinzufuegen(n), E::Hinzugefuegt);
    EXPECT_FALSE(logik.Modified());
    EXPECT_EQ(logik.NameAddedLast(), n);
    // The lookup takes the Windows-1252 form of the name; 0 means that no such player exists.
    EXPECT_EQ(db.GetSpielerNr(Utf8ToCp1252(n)) != 0, true);
  }
  EXPECT_TRUE(prompt.Calls().empty());
  // Descending byte order of the Windows-1252 names: "Ä" (0xC4) above the letters,
  // small letters above capitals.
  EXPECT_EQ(Namen(), (std::vector<std::string>{"Ärger');--", lang, "Zoë ß", "O'Brien \"Bob\"", "Jürgen Öztürk",
                                               "  Ole"}));
  // The umlauts really are single Windows-1252 bytes in the file.
  TRvSQLite& raw = db.Database();
  // In the expected hex, ü is the one byte FC and Ö is D6, 13 bytes for 13 characters. Stored as
  // UTF-8 the three umlauts would take two bytes each, 16 in all.
  raw.Query("select hex(VORNAME) H from SPIELER where VORNAME like 'J%';");
  EXPECT_EQ(raw.FieldByName(1, "H"), "4AFC7267656E20D67A74FC726B");
}

TEST_F(Spielerverwaltung, DuplicatesIgnoringCaseAndBlanksAreRefusedQuotingTheTypedName) {
  ASSERT_EQ(logik.Hinzufuegen("Änne"), E::Hinzugefuegt);
  ASSERT_EQ(logik.Hinzufuegen(" Ole"), E::Hinzugefuegt);
  // "Ole" must meet the stored " Ole", so blanks are ignored on the stored side as well as the
  // typed one, and a tab counts as a blank. "änne" against "Änne" needs case folding beyond ASCII.
  for (const std::string typed : {"änne", "  ÄNNE ", "Änne", "Ole", "OLE  ", "\tole"}) {
    SCOPED_TRACE(typed);
    prompt.Clear();
    logik.SetModified(true);
    EXPECT_EQ(logik.Hinzufuegen(typed), E::Doppelt);
    // A refusal clears the flag just as a success does.
    EXPECT_FALSE(logik.Modified());
    ASSERT_EQ(prompt.Calls().size(), 1u);
    // The message quotes the name with its own case and blanks, not the form used for comparing.
    EXPECT_EQ(prompt.Calls()[0].text, "Den Spieler namens \"" + typed +
                                          "\" gibt es schon.\r\n\r\nVielleicht nimmst Du den Spitznamen oder den "
                                          "ersten Buchstaben vom Nachnamen einfach dazu?");
    EXPECT_EQ(prompt.Calls()[0].captions, (std::vector<std::string>{"OK"}));
  }
  EXPECT_EQ(logik.Liste().size(), 2u);
  // A refused second attempt does not change the name added last.
  EXPECT_EQ(logik.NameAddedLast(), " Ole");
  // Opening the window again forgets the name added last.
  logik.Oeffnen();
  EXPECT_EQ(logik.NameAddedLast(), "");
}

TEST_F(Spielerverwaltung, BlankAndUnstorableNamesAreRefused) {
  struct Case {
    std::string typed;
    E ergebnis;
    std::string text;
  };
  // Blanks alone count as empty. Ł and the emoji have no Windows-1252 byte, and one such character
  // refuses the whole name: "Mia 😀" is not shortened to "Mia" or stored with a substitute.
  const std::vector<Case> cases = {
      {"", E::Leer, "Gib bitte einen Spielernamen an!"},
      {"    ", E::Leer, "Gib bitte einen Spielernamen an!"},
      {"Łukasz", E::NichtDarstellbar,
       "Der Name \"Łukasz\" enthält ein Zeichen, das Wimmelo nicht speichern kann.\r\n\r\nSchreib den Namen bitte "
       "ohne dieses Zeichen."},
      {"Mia 😀", E::NichtDarstellbar,
       "Der Name \"Mia 😀\" enthält ein Zeichen, das Wimmelo nicht speichern kann.\r\n\r\nSchreib den Namen bitte "
       "ohne dieses Zeichen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    prompt.Clear();
    EXPECT_EQ(logik.Hinzufuegen(c.typed), c.ergebnis);
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Calls()[0].text, c.text);
  }
  EXPECT_TRUE(logik.Liste().empty());
  EXPECT_EQ(logik.NameAddedLast(), "");
}

TEST_F(Spielerverwaltung, DeletingAsksAndTakesOnlyThatPlayersData) {
  const int32_t anna = db.InsertSpieler("Anna", "", "", "", "");
  const int32_t bert = db.InsertSpieler("Bert", "", "", "", "");
  // Both players get the same kinds of rows, so that the checks after the deletion can tell
  // "Anna's rows are gone" from "all rows are gone".
  for (int32_t p : {anna, bert}) {
    const int32_t g = db.InsertSpiel(p, "x");
    db.InsertSpielzug(g, 46000.3, 1, 1, 1, 500);
    db.UpdateSpiel(g, true, 0);
    db.SetPref(p, "Spielgroesse", "9");
  }
  logik.RefreshList();
  // The list runs in descending order, so Anna, inserted first, is row 1. Loeschen takes this row
  // index, not the player number.
  ASSERT_EQ(Namen(), (std::vector<std::string>{"Bert", "Anna"}));
  EXPECT_EQ(logik.Liste()[1].Anzahl, 1);

  // An answer is the index of the button in the captions: 0 is the first, "Nein!", and 1 is "Ja,
  // löschen!".
  prompt.Answer(0);  // "Nein!"
  EXPECT_FALSE(logik.Loeschen(1));
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text,
            "Willst Du den Spieler \"Anna\" wirklich löschen?\r\n\r\nDann werden auch alle Statistiken zu diesem "
            "Spieler gelöscht!");
  EXPECT_EQ(prompt.Calls()[0].captions, (std::vector<std::string>{"Nein!", "Ja, löschen!"}));
  EXPECT_EQ(logik.Liste().size(), 2u);

  prompt.Answer(1);
  logik.SetModified(true);
  EXPECT_TRUE(logik.Loeschen(1));
  EXPECT_FALSE(logik.Modified());
  EXPECT_EQ(Namen(), (std::vector<std::string>{"Bert"}));
  aos spiele;
  db.GetSpiele(anna, spiele);
  EXPECT_TRUE(spiele.empty());
  // The last argument is what GetPref returns when nothing is stored, so "-" shows that the
  // preference went with her.
  EXPECT_EQ(db.GetPref(anna, "Spielgroesse", "-"), "-");
  db.GetSpiele(bert, spiele);
  ASSERT_EQ(spiele.size(), 1u);
  aosz zuege;
  db.GetSpielzuege(spiele[0].Nr, zuege);
  EXPECT_EQ(zuege.size(), 1u);
  EXPECT_EQ(db.GetPref(bert, "Spielgroesse", "-"), "9");
  EXPECT_FALSE(logik.Loeschen(5));  // no such row: no question
  // The prompt was not cleared in this test: one call from the "Nein!", one from the "Ja,
  // löschen!", and none from row 5.
  EXPECT_EQ(prompt.Calls().size(), 2u);
}

TEST_F(Spielerverwaltung, ThePlayerOfTheRunningGameIsNotDeleted) {
  const int32_t anna = db.InsertSpieler("Anna", "", "", "", "");
  const int32_t bert = db.InsertSpieler("Bert", "", "", "", "");
  const int32_t g = db.InsertSpiel(anna, "x");
  int32_t laeuft = anna;
  // The lambda captures laeuft by reference, so changing the variable later ends the game for
  // logik without setting the callback again.
  logik.LaufenderSpieler = [&] { return laeuft; };
  logik.RefreshList();
  ASSERT_EQ(Namen(), (std::vector<std::string>{"Bert", "Anna"}));

  // Refused with a message of its own, not asked: nothing of Anna goes.
  logik.SetModified(true);
  EXPECT_FALSE(logik.Loeschen(1));
  EXPECT_FALSE(logik.Modified());
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text,
            "Mit \"Anna\" läuft gerade ein Spiel.\r\n\r\nBeende erst das Spiel, dann kannst Du den Spieler löschen.");
  EXPECT_EQ(prompt.Calls()[0].captions, (std::vector<std::string>{"OK"}));
  EXPECT_EQ(db.GetSpielerName(anna), "Anna");
  // The game row is still usable too: a further move can be stored for it.
  EXPECT_TRUE(db.InsertSpielzug(g, 46000.3, 1, 1, 1, 500));

  // Another player of the same list is asked for and deleted as ever.
  prompt.Clear();
  prompt.Answer(1);
  EXPECT_TRUE(logik.Loeschen(0));
  EXPECT_EQ(prompt.Calls()[0].captions, (std::vector<std::string>{"Nein!", "Ja, löschen!"}));
  EXPECT_EQ(db.GetSpielerName(bert), "");

  // Once the game is over, Anna can go too.
  laeuft = 0;
  prompt.Clear();
  prompt.Answer(1);
  // With Bert gone, Anna has moved up from row 1 to row 0.
  EXPECT_TRUE(logik.Loeschen(0));
  EXPECT_TRUE(logik.Liste().empty());
}

// Another Wimmelo on the same database plays with Anna: this one does not delete
// her either, or that game's moves would go into the next game of that number.
TEST_F(Spielerverwaltung, ThePlayerOfAGameInAnotherProgramIsNotDeleted) {
  const int32_t anna = db.InsertSpieler("Anna", "", "", "", "");
  // A second connection to the same file plays the part of the other program.
  TDatenbank andere;
  andere.OpenDatabase(db.Database().Path());
  // Held by pointer so that reset() can destroy the mark at a chosen moment, which is how the
  // other game ends here.
  auto marke = std::make_unique<TSpielMarke>();
  ASSERT_TRUE(marke->Setzen(andere.Database().Path(), anna, andere.InsertSpiel(anna, "x")));
  // With 0 reported for this program, the refusal can only come from the other one's mark.
  logik.LaufenderSpieler = [] { return 0; };  // none runs here
  logik.RefreshList();

  EXPECT_FALSE(logik.Loeschen(0));
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text,
            "Mit \"Anna\" läuft gerade ein Spiel.\r\n\r\nBeende erst das Spiel, dann kannst Du den Spieler löschen.");
  EXPECT_EQ(db.GetSpielerName(anna), "Anna");

  // The other game is over; but while the question stands open, a new one begins there.
  marke.reset();
  prompt.Clear();
  prompt.Answer(1);
  // Runs while a prompt is open. The test on marke lets it start a single game, even if it runs
  // again for the refusal that follows the question.
  prompt.WhileOpen = [&] {
    if (!marke) {
      marke = std::make_unique<TSpielMarke>();
      marke->Setzen(andere.Database().Path(), anna, andere.InsertSpiel(anna, "x"));
    }
  };
  // The first check finds no game and the question is asked, but the answer "Ja" is not enough:
  // the check must be repeated after it. Hence two prompts, the question and then the refusal with
  // "OK".
  EXPECT_FALSE(logik.Loeschen(0));
  ASSERT_EQ(prompt.Calls().size(), 2u);
  EXPECT_EQ(prompt.Calls()[0].captions, (std::vector<std::string>{"Nein!", "Ja, löschen!"}));
  EXPECT_EQ(prompt.Calls()[1].captions, (std::vector<std::string>{"OK"}));
  EXPECT_EQ(db.GetSpielerName(anna), "Anna");

  // That one is over too: she can go.
  prompt.WhileOpen = nullptr;
  // The hook has to be off by now, or the empty marke would make it begin another game during the
  // next question.
  marke.reset();
  prompt.Clear();
  prompt.Answer(1);
  EXPECT_TRUE(logik.Loeschen(0));
  EXPECT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(db.GetSpielerName(anna), "");
}

TEST_F(Spielerverwaltung, ClosingOffersToAddATypedName) {
  struct Case {
    const char* name;
    bool modified;
    int antwort;
    bool frage, hinzugefuegt;
  };
  // An answer of -1 stands for a box closed without a button and must add nothing, like "Abbruch".
  // For "untouched" the 1 is never queued, as no question may come.
  for (const Case c : {Case{"untouched", false, 1, false, false}, Case{"Abbruch", true, 0, true, false},
                       Case{"closed", true, -1, true, false}, Case{"Ja, hinzufügen!", true, 1, true, true}}) {
    SCOPED_TRACE(c.name);
    prompt.Clear();
    // Clears the name added last, so the final check of each turn sees only what this turn added.
    logik.Oeffnen();
    logik.SetModified(c.modified);
    if (c.frage) prompt.Answer(c.antwort);
    logik.Schliessen(std::string("Neu ") + c.name);
    EXPECT_EQ(!prompt.Calls().empty(), c.frage);
    if (c.frage) {
      EXPECT_EQ(prompt.Calls()[0].text, std::string("Du hast einen neuen Spielernamen \"Neu ") + c.name +
                                            "\" eingegeben, aber noch nicht hinzugefügt.\r\n\r\nSoll ich das für "
                                            "Dich tun?");
    }
    EXPECT_EQ(db.GetSpielerNr(Utf8ToCp1252(std::string("Neu ") + c.name)) != 0, c.hinzugefuegt);
    EXPECT_EQ(logik.NameAddedLast().empty(), !c.hinzugefuegt);
  }
  // Adding from the close question runs the same checks.
  prompt.Clear();
  logik.SetModified(true);
  prompt.Answer(1);
  // Differs only in case from the name added in the last turn of the loop, so the question is
  // followed by the refusal as a duplicate.
  logik.Schliessen("neu ja, hinzufügen!");
  ASSERT_EQ(prompt.Calls().size(), 2u);
  EXPECT_NE(prompt.Calls()[1].text.find("gibt es schon"), std::string::npos);
}

// A child's voice is hers: deleting her removes her ratings and recording files,
// and "Aufnahmen löschen" removes the files alone after asking; the other child's
// stay.
TEST_F(Spielerverwaltung, HerRecordingsGoWithHerOrOnTheirOwnAfterTheQuestion) {
  const int32_t anna = db.InsertSpieler("Anna", "", "", "", "");
  const int32_t bert = db.InsertSpieler("Bert", "", "", "", "");
  const std::string dbPfad = home.Documents() + "/Wimmelo/db.db";
  // Both players use the same file name; only their folders keep the recordings apart.
  const std::string name = "0123456789abcdef0123456789abcdef.mp3";
  for (int32_t p : {anna, bert}) {
    const int32_t g = db.InsertSpiel(p, "x");
    ASSERT_TRUE(db.InsertSpielzug(g, 46000.3, 1, 1, 1, 500));
    ASSERT_TRUE(SpeichereBewertung(db, db.LetzterSpielzug(), TBewertung::Ungenau, name));
    std::filesystem::create_directories(AufnahmeOrdner(dbPfad, p));
    std::ofstream(AufnahmeOrdner(dbPfad, p) + "/" + name) << "ID3";
  }
  logik.RefreshList();
  ASSERT_EQ(Namen(), (std::vector<std::string>{"Bert", "Anna"}));

  prompt.Answer(0);  // "Nein!"
  EXPECT_FALSE(logik.AufnahmenLoeschen(0));
  EXPECT_TRUE(std::filesystem::exists(AufnahmeOrdner(dbPfad, bert) + "/" + name));
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text,
            "Willst Du alle Aufnahmen von \"Bert\" wirklich löschen?\r\n\r\nDie Bewertungen der Aussprache "
            "bleiben erhalten.");
  prompt.Answer(1);
  EXPECT_TRUE(logik.AufnahmenLoeschen(0));
  EXPECT_FALSE(std::filesystem::exists(AufnahmeOrdner(dbPfad, bert)));
  // The rating outlives its recording: the row stays with its value, 2 for Ungenau, and only the
  // file name is emptied.
  const auto bertsRows = LeseBewertungen(db, bert);
  ASSERT_EQ(bertsRows.size(), 1u);
  EXPECT_EQ(bertsRows.begin()->second.Bewertung, 2);
  EXPECT_EQ(bertsRows.begin()->second.Aufnahme, "") << "a row naming a file that is gone";

  prompt.Answer(1);
  // Deleting recordings removed no player, so Anna is still row 1.
  EXPECT_TRUE(logik.Loeschen(1));  // Anna
  // The question says that her recordings go too, and where they are.
  EXPECT_EQ(prompt.Calls().back().text,
            "Willst Du den Spieler \"Anna\" wirklich löschen?\r\n\r\nDann werden auch alle Statistiken zu diesem "
            "Spieler gelöscht!\r\n\r\nAuch die Aufnahmen der Aussprache von \"Anna\" werden gelöscht (1 Aufnahme in " +
                AufnahmeOrdner(dbPfad, anna) + ").");
  EXPECT_TRUE(LeseBewertungen(db, anna).empty());
  // Counts the whole table: of the two rows stored, Bert's is left, and none remains without a
  // player.
  db.Database().Query("select count(*) N from AUSSPRACHE;");
  EXPECT_EQ(db.Database().FieldByName(1, "N"), "1");
  EXPECT_FALSE(std::filesystem::exists(AufnahmeOrdner(dbPfad, anna)));
  // front() is evaluated only if the check fails, so it is not called on an empty list.
  EXPECT_TRUE(prompt.Messages().empty()) << prompt.Messages().front();
}

}  // namespace
}  // namespace wimmelo

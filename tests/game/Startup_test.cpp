// Start-up: discovery of the packs, their check, the index and the picture pool.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "support/SpielZugang.h"
#include "common/Settings.h"
#include "store/RvSQLite.h"

namespace wimmelo {
namespace {

using test::SpielUmgebung;

class RecordingProgress : public IProgress {
 public:
  void Anzeigen(const std::string& t, const std::string& d) override { calls.push_back("Anzeigen " + t + "|" + d); }
  void Fortschritt(const std::string& d, double a) override {
    // The fraction becomes a whole percentage, cut off and not rounded: 1.0 gives "|100", 0.999
    // would give "|99".
    calls.push_back("Fortschritt " + d + "|" + std::to_string(static_cast<int>(a * 100)));
  }
  void Schliessen() override { calls.push_back("Schliessen"); }
  std::vector<std::string> calls;
};

int Count(TDatenbank& db, const std::string& sql) {
  // The statement has to call its result N, since row 1 is read by that name.
  db.Database().Query(sql);
  return std::stoi(db.Database().FieldByName(1, "N"));
}

int PoolTerms(const TSpiel& s) {
  int n = 0;
  // Pictures of the system pack are in the same list and are told apart by their System mark.
  for (const TKarte& k : s.Pool().Eintraege()) n += k.System ? 0 : 1;
  return n;
}

void Register(const std::string& name, const std::string& pfad) {
  // The pack's key sits under Bildecks and its path in a subkey Daten, which is where the start
  // looks for registered packs.
  WriteRegString("Software\\Ravelt-Software\\Bildecks\\" + name + "\\Daten", "pfad", pfad);
}

TEST(GameStartup, indexesPacksAndFillsThePool) {
  SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  // Registered packs come after the folder's, so the pool's order is known.
  test::SchreibeSystemBildeck(u.home.File("sys/System.SET"));
  Register("System", u.home.File("sys/System.SET"));
  RecordingProgress progress;
  u.spiel->SetProgress(&progress);
  u.Starten();

  EXPECT_TRUE(u.prompt.Calls().empty()) << u.prompt.Calls().front().text;
  EXPECT_EQ(u.spiel->Status(), "Herzlich Willkommen zu Wimmelo!");
  // Nine term pictures first (not loaded yet), then the system entries.
  ASSERT_EQ(PoolTerms(*u.spiel), 9);
  EXPECT_EQ(u.spiel->Pool().Eintraege()[0].Begriff, "Sonne");
  EXPECT_EQ(u.spiel->Pool().Eintraege()[0].Dateiname, "tiere.set");
  EXPECT_FALSE(u.spiel->Pool().Eintraege()[0].Bild);
  // Nine terms, the card back, six fixed pictures and 23 further system pictures make 39. The
  // positions checked below follow from it: back at 9, fixed ones from 10 to 15, the rest from 16
  // to 38.
  EXPECT_EQ(u.spiel->Pool().Eintraege().size(), 9u + 1 + 6 + 23);
  // Refers into the pool's own list, so it must not be used after the second start below has
  // filled the pool again.
  const TKarte& back = u.spiel->Pool().Eintraege()[9];
  EXPECT_TRUE(back.Rueckseite && back.System && back.Bild);
  EXPECT_EQ(u.spiel->Pool().RueckseiteIndex(), 9);
  EXPECT_EQ(u.spiel->Pool().Eintraege()[10].Begriff, "willkommen");
  EXPECT_EQ(u.spiel->Pool().Eintraege()[14].Begriff, "woverstecktsich");
  EXPECT_EQ(u.spiel->Pool().Eintraege()[15].Begriff, "wiederholen");
  EXPECT_EQ(u.spiel->Pool().Eintraege()[16].Begriff, "urkunde");
  // Terms are kept as single Latin-1 bytes, so the umlaut is one byte, E4, and not the two that
  // this source file's own encoding would give.
  EXPECT_EQ(u.spiel->Pool().Eintraege()[20].Begriff, "k\xE4nguru");
  EXPECT_EQ(u.spiel->Pool().Eintraege()[29].Begriff, "vbk\xE4nguru");
  EXPECT_EQ(u.spiel->Pool().Eintraege().back().Begriff, "schwert");
  // The system pictures carry the number of the system pack, by which their file is found again.
  EXPECT_EQ(u.spiel->Pool().Eintraege().back().BildeckNr, u.db.GetSystemBildeckNr());
  EXPECT_TRUE(u.spiel->Pool().SternGrau() && u.spiel->Pool().SternGruen() && u.spiel->Pool().SternRot() && u.spiel->Pool().Willkommen() &&
              u.spiel->Pool().Frage() && u.spiel->Pool().Wiederholen());

  // The system pack has a row of its own among the packs but adds no terms. All nine terms use the
  // same sound, hence nine links to a single row in LAUTE.
  EXPECT_EQ(Count(u.db, "select count(*) N from BILDECKS;"), 2);
  EXPECT_EQ(Count(u.db, "select count(*) N from BEGRIFFE;"), 9);
  EXPECT_EQ(Count(u.db, "select count(*) N from XBEGRIFFELAUTE;"), 9);
  EXPECT_EQ(Count(u.db, "select count(*) N from LAUTE;"), 1);
  EXPECT_GT(u.LautNr("s"), 0);

  ASSERT_GE(progress.calls.size(), 4u);
  EXPECT_EQ(progress.calls.front(), "Anzeigen Kartensätze laden...|");
  // The opening call comes first, then one call per pack, so [2] is the second of two and has to
  // stand at 100 percent. The first 18 characters end right after "Datei:", which leaves the path
  // out.
  EXPECT_EQ(progress.calls[2].substr(0, 18), "Fortschritt Datei:");
  EXPECT_EQ(progress.calls[2].substr(progress.calls[2].size() - 4), "|100");
  EXPECT_EQ(progress.calls.back(), "Schliessen");

  // A second start finds the same numbers and rebuilds the links.
  const int32_t sonne = u.spiel->Pool().Eintraege()[0].BegriffNr;
  u.spiel->StartTimerTimer();
  EXPECT_EQ(u.spiel->Pool().Eintraege()[0].BegriffNr, sonne);
  EXPECT_EQ(Count(u.db, "select count(*) N from BEGRIFFE;"), 9);
  // Nine and not eighteen: a repeated start on the same connection must not add its links to those
  // already there.
  EXPECT_EQ(Count(u.db, "select count(*) N from XBEGRIFFELAUTE;"), 9);
}

TEST(GameStartup, packFoundTwiceIsReadTwice) {
  SpielUmgebung u;
  const std::string pfad = u.Bildecks() + "/tiere.set";
  test::SchreibeBildeck(pfad, test::TierPack());
  Register("Tiere", pfad);
  u.Starten();
  EXPECT_EQ(PoolTerms(*u.spiel), 18);
  // Entry 9 is the first term of the second reading and has the same number as entry 0, so both
  // readings share the rows of terms and pack.
  EXPECT_EQ(u.spiel->Pool().Eintraege()[0].BegriffNr, u.spiel->Pool().Eintraege()[9].BegriffNr);
  EXPECT_EQ(Count(u.db, "select count(*) N from BEGRIFFE;"), 9);
  // Only the links are doubled, 2 x 9, once for each time the pack is listed.
  EXPECT_EQ(Count(u.db, "select count(*) N from XBEGRIFFELAUTE;"), 18);
  EXPECT_EQ(Count(u.db, "select count(*) N from BILDECKS;"), 1);
}

TEST(GameStartup, refusedPacksKeepTheirRowButGiveNothing) {
  struct Case {
    const char* name;
    bool signieren, inhaltAendern, nameAendern;
    const char* meldung;
    bool dialog;
  };
  // The message gives the name in the file and then, in parentheses, the name that was signed.
  // Without a signature the parentheses are empty, with a changed name both differ: "Tiere (neu)"
  // against "Tiere".
  const Case cases[] = {
      {"unsigned", false, false, false, "Mit dem Bildeck Tiere () passt etwas nicht", false},
      {"changed content", true, true, false,
       "Das Bildeck \"tiere.set\" ist defekt.\r\n\r\nDieses Bildeck kann nicht verwendet werden.", true},
      {"changed name", true, false, true, "Mit dem Bildeck Tiere (neu) (Tiere) passt etwas nicht", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new environment per case, so the counts of one refused pack do not include rows of the one
    // before.
    SpielUmgebung u;
    test::PackVorlage p = test::TierPack();
    p.signieren = c.signieren;
    p.inhaltAendern = c.inhaltAendern;
    p.nameAendern = c.nameAendern;
    test::SchreibeBildeck(u.Bildecks() + "/tiere.set", p);
    u.Starten();
    EXPECT_EQ(PoolTerms(*u.spiel), 0);
    // The pack gets its row before it is checked, so a refusal leaves that row in place; terms and
    // links are written only after the check.
    EXPECT_EQ(Count(u.db, "select count(*) N from BILDECKS;"), 1);
    EXPECT_EQ(Count(u.db, "select count(*) N from BEGRIFFE;"), 0);
    EXPECT_EQ(Count(u.db, "select count(*) N from XBEGRIFFELAUTE;"), 0);
    const auto texts = c.dialog ? u.prompt.Dialogs() : u.prompt.Messages();
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.meldung), texts.end());
  }
}

TEST(GameStartup, missingAndUnregisteredPacksBecomeWarnings) {
  SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  const std::string weg = u.home.File("weg/obst.set");
  Register("Obst", weg);
  Register("Leer", "   ");
  // An entry named Daten is skipped without a word. Its path leads nowhere, so taking it for a
  // pack would show up as a third warning.
  Register("Daten", "/ignored.set");
  u.Starten();
  EXPECT_EQ(PoolTerms(*u.spiel), 9);
  const auto& w = u.spiel->Warnungen();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0], "Der Dateipfad des registrierten Bildecks \"Leer\" wurde nicht gefunden!");
  EXPECT_EQ(w[1], "Das Bildeck " + weg + " konnte nicht gefunden werden!");
  // Without the system pack there are no fixed pictures and no card back.
  EXPECT_FALSE(u.spiel->Pool().Willkommen());
  // -1 stands for no card back; 0 would be a valid position in the pool.
  EXPECT_EQ(u.spiel->Pool().RueckseiteIndex(), -1);
}

TEST(GameStartup, packWithoutTermPicturesIsIndexedWithoutPool) {
  SpielUmgebung u;
  test::PackVorlage p = test::TierPack();
  // Keeps Sonne and Salat, the two terms the expected messages name.
  p.begriffe.resize(2);
  for (auto& b : p.begriffe) b.bild = false;
  p.begriffe.push_back({"", {{"s", "x", ""}}});  // empty term, sound with a position that is not a number
  p.begriffe.back().bild = false;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", p);
  u.Starten();
  EXPECT_EQ(PoolTerms(*u.spiel), 0);
  // One message for each missing picture, in the order of the terms, and one more for the empty
  // term. These are remarks only: the pack itself is accepted.
  EXPECT_EQ(u.prompt.Messages(), (std::vector<std::string>{"Bild zu Begriff Sonne nicht gefunden",
                                                           "Bild zu Begriff Salat nicht gefunden",
                                                           "Begriff leer in Ordner ",
                                                           "Bild zu Begriff  nicht gefunden"}));
  // A term without a picture cannot be shown as a card but is still indexed, and the empty one
  // gets a row too, so three terms have three links.
  EXPECT_EQ(Count(u.db, "select count(*) N from BEGRIFFE;"), 3);
  EXPECT_EQ(Count(u.db, "select count(*) N from XBEGRIFFELAUTE;"), 3);
  // Neither "x" nor the empty text is a number, so both fall back to 0. That makes this sound a
  // row of its own beside the regular one.
  EXPECT_EQ(Count(u.db, "select count(*) N from LAUTE where POSITION=0 and TYP=0;"), 1);
}

TEST(GameStartup, noPacksAtAllGivesAnEmptyPoolAndBackground) {
  SpielUmgebung u;
  // Removes the folder itself, not just its contents, so the search for packs has to cope with a
  // folder that does not exist.
  QDir(QString::fromStdString(u.Bildecks())).removeRecursively();
  u.Starten(200, 100);
  EXPECT_TRUE(u.spiel->Pool().Eintraege().empty());
  EXPECT_TRUE(u.spiel->Warnungen().empty());
  EXPECT_TRUE(u.prompt.Calls().empty());
  // Only the background: the top row is the gradient's first colour everywhere.
  const QImage& img = u.spiel->BackBuffer();
  // With an empty pool the start still has to draw. The gradient runs from top to bottom, so row 0
  // has one fixed colour and two points in the same row, as compared next, are equal.
  EXPECT_EQ(img.pixel(100, 0), qRgb(100, 160, 180));
  EXPECT_EQ(img.pixel(100, 50), img.pixel(10, 50));
}

TEST(GameStartup, damagedPackEndsTheIndexingButKeepsWhatWasRead) {
  SpielUmgebung u;
  // Discovery order is the folder's; a registered pack comes after it.
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  const std::string kaputt = u.home.File("kaputt.set");
  {
    QFile f(QString::fromStdString(kaputt));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 14 bytes that look like the start of a pack and 7 that are no valid content: 21 in all,
    // given explicitly because of the zero bytes.
    f.write(QByteArray("RVBIDE\x02\0\0\0\0\0\0\0garbage", 21));
  }
  Register("A", kaputt);
  test::SchreibeBildeck(u.home.File("obst.set"), test::TierPack("Obst"));
  Register("B", u.home.File("obst.set"));
  RecordingProgress progress;
  u.spiel->SetProgress(&progress);
  u.Starten();
  ASSERT_EQ(u.prompt.Messages().size(), 1u);
  // rfind with position 0 tests for a prefix only, so the text after the colon, which tells what
  // was wrong in the file, is left open.
  EXPECT_EQ(u.prompt.Messages()[0].rfind("Fehler in Karteninitialisieren: EBildeckException/Fehler in LoadFromFile: ", 0),
            0u)
      << u.prompt.Messages()[0];
  // Key B sorts after A, so the intact second pack is no longer reached; if it were, the pool
  // would hold 18 terms.
  EXPECT_EQ(PoolTerms(*u.spiel), 9);
  EXPECT_EQ(progress.calls.back(), "Schliessen");
  // The transaction was ended: the index is in the file for another connection.
  TRvSQLite other;
  other.Open(u.DbPfad());
  other.Query("select count(*) N from BEGRIFFE;");
  EXPECT_EQ(other.FieldByName(1, "N"), "9");
  // The database is not left inside a transaction.
  EXPECT_EQ(u.db.BeginTransaction(), 0);
  EXPECT_EQ(u.db.CommitTransaction(), 0);
}

TEST(GameStartup, greetsOnlyOnTheFirstStart) {
  SpielUmgebung u;
  // An empty value counts as never started, which is what brings up the greeting.
  WriteSetting("schonmalgestartet", "");
  std::vector<std::string> seiten;
  TTestBeobachter beobachter(*u.spiel);
  beobachter.Hilfe = [&](const std::string& s) { seiten.push_back(s); };
  // The answer has to be queued before the start, because the dialog comes up during it. Answers
  // count from 0, so 1 is the second caption.
  u.prompt.Answer(1);  // "Hilfe lesen"
  u.Starten();
  ASSERT_EQ(u.prompt.Dialogs().size(), 1u);
  EXPECT_EQ(u.prompt.Dialogs()[0].rfind("Hallo, ich bin der kleine Kobold", 0), 0u);
  EXPECT_EQ(u.prompt.Calls()[0].captions, (std::vector<std::string>{"Weiter", "Hilfe lesen"}));
  EXPECT_EQ(seiten, std::vector<std::string>{"index.html"});
  EXPECT_EQ(ReadSetting("schonmalgestartet"), "ja");
  // The start itself has stored "ja", so a repeated one finds it and the number of dialogs stays
  // at one.
  u.spiel->StartTimerTimer();
  EXPECT_EQ(u.prompt.Dialogs().size(), 1u);
}

// Settings that cannot be written: the greeting comes again, and the warning
// button says why, once.
TEST(GameStartup, settingsThatCannotBeSavedAreNamedOnce) {
  SpielUmgebung u;
  WriteSetting("schonmalgestartet", "");
  const QString datei = QString::fromStdString(SettingsFile());
  // Either the file was there and is now removed or it never was; both leave its name free for the
  // folder.
  ASSERT_TRUE(QFile::remove(datei) || !QFile::exists(datei));
  // A folder where the settings file belongs cannot be written over, not even by root.
  ASSERT_TRUE(QDir().mkpath(datei));
  u.Starten();
  // Since nothing could be stored, "schonmalgestartet" is still unset in effect and the greeting
  // appears. The failed saving must not stop the start.
  EXPECT_EQ(u.prompt.Dialogs().size(), 1u);
  // Several settings may fail to be written during one start, but the reason is the same, so it is
  // listed a single time.
  ASSERT_EQ(u.spiel->Warnungen().size(), 1u);
  EXPECT_EQ(u.spiel->Warnungen()[0].rfind("Die Einstellungen von Wimmelo k\xC3\xB6nnen nicht gespeichert werden:", 0), 0u);
  // Frees the name again, so that a settings file can be written there later.
  QDir(datei).removeRecursively();
}

}  // namespace
}  // namespace wimmelo

namespace wimmelo {
namespace {

TEST(GameStartup, systemPackWithoutPicturesLeavesThemEmpty) {
  test::SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set", {false, true, false, ""});
  u.Starten();
  const auto m = u.prompt.Messages();
  // One message per missing picture: 0 to 6 for the card back and the six fixed ones, 7 to 10 from
  // the certificate on, 11 to 19 for nine animals, 20 to 28 for their vb variants, 29 for the
  // sword. That makes 30.
  ASSERT_EQ(m.size(), 7u + 14 + 9);
  EXPECT_EQ(m[0], "Kartenrückseite wurde nicht gefunden");
  EXPECT_EQ(m[7], "Urkunde wurde nicht gefunden");
  EXPECT_EQ(m[11], "Känguru wurde nicht gefunden");
  EXPECT_EQ(m[19], "Dachs wurde nicht gefunden");
  EXPECT_EQ(m[20], "Känguru wurde nicht gefunden");  // "vbkänguru" uses the animal's message
  EXPECT_EQ(m.back(), "Schwert wurde nicht gefunden");
  EXPECT_FALSE(u.spiel->Pool().Willkommen() || u.spiel->Pool().Frage() || u.spiel->Pool().Wiederholen() || u.spiel->Pool().SternGrau());
  // The card back's entry exists without a picture; the six placeholders too.
  const int32_t r = u.spiel->Pool().RueckseiteIndex();
  // Checked before r is used as an index, since -1 would mean that there is no entry.
  ASSERT_GE(r, 0);
  EXPECT_FALSE(u.spiel->Pool().Eintraege()[r].Bild);
  // The other 23 system pictures get no entry at all when they are missing, unlike the card back
  // and the six fixed ones. So the pool ends at 16 entries here instead of 39.
  EXPECT_EQ(u.spiel->Pool().Eintraege().size(), 9u + 1 + 6);
  // Every screen still draws, without a repeat button.
  TSpielKonfiguration a;
  a.Kartenzahl = 4;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  ASSERT_TRUE(u.spiel->NeueRunde());
  // Sets the state by hand to reach the drawing of a running round without playing up to it.
  // NeueRunde has to have succeeded first, because the next line reaches for card 0.
  TSpielZugang::SetZustand(*u.spiel, Zustand::WarteAufKlick);
  TSpielZugang::Spielfeld(*u.spiel)[0].Aufgedeckt = 0;  // face down: the empty card back
  u.spiel->DrawGame();
  // Without its picture the button has no area either, so there is nothing on the screen that
  // could be clicked.
  EXPECT_FALSE(u.spiel->Flaechen().Wiederholen);
  TSpielZugang::SetZustand(*u.spiel, Zustand::FrageLaeuft);
  // A second state with a drawing of its own; the test passes here by getting through it with the
  // pictures empty.
  u.spiel->DrawGame();
}

}  // namespace
}  // namespace wimmelo

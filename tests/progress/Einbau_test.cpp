// The progress page and the backup buttons inside the real statistics window and
// player management.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QHeaderView>
#include <QTreeWidget>
#include <map>

#include "Fixture.h"
#include "support/SpielZugang.h"
#include "game/MediaPlayer.h"
#include "game/Spiel.h"
#include "setup/Dateiwahl.h"
#include "setup/FormSpielerverwaltung.h"
#include "setup/FormStatistik.h"
#include "setup/FortschrittEinbau.h"
#include "setup/FortschrittSeite.h"
#include "setup/SicherungsLeiste.h"
#include "store/Aussprache.h"
#include "store/Sicherung.h"
#include "support/Bildschirmklein.h"

namespace wimmelo::test {
namespace {

// Creates the folder on each call, since mkpath also succeeds when it already exists. The callers
// assert that the image was saved, so a folder that can't be written shows up there.
std::string Artefakt(const std::string& name) {
  QDir().mkpath(WIMMELO_TEST_ARTEFACTS);
  return std::string(WIMMELO_TEST_ARTEFACTS) + "/" + name;
}

// Searches all descendants of the widget, not just direct children, and compares the whole
// caption, dots included. The first match wins. A caption that is missing gives nullptr, so
// callers check the result before they use it.
QPushButton* Knopf(QWidget* w, const QString& text) {
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// Two games a week apart give the page something to compare: "Schaf" goes from 3 right of 5 to 3
// right of 4, with right answers down from 2100 ms to 1500 ms. Tests below rely on the total of 11
// moves, so a move added here changes their expected numbers.
class Einbau : public FortschrittDb {
 protected:
  void SetUp() override {
    // The base fixture has to be set up first, because Spiel and Zug store into db_ for spieler_,
    // which is 0 until then.
    FortschrittDb::SetUp();
    const int32_t a = Spiel(46001.40);
    const int32_t b = Spiel(46008.41);
    // One flag picks both the result and the time, so wrong answers are also the slower ones.
    for (bool r : {false, true, false, true, true}) Zug(a, "Schaf", r, r ? 2100 : 2900);
    for (bool r : {true, true, true, false}) Zug(b, "Schaf", r, r ? 1500 : 2600);
    Zug(b, "Sonne", true, 1200);
    Zug(b, "Schnecke", false, 3300);
  }
};

TEST_F(Einbau, TheStatisticsWindowGetsAProgressPageAndItsButtons) {
  TformStatistik statistik(db_);
  TFortschrittSeite* seite = FortschrittEinbauen(statistik, db_);
  ASSERT_NE(seite, nullptr);
  auto* seiten = statistik.findChild<QTabWidget*>("seiten");
  ASSERT_NE(seiten, nullptr);
  ASSERT_EQ(seiten->count(), 2);
  EXPECT_EQ(seiten->tabText(1), "Fortschritt je Laut");
  QPushButton* exportieren = Knopf(&statistik, "Exportieren...");
  QPushButton* drucken = Knopf(&statistik, "Bericht drucken...");
  ASSERT_NE(exportieren, nullptr);
  ASSERT_NE(drucken, nullptr);
  // In a Qt dialog an autoDefault button takes over the Enter key while it has the focus. The
  // added buttons must not do that, so that Enter stays with Button1.
  EXPECT_FALSE(exportieren->autoDefault());
  EXPECT_TRUE(statistik.Button1->isDefault());

  statistik.Fuellen(spieler_);
  statistik.show();
  QApplication::processEvents();
  EXPECT_EQ(seiten->currentIndex(), 0);
  seiten->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(seite->SpielerNr(), spieler_);
  ASSERT_GE(seite->tvLaute->topLevelItemCount(), 1);
  // The first row counts all moves of the player: 5 of the first game and 4 + 1 + 1 of the second
  // make 11.
  EXPECT_EQ(seite->tvLaute->topLevelItem(0)->text(1), "11");
  // The chart of /sch/ at the start, chosen by a click on its row.
  QTreeWidgetItem* sch = nullptr;
  // The row sits below another one, so the search has to be recursive. If the text is not found,
  // the loop never runs and sch stays nullptr for the assertion.
  for (QTreeWidgetItem* it : seite->tvLaute->findItems("sch Anlaut", Qt::MatchExactly | Qt::MatchRecursive)) sch = it;
  ASSERT_NE(sch, nullptr);
  // visualItemRect answers in coordinates of the viewport, so the click must go to the viewport
  // and not to the tree itself, whose origin differs by header and frame.
  const QRect r = seite->tvLaute->visualItemRect(sch);
  QTest::mouseClick(seite->tvLaute->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(seite->ChartTitel(), "sch Anlaut");
  QApplication::processEvents();
  // Only the saving is checked; the picture itself is there for a person to look at.
  ASSERT_TRUE(statistik.grab().toImage().save(QString::fromStdString(Artefakt("statistik_fortschritt.png"))));

  // Opened again for a player without games: the page reads again when shown.
  statistik.hide();
  // The same window and page are used again, so numbers left over from the first player would
  // show: the first row must fall from 11 to 0 rather than disappear.
  const int32_t ole = db_.InsertSpieler("Ole", "", "", "", "");
  statistik.Fuellen(ole);
  statistik.show();
  seiten->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(seite->SpielerNr(), ole);
  EXPECT_EQ(seite->tvLaute->topLevelItem(0)->text(1), "0");
  EXPECT_TRUE(prompt_.Messages().empty());
}

// Every accessible below `a` whose role is a button, by name.
void Knoepfe(QAccessibleInterface* a, std::map<QString, QAccessibleInterface*>& out, int tiefe = 0) {
  // The depth limit ends the walk even if an accessible should turn up again among its own
  // descendants.
  if (!a || tiefe > 30) return;
  // Buttons on a hidden page are left out, so the caller has to bring the page to the front first.
  // Two buttons of the same name share one entry, and the later one stays.
  if (a->role() == QAccessible::Button && !a->state().invisible) out[a->text(QAccessible::Name)] = a;
  for (int i = 0; i < a->childCount(); ++i) Knoepfe(a->child(i), out, tiefe + 1);
}

// The statistics window with its progress page on a screen of 1024 × 600: it fits,
// its lists show enough lines to read, the child's recordings have a heading, and
// a screen reader finds the button that plays the chosen one.
TEST_F(Einbau, TheStatisticsWindowFitsASmallScreenAndItsListsCanBeRead) {
  // The names differ in their first digit, which tells later which recording was played. No files
  // are made for them, as playing is replaced below by noting the path.
  const std::string namen[] = {"0123456789abcdef0123456789abcdef.mp3", "1123456789abcdef0123456789abcdef.mp3",
                               "2123456789abcdef0123456789abcdef.mp3", "3123456789abcdef0123456789abcdef.mp3",
                               "4123456789abcdef0123456789abcdef.mp3"};
  const int32_t c = Spiel(46010.40);
  for (const std::string& n : namen) {
    Zug(c, "Schaf", true, 1000);
    // The rating is attached to the last stored move, so it must follow its Zug directly, before
    // the next one is stored.
    SpeichereBewertung(db_, db_.LetzterSpielzug(), TBewertung::Richtig, n);
  }
  TformStatistik statistik(db_);
  TFortschrittSeite* seite = FortschrittEinbauen(statistik, db_);
  std::vector<std::string> gespielt;
  seite->Abspielen = [&](const std::string& pfad) { gespielt.push_back(pfad); };
  statistik.Fuellen(spieler_);
  statistik.show();
  auto* seiten = statistik.findChild<QTabWidget*>("seiten");
  ASSERT_NE(seiten, nullptr);
  test::ErwartePasstAuf(&statistik);  // the games and moves
  seiten->setCurrentIndex(1);
  QApplication::processEvents();
  QTreeWidgetItem* sch = nullptr;
  for (QTreeWidgetItem* it : seite->tvLaute->findItems("sch Anlaut", Qt::MatchExactly | Qt::MatchRecursive)) sch = it;
  ASSERT_NE(sch, nullptr);
  // Choosing the sound's row fills the list of recordings. "Schaf" begins with this sound, so all
  // five recordings are expected there.
  seite->tvLaute->setCurrentItem(sch);
  QApplication::processEvents();
  test::ErwartePasstAuf(&statistik);  // the progress page

  const int zeile = seite->tvLaute->visualItemRect(seite->tvLaute->topLevelItem(0)).height();
  // The height is a divisor below; a row that is not laid out would have height 0.
  ASSERT_GT(zeile, 0);
  // Integer division counts whole lines only: with rows of 20 pixels, 160 pixels give 8 lines and
  // 159 give 7. The viewport excludes the header, so that does not count as a line.
  EXPECT_GE(seite->tvLaute->viewport()->height() / zeile, 8) << "lines of the table";
  ASSERT_EQ(seite->tvAufnahmen->topLevelItemCount(), 5);
  const int aufnahme = seite->tvAufnahmen->visualItemRect(seite->tvAufnahmen->topLevelItem(0)).height();
  EXPECT_GE(seite->tvAufnahmen->viewport()->height() / aufnahme, 4) << "lines of the recordings";
  EXPECT_FALSE(seite->tvAufnahmen->header()->isHidden());
  ASSERT_NE(seite->lAufnahmen, nullptr);
  EXPECT_TRUE(seite->lAufnahmen->isVisible());
  EXPECT_FALSE(seite->lAufnahmen->text().isEmpty());

  // Through the accessibility interface: choose the second recording, press the button.
  std::map<QString, QAccessibleInterface*> knoepfe;
  // Collected after the recordings are on screen, because invisible buttons are skipped.
  Knoepfe(QAccessible::queryAccessibleInterface(&statistik), knoepfe);
  const QString name = QString::fromUtf8("Gewählte Aufnahme abspielen");
  ASSERT_EQ(knoepfe.count(name), 1u) << "buttons a screen reader finds: " << knoepfe.size();
  seite->tvAufnahmen->setCurrentItem(seite->tvAufnahmen->topLevelItem(1));
  ASSERT_NE(knoepfe[name]->actionInterface(), nullptr);
  knoepfe[name]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // The press takes effect after doAction has returned, so the event loop must run until the path
  // arrives, for two seconds at most.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !gespielt.empty(); }, 2000));  // after the button's animation
  ASSERT_EQ(gespielt.size(), 1u);
  // With five recordings listed from newest to oldest, row 0 is namen[4] and row 1 is namen[3].
  EXPECT_EQ(gespielt[0], AufnahmeOrdner(Pfad(), spieler_) + "/" + namen[3]) << "newest first";
  // Enter on a row plays it as well.
  QTest::keyClick(seite->tvAufnahmen, Qt::Key_Return);
  EXPECT_EQ(gespielt.size(), 2u);
  ASSERT_TRUE(statistik.grab().toImage().save(QString::fromStdString(Artefakt("statistik_1024x600.png"))));
}

TEST_F(Einbau, PlayerManagementGetsTheBackupButtonsAndListsTheLoadedPlayers) {
  int neustarts = 0;
  // The callback is static and refers to a local counter, so it outlives the test unless it is
  // reset below. It also stands in for a real restart.
  TSicherungsLeiste::SetNeustart([&] { ++neustarts; });
  TformSpielerverwaltung verwaltung(db_, nullptr);
  TSicherungsLeiste* leiste = SicherungEinbauen(verwaltung, db_, Pfad());
  ASSERT_NE(leiste, nullptr);
  EXPECT_EQ(Knopf(&verwaltung, "Sicherung speichern..."), leiste->btnSicherungSpeichern);
  EXPECT_EQ(Knopf(&verwaltung, "Sicherung laden..."), leiste->btnSicherungLaden);
  EXPECT_TRUE(verwaltung.btnNeuerSpieler->isDefault());
  EXPECT_FALSE(leiste->btnSicherungSpeichern->autoDefault());

  const std::string sicherung = home_.File("sicherung.wdb");
  // Saved before "Neu" is added: the backup holds one player, the database in use two. The row
  // count therefore tells which of them the list shows.
  ASSERT_TRUE(SicherungSpeichern(Pfad(), sicherung).Ok);
  db_.InsertSpieler("Neu", "", "", "", "");
  verwaltung.Vorbereiten();
  verwaltung.show();
  QApplication::processEvents();
  ASSERT_EQ(verwaltung.ListView1->rowCount(), 2);
  ASSERT_TRUE(verwaltung.grab().toImage().save(QString::fromStdString(Artefakt("spielerverwaltung_sicherung.png"))));

  // Takes the place of the file dialog and returns the preset path at once, so no window waits for
  // input.
  struct Wahl : IDateiwahl {
    std::string pfad;
    std::string Speichern(QWidget*, const std::string&, const std::string&, const std::string&, std::string*) override {
      return pfad;
    }
    std::string Oeffnen(QWidget*, const std::string&, const std::string&, const std::string&) override { return pfad; }
  } wahl;
  wahl.pfad = sicherung;
  BindDateiwahl(&wahl);
  // The answer is queued before the click, because the question is asked while mouseClick is still
  // running. The number is the button's position in that dialog, so 1 means something else in
  // another one.
  prompt_.Answer(1);  // "Ja, laden!"
  QTest::mouseClick(leiste->btnSicherungLaden, Qt::LeftButton);
  BindDateiwahl(nullptr);
  TSicherungsLeiste::SetNeustart(nullptr);
  EXPECT_EQ(neustarts, 1);
  // Nothing here calls Vorbereiten again; loading has to refresh the list by itself.
  ASSERT_EQ(verwaltung.ListView1->rowCount(), 1);
  EXPECT_EQ(verwaltung.ListView1->item(0, 0)->text(), "Mia");
  // The part after the macro is evaluated only on failure, so front() is never called on an empty
  // list.
  EXPECT_TRUE(prompt_.Messages().empty()) << prompt_.Messages().front();
}

// The child plays on while a backup is loaded in which the game's number belongs
// to another child's game: "Nein" leaves everything as it was; "Ja" ends the game
// before anything is copied, and no tick or click of it writes to the loaded file.
TEST_F(Einbau, LoadingABackupDuringAGameEndsTheGameFirst) {
  int neustarts = 0;
  TSicherungsLeiste::SetNeustart([&] { ++neustarts; });
  const int32_t ole = db_.InsertSpieler("Ole", "", "", "", "");
  const int32_t olesSpiel = db_.InsertSpiel(ole, "Oles Spiel");
  const std::string sicherung = home_.File("ole.wdb");
  ASSERT_TRUE(SicherungSpeichern(Pfad(), sicherung).Ok);
  // Deleting the game after the backup frees its number. Mia's next game gets it again, while in
  // the backup it still belongs to Ole, which makes any late write visible in his game.
  ASSERT_EQ(db_.Database().Exec("delete from SPIELE where SPIELE_NR=" + std::to_string(olesSpiel) + ";"), 0);

  ImmediatePlayer player;
  TSpiel spiel(db_, player, home_.Path());
  TSpielKonfiguration auswahl;
  auswahl.SpielerNr = spieler_;
  auswahl.Spielername = "Mia";
  auswahl.Runden = 10;
  spiel.SpielStarten(auswahl);
  ASSERT_EQ(spiel.SpieleNr(), olesSpiel);  // the number comes again
  // Puts the game straight into the state that evaluates a click, so that a single tick is enough
  // to store a move.
  TSpielZugang::SetZustand(spiel, Zustand::KlickAuswerten);
  spiel.StateTimerTimer();  // one move of Mia's game

  TformSpielerverwaltung verwaltung(db_, nullptr);
  // The running game is handed over here, so that loading can ask about it and end it.
  TSicherungsLeiste* leiste = SicherungEinbauen(verwaltung, db_, Pfad(), &spiel);
  struct Wahl : IDateiwahl {
    std::string pfad;
    std::string Speichern(QWidget*, const std::string&, const std::string&, const std::string&, std::string*) override {
      return pfad;
    }
    std::string Oeffnen(QWidget*, const std::string&, const std::string&, const std::string&) override { return pfad; }
  } wahl;
  wahl.pfad = sicherung;
  BindDateiwahl(&wahl);

  const QDir ordner(QString::fromStdString(home_.File("Documents/Wimmelo")));
  // Taken before the first attempt, to show afterwards that a declined load has added no file.
  const QStringList vorher = ordner.entryList(QDir::Files);
  prompt_.Answer(1);  // "Ja, laden!"
  prompt_.Answer(1);  // "Nein": the game goes on
  EXPECT_FALSE(leiste->Laden());
  ASSERT_EQ(prompt_.Dialogs().size(), 2u);
  EXPECT_EQ(prompt_.Dialogs()[1],
            "Es l\xC3\xA4uft gerade ein Spiel mit Mia.\r\n\r\nWillst Du das laufende Spiel wirklich abbrechen?");
  EXPECT_TRUE(spiel.Laeuft());
  EXPECT_EQ(neustarts, 0);
  EXPECT_EQ(ordner.entryList(QDir::Files), vorher);  // no dated copy either
  EXPECT_EQ(db_.GetSpielerNr("Ole"), ole);
  aos spiele;
  db_.GetSpiele(ole, spiele);
  // Ole's game exists only in the backup, so an empty list proves that the backup was not loaded.
  EXPECT_TRUE(spiele.empty());

  prompt_.Answer(1);  // "Ja, laden!"
  prompt_.Answer(0);  // "Ja": end the game
  EXPECT_TRUE(leiste->Laden());
  BindDateiwahl(nullptr);
  TSicherungsLeiste::SetNeustart(nullptr);
  EXPECT_EQ(neustarts, 1);
  EXPECT_FALSE(spiel.Laeuft());
  // Whatever the old game's ticks and clicks do now, Ole's game stays untouched.
  for (int i = 0; i < 50; ++i) {
    // Covers the timers, the end of a sound and a mouse click, repeated so that a game still
    // running could move through several states.
    spiel.StateTimerTimer();
    spiel.TonEndeGemeldet();
    spiel.ablaufTimerTimer();
    spiel.PaintBox1MouseDown(TMausTaste::Links, 10, 10);
  }
  aosz zuege;
  db_.GetSpielzuege(olesSpiel, zuege);
  // The loaded game has the number Mia's game had, so a move stored late would turn up here.
  EXPECT_TRUE(zuege.empty());
  db_.GetSpiele(ole, spiele);
  ASSERT_EQ(spiele.size(), 1u);
  // Ending the old game must not mark the loaded one as played through either.
  EXPECT_EQ(spiele[0].Durchgespielt, 0);
  EXPECT_TRUE(prompt_.Messages().empty()) << prompt_.Messages().front();
}

// A link to the database in use, a device and a pipe are refused before anybody
// is asked whether to load them.
TEST_F(Einbau, AFileThatCannotBeLoadedIsRefusedBeforeTheQuestion) {
  TformSpielerverwaltung verwaltung(db_, nullptr);
  TSicherungsLeiste* leiste = SicherungEinbauen(verwaltung, db_, Pfad());
  struct Wahl : IDateiwahl {
    std::string pfad;
    std::string Speichern(QWidget*, const std::string&, const std::string&, const std::string&, std::string*) override {
      return pfad;
    }
    std::string Oeffnen(QWidget*, const std::string&, const std::string&, const std::string&) override { return pfad; }
  } wahl;
  BindDateiwahl(&wahl);
  ASSERT_TRUE(QFile::link(QString::fromStdString(Pfad()), QString::fromStdString(home_.File("verweis.wdb"))));
  // Reading this device never comes to an end, and opening a pipe without a writer blocks, so the
  // kind of file has to be checked before its content is read.
  ASSERT_TRUE(QFile::link("/dev/zero", QString::fromStdString(home_.File("null.wdb"))));
  ASSERT_EQ(::mkfifo(home_.File("rohr.wdb").c_str(), 0600), 0);
  const std::pair<std::string, std::string> faelle[] = {
      {"verweis.wdb", "Das ist die Datenbank, die Wimmelo gerade benutzt."},
      {"null.wdb", "Das ist keine gew\xC3\xB6hnliche Datei"},
      {"rohr.wdb", "Das ist keine gew\xC3\xB6hnliche Datei"},
  };
  for (const auto& [datei, text] : faelle) {
    // Forgets the dialogs of the previous case, so that the count below is for this file alone. A
    // count of 1 means the refusal came without the question, for which no answer is queued.
    prompt_.Clear();
    wahl.pfad = home_.File(datei);
    EXPECT_FALSE(leiste->Laden());
    ASSERT_EQ(prompt_.Dialogs().size(), 1u) << datei;
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning and leaves the rest of the message open.
    EXPECT_EQ(prompt_.Dialogs()[0].rfind(text, 0), 0u) << prompt_.Dialogs()[0];
  }
  BindDateiwahl(nullptr);
}

}  // namespace
}  // namespace wimmelo::test

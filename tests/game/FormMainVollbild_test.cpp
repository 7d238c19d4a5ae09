// What the adult reaches for while the child plays: the pause, the full screen, the
// window's place kept for the next start, and the result before the reward.
#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "FensterTest.h"
#include "support/Bildschirmklein.h"
#include "common/Cp1252.h"
#include "common/Settings.h"
#include "controls/Texturpanel.h"
#include "mainwindow/FormErgebnis.h"
#include "mainwindow/PaintBox.h"
#include "support/SpielZugang.h"

namespace wimmelo {
namespace {

using test::FensterUmgebung;

// Uses the actions themselves rather than key presses; the shortcuts are only compared. The test
// goes in and out of full screen during a running round, because the board's back buffer has to
// follow both the growth and the return.
TEST(FormMainVollbild, hidesToolbarStatusAndMenuAndGivesTheCardsTheScreen) {
  FensterUmgebung f;
  f.Starten();
  TformMain& m = *f.form;
  EXPECT_EQ(m.Vollbild1->shortcut(), QKeySequence(Qt::Key_F11));
  EXPECT_EQ(m.VollbildVerlassen->shortcut(), QKeySequence(Qt::Key_Escape));
  EXPECT_FALSE(m.VollbildVerlassen->isEnabled());  // Escape is free outside full screen
  f.SpielStarten(6, 3);
  ASSERT_TRUE(f.BisZumWarten());
  // Needed twice: as the area full screen must exceed, and as the exact size the board must have
  // again afterwards.
  const QSize vorher = m.PaintBox1->size();

  m.Vollbild1->trigger();
  // Resize and layout events have to be delivered before any size is read, here and after leaving.
  QApplication::processEvents();
  EXPECT_TRUE(m.Vollbild());
  EXPECT_TRUE(m.isFullScreen());
  EXPECT_FALSE(m.Texturpanel1->isVisible());
  EXPECT_FALSE(m.panelStatus->isVisible());
  EXPECT_FALSE(m.menuBar()->isVisible());
  EXPECT_TRUE(m.VollbildVerlassen->isEnabled());
  // geometry() is the whole screen, not availableGeometry(), so a strip left for a desktop panel
  // would fail here.
  EXPECT_EQ(m.PaintBox1->size(), m.screen()->geometry().size());
  EXPECT_EQ(m.Spiel().BackBuffer().size(), m.PaintBox1->size());
  EXPECT_GT(m.PaintBox1->width() * m.PaintBox1->height(), vorher.width() * vorher.height());
  test::SpeichereArtefakt(m.grab().toImage(), "hauptfenster_vollbild");

  m.VollbildVerlassen->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(m.Vollbild());
  EXPECT_FALSE(m.isFullScreen());
  EXPECT_TRUE(m.Texturpanel1->isVisible());
  EXPECT_TRUE(m.panelStatus->isVisible());
  EXPECT_TRUE(m.menuBar()->isVisible());
  EXPECT_EQ(m.PaintBox1->size(), vorher);
}

// On a screen lower than the design (1024 × 600) the window, its menu and toolbar
// are on the screen, and the cards have the rest.
TEST(FormMainVollbild, aSmallScreenGetsTheWholeWindow) {
  FensterUmgebung f;
  TformMain::Optionen o;
  o.programmOrdner = f.u.home.Path() + "/prog";
  o.dbPfad = f.u.DbPfad();
  o.timerStarten = false;
  f.form = std::make_unique<TformMain>(*f.u.player, o);
  TformMain& m = *f.form;
  m.show();
  QApplication::processEvents();
  const QRect frei(0, 0, 1024, 600);
  m.BildschirmEinpassen(frei);
  QApplication::processEvents();
  EXPECT_TRUE(frei.contains(m.frameGeometry()))
      << m.frameGeometry().x() << "," << m.frameGeometry().y() << " " << m.frameGeometry().width() << "x"
      << m.frameGeometry().height();
  EXPECT_EQ(m.centralWidget()->width(), 1007) << "the width had room";
  EXPECT_TRUE(m.menuBar()->isVisible());
  EXPECT_TRUE(m.Texturpanel1->isVisible());
  EXPECT_GT(m.PaintBox1->height(), 300);
  test::SpeichereArtefakt(m.grab().toImage(), "hauptfenster_1024x600");
}

// After the last round the adult needs the menu and the toolbar again: the full
// screen is gone before the result window opens.
TEST(FormMainVollbild, theEndOfTheGameLeavesTheFullScreenBeforeTheResult) {
  FensterUmgebung f;
  f.Starten();
  TformMain& m = *f.form;
  f.SpielStarten(4, 3);
  ASSERT_TRUE(f.BisZumWarten());
  m.Vollbild1->trigger();
  ASSERT_TRUE(m.Vollbild());
  bool vollbildBeimErgebnis = true, menueBeimErgebnis = false;
  int ergebnisse = 0;
  m.NachSpielEnde = [&] {
    ++ergebnisse;
    vollbildBeimErgebnis = m.Vollbild() || m.isFullScreen();
    menueBeimErgebnis = m.menuBar()->isVisible() && m.Texturpanel1->isVisible();
  };
  m.Spiel().SpielBeenden();
  EXPECT_EQ(ergebnisse, 1);
  EXPECT_FALSE(vollbildBeimErgebnis);
  EXPECT_TRUE(menueBeimErgebnis);
  EXPECT_FALSE(m.Vollbild());
  EXPECT_FALSE(m.Vollbild1->isChecked());
  EXPECT_FALSE(m.VollbildVerlassen->isEnabled());
}

TEST(FormMainVollbild, theWindowComesBackWhereItWasAndAPlaceOffEveryScreenIsReset) {
  FensterUmgebung f;
  TformMain::Optionen o;
  o.programmOrdner = f.u.home.Path() + "/prog";
  o.dbPfad = f.u.DbPfad();
  o.timerStarten = false;
  auto neu = [&] {
    f.form.reset();
    f.form = std::make_unique<TformMain>(*f.u.player, o);
    f.form->FensterLaden();
    f.form->show();
    QApplication::processEvents();
    return f.form.get();
  };
  TformMain* m = neu();
  // Nothing kept yet: the design's 1007 × 590 where the screen has room, else as
  // large as the screen (this test's screen is 800 × 600).
  const QSize standard = m->centralWidget()->size();
  const QRect frei = m->screen()->availableGeometry();
  if (frei.width() >= 1007 && frei.height() >= 590 + m->menuBar()->height())
    EXPECT_EQ(standard, QSize(1007, 590));
  else
    EXPECT_TRUE(frei.contains(m->frameGeometry())) << "fits the screen " << m->frameGeometry().x() << ","
                                                   << m->frameGeometry().y() << " " << m->frameGeometry().width()
                                                   << "x" << m->frameGeometry().height();

  m->setGeometry(40, 50, 700, 480);
  QApplication::processEvents();
  const QRect ort = m->geometry();
  m->close();

  m = neu();
  EXPECT_EQ(m->geometry(), ort);
  EXPECT_FALSE(m->Vollbild());
  m->VollbildSetzen(true);
  m->close();

  // Full screen comes back, and leaving it returns to the window's own place.
  m = neu();
  EXPECT_TRUE(m->Vollbild());
  m->VollbildSetzen(false);
  QApplication::processEvents();
  EXPECT_EQ(m->geometry(), ort);
  m->move(30000, 30000);
  QApplication::processEvents();
  m->close();

  m = neu();
  const QRect schirm = m->screen()->availableGeometry();
  EXPECT_TRUE(schirm.intersects(m->frameGeometry())) << "stays off the screen";
  EXPECT_EQ(m->centralWidget()->size(), standard);
  m->close();

  // Settings that are no geometry at all leave the default.
  WriteSetting("fenster", "kein Fenster");
  m = neu();
  EXPECT_EQ(m->centralWidget()->size(), standard);
}

TEST(FormMainPause, theMenuEntryAndTheSpaceBarHoldAndFreeTheGame) {
  FensterUmgebung f;
  f.Starten();
  TformMain& m = *f.form;
  EXPECT_EQ(m.Pause1->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::Key_Pause), QKeySequence(Qt::Key_P)}));
  m.Pause1->trigger();  // no game yet: nothing to hold
  EXPECT_FALSE(m.Spiel().Angehalten());
  EXPECT_FALSE(m.Pause1->isChecked());
  f.SpielStarten(6, 3);
  ASSERT_TRUE(f.BisZumWarten());
  EXPECT_TRUE(m.Ansicht1->actions().contains(m.Pause1));
  const TKartenfeld k = m.Spiel().Flaechen().Karten.at(0);  // where the card lay before the pause
  m.Pause1->trigger();
  EXPECT_TRUE(m.Spiel().Angehalten());
  EXPECT_TRUE(m.Pause1->isChecked());
  EXPECT_EQ(m.panelStatus->text(), QString::fromUtf8("Pause \u2014 weiter mit Leertaste"));
  test::SpeichereArtefakt(m.grab().toImage(), "hauptfenster_pause");
  // A click on the board does nothing while held.
  QTest::mouseClick(m.PaintBox1, Qt::LeftButton, {}, QPoint((k.Links + k.Rechts) / 2, (k.Oben + k.Unten) / 2));
  EXPECT_EQ(m.Spiel().GetZustand(), Zustand::WarteAufKlick);
  QTest::keyClick(m.PaintBox1, Qt::Key_Space);
  EXPECT_FALSE(m.Spiel().Angehalten());
  EXPECT_FALSE(m.Pause1->isChecked());
  EXPECT_EQ(m.Spiel().GetZustand(), Zustand::FrageStellen);
}

// A held game ended for a backup: the tick goes, and the entry holds nothing more.
TEST(FormMainPause, aHeldGameThatIsAbandonedLeavesTheEntryUnticked) {
  FensterUmgebung f;
  f.Starten();
  TformMain& m = *f.form;
  f.SpielStarten(6, 3);
  ASSERT_TRUE(f.BisZumWarten());
  m.Pause1->trigger();
  ASSERT_TRUE(m.Pause1->isChecked());
  f.u.prompt.Answer(0);  // "Ja"
  ASSERT_TRUE(LaufendesSpielAbbrechen(m.Spiel()));
  EXPECT_FALSE(m.Pause1->isChecked());
  EXPECT_FALSE(m.Spiel().Angehalten());
  EXPECT_EQ(m.panelStatus->text(), QString::fromUtf8("Das Spiel wurde abgebrochen."));
  m.Pause1->trigger();
  EXPECT_FALSE(m.Pause1->isChecked());
  EXPECT_EQ(m.Spiel().GetZustand(), Zustand::SpielVorbei);
}

TEST(FormErgebnis, showsTheRoundsRightTheMeanTimeAndTheMissedWordsOfTheStoredMoves) {
  FensterUmgebung f;
  f.Starten();
  TformMain& m = *f.form;
  f.SpielStarten(4, 3);
  ASSERT_TRUE(f.BisZumWarten());
  TSpiel& s = m.Spiel();
  // Three stored moves: right, wrong (the target missed), right.
  const TKarte a = s.Spielfeld()[0];
  const TKarte b = s.Spielfeld()[1];
  s.Datenbank().InsertSpielzug(s.SpieleNr(), 1.0, 1, a.BegriffNr, a.BegriffNr, 1200);
  s.Datenbank().InsertSpielzug(s.SpieleNr(), 1.1, 0, a.BegriffNr, b.BegriffNr, 3400);
  s.Datenbank().InsertSpielzug(s.SpieleNr(), 1.2, 1, b.BegriffNr, b.BegriffNr, 2150);
  TformErgebnis e(&m);
  e.Anzeigen(s);
  EXPECT_EQ(e.Runden()->text(), "2 von 3 Runden richtig");
  EXPECT_EQ(e.Zeit()->text(), "Mittlere Zeit: 2,3 s");
  EXPECT_TRUE(e.Aussprache()->isHidden()) << "a game without rating shows no ratings";
  ASSERT_EQ(e.Kacheln().size(), 1u);
  EXPECT_EQ(e.Kacheln()[0]->accessibleName().toStdString(), Cp1252ToUtf8(b.Begriff));
  EXPECT_FALSE(e.Kacheln()[0]->pixmap().isNull());
  EXPECT_EQ(e.Weiter()->accessibleName(), "Weiter");
  EXPECT_TRUE(e.Weiter()->isDefault());
  test::SpeichereArtefakt(e.grab().toImage(), "ergebnis");
  QTest::keyClick(&e, Qt::Key_Return);
  EXPECT_FALSE(e.isVisible());
  // Rated, the same game shows how the words were said.
  TSpielZugang::AendereKonfiguration(s, [](TSpielKonfiguration& k) { k.AusspracheBewerten = true; });
  TSpielZugang::Optionen(s).Bewertungen = {1, 3, 0};
  e.Anzeigen(s);
  EXPECT_FALSE(e.Aussprache()->isHidden());
  EXPECT_EQ(e.Aussprache()->text(), "Gesprochen: 1 richtig, 0 ungenau, 1 falsch, 1 nicht bewertet");
  test::SpeichereArtefakt(e.grab().toImage(), "ergebnis_aussprache");
  e.hide();
}

// Twenty rounds, every word missed: on a screen of 1024 × 600 the result window is
// on the screen with its "Weiter", the tiles scroll.
TEST(FormErgebnis, twentyMissedWordsFitASmallScreen) {
  FensterUmgebung f;
  f.Starten();
  TformMain& m = *f.form;
  f.SpielStarten(4, 20);
  ASSERT_TRUE(f.BisZumWarten());
  TSpiel& s = m.Spiel();
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(s.Datenbank().InsertSpielzug(s.SpieleNr(), 1.0 + i / 100.0, 0, s.Spielfeld()[0].BegriffNr,
                                             5000 + i, 1000));
  TformErgebnis e(&m);
  e.Anzeigen(s);
  ASSERT_EQ(e.Kacheln().size(), 20u);
  auto* rollen = e.findChild<QScrollArea*>("verpasstRollen");
  ASSERT_NE(rollen, nullptr);
  test::ErwartePasstAuf(&e);
  // Every column of tiles in sight: only rows scroll.
  EXPECT_LE(e.Kacheln()[4]->x() + e.Kacheln()[4]->width(), rollen->viewport()->width());
  EXPECT_FALSE(e.Weiter()->visibleRegion().isEmpty());
  EXPECT_FALSE(e.Kacheln()[0]->visibleRegion().isEmpty()) << "the first row of tiles is in sight";
  test::SpeichereArtefakt(e.grab().toImage(), "ergebnis_1024x600");
  e.hide();
}

// In a minimal-pair game the adult sees at once how often the child took the
// partner for the target, and which pairs; other games show no such line.
TEST(FormErgebnis, countsTheMovesThatClickedTheTargetsPartner) {
  FensterUmgebung f;
  f.Starten();
  TformMain& m = *f.form;
  f.SpielStarten(4, 3);
  ASSERT_TRUE(f.BisZumWarten());
  TSpiel& s = m.Spiel();
  const TKarte a = s.Spielfeld()[0];
  const TKarte b = s.Spielfeld()[1];
  const TKarte c = s.Spielfeld()[2];
  TformErgebnis e(&m);
  e.Anzeigen(s);
  EXPECT_TRUE(e.Verwechslungen()->isHidden()) << "no minimal pairs, no line";
  e.hide();

  const auto zug = [&](double t, int32_t ausgang, int32_t geklickt, int32_t ziel, int32_t partner) {
    ASSERT_TRUE(s.Datenbank().InsertSpielzug(s.SpieleNr(), t, ausgang, geklickt, ziel, 1000));
    ASSERT_EQ(s.Datenbank().Database().Exec(
                  "insert into SPIELZUGKONTRAST(SPIELZUG_NR,KONTRAST,PROZESS,PARTNER) values(" +
                  std::to_string(s.Datenbank().LetzterSpielzug()) + ",'k - t','Vorverlagerung'," +
                  std::to_string(partner) + ");"),
              0);
  };
  zug(1.0, 0, b.BegriffNr, a.BegriffNr, b.BegriffNr);  // the partner instead of the target
  zug(1.1, 1, a.BegriffNr, a.BegriffNr, b.BegriffNr);
  zug(1.2, 0, c.BegriffNr, b.BegriffNr, a.BegriffNr);  // wrong, but not the partner
  zug(1.3, 0, b.BegriffNr, a.BegriffNr, b.BegriffNr);  // the same pair again
  e.Anzeigen(s);
  ASSERT_FALSE(e.Verwechslungen()->isHidden());
  EXPECT_EQ(e.Verwechslungen()->text().toStdString(),
            "Partner geklickt: 2 von 4 Runden (" + Cp1252ToUtf8(b.Begriff) + " statt " + Cp1252ToUtf8(a.Begriff) + ")");
  test::SpeichereArtefakt(e.grab().toImage(), "ergebnis_partner");
  e.hide();
}

}  // namespace
}  // namespace wimmelo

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
#include "common/Cp1252.h"
#include "common/Settings.h"
#include "controls/Texturpanel.h"
#include "mainwindow/FormErgebnis.h"
#include "mainwindow/PaintBox.h"

namespace wimmelo {
namespace {

using test::FensterUmgebung;

TEST(FormMainVollbild, hidesToolbarStatusAndMenuAndGivesTheCardsTheScreen) {
  FensterUmgebung f;
  f.Starten();
  TformMain& m = *f.form;
  EXPECT_EQ(m.Vollbild1->shortcut(), QKeySequence(Qt::Key_F11));
  EXPECT_EQ(m.VollbildVerlassen->shortcut(), QKeySequence(Qt::Key_Escape));
  EXPECT_FALSE(m.VollbildVerlassen->isEnabled());  // Escape is free outside full screen
  f.SpielStarten(6, 3);
  ASSERT_TRUE(f.BisZumWarten());
  const QSize vorher = m.PaintBox1->size();

  m.Vollbild1->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(m.Vollbild());
  EXPECT_TRUE(m.isFullScreen());
  EXPECT_FALSE(m.Texturpanel1->isVisible());
  EXPECT_FALSE(m.panelStatus->isVisible());
  EXPECT_FALSE(m.menuBar()->isVisible());
  EXPECT_TRUE(m.VollbildVerlassen->isEnabled());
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
  const QSize standard(1007, 590);
  TformMain* m = neu();
  EXPECT_EQ(m->centralWidget()->size(), standard);  // nothing kept yet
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
  m.Pause1->trigger();
  EXPECT_TRUE(m.Spiel().Angehalten());
  EXPECT_TRUE(m.Pause1->isChecked());
  EXPECT_EQ(m.panelStatus->text(), QString::fromUtf8("Pause \u2014 weiter mit Leertaste"));
  test::SpeichereArtefakt(m.grab().toImage(), "hauptfenster_pause");
  // A click on the board does nothing while held.
  const TKarte& k = m.Spiel().Spielfeld[0];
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
  const TKarte a = s.Spielfeld[0];
  const TKarte b = s.Spielfeld[1];
  s.Datenbank().InsertSpielzug(s.SpielOptionen.SpieleNr, 1.0, 1, a.BegriffNr, a.BegriffNr, 1200);
  s.Datenbank().InsertSpielzug(s.SpielOptionen.SpieleNr, 1.1, 0, a.BegriffNr, b.BegriffNr, 3400);
  s.Datenbank().InsertSpielzug(s.SpielOptionen.SpieleNr, 1.2, 1, b.BegriffNr, b.BegriffNr, 2150);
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
  s.SpielOptionen.Bewerten = true;
  s.SpielOptionen.Bewertungen = {1, 3, 0};
  e.Anzeigen(s);
  EXPECT_FALSE(e.Aussprache()->isHidden());
  EXPECT_EQ(e.Aussprache()->text(), "Gesprochen: 1 richtig, 0 ungenau, 1 falsch, 1 nicht bewertet");
  test::SpeichereArtefakt(e.grab().toImage(), "ergebnis_aussprache");
  e.hide();
}

}  // namespace
}  // namespace wimmelo

// The main window: its layout, menus and commands, the warnings browser, the close
// query, the view options during a round and keyboard play on the board.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEnterEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <tuple>

#include "FensterTest.h"
#include "controls/Float.h"
#include "controls/Texturpanel.h"
#include "mainwindow/PaintBox.h"

namespace wimmelo {
namespace {

using test::FensterUmgebung;

TEST(FormMain, layoutMenusAndDisabledEntriesBeforeTheirWindows) {
  FensterUmgebung f;
  f.Starten();
  TformMain& m = *f.form;
  EXPECT_EQ(m.windowTitle(), "Wimmelo");
  EXPECT_EQ(m.centralWidget()->size(), QSize(1007, 590));
  EXPECT_EQ(m.minimumSize(), QSize(320, 240));
  EXPECT_EQ(m.Texturpanel1->height(), 57);
  EXPECT_EQ(m.panelStatus->height(), 41);
  EXPECT_EQ(m.panelStatus->y(), 57);
  EXPECT_EQ(m.PaintBox1->geometry(), QRect(0, 98, 1007, 492));
  EXPECT_EQ(m.Spiel().BackBuffer().size(), QSize(1007, 492));
  EXPECT_EQ(m.panelStatus->text(), "Herzlich Willkommen zu Wimmelo!");
  EXPECT_EQ(m.Beenden1->shortcut(), QKeySequence("Alt+F4"));
  EXPECT_FALSE(m.Ansicht1->menuAction()->isVisible());
  EXPECT_EQ(m.ErfolgMisserfolgakustischquittieren1->text(), "Erfolg/Misserfolg akustisch quittieren");

  // Toolbar buttons left to right with their captions and hints; none covers another.
  const std::vector<std::pair<TFloat*, const char*>> knoepfe{
      {m.Float1, "Neues Spiel"},         {m.Float3, "Sammelbild drucken..."}, {m.Float2, "Spielerverwaltung"},
      {m.Float5, "Homepage besuchen"},   {m.flHilfe, "Hilfe"},                {m.FloatMitteilung, "Mitteilung"}};
  int rechts = 0;
  for (const auto& [b, caption] : knoepfe) {
    SCOPED_TRACE(caption);
    EXPECT_EQ(b->Caption1(), QString::fromUtf8(caption));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), QString::fromUtf8(caption));
    EXPECT_FALSE(b->toolTip().isEmpty());
    EXPECT_EQ(b->height(), 55);
    EXPECT_GT(b->x(), rechts);
    rechts = b->x() + b->width();
  }
  EXPECT_EQ(m.Float1->x(), 8);
  EXPECT_FALSE(m.flWarnung->isVisible());

  // Windows of other parts: disabled until connected, then they run.
  for (QAction* a : {m.NeuesSpiel1, m.LeeresSammelbildausdrucken1, m.Uebungsmaterialdrucken1, m.Spielerverwaltung1,
                     m.BildeckViewer1})
    EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_FALSE(m.Float1->isEnabled());
  EXPECT_TRUE(m.Hilfeffnen1->isEnabled());
  int neu = 0;
  m.SetBefehl(TBefehl::NeuesSpiel, [&] { ++neu; });
  EXPECT_TRUE(m.NeuesSpiel1->isEnabled());
  EXPECT_TRUE(m.Float1->isEnabled());
  m.NeuesSpiel1->trigger();
  QTest::mouseClick(m.Float1, Qt::LeftButton);
  EXPECT_EQ(neu, 2);
  // Therapy material for the current player's last choice, from the "Datei" menu.
  EXPECT_EQ(m.Uebungsmaterialdrucken1->text(), QString::fromUtf8("Übungs&material drucken..."));
  EXPECT_TRUE(m.Datei1->actions().contains(m.Uebungsmaterialdrucken1));
  int material = 0;
  m.SetBefehl(TBefehl::UebungsmaterialDrucken, [&] { ++material; });
  ASSERT_TRUE(m.Uebungsmaterialdrucken1->isEnabled());
  m.Uebungsmaterialdrucken1->trigger();
  EXPECT_EQ(material, 1);

  test::SpeichereArtefakt(m.grab().toImage(), "hauptfenster_willkommen");
}

// While a modal window is open, no command of the main window runs beneath it,
// whether a click, a menu entry or an accessibility press asks for it; the modal
// window's own buttons still work.
TEST(FormMain, commandsWaitWhileAModalWindowIsOpen) {
  FensterUmgebung f;
  f.Starten();
  TformMain& m = *f.form;
  int neu = 0, spieler = 0, eigener = 0;
  m.SetBefehl(TBefehl::NeuesSpiel, [&] { ++neu; });
  m.SetBefehl(TBefehl::Spielerverwaltung, [&] { ++spieler; });
  const auto druecke = [](QWidget* w) {
    QAccessibleActionInterface* a = QAccessible::queryAccessibleInterface(w)->actionInterface();
    ASSERT_NE(a, nullptr);
    a->doAction(QAccessibleActionInterface::pressAction());
  };

  QDialog modal(&m);
  TFloat eigenerKnopf(&modal);
  eigenerKnopf.SetCaption1("Im Dialog");
  QObject::connect(&eigenerKnopf, &TFloat::clicked, [&] { ++eigener; });
  bool geprueft = false;
  QTimer::singleShot(0, &modal, [&] {
    EXPECT_EQ(QApplication::activeModalWidget(), &modal);
    druecke(m.Float1);
    druecke(m.Float2);
    m.Float1->Click();
    m.NeuesSpiel1->trigger();
    m.Spielerverwaltung1->trigger();
    m.Beenden1->trigger();
    EXPECT_TRUE(m.isVisible());
    druecke(&eigenerKnopf);
    geprueft = true;
    modal.accept();
  });
  modal.exec();
  ASSERT_TRUE(geprueft);
  EXPECT_EQ(neu, 0);
  EXPECT_EQ(spieler, 0);
  EXPECT_EQ(eigener, 1);

  // Once it is closed, the same presses run.
  druecke(m.Float1);
  m.Spielerverwaltung1->trigger();
  EXPECT_EQ(neu, 1);
  EXPECT_EQ(spieler, 1);
}

// A command asked for while a box is closing (an accessibility press on its button
// lets the button's animation run first) is carried out once the box has gone; a box
// that stays open refuses it where it can be seen, and it never runs later.
TEST(FormMain, aCommandBeneathAClosingBoxRunsAfterItAndAnOpenBoxRefusesIt) {
  FensterUmgebung f;
  f.Starten();
  TformMain& m = *f.form;
  int neu = 0;
  m.SetBefehl(TBefehl::NeuesSpiel, [&] { ++neu; });
  struct Fall {
    const char* name;
    int offenMs;
    int erwartet;
  };
  for (const Fall fall : {Fall{"box closes after 150 ms", 150, 1},
                          Fall{"box stays past the wait", TformMain::kBefehlWartetMs + 500, 0}}) {
    SCOPED_TRACE(fall.name);
    neu = 0;
    QDialog box(&m);
    box.setObjectName("offeneBox");
    bool aktivBeimSchliessen = false;
    QTimer::singleShot(0, &box, [&] {
      QAccessibleActionInterface* a = QAccessible::queryAccessibleInterface(m.Float1)->actionInterface();
      ASSERT_NE(a, nullptr);
      a->doAction(QAccessibleActionInterface::pressAction());
      m.NeuesSpiel1->trigger();  // a second one while the first waits: refused
      EXPECT_EQ(neu, 0);
    });
    QTimer::singleShot(fall.offenMs, &box, [&] {
      aktivBeimSchliessen = QApplication::activeWindow() == &box;
      box.accept();
    });
    box.exec();
    EXPECT_EQ(neu, 0);  // nothing ran beneath the box
    QTest::qWait(TformMain::kBefehlWartetMs / 4);
    EXPECT_EQ(neu, fall.erwartet);
    if (fall.erwartet == 0) {
      EXPECT_TRUE(aktivBeimSchliessen);  // the refusal brought the box forward
    }
    QTest::qWait(TformMain::kBefehlWartetMs);
    EXPECT_EQ(neu, fall.erwartet);
  }
}

TEST(FormMain, viewMenuAppearsWithTheGameAndItsMarksFollowTheGame) {
  FensterUmgebung f;
  f.Starten();
  TformMain& m = *f.form;
  f.SpielStarten(6, 3, true);
  EXPECT_TRUE(m.Ansicht1->menuAction()->isVisible());
  EXPECT_TRUE(m.Begriffeanzeigen1->isChecked());
  EXPECT_FALSE(m.ErfolgMisserfolgakustischquittieren1->isChecked());
  EXPECT_TRUE(m.WeiblicheStimme1->isChecked());
  EXPECT_FALSE(m.Nein1->isChecked());

  ASSERT_TRUE(f.BisZumWarten());
  const QImage mitWorten = m.Spiel().BackBuffer().copy();
  test::SpeichereArtefakt(m.grab().toImage(), "hauptfenster_spielfeld");
  // Unchecking removes the words at once, without touching the choice of the game.
  m.Begriffeanzeigen1->trigger();
  EXPECT_FALSE(m.Spiel().Optionen().WoerterZeigen);
  EXPECT_NE(m.Spiel().BackBuffer(), mitWorten);
  m.Begriffeanzeigen1->trigger();
  EXPECT_TRUE(m.Spiel().Optionen().WoerterZeigen);
  EXPECT_EQ(m.Spiel().BackBuffer(), mitWorten);

  m.ErfolgMisserfolgakustischquittieren1->trigger();
  EXPECT_TRUE(m.Spiel().Optionen().Quittieren);
  m.MnnlicheStimme1->trigger();
  EXPECT_EQ(m.Spiel().Aussprache(), TAussprache::Maennlich);
  EXPECT_FALSE(m.WeiblicheStimme1->isChecked());
  m.Nein1->trigger();
  EXPECT_EQ(m.Spiel().Aussprache(), TAussprache::Keine);
  EXPECT_FALSE(m.MnnlicheStimme1->isChecked());
}

TEST(FormMain, warningsBrowserStaysWithinTheListAndEmptiesIt) {
  FensterUmgebung f;
  f.Starten();
  TformMain& m = *f.form;
  for (const char* w : {"eins", "zwei", "drei"}) m.Spiel().AddWarnung(w);
  m.warnTimerTimer();
  EXPECT_TRUE(m.flWarnung->isVisible());
  EXPECT_EQ(m.flWarnung->x() + m.flWarnung->width(), m.Texturpanel1->width());
  const bool blink = m.WarnBlink();
  m.warnTimerTimer();
  EXPECT_NE(m.WarnBlink(), blink);

  f.u.prompt.Clear();
  for (int a : {2, 2, 2, 0, 0, 0, 1}) f.u.prompt.Answer(a);
  m.flWarnungClick();
  std::vector<std::string> soll;
  for (int i : {1, 2, 3, 3, 2, 1, 1})
    soll.push_back("Warnung " + std::to_string(i) + " von 3\r\n\r\n" + std::vector<std::string>{"eins", "zwei", "drei"}[i - 1]);
  EXPECT_EQ(f.u.prompt.Dialogs(), soll);
  EXPECT_EQ(f.u.prompt.Calls()[0].captions,
            (std::vector<std::string>{"<<< Letzte", "Schließen", "Nächste >>>"}));
  EXPECT_TRUE(m.Spiel().Warnungen().empty());
  // Gone at the next blink tick.
  m.warnTimerTimer();
  EXPECT_FALSE(m.flWarnung->isVisible());
  // Escape ends the browser as well; an empty list shows nothing.
  f.u.prompt.Clear();
  m.flWarnungClick();
  EXPECT_TRUE(f.u.prompt.Calls().empty());
}

// The temporary folder's entries: the game's sounds are played from memory and leave none.
QStringList TempInhalt(const FensterUmgebung& f) {
  return QDir(QString::fromStdString(f.u.home.File("tmp"))).entryList(QDir::AllEntries | QDir::Hidden |
                                                                        QDir::NoDotAndDotDot);
}

TEST(FormMain, closingDuringAGameAsksAndLeavesNoRecordings) {
  FensterUmgebung f;
  f.Starten();
  TformMain& m = *f.form;
  const QStringList vorher = TempInhalt(f);
  f.SpielStarten();
  ASSERT_TRUE(f.BisZumWarten());
  ASSERT_GT(static_cast<ImmediatePlayer&>(*f.u.player).PlayCount(), 0);
  EXPECT_EQ(TempInhalt(f), vorher);

  f.u.prompt.Clear();
  f.u.prompt.Answer(1);  // "Nein"
  EXPECT_FALSE(m.close());
  EXPECT_EQ(f.u.prompt.Dialogs(), std::vector<std::string>{"Es läuft gerade ein Spiel mit Lena.\r\n\r\nWillst Du das "
                                                           "laufende Spiel wirklich abbrechen?"});
  EXPECT_TRUE(m.Spiel().Laeuft());
  EXPECT_EQ(m.Spiel().GetZustand(), Zustand::WarteAufKlick);
  EXPECT_EQ(TempInhalt(f), vorher);

  // After the game (state 2) nothing is asked.
  m.Spiel().SpielBeenden();
  f.u.prompt.Clear();
  EXPECT_TRUE(m.close());
  EXPECT_TRUE(f.u.prompt.Calls().empty());
}

TEST(FormMain, closingWithJaEndsTheGameWindow) {
  FensterUmgebung f;
  f.Starten();
  const QStringList vorher = TempInhalt(f);
  f.SpielStarten();
  ASSERT_TRUE(f.BisZumWarten());
  f.u.prompt.Answer(0);
  EXPECT_TRUE(f.form->close());
  EXPECT_EQ(TempInhalt(f), vorher);
}

TEST(FormMain, theBoardIsPlayableWithTheKeyboard) {
  FensterUmgebung f;
  f.Starten();
  TformMain& m = *f.form;
  f.SpielStarten(6, 3);
  ASSERT_TRUE(f.BisZumWarten());
  TPaintBox& box = *m.PaintBox1;
  EXPECT_FALSE(box.FokusRahmenSichtbar());
  const std::vector<TFokusZiel> ziele = box.Ziele();
  ASSERT_EQ(ziele.size(), 7u);  // six cards and the repeat button
  EXPECT_EQ(ziele.back().Id, TPaintBox::kWiederholen);

  QTest::keyClick(&box, Qt::Key_Right);  // shows the frame on the first card
  EXPECT_TRUE(box.FokusRahmenSichtbar());
  EXPECT_EQ(box.Fokus(), 0);
  QTest::keyClick(&box, Qt::Key_Right);
  QTest::keyClick(&box, Qt::Key_Down);
  EXPECT_EQ(box.Fokus(), 4);  // 3 × 2: second column, second row
  QTest::keyClick(&box, Qt::Key_Down);
  EXPECT_EQ(box.Fokus(), TPaintBox::kWiederholen);
  QTest::keyClick(&box, Qt::Key_Up);
  QTest::keyClick(&box, Qt::Key_Left);
  EXPECT_EQ(box.Fokus(), 3);
  test::SpeichereArtefakt(box.grab().toImage(), "spielfeld_tastaturfokus");

  QTest::keyClick(&box, Qt::Key_Space);
  EXPECT_EQ(m.Spiel().GetZustand(), Zustand::KarteGeklickt);
  EXPECT_EQ(m.Spiel().Optionen().KarteA, 3);
}

// The board's targets are the painter's hit rectangles, and a mouse click on a
// card's very corner is that card's.
TEST(FormMain, theBoardsTargetsAreThePaintersRectangles) {
  FensterUmgebung f;
  f.Starten();
  TformMain& m = *f.form;
  f.SpielStarten(6, 3);
  ASSERT_TRUE(f.BisZumWarten());
  TPaintBox& box = *m.PaintBox1;
  const TTrefferflaechen& flaechen = m.Spiel().Flaechen();
  ASSERT_EQ(flaechen.Bildschirm, TBildschirm::Brett);
  ASSERT_EQ(flaechen.Karten.size(), 6u);
  ASSERT_TRUE(flaechen.Wiederholen);
  const std::vector<TFokusZiel> ziele = box.Ziele();
  ASSERT_EQ(ziele.size(), 7u);
  for (size_t k = 0; k < 6; ++k) {
    const TKartenfeld& feld = flaechen.Karten[k];
    EXPECT_EQ(ziele[k].Id, static_cast<int32_t>(k));
    EXPECT_EQ(std::tuple(ziele[k].Links, ziele[k].Oben, ziele[k].Rechts, ziele[k].Unten),
              std::tuple(feld.Links, feld.Oben, feld.Rechts, feld.Unten));
  }
  const TRectF& w = *flaechen.Wiederholen;
  EXPECT_EQ(ziele[6].Links, static_cast<int>(w.Left));
  EXPECT_EQ(ziele[6].Unten, static_cast<int>(w.Top + w.Height));
  const TKartenfeld feld = flaechen.Karten[4];
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(feld.Rechts, feld.Unten));
  EXPECT_EQ(m.Spiel().GetZustand(), Zustand::KarteGeklickt);
  EXPECT_EQ(m.Spiel().Optionen().KarteA, 4);
}

// One keyboard frame on the screen: the board's goes when the focus goes to the
// toolbar, and comes back where it was; a toolbar button's mouse frame does not
// outlast a window its command opened.
TEST(FormMain, onlyOneControlShowsAFrame) {
  FensterUmgebung f;
  f.Starten();
  TformMain& m = *f.form;
  m.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
  f.SpielStarten(6, 3);
  ASSERT_TRUE(f.BisZumWarten());
  TPaintBox& box = *m.PaintBox1;
  const auto orange = [&] {
    const QImage bild = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < bild.height(); ++y)
      for (int x = 0; x < bild.width(); ++x) n += bild.pixel(x, y) == qRgb(255, 140, 0);
    return n;
  };
  box.setFocus(Qt::TabFocusReason);
  QTest::keyClick(&box, Qt::Key_Right);
  QTest::keyClick(&box, Qt::Key_Right);
  ASSERT_TRUE(box.FokusRahmenSichtbar());
  EXPECT_GT(orange(), 100);
  m.flHilfe->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(m.flHilfe->hasFocus());
  EXPECT_FALSE(box.FokusRahmenSichtbar());
  EXPECT_EQ(orange(), 0);
  box.setFocus(Qt::BacktabFocusReason);
  QTest::keyClick(&box, Qt::Key_Down);  // the first key shows the frame where it was
  EXPECT_TRUE(box.FokusRahmenSichtbar());
  EXPECT_EQ(box.Fokus(), 1);

  // The mouse over "Neues Spiel", a click opens a window, the mouse moves away.
  m.SetBefehl(TBefehl::NeuesSpiel, [&] {
    QDialog d(&m);
    QTimer::singleShot(0, &d, [&] {
      QCursor::setPos(box.mapToGlobal(box.rect().center()));
      d.accept();
    });
    d.exec();
  });
  QCursor::setPos(m.Float1->mapToGlobal(m.Float1->rect().center()));
  QEnterEvent hinein(QPointF(5, 5), QPointF(5, 5), m.Float1->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(m.Float1, &hinein);
  ASSERT_TRUE(m.Float1->Rand());
  m.Float1->Click();
  EXPECT_FALSE(m.Float1->Rand());
}

TEST(FormMain, cardsAreAccessibleChildrenThatCanBePressed) {
  FensterUmgebung f;
  f.Starten();
  TformMain& m = *f.form;
  f.SpielStarten(4, 3);
  ASSERT_TRUE(f.BisZumWarten());
  QAccessibleInterface* box = QAccessible::queryAccessibleInterface(m.PaintBox1);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->role(), QAccessible::Canvas);
  EXPECT_EQ(box->text(QAccessible::Name), "Wo ist der gesuchte Begriff?");
  ASSERT_EQ(box->childCount(), 5);
  for (int i = 0; i < 4; ++i) {
    QAccessibleInterface* karte = box->child(i);
    ASSERT_NE(karte, nullptr);
    EXPECT_EQ(karte->text(QAccessible::Name), QString("Karte %1").arg(i + 1));
    EXPECT_EQ(karte->role(), QAccessible::Button);
    EXPECT_EQ(box->indexOfChild(karte), i);
    EXPECT_EQ(karte->parent(), box);
    const TKartenfeld& k = m.Spiel().Flaechen().Karten.at(static_cast<size_t>(i));
    EXPECT_EQ(karte->rect().topLeft(), m.PaintBox1->mapToGlobal(QPoint(k.Links, k.Oben)));
    EXPECT_EQ(box->child(i), karte);  // the same object across calls
  }
  EXPECT_EQ(box->child(4)->text(QAccessible::Name), "Frage wiederholen");

  QAccessibleActionInterface* aktion = box->child(2)->actionInterface();
  ASSERT_NE(aktion, nullptr);
  aktion->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(m.Spiel().GetZustand(), Zustand::KarteGeklickt);
  EXPECT_EQ(m.Spiel().Optionen().KarteA, 2);
}

// A screen reader hears what a sighted player reads: each card's word while the
// words are shown under the cards, nothing once the menu hides them.
TEST(FormMain, cardsDescribeTheirWordOnlyWhileWordsAreShown) {
  FensterUmgebung f;
  f.Starten();
  TformMain& m = *f.form;
  f.SpielStarten(4, 3, true);
  ASSERT_TRUE(f.BisZumWarten());
  QAccessibleInterface* box = QAccessible::queryAccessibleInterface(m.PaintBox1);
  ASSERT_NE(box, nullptr);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(box->child(i)->text(QAccessible::Description).toStdString(),
              m.Spiel().Spielfeld()[static_cast<size_t>(i)].Begriff);  // ASCII words of the fixture
  EXPECT_EQ(box->child(4)->text(QAccessible::Description), "");
  m.Begriffeanzeigen1->trigger();
  EXPECT_FALSE(m.Spiel().Optionen().WoerterZeigen);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(box->child(i)->text(QAccessible::Description), "");
}

TEST(FormMain, comesUpWithoutPacksAndWithoutADatabase) {
  FensterUmgebung f(false);
  QDir(QString::fromStdString(f.u.Bildecks())).removeRecursively();
  // A file where the database's folder should be: the database cannot be made.
  QDir().mkpath(QString::fromStdString(f.u.home.Documents()));
  QFile blocker(QString::fromStdString(f.u.home.Documents() + "/Wimmelo"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  f.Starten();
  TformMain& m = *f.form;
  EXPECT_TRUE(m.isVisible());
  EXPECT_EQ(m.panelStatus->text(), "Herzlich Willkommen zu Wimmelo!");
  // Said in German, not only in the library's words.
  bool gesagt = false;
  for (const auto& c : f.u.prompt.Calls())
    gesagt = gesagt || (c.text.find("konnte nicht geöffnet werden") != std::string::npos && c.icon == MessageIcon::Error);
  EXPECT_TRUE(gesagt);
  EXPECT_TRUE(m.Spiel().Pool().Eintraege().empty());
  // The missing packs are a warning behind the blinking button.
  ASSERT_EQ(m.Spiel().Warnungen().size(), 1u);
  EXPECT_EQ(m.Spiel().Warnungen()[0].rfind("Es wurden keine Bildecks gefunden.", 0), 0u);
  m.warnTimerTimer();
  EXPECT_TRUE(m.flWarnung->isVisible());
  // The welcome screen without pictures is the plain background; closing asks nothing.
  EXPECT_EQ(m.Spiel().BackBuffer().size(), QSize(1007, 492));
  f.u.prompt.Clear();
  EXPECT_TRUE(m.close());
  EXPECT_TRUE(f.u.prompt.Calls().empty());
}

}  // namespace
}  // namespace wimmelo

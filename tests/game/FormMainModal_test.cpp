// A real message dialog opened in the middle of a round, with the window's real
// timers and event loop running beneath it: one click stays one stored move.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "FensterTest.h"
#include "mainwindow/FensterPrompt.h"
#include "mainwindow/FormMessage.h"
#include "mainwindow/PaintBox.h"

namespace wimmelo {
namespace {

TEST(FormMainModal, aRealDialogDuringARoundKeepsOneClickOneMove) {
  test::FensterUmgebung f(false, true);
  // The words have no recordings: saying the clicked word back fails and asks.
  test::PackVorlage p = test::TierPack();
  for (auto& b : p.begriffe) b.mp3 = false;
  test::SchreibeBildeck(f.u.Bildecks() + "/tiere.set", p);
  test::SchreibeSystemBildeck(f.u.Bildecks() + "/system.set");

  TformMessage dialog(f.form.get());
  TFensterPrompt prompt(dialog, f.form.get());
  BindPrompt(&prompt);
  struct Zurueck {
    IPrompt* p;
    ~Zurueck() { BindPrompt(p); }
  } zurueck{&f.u.prompt};
  // Any other box would block the test: it is reported and closed.
  QTimer wache;
  QObject::connect(&wache, &QTimer::timeout, [&] {
    QWidget* m = QApplication::activeModalWidget();
    if (m && m != &dialog) {
      const QLabel* l = m->findChild<QLabel*>();
      ADD_FAILURE() << "unexpected box: " << m->metaObject()->className() << " "
                    << (l ? l->text().toStdString() : std::string());
      m->close();
    }
  });
  wache.start(50);
  f.form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.form->Spiel().Status() == "Herzlich Willkommen zu Wimmelo!"; }, 30000));

  f.SpielStarten(4, 3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.form->Spiel().GetZustand() == Zustand::WarteAufKlick; }, 30000));

  // While the question is open, count the rating timer's ticks (the state timer is
  // inside its own step, which Qt never re-enters); after 20 of them, in which every
  // other step of the machine had its chance to run again, answer "Nein".
  int ticks = 0, ticksOffen = 0;
  QString frage;
  QObject::connect(&f.form->ablaufTimer, &QTimer::timeout, [&] {
    ++ticks;
    if (!dialog.isVisible()) return;
    if (++ticksOffen < 20) return;
    frage = dialog.Label1()->text();
    ASSERT_EQ(dialog.Buttons().size(), 2u);
    dialog.Buttons()[1]->click();
  });

  const TKarte& karte = f.form->Spiel().Spielfeld()[1];
  const auto soll = karte.BegriffNr;  // the board is the next round's by the end
  const TKartenfeld feld = f.form->Spiel().Flaechen().Karten.at(1);
  QTest::mouseClick(f.form->PaintBox1, Qt::LeftButton, {}, QPoint((feld.Links + feld.Rechts) / 2, (feld.Oben + feld.Unten) / 2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frage.isEmpty(); }, 30000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.form->Spiel().Optionen().Ergebnisse.size() >= 1; }, 30000));
  // Let the machine go on a little: the next round comes, nothing more is stored.
  const int danach = ticks;
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks > danach + 10; }, 30000));

  EXPECT_TRUE(frage.startsWith("Der Klang zu dem Begriff")) << frage.toStdString();
  EXPECT_GE(ticksOffen, 20);
  EXPECT_EQ(f.form->Spiel().Optionen().Ergebnisse.size(), 1u);
  aosz zuege;
  f.form->Datenbank().GetSpielzuege(f.form->Spiel().SpieleNr(), zuege);
  ASSERT_EQ(zuege.size(), 1u);
  EXPECT_EQ(zuege[0].SollBegriff, soll);
  // "Nein": speaking stays on.
  EXPECT_EQ(f.form->Spiel().Aussprache(), TAussprache::Weiblich);
  for (QTimer* t : {&f.form->StateTimer, &f.form->ablaufTimer}) t->stop();
}

}  // namespace
}  // namespace wimmelo

// The rating board in the real window: the keys 1, 2, 3 and 0, the arrow keys with
// Enter, and the board's buttons for a screen reader.
#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

#include "FensterTest.h"
#include "mainwindow/PaintBox.h"
#include "store/Aussprache.h"

namespace wimmelo {
namespace {

using test::FensterUmgebung;

// Plays on until the board shows: a left click on the target once it waits.
bool BisZurBewertung(FensterUmgebung& f) {
  TSpiel& s = f.form->Spiel();
  for (int i = 0; i < 400; ++i) {
    if (s.BewertungWartet()) return true;
    if (s.GetZustand() == Zustand::SpielVorbei) return false;
    f.u.clock.AdvanceMs(30);
    s.StateTimerTimer();
    s.TonEndeGemeldet();
    s.ablaufTimerTimer();
    if (s.GetZustand() == Zustand::WarteAufKlick) {
      const TKartenfeld* ziel = nullptr;
      for (size_t k = 0; k < s.Spielfeld().size(); ++k)
        if (s.Spielfeld()[k].KartenIndex == s.Zielkarte()) ziel = &s.Flaechen().Karten.at(k);
      if (!ziel) return false;
      QTest::mouseClick(f.form->PaintBox1, Qt::LeftButton, {},
                        QPoint((ziel->Links + ziel->Rechts) / 2, (ziel->Oben + ziel->Unten) / 2));
    }
  }
  return s.BewertungWartet();
}

TEST(FormMainBewertung, keysArrowsAndTheScreenReaderRate) {
  FensterUmgebung f;
  f.Starten();
  TformMain& m = *f.form;
  TSpielKonfiguration a;
  a.Spielername = "Lena";
  a.Kartenzahl = 6;
  a.Runden = 3;
  a.Quittieren = false;
  a.AusspracheBewerten = true;
  a.Laute = {m.Datenbank().FindLaut("s", 1, 1).Nr};
  m.Spiel().SetAussprache(TAussprache::Weiblich);
  m.SpielStarten(a);
  TSpiel& s = m.Spiel();

  // Round 1: the key 2.
  ASSERT_TRUE(BisZurBewertung(f));
  QAccessibleInterface* brett = QAccessible::queryAccessibleInterface(m.PaintBox1);
  ASSERT_NE(brett, nullptr);
  ASSERT_EQ(brett->childCount(), 4);
  QStringList namen;
  for (int i = 0; i < 4; ++i) {
    namen << brett->child(i)->text(QAccessible::Name);
    EXPECT_EQ(brett->child(i)->role(), QAccessible::Button);
  }
  EXPECT_EQ(namen, (QStringList{"Richtig gesprochen", "Ungenau gesprochen", "Falsch gesprochen", "Nicht bewerten"}));
  EXPECT_EQ(brett->text(QAccessible::Name), "Wie wurde das Wort gesprochen?");
  m.PaintBox1->SetPegel(-12.0);  // as the microphone would while the child speaks
  test::SpeichereArtefakt(m.grab().toImage(), "hauptfenster_bewertung");
  m.PaintBox1->SetPegel(-120.0);
  // Other keys and the ticks beneath change nothing.
  QTest::keyClick(m.PaintBox1, Qt::Key_5);
  for (int i = 0; i < 20; ++i) {
    f.u.clock.AdvanceMs(100);
    s.StateTimerTimer();
    s.TonEndeGemeldet();
    s.ablaufTimerTimer();
  }
  EXPECT_TRUE(s.BewertungWartet());
  EXPECT_EQ(s.GetZustand(), Zustand::NeueRunde);
  QTest::keyClick(m.PaintBox1, Qt::Key_2);
  EXPECT_FALSE(s.BewertungWartet());

  // Round 2: the screen reader presses "Falsch gesprochen".
  ASSERT_TRUE(BisZurBewertung(f));
  brett = QAccessible::queryAccessibleInterface(m.PaintBox1);
  QAccessibleInterface* falsch = brett->child(2);
  ASSERT_NE(falsch, nullptr);
  ASSERT_NE(falsch->actionInterface(), nullptr);
  falsch->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_FALSE(s.BewertungWartet());

  // Round 3: arrow keys to "Nicht bewerten" and Enter: no row.
  ASSERT_TRUE(BisZurBewertung(f));
  QTest::keyClick(m.PaintBox1, Qt::Key_Right);  // shows the frame on the first button
  for (int i = 0; i < 3; ++i) QTest::keyClick(m.PaintBox1, Qt::Key_Right);
  EXPECT_EQ(m.PaintBox1->Fokus(), TPaintBox::kBewertung + 0);
  QTest::keyClick(m.PaintBox1, Qt::Key_Return);
  EXPECT_FALSE(s.BewertungWartet());
  for (int i = 0; i < 10 && s.GetZustand() != Zustand::SpielVorbei; ++i) s.StateTimerTimer();
  EXPECT_EQ(s.GetZustand(), Zustand::SpielVorbei);

  std::vector<int32_t> gespeichert;
  for (const auto& [nr, e] : LeseBewertungen(m.Datenbank(), s.Konfiguration().SpielerNr)) gespeichert.push_back(e.Bewertung);
  EXPECT_EQ(gespeichert, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(s.Optionen().Bewertungen, (std::vector<int32_t>{2, 3, 0}));
}

}  // namespace
}  // namespace wimmelo

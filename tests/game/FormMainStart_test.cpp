// When start-up begins: once the window has been painted, without waiting for a
// timer interval, and also when the window system never shows the window.
#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "FensterTest.h"
#include "game/Progress.h"
#include "mainwindow/PaintBox.h"
#include "support/Malzaehler.h"

namespace wimmelo {
namespace {

using test::Maler;

// Notes, when start-up shows its progress, how often the game area had been painted
// and how many passes of the event loop the test had made.
class Beginn : public IProgress {
 public:
  Beginn(const Maler& bild, const int& durchlaeufe) : bild_(bild), durchlaeufe_(durchlaeufe) {}
  void Anzeigen(const std::string&, const std::string&) override {
    paints = bild_.paints;
    durchlauf = durchlaeufe_;
  }
  void Fortschritt(const std::string&, double) override {}
  void Schliessen() override {}
  int paints = -1;
  int durchlauf = -1;

 private:
  const Maler& bild_;
  const int& durchlaeufe_;
};

TEST(FormMainStart, startUpBeginsRightAfterTheFirstPaint) {
  test::FensterUmgebung f(true, true);
  Maler bild(f.form->PaintBox1);
  int durchlaeufe = 0;
  Beginn beginn(bild, durchlaeufe);
  f.form->Spiel().SetProgress(&beginn);
  f.form->show();
  // Passes of the loop that never wait: a timer that sits out an interval first is
  // not due in any of them.
  int ersterPaint = -1;
  while (beginn.paints < 0 && durchlaeufe < 200) {
    QCoreApplication::processEvents();
    ++durchlaeufe;
    if (ersterPaint < 0 && bild.paints > 0) ersterPaint = durchlaeufe;
  }
  ASSERT_GE(beginn.paints, 0) << "start-up had not begun after " << durchlaeufe << " passes";
  EXPECT_GE(beginn.paints, 1);  // the window was on the screen before the work began
  ASSERT_GT(ersterPaint, 0);
  EXPECT_LE(beginn.durchlauf - ersterPaint, 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.form->Spiel().Status() == "Herzlich Willkommen zu Wimmelo!"; }, 30000));
  EXPECT_FALSE(f.form->Spiel().Pool().Eintraege().empty());
  f.form->Spiel().SetProgress(nullptr);
}

TEST(FormMainStart, aWindowNeverPaintedStillReadsItsPacks) {
  test::FensterUmgebung f(true, true);
  Maler bild(f.form->PaintBox1);
  int durchlaeufe = 0;
  Beginn beginn(bild, durchlaeufe);
  f.form->Spiel().SetProgress(&beginn);
  // As a window the window system keeps hidden (minimised, another desktop): no paint comes.
  f.form->setUpdatesEnabled(false);
  f.form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.form->Spiel().Status() == "Herzlich Willkommen zu Wimmelo!"; }, 30000));
  EXPECT_EQ(beginn.paints, 0);
  EXPECT_FALSE(f.form->Spiel().Pool().Eintraege().empty());
  f.form->Spiel().SetProgress(nullptr);
  f.form->setUpdatesEnabled(true);
}

}  // namespace
}  // namespace wimmelo

#include "controls/FormProgress.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "ControlsApp.h"
#include "common/Clock.h"
#include "controls/VerlaufsPanel.h"
#include "support/Malzaehler.h"

using wimmelo::TformProgress;

namespace {

using wimmelo::test::Maler;

// The clock of a test, bound while it lives.
struct Uhr {
  Uhr() { wimmelo::BindClock(&clock); }
  ~Uhr() { wimmelo::BindClock(nullptr); }
  wimmelo::ManualClock clock;
};

}  // namespace

TEST(FormProgress, LayoutOfThePanel) {
  wimmelo::test::WidgetApp();
  TformProgress f;
  EXPECT_EQ(f.size(), QSize(650, 161));
  EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(f.VerlaufsPanel1->geometry(), QRect(0, 0, 650, 161));
  EXPECT_EQ(f.VerlaufsPanel1->ColorFrom(), QColor(255, 128, 64));
  EXPECT_EQ(f.VerlaufsPanel1->ColorTo(), QColor(128, 0, 0));
  EXPECT_EQ(f.Label1->geometry(), QRect(24, 16, 617, 19));
  EXPECT_EQ(f.Label1->font().pixelSize(), 16);
  EXPECT_TRUE(f.Label1->font().bold());
  EXPECT_EQ(f.Label2->geometry(), QRect(24, 41, 617, 16));
  EXPECT_EQ(f.Label2->font().pixelSize(), 13);
  EXPECT_EQ(f.ProgressBar1->geometry(), QRect(8, 136, 633, 16));
  EXPECT_EQ(f.ProgressBar1->maximum(), 100);
}

TEST(FormProgress, AWindowNamedAfterItsTitle) {
  wimmelo::test::WidgetApp();
  TformProgress f;
  f.Anzeigen("Kartensätze laden...", "");
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&f);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Window);
  EXPECT_EQ(a->text(QAccessible::Name), "Kartensätze laden...");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(f.ProgressBar1)->role(), QAccessible::ProgressBar);
}

TEST(FormProgress, FileNamesAreShownAsTheyAre) {
  wimmelo::test::WidgetApp();
  TformProgress f;
  f.Anzeigen("<b>Kartens\u00e4tze</b> laden...", "");
  f.Fortschritt("Datei: <i>tiere</i> & <Anna>.set", 0.5);
  EXPECT_EQ(f.Label2->text(), "Datei: <i>tiere</i> & <Anna>.set");
  // text() returns the raw string even where a label renders the tags, so plain display has to be
  // checked separately.
  EXPECT_TRUE(wimmelo::test::ZeigtKlartext(f.Label1));
  EXPECT_TRUE(wimmelo::test::ZeigtKlartext(f.Label2));
  f.close();
}

TEST(FormProgress, BarFollowsTheFractionAndStartsAgainAtZero) {
  wimmelo::test::WidgetApp();
  TformProgress f;
  f.Anzeigen("Kartensätze laden...", "");
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.Label1->text(), "Kartensätze laden...");
  EXPECT_EQ(f.ProgressBar1->value(), 0);
  struct Fall {
    double anteil;
    int balken;
  };
  // The percentage is cut off, not rounded: 0.999 gives 99 and a third gives 33. Fractions outside
  // 0 to 1 are clamped, -0.2 to 0 and 1.7 to 100.
  for (const Fall fall : {Fall{0.5, 50}, Fall{0.999, 99}, Fall{1.0, 100}, Fall{1.0 / 3, 33}, Fall{-0.2, 0},
                          Fall{1.7, 100}}) {
    f.Fortschritt("Datei: tiere.set", fall.anteil);
    EXPECT_EQ(f.ProgressBar1->value(), fall.balken) << fall.anteil;
  }
  EXPECT_EQ(f.Label2->text(), "Datei: tiere.set");
  // A long path keeps its start and the file name within the line.
  const QString lang = "Datei: /home/therapie/" + QString("unterordner/").repeated(20) + "tiere.set";
  f.Fortschritt(lang.toStdString(), 0.5);
  EXPECT_LE(f.Label2->fontMetrics().horizontalAdvance(f.Label2->text()), f.Label2->width());
  EXPECT_TRUE(f.Label2->text().startsWith("Datei: /home"));
  EXPECT_TRUE(f.Label2->text().endsWith("tiere.set"));
  // The label itself holds the shortened text, so the tooltip has to carry the whole path.
  EXPECT_EQ(f.Label2->toolTip(), lang);
  f.Schliessen();
  EXPECT_FALSE(f.isVisible());
  // The bar stood at 50 and the detail line held the long path; a second showing must not start
  // with either.
  f.Anzeigen("Kartensätze laden...", "");
  EXPECT_EQ(f.ProgressBar1->value(), 0);
  EXPECT_EQ(f.Label2->text(), "");
}

// Start-up runs inside a timer step and never returns to the event loop while the
// packs are read: every call must paint by itself, and no timer may fire beneath it.
TEST(FormProgress, PaintsAtOnceWithoutRunningTimers) {
  wimmelo::test::WidgetApp();
  Uhr uhr;
  TformProgress f;
  Maler balken(f.ProgressBar1), zeile(f.Label2);
  int ticks = 0;
  QTimer timer;
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start();

  f.Anzeigen("Kartensätze laden...", "");
  EXPECT_GE(balken.paints, 1);
  const int vorher = balken.paints, zeileVorher = zeile.paints;
  uhr.clock.AdvanceMs(TformProgress::kMalabstandMs);
  f.Fortschritt("Datei: system.set", 0.25);
  EXPECT_GT(balken.paints, vorher);
  EXPECT_GT(zeile.paints, zeileVorher);
  uhr.clock.AdvanceMs(TformProgress::kMalabstandMs);
  f.Fortschritt("Datei: tiere.set", 0.5);
  EXPECT_EQ(ticks, 0);

  // The timer was only held back.
  for (int i = 0; i < 100 && ticks == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_GT(ticks, 0);
}

// Many small packs: a repaint per pack would cost more than the packs. The window
// keeps every state but paints at most every 50 ms, and always the full bar.
TEST(FormProgress, RepaintsAtMostEveryFiftyMillisecondsAndAlwaysTheLastState) {
  wimmelo::test::WidgetApp();
  Uhr uhr;
  TformProgress f;
  Maler balken(f.ProgressBar1), zeile(f.Label2);
  f.Anzeigen("Kartensätze laden...", "");
  ASSERT_GE(balken.paints, 1);
  struct Schritt {
    double nachMs;  // since the step before
    double anteil;
    bool gemalt;
  };
  const Schritt schritte[] = {
      {10, 0.1, false},  // 10 ms after the first paint
      {20, 0.2, false},  // 30 ms
      {19.9, 0.3, false},  // 49.9 ms
      {0.1, 0.4, true},    // 50 ms
      {49, 0.5, false},
      {200, 0.6, true},  // a slow pack: the next state is painted at once
      {1, 0.7, false},
      {1, 1.0, true},    // the last state, however soon
      {1, 1.0, true},
  };
  int n = 0;
  for (const Schritt& s : schritte) {
    ++n;
    const int vorher = balken.paints, zeileVorher = zeile.paints;
    uhr.clock.AdvanceMs(s.nachMs);
    const std::string datei = "Datei: pack" + std::to_string(n) + ".set";
    f.Fortschritt(datei, s.anteil);
    // The state is always the latest, painted or not.
    EXPECT_EQ(f.ProgressBar1->value(), static_cast<int>(s.anteil * 100)) << n;
    EXPECT_EQ(f.Label2->text().toStdString(), datei) << n;
    EXPECT_EQ(balken.paints > vorher, s.gemalt) << "step " << n;
    EXPECT_EQ(zeile.paints > zeileVorher, s.gemalt) << "step " << n;
  }
  // A skipped state is painted as soon as the event loop runs again.
  f.Fortschritt("Datei: zuletzt.set", 0.9);
  const int vorher = zeile.paints;
  for (int i = 0; i < 50 && zeile.paints == vorher; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_GT(zeile.paints, vorher);
  f.Schliessen();
}

TEST(FormProgress, Screenshot) {
  wimmelo::test::WidgetApp();
  TformProgress f;
  f.Anzeigen("Kartensätze laden...", "");
  f.Fortschritt("Datei: tiere.set", 0.4);
  wimmelo::test::SaveArtefact(f.grab().toImage(), "progress.png");
}

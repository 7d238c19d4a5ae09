/*
 * Checks a panel that covers itself with a repeated texture and can draw a border and a caption on
 * top. Most tests set a size and a small texture of known colours, call Render and compare single
 * pixels of the image, so the panel need not be on screen. Just the click test shows it. WidgetApp
 * runs first in each test because Qt allows no widget before the application object exists.
 */
#include "controls/Texturpanel.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <set>

#include "ControlsApp.h"

using wimmelo::TTexturpanel;

namespace {

const QColor kMarke(255, 0, 0);
const QColor kFlaeche(0, 160, 0);

// A texture whose first column and first row are red: in the panel, a red column or
// row is where a tile begins.
QImage MarkierteTextur(int w, int h) {
  // RGB32 carries no transparency, so the colours come back exactly and can be compared with ==.
  QImage t(w, h, QImage::Format_RGB32);
  t.fill(kFlaeche);
  for (int x = 0; x < w; ++x) t.setPixelColor(x, 0, kMarke);
  for (int y = 0; y < h; ++y) t.setPixelColor(0, y, kMarke);
  return t;
}

}  // namespace

// Tiles 10 pixels wide are set 9 apart, each one's red first column covering the last column of
// the tile before it. In a width of 100 they begin at 0, 9, 18 and so on up to 99, where a single
// column of the last tile shows.
TEST(Texturpanel, TilesOverlapByOnePixel) {
  wimmelo::test::WidgetApp();
  TTexturpanel panel;
  panel.resize(100, 57);
  panel.SetTexturbild(MarkierteTextur(10, 10));
  const QImage bild = panel.Render();
  ASSERT_EQ(bild.size(), QSize(100, 57));

  std::set<int> spalten, zeilen;
  // Row 5 is not a multiple of 9, so it crosses no tile's red first row, which would make every
  // column look like a beginning. Column 5 serves the same way below.
  for (int x = 0; x < 100; ++x)
    if (bild.pixelColor(x, 5) == kMarke) spalten.insert(x);
  for (int y = 0; y < 57; ++y)
    if (bild.pixelColor(5, y) == kMarke) zeilen.insert(y);
  std::set<int> erwartetX, erwartetY;
  for (int x = 0; x <= 99; x += 9) erwartetX.insert(x);
  for (int y = 0; y <= 54; y += 9) erwartetY.insert(y);
  EXPECT_EQ(spalten, erwartetX);
  EXPECT_EQ(zeilen, erwartetY);
  // The last row of tiles reaches the bottom edge.
  EXPECT_EQ(bild.pixelColor(5, 56), kFlaeche);
}

// With the overlap of one pixel, a texture one pixel wide or high would advance by 1 - 1 = 0 and
// never get across the panel, so these sizes need a step of their own.
TEST(Texturpanel, OnePixelTexturesStillCoverThePanel) {
  wimmelo::test::WidgetApp();
  const QColor blau(0, 0, 255);
  for (const QSize groesse : {QSize(1, 1), QSize(1, 10), QSize(10, 1)}) {
    SCOPED_TRACE(groesse.width() * 100 + groesse.height());
    TTexturpanel panel;
    panel.resize(40, 20);
    QImage t(groesse, QImage::Format_RGB32);
    t.fill(blau);
    panel.SetTexturbild(t);
    const QImage bild = panel.Render();
    // Wrong pixels are counted, so a failure gives one number instead of up to 800 messages.
    int fremd = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) fremd += bild.pixelColor(x, y) != blau;
    EXPECT_EQ(fremd, 0);
  }
}

// A value out of range gives 1 and not the nearest limit: 31 reads back as 1, not 30.
TEST(Texturpanel, RanddickeIsOneToThirty) {
  wimmelo::test::WidgetApp();
  struct Fall {
    int gesetzt, gelesen;
  };
  for (const Fall f : {Fall{0, 1}, Fall{-5, 1}, Fall{31, 1}, Fall{30, 30}, Fall{1, 1}, Fall{7, 7}}) {
    // A new panel for each case keeps a value from the case before out of the reading.
    TTexturpanel panel;
    panel.SetRanddicke(f.gesetzt);
    EXPECT_EQ(panel.Randdicke(), f.gelesen) << f.gesetzt;
  }
}

TEST(Texturpanel, BorderLiesInsideTheEdges) {
  wimmelo::test::WidgetApp();
  TTexturpanel panel;
  panel.resize(100, 57);
  QImage t(4, 4, QImage::Format_RGB32);
  t.fill(kFlaeche);
  panel.SetTexturbild(t);
  panel.SetRandFarbe(QColor(0, 0, 255));

  // Setting the border colour alone draws nothing; the border appears only after SetRand(true).
  QImage ohne = panel.Render();
  EXPECT_EQ(ohne.pixelColor(0, 0), kFlaeche);

  panel.SetRand(true);
  QImage eins = panel.Render();
  for (const QPoint p : {QPoint(0, 28), QPoint(99, 28), QPoint(50, 0), QPoint(50, 56)})
    EXPECT_EQ(eins.pixelColor(p), QColor(0, 0, 255)) << p.x() << "," << p.y();
  EXPECT_EQ(eins.pixelColor(1, 28), kFlaeche);
  EXPECT_EQ(eins.pixelColor(98, 28), kFlaeche);

  // A 30-pixel pen centred on the outline: 15 pixels of it inside each edge.
  panel.SetRanddicke(30);
  // In a width of 100 this makes columns 0 to 14 and 85 to 99 blue. The probes stand on both sides
  // of each boundary.
  QImage dick = panel.Render();
  EXPECT_EQ(dick.pixelColor(14, 28), QColor(0, 0, 255));
  EXPECT_EQ(dick.pixelColor(15, 28), kFlaeche);
  EXPECT_EQ(dick.pixelColor(85, 28), QColor(0, 0, 255));
  EXPECT_EQ(dick.pixelColor(84, 28), kFlaeche);
  EXPECT_EQ(dick.pixelColor(50, 14), QColor(0, 0, 255));
  EXPECT_EQ(dick.pixelColor(50, 15), kFlaeche);
}

TEST(Texturpanel, CaptionIsCentredAndClickIsReported) {
  wimmelo::test::WidgetApp();
  TTexturpanel panel;
  panel.resize(200, 57);
  QImage t(4, 4, QImage::Format_RGB32);
  t.fill(Qt::white);
  panel.SetTexturbild(t);
  QPalette pal = panel.palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  panel.setPalette(pal);
  panel.SetCaption("Wimmelo");
  const QImage bild = panel.Render();
  // The bounds start reversed, so the first dark pixel sets all four, and rechts stays at -1 if
  // there is none.
  int links = 200, rechts = -1, oben = 57, unten = -1;
  for (int y = 0; y < 57; ++y)
    for (int x = 0; x < 200; ++x)
      if (qGray(bild.pixel(x, y)) < 128) {
        links = std::min(links, x), rechts = std::max(rechts, x);
        oben = std::min(oben, y), unten = std::max(unten, y);
      }
  ASSERT_GE(rechts, 0) << "no caption drawn";
  // The tolerances allow for the letters' shapes: the inked pixels need not lie evenly within the
  // text's line box.
  EXPECT_NEAR((links + rechts) / 2.0, 100, 3);
  EXPECT_NEAR((oben + unten) / 2.0, 28, 4);

  // The spy records only signals sent after it is made, so it has to come before the click.
  QSignalSpy klick(&panel, &TTexturpanel::clicked);
  panel.show();
  QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(klick.count(), 1);

  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&panel);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Pane);
  EXPECT_EQ(a->text(QAccessible::Name), "Wimmelo");
}

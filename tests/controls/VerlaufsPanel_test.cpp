/*
 * Checks a panel that draws a colour gradient as 32 flat bands, comparing the colour BandFarbe
 * computes for a band with the pixels Render puts on both sides of a band's edge.
 */
#include "controls/VerlaufsPanel.h"

#include <gtest/gtest.h>

#include "ControlsApp.h"

using wimmelo::TVerlaufsPanel;
using wimmelo::TVerlaufsStyle;

TEST(VerlaufsPanel, FirstAndLastBand) {
  wimmelo::test::WidgetApp();
  TVerlaufsPanel p;
  p.resize(650, 161);
  p.SetColorTo(QColor(255, 0, 0));
  EXPECT_EQ(p.BandFarbe(0), QColor(0, 0, 0));
  EXPECT_EQ(p.BandFarbe(31), QColor(247, 0, 0));  // Nearest(255 × 31/32 = 247.03)

  // H / 32 = 5.03: band 1 begins at row 5; the last band reaches the bottom.
  const QImage bild = p.Render();
  EXPECT_EQ(bild.pixelColor(300, 0), QColor(0, 0, 0));
  EXPECT_EQ(bild.pixelColor(300, 4), QColor(0, 0, 0));
  EXPECT_EQ(bild.pixelColor(300, 5), p.BandFarbe(1));
  EXPECT_EQ(bild.pixelColor(300, 160), QColor(247, 0, 0));
  EXPECT_EQ(bild.pixelColor(649, 160), QColor(247, 0, 0));
}

TEST(VerlaufsPanel, VerticalBandsRunLeftToRight) {
  wimmelo::test::WidgetApp();
  TVerlaufsPanel p;
  p.resize(650, 161);
  p.SetVerlaufsStyle(TVerlaufsStyle::vpsVertical);
  p.SetColorFrom(QColor(255, 128, 64));
  p.SetColorTo(QColor(128, 0, 0));
  const QImage bild = p.Render();
  // W / 32 = 20.3: band 1 begins at column 20.
  EXPECT_EQ(bild.pixelColor(19, 80), QColor(255, 128, 64));
  EXPECT_EQ(bild.pixelColor(20, 80), p.BandFarbe(1));
  EXPECT_EQ(bild.pixelColor(649, 0), p.BandFarbe(31));
  // The last band stops one step short of the target colour: 255 - 127 × 31/32 = 131.97 gives 132,
  // 128 - 124 = 4 and 64 - 62 = 2.
  EXPECT_EQ(p.BandFarbe(31), QColor(132, 4, 2));
}

TEST(VerlaufsPanel, HalvesGoToTheEvenNeighbour) {
  wimmelo::test::WidgetApp();
  TVerlaufsPanel p;
  // Rounding halves up would give 1, 2, 3 here instead of 0, 2, 2.
  p.SetColorTo(QColor(1, 3, 5));
  // Band 16 is half way: 0.5, 1.5 and 2.5.
  EXPECT_EQ(p.BandFarbe(16), QColor(0, 2, 2));
}

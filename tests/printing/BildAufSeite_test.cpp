// One picture over one page: the bitmap's shape, the margin, upright in its own colours.
#include <gtest/gtest.h>

#include <QPainter>

#include "DruckTest.h"
#include "printing/BildAufSeite.h"
#include "svd/SVGObject.h"

namespace wimmelo {
namespace {

TEST(BildAufSeite, bitmapHas2500PixelsAlongTheLongerSide) {
  struct Fall {
    int w100, h100;
    QSize erwartet;
  };
  const Fall faelle[] = {
      {29700, 21000, QSize(2500, 1767)},   // A4 landscape: 1767.67 truncated
      {21000, 29700, QSize(1767, 2500)},   // A4 portrait
      {100000, 200000, QSize(1250, 2500)}, // no printer
      {5000, 5000, QSize(2500, 2500)},
      {0, 5000, QSize()},
      {5000, -1, QSize()},
  };
  for (const Fall& f : faelle) EXPECT_EQ(SeitenbildGroesse(f.w100, f.h100), f.erwartet) << f.w100 << "x" << f.h100;
}

// The page canvas of a 297 × 210 mm page shown at two pixels per millimetre.
QImage Seite(TSVGObject* bild) {
  QImage seite(594, 420, QImage::Format_RGB32);
  seite.fill(Qt::red);
  QPainter p(&seite);
  p.scale(594.0 / 29700.0, -420.0 / 21000.0);
  BildAufSeite(bild, p, 29700, 21000);
  return seite;
}

// A picture that is not the same upside down: a wide dark bar above a small square.
TSVGObject Asymmetrisch() {
  std::string s;
  auto I = [&](int32_t v) { test::Int32(s, v); };
  auto F = [&](double v) { test::Float64(s, v); };
  I(1);
  I(2);  // styles
  for (uint32_t farbe : {0x00402010u, 0x0000A0F0u}) {
    I(2);
    s.push_back(1);
    I(static_cast<int32_t>(farbe));
    s.push_back(2);
    I(static_cast<int32_t>(farbe));
  }
  I(2);  // paths
  const double rechtecke[2][4] = {{0, 0, 300, 60}, {120, 140, 60, 60}};
  for (int i = 0; i < 2; ++i) {
    s.push_back(1);
    I(1);
    I(i);
    I(0);
    I(3);
    s.push_back(1);
    I(2);
    F(rechtecke[i][0]);
    F(rechtecke[i][1]);
    s.push_back(5);
    I(6);
    for (double v : {rechtecke[i][2], 0.0, 0.0, rechtecke[i][3], -rechtecke[i][2], 0.0}) F(v);
    s.push_back(4);
    I(0);
  }
  TSVGObject o;
  o.LoadFromStream(s);
  return o;
}

TEST(BildAufSeite, pictureFillsThePageUprightWithItsMargin) {
  test::App();
  TSVGObject bild = Asymmetrisch();
  const QImage seite = Seite(&bild);
  const QImage erwartet = test::ErwartetesSeitenbild(bild, 29700, 21000, seite.size());
  EXPECT_LT(test::MittlereAbweichung(seite, erwartet), 3.0);
  EXPECT_GT(test::MittlereAbweichung(seite, erwartet.mirrored(false, true)), 20.0);
  // The whole page is covered (no red left), the margin of 30/2500 is white.
  for (QPoint p : {QPoint(0, 0), QPoint(593, 419), QPoint(3, 200), QPoint(297, 3)})
    EXPECT_EQ(QColor(seite.pixel(p)), QColor(Qt::white)) << p.x() << "," << p.y();
  // The bar on top, in its own colour (0x00402010 is red 0x10, green 0x20, blue 0x40).
  const QColor oben(seite.pixel(297, 30));
  EXPECT_NEAR(oben.red(), 0x10, 4);
  EXPECT_NEAR(oben.green(), 0x20, 4);
  EXPECT_NEAR(oben.blue(), 0x40, 4);
}

TEST(BildAufSeite, withoutPictureAWhitePage) {
  test::App();
  const QImage seite = Seite(nullptr);
  QImage weiss(seite.size(), QImage::Format_RGB32);
  weiss.fill(Qt::white);
  EXPECT_EQ(seite, weiss);
}

}  // namespace
}  // namespace wimmelo

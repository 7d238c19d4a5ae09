#include "svd/GradientFill.h"

#include <gtest/gtest.h>

namespace wimmelo {
namespace {

const QColor kTop(100, 160, 180), kMid(140, 160, 220), kBottom(100, 180, 240);

TEST(GradientFill, bandsRunFromTopThroughMiddleToBottom) {
  QImage img(40, 256, QImage::Format_RGB32);
  img.fill(Qt::white);
  GradientFill(img, 10, 0, 30, 256, kTop, kMid, kBottom, 128);
  EXPECT_EQ(img.pixel(10, 0), kTop.rgb());
  EXPECT_EQ(img.pixel(29, 0), kTop.rgb());
  // Upper half: 128 rows, one per band; band i has trunc(a + (b - a) / 127 × i).
  for (int i : {1, 64, 127}) {
    const QColor c(img.pixel(15, i));
    EXPECT_EQ(c.red(), static_cast<int>(100 + 40.0 / 127 * i)) << i;
    EXPECT_EQ(c.blue(), static_cast<int>(180 + 40.0 / 127 * i)) << i;
  }
  EXPECT_EQ(img.pixel(15, 127), kMid.rgb());
  EXPECT_EQ(img.pixel(15, 255), kBottom.rgb());
  // Outside the rectangle nothing changes.
  EXPECT_EQ(img.pixel(9, 100), QColor(Qt::white).rgb());
  EXPECT_EQ(img.pixel(30, 100), QColor(Qt::white).rgb());
}

TEST(GradientFill, clipsAndToleratesDegenerateInput) {
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(Qt::black);
  GradientFill(img, -20, -20, 100, 100, kTop, kMid, kBottom, 128);  // larger than the image
  EXPECT_NE(img.pixel(4, 4), QColor(Qt::black).rgb());
  QImage copy = img;
  GradientFill(img, 5, 5, 5, 9, kTop, kMid, kBottom, 128);  // empty
  GradientFill(img, 0, 0, 8, 8, kTop, kMid, kBottom, 0);    // no bands
  EXPECT_EQ(img, copy);
  QImage none;
  GradientFill(none, 0, 0, 8, 8, kTop, kMid, kBottom, 128);
  GradientFill(img, 0, 0, 8, 8, kTop, kMid, kBottom, 1);  // a single band is the first colour
  EXPECT_EQ(img.pixel(0, 0), kTop.rgb());
}

}  // namespace
}  // namespace wimmelo

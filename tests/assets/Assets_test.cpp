#include <gtest/gtest.h>

#include <QGuiApplication>

#include "Assets.h"

using wimmelo::AssetImage;

// The artwork is compiled into a static library: a resource that is not linked in
// would only show as blank windows.
TEST(Assets, RenderedArtworkIsLinkedInAtItsOwnSize) {
  int argc = 0;
  QGuiApplication app(argc, nullptr);
  const QImage img = AssetImage("testmuster");
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(4, 2));
  EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(img.pixel(3, 1)), QColor(0, 0, 255));
  EXPECT_TRUE(AssetImage("gibt_es_nicht").isNull());
}

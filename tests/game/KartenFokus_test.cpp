// Where the keyboard's focus frame goes on the board.
#include <gtest/gtest.h>

#include "mainwindow/KartenFokus.h"

namespace wimmelo {
namespace {

// A 3 × 2 board of 100-pixel cards 10 apart, card 4 out of play, and the repeat
// button (id 1000) below in the middle.
std::vector<TFokusZiel> Brett() {
  std::vector<TFokusZiel> z;
  for (int i = 0; i < 6; ++i) {
    if (i == 4) continue;
    const int l = (i % 3) * 110, t = (i / 3) * 110;
    z.push_back({i, l, t, l + 100, t + 100});
  }
  z.push_back({1000, 100, 230, 220, 280});
  return z;
}

TEST(KartenFokus, arrowsMoveToTheNearestTargetThatWay) {
  struct Fall {
    int32_t von;
    TRichtung r;
    int32_t nach;
  } faelle[] = {
      {0, TRichtung::Rechts, 1},    {1, TRichtung::Rechts, 2},  {2, TRichtung::Rechts, 2},  // edge: stays
      {2, TRichtung::Links, 1},     {0, TRichtung::Unten, 3},   {1, TRichtung::Unten, 1000}, // gap: straight below
      {3, TRichtung::Rechts, 5},    {5, TRichtung::Unten, 1000}, {1000, TRichtung::Oben, 1},
      {0, TRichtung::Oben, 0},      {-1, TRichtung::Unten, 0},  {7, TRichtung::Links, 0},  // unknown: first
  };
  const auto brett = Brett();
  for (const Fall& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.von << " -> " << f.nach);
    EXPECT_EQ(NaechstesZiel(brett, f.von, f.r), f.nach);
  }
  EXPECT_EQ(NaechstesZiel({}, 0, TRichtung::Rechts), -1);
}

}  // namespace
}  // namespace wimmelo

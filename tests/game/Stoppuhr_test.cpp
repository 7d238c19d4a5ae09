// The reaction time of a round, step by step: what is left out, and what a second
// start or a second hold does.
#include "game/Stoppuhr.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/Clock.h"

namespace wimmelo {
namespace {

struct Fall {
  const char* name;
  // O open, S start, H hold, W go on, +n n ms pass, Nn n ms not counted, T take
  // (checked against the next value of `genommen`).
  const char* schritte;
  std::vector<int64_t> genommen;
};

const Fall kFaelle[] = {
    {"from the start to the click", "O S +1530 T", {1530}},
    {"a start without opening does not move it", "O S +500 S +500 T", {1000}},
    {"a round that was never opened keeps the last start", "O S +100 T +100 O S +300 T", {100, 300}},
    {"held while waiting", "O S +200 H +60000 W +100 T", {300}},
    {"held before the wait began: nothing of it counts", "O H +60000 +30 S W +120 T", {120}},
    {"held twice before the question came again", "O S +100 H +60000 +30 H +60000 +30 W +50 T", {150}},
    {"going on without a hold changes nothing", "O S +100 W +100 T", {200}},
    {"not counted is used up by one take", "O S +1000 N400 +100 T +100 T", {700, 1200}},
    {"never below nothing", "O S +100 N500 T", {0}},
};

TEST(Stoppuhr, leavesOutWhatIsNotTheChilds) {
  for (const Fall& f : kFaelle) {
    SCOPED_TRACE(f.name);
    ManualClock uhr;
    TStoppuhr s;
    std::istringstream in(f.schritte);
    std::string schritt;
    size_t n = 0;
    while (in >> schritt) {
      switch (schritt[0]) {
        case 'O': s.Oeffnen(); break;
        case 'S': s.Starten(uhr.Now()); break;
        case 'H': s.Anhalten(uhr.Now()); break;
        case 'W': s.Weiter(uhr.Now()); break;
        case '+': uhr.AdvanceMs(std::stod(schritt.substr(1))); break;
        case 'N': s.NichtZaehlen(std::stoll(schritt.substr(1))); break;
        case 'T':
          ASSERT_LT(n, f.genommen.size());
          // Day numbers hold no whole milliseconds: a difference may truncate to one less.
          EXPECT_NEAR(s.Nehmen(uhr.Now()), f.genommen[n], 1) << "take " << n;
          ++n;
          break;
        default: FAIL() << schritt;
      }
    }
    EXPECT_EQ(n, f.genommen.size());
  }
}

TEST(Stoppuhr, startsOnceAfterEachOpeningAtTheMomentOfTheStart) {
  ManualClock uhr;
  TStoppuhr s;
  EXPECT_FALSE(s.Starten(uhr.Now())) << "not opened";
  s.Oeffnen();
  EXPECT_TRUE(s.Offen());
  uhr.AdvanceMs(250);
  EXPECT_TRUE(s.Starten(uhr.Now()));
  EXPECT_DOUBLE_EQ(s.Start(), uhr.Now());
  EXPECT_FALSE(s.Offen());
  uhr.AdvanceMs(250);
  EXPECT_FALSE(s.Starten(uhr.Now()));
  EXPECT_DOUBLE_EQ(s.Start(), uhr.Now() - 250 / 86400000.0);
}

}  // namespace
}  // namespace wimmelo

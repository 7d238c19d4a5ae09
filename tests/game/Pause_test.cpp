// Holding a game in each state of its round: nothing advances while it is held, the
// stored time leaves the held time out, and the round's question comes again.
#include <gtest/gtest.h>

#include <sstream>

#include "Fixtures.h"
#include "support/SpielZugang.h"

namespace wimmelo {
namespace {

using test::SpielUmgebung;

// Replays scripted rounds against a virtual clock and a player that records what it is asked to
// play, holding and resuming the game on the way. A table row carries the events, the state
// expected after each and the final totals, and one parameterized test interprets it. Three
// further tests cover what the table does not: holding before a game has begun, the picture drawn
// during a hold, and abandoning a held game. Timers and sound ends are called by hand, so nothing
// moves between two steps.
struct PauseCase {
  const char* name;
  bool quittieren;
  // As in the state-machine table (t, m, a ticks; L, W clicks on the target and on
  // another card), plus H hold, G go on, Z a minute passing, each followed by the
  // state expected. Every step but Z lets 30 ms pass. While held, every tick and
  // click must leave the state as it is.
  const char* script;
  // Runs from the m10 that opens the wait to the evaluation. Without a hold that is L, t, m and t,
  // so 4 x 30 = 120. A hold at H10 adds the 30 ms before it, giving 150, while the minute and the
  // repeated question count for nothing.
  int64_t ms;          // the stored time of the round's move
  // One for the first t26 and one more for each hold that resumes at 32 after the question was
  // begun. The row held twice therefore expects 3.
  int fragen;          // how often the question was asked
};

const PauseCase kPauseCases[] = {
    {"held while waiting for the click", true,
     "t30 t31 m32 t26 m27 m10 H10 Z10 t10 m10 a10 L10 W10 G32 t26 m27 m10 L17 t18 m19 t28", 150, 2},
    {"held during the question", true, "t30 t31 m32 t26 H26 Z26 m26 t26 a26 G32 t26 m27 m10 L17 t18 m19 t28", 120, 2},
    {"held while the task sound plays", true, "t30 t31 H31 Z31 m31 t31 G32 t26 m27 m10 L17 t18 m19 t28", 120, 1},
    {"held right after the task sound started", true, "t30 H30 Z30 t30 m30 G32 t26 m27 m10 L17 t18 m19 t28", 120, 1},
    {"held while the clicked word plays", true, "t30 t31 m32 t26 m27 m10 L17 t18 H18 Z18 m18 t18 G19 t28", 120, 1},
    {"held before the click is evaluated", true, "t30 t31 m32 t26 m27 m10 L17 t18 m19 H19 Z19 t19 G19 t28", 150, 1},
    {"held during the feedback", true, "t30 t31 m32 t26 m27 m10 L17 t18 m19 t28 H28 Z28 m28 G29 t30", 120, 1},
    {"held in the pause after the evaluation", false,
     "t30 t31 m32 t26 m27 m10 W17 t18 m19 t34 a34 H34 Z34 a34 a34 G34 a34 a34 a34 a34 a29", 120, 1},
    {"held twice in one wait", true,
     "t30 t31 m32 t26 m27 m10 H10 Z10 G32 t26 H26 Z26 G32 t26 m27 m10 L17 t18 m19 t28", 150, 3},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PauseCase. Failure messages then show the name instead of raw bytes.
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class GamePause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(GamePause, nothingAdvancesAndTheHeldTimeIsLeftOut) {
  const PauseCase& c = GetParam();
  SpielUmgebung u([] { return std::make_unique<test::MerkenderPlayer>(); });
  // The cast is valid because the factory passed above creates exactly this type.
  auto& player = static_cast<test::MerkenderPlayer&>(*u.player);
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack("Tiere", true));
  test::SystemVorlage sys;
  sys.markieren = true;
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set", sys);
  u.Starten();
  TSpielKonfiguration a;
  a.Kartenzahl = 6;
  a.Runden = 10;
  a.Quittieren = c.quittieren;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  u.spiel->SetAussprache(TAussprache::Weiblich);
  std::vector<bool> gemeldet;
  TTestBeobachter beobachter(*u.spiel);
  beobachter.Gehalten = [&](bool an) { gemeldet.push_back(an); };

  TSpiel& s = *u.spiel;
  std::istringstream in(c.script);
  std::string step;
  size_t gespieltBeimHalten = 0;
  while (in >> step) {
    SCOPED_TRACE(step);
    // The clock moves before the event, so the event already sees the later time. In the first row
    // the hold lasts 60000 + 6 x 30 = 60180 ms up to G, and any of it leaking into the move would
    // show in the stored time.
    u.clock.AdvanceMs(step[0] == 'Z' ? 60000 : 30);
    switch (step[0]) {
      case 't': s.StateTimerTimer(); break;
      case 'm': s.TonEndeGemeldet(); break;
      case 'a': s.ablaufTimerTimer(); break;
      // The braces give x and y their own scope; without them the later case labels would jump
      // past their initialization, which does not compile.
      case 'L': case 'W': {
        const auto [x, y] = u.Mitte(step[0] == 'L' ? u.ZielIndex() : u.AndererIndex());
        s.PaintBox1MouseDown(TMausTaste::Links, x, y);
        break;
      }
      case 'H':
        ASSERT_TRUE(s.Anhalten());
        EXPECT_FALSE(s.Anhalten());  // already held
        EXPECT_EQ(s.Status(), "Pause \xE2\x80\x94 weiter mit Leertaste");
        // Taken once the hold is in place, so sounds from before it are not counted against it.
        gespieltBeimHalten = player.Gespielt.size();
        break;
      case 'G': s.Fortsetzen(); break;
      case 'Z': break;
      default: FAIL() << "bad step";
    }
    // The digits after the letter are the expected state. A mismatch ends the test here, since the
    // later steps build on this state.
    ASSERT_EQ(ZustandNummer(s.GetZustand()), std::stoi(step.substr(1)));
    // After a G step the game is no longer held, so a sound started by going on is allowed.
    if (s.Angehalten()) {
      EXPECT_EQ(player.Gespielt.size(), gespieltBeimHalten) << "a sound while held";
    }
  }
  EXPECT_FALSE(s.Angehalten());
  aosz zuege;
  u.db.GetSpielzuege(s.SpieleNr(), zuege);
  ASSERT_EQ(zuege.size(), 1u);
  EXPECT_EQ(zuege[0].BenoetigteZeit, c.ms);
  int fragen = 0;
  // Each comparison adds 0 or 1, so the sum is the number of times this recording was played.
  for (const std::string& g : player.Gespielt) fragen += g == "woverstecktsichdasbild_w";
  EXPECT_EQ(fragen, c.fragen);
  EXPECT_FALSE(gemeldet.empty());
  // The last report has to be the release; the number of reports is left open because one row
  // holds twice.
  EXPECT_FALSE(gemeldet.back());
}

INSTANTIATE_TEST_SUITE_P(Rounds, GamePause, ::testing::ValuesIn(kPauseCases),
                         [](const ::testing::TestParamInfo<PauseCase>& i) {
                           // Test names may hold only letters, digits and underscores, so "held
                           // twice in one wait" becomes held_twice_in_one_wait. Two rows must
                           // differ in more than punctuation, or their names collide.
                           std::string n;
                           for (const char* p = i.param.name; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

TEST(GamePauseOutsideAGame, isRefusedAndTheWelcomeStays) {
  SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  EXPECT_FALSE(u.spiel->Anhalten());
  EXPECT_FALSE(u.spiel->Angehalten());
  u.spiel->Fortsetzen();  // nothing to go on with
  EXPECT_EQ(u.spiel->GetZustand(), Zustand::Programmstart);
}

TEST(GamePauseScreen, showsThePauseInsteadOfTheBoard) {
  SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  TSpielKonfiguration a;
  a.Kartenzahl = 4;
  a.Runden = 3;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  // The limit of 40 turns makes a game that never reaches the wait fail at the assertion below
  // instead of looping forever.
  for (int i = 0; i < 40 && u.spiel->GetZustand() != Zustand::WarteAufKlick; ++i) {
    u.spiel->StateTimerTimer();
    u.spiel->TonEndeGemeldet();
  }
  ASSERT_EQ(u.spiel->GetZustand(), Zustand::WarteAufKlick);
  // A deep copy, so that drawing the pause screen cannot change the picture kept for comparison.
  const QImage brett = u.spiel->BackBuffer().copy();
  ASSERT_TRUE(u.spiel->Anhalten());
  const QImage pause = u.spiel->BackBuffer().copy();
  EXPECT_NE(brett, pause);
  // The cards are gone: the upper third is the plain background, one colour per row
  // (the line of text sits in the middle).
  auto leereZeilen = [](const QImage& bild) {
    int n = 0;
    for (int y = 0; y < bild.height() / 3; ++y) {
      bool leer = true;
      // Each pixel is compared with the first of its own row, so a background that changes colour
      // from row to row still counts as empty.
      for (int x = 1; x < bild.width() && leer; ++x) leer = bild.pixel(x, y) == bild.pixel(0, y);
      n += leer;
    }
    return n;
  };
  EXPECT_EQ(leereZeilen(pause), pause.height() / 3);
  // The counter-check: with the board shown, at least one row of the same area is not plain, so
  // the test above can tell the two apart.
  EXPECT_LT(leereZeilen(brett), brett.height() / 3);
  int text = 0;
  for (int x = 0; x < pause.width(); ++x) text += pause.pixel(x, pause.height() / 2) != pause.pixel(0, pause.height() / 2);
  EXPECT_GT(text, 20) << "no text on the pause screen";
  u.spiel->Fortsetzen();
  // Going on leads back to asking, not straight to waiting for the click.
  EXPECT_EQ(u.spiel->GetZustand(), Zustand::FrageStellen);
  pause.save(QString::fromStdString(test::ArtefaktOrdner() + "/spiel_pause.png"));
}

// A held game that is abandoned (a backup loaded after "Ja") is held no longer, and
// going on afterwards plays nothing of it: no question over the empty game area.
TEST(GamePauseAbandoned, isNoLongerHeldAndGoingOnDoesNothing) {
  struct Fall {
    const char* name;
    Zustand bis;
    bool klicken;
  };
  for (const Fall f : {Fall{"during the question", Zustand::FrageLaeuft, false},
                       Fall{"waiting for the click", Zustand::WarteAufKlick, false},
                       Fall{"in the pause after a move", Zustand::Pause, true}}) {
    SCOPED_TRACE(f.name);
    SpielUmgebung u([] { return std::make_unique<test::MerkenderPlayer>(); });
    auto& player = static_cast<test::MerkenderPlayer&>(*u.player);
    test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack("Tiere", true));
    test::SystemVorlage sys;
    sys.markieren = true;
    test::SchreibeSystemBildeck(u.Bildecks() + "/system.set", sys);
    u.Starten();
    TSpielKonfiguration a;
    a.Kartenzahl = 4;
    a.Runden = 3;
    // As in the table's row for the pause after the evaluation, the only one there without it.
    a.Quittieren = false;
    a.Laute = {u.LautNr("s")};
    u.spiel->SpielStarten(a);
    TSpiel& s = *u.spiel;
    std::vector<bool> gemeldet;
    TTestBeobachter beobachter(s);
    beobachter.Gehalten = [&](bool an) { gemeldet.push_back(an); };
    // Drives every event source of the game, so a leftover of the abandoned round would get its
    // chance to act.
    const auto ticks = [&](int n) {
      for (int i = 0; i < n; ++i) {
        u.clock.AdvanceMs(30);
        s.StateTimerTimer();
        s.TonEndeGemeldet();
        s.ablaufTimerTimer();
      }
    };
    for (int i = 0; i < 200 && s.GetZustand() != f.bis; ++i) {
      if (f.klicken && s.GetZustand() == Zustand::WarteAufKlick) {
        const auto [x, y] = u.Mitte(u.ZielIndex());
        s.PaintBox1MouseDown(TMausTaste::Links, x, y);
      }
      u.clock.AdvanceMs(30);
      s.StateTimerTimer();
      // Leaves before the sound end is reported, which could carry the game out of the wanted
      // state; the loop condition would then miss it.
      if (s.GetZustand() == f.bis) break;
      s.TonEndeGemeldet();
    }
    ASSERT_EQ(s.GetZustand(), f.bis);
    ASSERT_TRUE(s.Anhalten());
    s.SpielAbbrechen();
    EXPECT_FALSE(s.Angehalten());
    // Abandoning reports the release itself, before Fortsetzen is called.
    EXPECT_EQ(gemeldet, (std::vector<bool>{true, false}));
    EXPECT_EQ(s.Status(), "Das Spiel wurde abgebrochen.");
    const size_t gespielt = player.Gespielt.size();
    s.Fortsetzen();
    // 60 turns of 30 ms let 1800 ms pass on the game's clock.
    ticks(60);
    EXPECT_EQ(s.GetZustand(), Zustand::SpielVorbei);
    EXPECT_EQ(player.Gespielt.size(), gespielt) << "a sound of the abandoned game";
    // Still the two reports from above: going on after the abandoned game must not report a second
    // release.
    EXPECT_EQ(gemeldet.size(), 2u);
    EXPECT_FALSE(s.Anhalten());  // nothing to hold
  }
}

}  // namespace
}  // namespace wimmelo

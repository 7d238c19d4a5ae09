// Boxes opened inside a timer step: their message loop keeps the timers firing,
// and nothing may run twice or be stored twice because of it.
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

#include "Fixtures.h"

namespace wimmelo {
namespace {

using test::SpielUmgebung;

// One round of the three game timers, as a modal box's message loop runs them.
void Ticks(SpielUmgebung& u) {
  u.clock.AdvanceMs(30);
  u.spiel->StateTimerTimer();
  u.spiel->TonEndeGemeldet();
  u.spiel->ablaufTimerTimer();
}

void Zerstoere(const std::string& pfad) {
  QFile f(QString::fromStdString(pfad));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("kein Bildeck");
}

struct Case {
  const char* name;
  // Applied once the board waits for the click (or, with beimStart, right after
  // the game started); the target is clicked afterwards unless beimStart.
  std::function<void(SpielUmgebung&)> stoerung;
  bool beimStart;
  int ticks;               // top-level ticks after the click (or the start)
  int zustand;             // state expected after them
  int ergebnisse;          // clicks evaluated
  int zuege;               // moves stored
  int meldungen, dialoge;  // boxes shown
};

const Case kCases[] = {
    {"error box while the clicked word is fetched",
     [](SpielUmgebung& u) { Zerstoere(u.Bildecks() + "/tiere.set"); }, false, 2, 29, 1, 1, 1, 1},
    {"error box while the move is stored",
     [](SpielUmgebung& u) {
       u.db.Database().Exec(
           "create trigger voll before insert on SPIELZUG begin select raise(ABORT, 'Datenbank voll'); end;");
     },
     false, 2, 29, 1, 0, 2, 0},
    {"error box while the task sound is fetched",
     [](SpielUmgebung& u) { Zerstoere(u.Bildecks() + "/system.set"); }, true, 1, 30, 0, 0, 1, 0},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class GameModalBoxes : public ::testing::TestWithParam<Case> {};

TEST_P(GameModalBoxes, timersFiringBeneathABoxChangeNothing) {
  const Case& c = GetParam();
  SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  TSpielKonfiguration a;
  a.Kartenzahl = 4;
  a.Runden = 3;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  u.spiel->SetAussprache(TAussprache::Weiblich);
  if (!c.beimStart) {
    for (int i = 0; i < 20 && u.spiel->GetZustand() != Zustand::WarteAufKlick; ++i) Ticks(u);
    ASSERT_EQ(u.spiel->GetZustand(), Zustand::WarteAufKlick);
  }
  ASSERT_TRUE(u.prompt.Calls().empty());

  // Each box runs the timers a few times, up to four boxes deep, as in a real
  // message loop (a deeper nesting would only repeat the same).
  int tiefe = 0;
  u.prompt.WhileOpen = [&] {
    if (tiefe >= 4) return;
    ++tiefe;
    for (int i = 0; i < 3; ++i) Ticks(u);
    --tiefe;
  };
  c.stoerung(u);
  if (!c.beimStart) {
    const auto [x, y] = u.Mitte(u.ZielIndex());
    u.spiel->PaintBox1MouseDown(TMausTaste::Links, x, y);
    ASSERT_EQ(u.spiel->GetZustand(), Zustand::KarteGeklickt);
  }
  for (int i = 0; i < c.ticks; ++i) {
    Ticks(u);
    EXPECT_FALSE(u.spiel->SchrittLaeuft());
  }
  u.prompt.WhileOpen = nullptr;

  EXPECT_EQ(ZustandNummer(u.spiel->GetZustand()), c.zustand);
  EXPECT_EQ(static_cast<int>(u.spiel->Optionen().Ergebnisse.size()), c.ergebnisse);
  aosz zuege;
  u.db.GetSpielzuege(u.spiel->SpieleNr(), zuege);
  EXPECT_EQ(static_cast<int>(zuege.size()), c.zuege);
  EXPECT_EQ(static_cast<int>(u.prompt.Messages().size()), c.meldungen);
  EXPECT_EQ(static_cast<int>(u.prompt.Dialogs().size()), c.dialoge);
}

INSTANTIATE_TEST_SUITE_P(Steps, GameModalBoxes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           std::string n;
                           for (const char* p = i.param.name; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

// The missing-sound question is asked after the evaluation: the time the adult
// takes to answer it is not counted for the move.
TEST(GameModalBoxesTiming, theMissingSoundQuestionIsNotPartOfTheMoveTime) {
  SpielUmgebung u;
  test::PackVorlage p = test::TierPack();
  for (auto& b : p.begriffe) b.mp3 = false;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", p);
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  TSpielKonfiguration a;
  a.Kartenzahl = 4;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  u.spiel->SetAussprache(TAussprache::Weiblich);
  for (int i = 0; i < 20 && u.spiel->GetZustand() != Zustand::WarteAufKlick; ++i) Ticks(u);
  ASSERT_EQ(u.spiel->GetZustand(), Zustand::WarteAufKlick);
  u.clock.AdvanceMs(1000);
  // The adult needs a minute to answer; meanwhile the timers keep firing.
  u.prompt.WhileOpen = [&] {
    for (int i = 0; i < 2000; ++i) Ticks(u);
  };
  const auto [x, y] = u.Mitte(u.ZielIndex());
  u.spiel->PaintBox1MouseDown(TMausTaste::Links, x, y);
  for (int i = 0; i < 2; ++i) Ticks(u);
  u.prompt.WhileOpen = nullptr;
  ASSERT_EQ(u.prompt.Dialogs().size(), 1u);
  aosz zuege;
  u.db.GetSpielzuege(u.spiel->SpieleNr(), zuege);
  ASSERT_EQ(zuege.size(), 1u);
  // 1 s of looking, the click's tick and the evaluation's tick.
  EXPECT_NEAR(zuege[0].BenoetigteZeit, 1000 + 30 + 30, 1);
  EXPECT_EQ(u.spiel->GetZustand(), Zustand::NeueRunde);
}

// A pack that became unreadable during the round: the error box about the clicked
// word stays open until the adult closes it, and that time is not the child's.
TEST(GameModalBoxesTiming, theClickedWordsErrorBoxIsNotPartOfTheMoveTime) {
  SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  TSpielKonfiguration a;
  a.Kartenzahl = 4;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  u.spiel->SetAussprache(TAussprache::Weiblich);
  for (int i = 0; i < 40 && u.spiel->GetZustand() != Zustand::WarteAufKlick; ++i) Ticks(u);
  ASSERT_EQ(u.spiel->GetZustand(), Zustand::WarteAufKlick);
  u.clock.AdvanceMs(1000);
  Zerstoere(u.Bildecks() + "/tiere.set");
  u.prompt.WhileOpen = [&] { u.clock.AdvanceMs(20000); };
  const auto [x, y] = u.Mitte(u.ZielIndex());
  u.spiel->PaintBox1MouseDown(TMausTaste::Links, x, y);
  for (int i = 0; i < 2; ++i) Ticks(u);
  u.prompt.WhileOpen = nullptr;
  ASSERT_EQ(u.prompt.Messages().size(), 1u);
  aosz zuege;
  u.db.GetSpielzuege(u.spiel->SpieleNr(), zuege);
  ASSERT_EQ(zuege.size(), 1u);
  EXPECT_NEAR(zuege[0].BenoetigteZeit, 1000 + 30 + 30, 1);
}

}  // namespace
}  // namespace wimmelo

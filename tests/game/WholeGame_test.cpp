// A whole game of three rounds without any window, against the real database and packs.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "support/SpielZugang.h"

namespace wimmelo {
namespace {

using test::SpielUmgebung;

// A failing ASSERT ends just this helper, so the caller still runs its own checks. The size
// asserts stand ahead of the code that indexes spiele, zuege and erwartet, because a short result
// would otherwise be read out of range.
void PruefeSpiel(SpielUmgebung& u, int32_t spielerNr, const std::vector<test::Zug>& erwartet, int64_t toleranzMs) {
  ASSERT_EQ(u.spiel->GetZustand(), Zustand::SpielVorbei);
  EXPECT_EQ(u.spiel->Status(), "Das Spiel ist beendet.");
  aos spiele;
  u.db.GetSpiele(spielerNr, spiele);
  ASSERT_EQ(spiele.size(), 1u);
  EXPECT_EQ(spiele[0].Durchgespielt, 1);
  EXPECT_EQ(spiele[0].Versuche, 0);
  // The stored text has one byte per umlaut, not UTF-8. The literal is split after \xDF because a
  // hex escape takes in all hex digits that follow, so the "e" would become part of the number.
  EXPECT_EQ(spiele[0].Einstellungen, "Spielgr\xF6\xDF" "e: 6 Karten, 3 Runden");
  aosz zuege;
  u.db.GetSpielzuege(spiele[0].Nr, zuege);
  ASSERT_EQ(zuege.size(), 3u);
  ASSERT_EQ(erwartet.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(zuege[i].SollBegriff, erwartet[i].soll);
    EXPECT_EQ(zuege[i].IstBegriff, erwartet[i].ist);
    EXPECT_EQ(zuege[i].Ausgang, erwartet[i].ausgang);
    // Outcome 1 must go together with equal terms: a click on the wrong card may not be stored as
    // 1, nor one on the right card as anything else.
    EXPECT_EQ(zuege[i].SollBegriff == zuege[i].IstBegriff, zuege[i].Ausgang == 1);
    EXPECT_NEAR(zuege[i].BenoetigteZeit, erwartet[i].ms, toleranzMs);
    EXPECT_GT(zuege[i].BenoetigteZeit, 0);
  }
  // The 2 stands at index 1, the round given as "falsch" to SpieleSpiel.
  EXPECT_EQ(u.spiel->Optionen().Ergebnisse, (std::vector<int32_t>{1, 2, 1}));
}

TEST(GameWhole, threeRoundsDrivenByTimersAndClicks) {
  SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  ASSERT_EQ(u.spiel->Pool().Eintraege().size(), 9u + 30);
  bool endeFenster = false;
  TTestBeobachter beobachter(*u.spiel);
  beobachter.Beendet = [&] { endeFenster = true; };

  const int32_t mia = u.db.InsertSpieler("Mia", "", "", "", "");
  TSpielKonfiguration a;
  a.Spielername = "Mia";
  a.SpielerNr = mia;
  a.Kartenzahl = 6;
  a.Runden = 3;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  u.spiel->SetAussprache(TAussprache::Weiblich);

  // The clock is moved by hand in steps of 30 ms, so the times do not depend on the machine and
  // can be compared with a tolerance of 0.
  const auto zuege = test::SpieleSpiel(u, /*falsch=*/1, /*wiederholen=*/0, [&] { u.clock.AdvanceMs(30); }, 2000);
  PruefeSpiel(u, mia, zuege, 0);
  EXPECT_TRUE(endeFenster);
  // The repeated question of round 0 did not restart its time: the child looked
  // 5 ticks, the question ran again, then 5 more ticks.
  EXPECT_GT(zuege[0].ms, zuege[2].ms);
  EXPECT_TRUE(u.prompt.Calls().empty());
}

}  // namespace
}  // namespace wimmelo

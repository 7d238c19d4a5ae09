// The card faces of a board drawn side by side on several threads give the very
// pixels of drawing them one after the other.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "support/SpielZugang.h"

namespace wimmelo {
namespace {

struct Fall {
  int karten, breite, hoehe;
  bool woerter;
};

class GameDrawingThreads : public ::testing::TestWithParam<Fall> {
 protected:
  void SetUp() override {
    test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
    test::SchreibeBildeck(u.Bildecks() + "/tiere2.set", test::TierPack("Tiere zwei"));  // 18 terms for 15 cards
    test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
    u.Starten(GetParam().breite, GetParam().hoehe);
  }
  void TearDown() override { TSpiel::SetMaxKartenThreads(0); }
  QImage Zeichne(unsigned threads) {
    TSpiel::SetMaxKartenThreads(threads);
    u.spiel->DrawGame();
    return u.spiel->BackBuffer().copy();
  }
  test::SpielUmgebung u;
};

TEST_P(GameDrawingThreads, sameBoardWhateverTheThreads) {
  const Fall f = GetParam();
  TSpielKonfiguration a;
  a.Spielername = "Mia";
  a.Kartenzahl = f.karten;
  a.Runden = 10;
  a.WoerterZeigen = f.woerter;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  ASSERT_TRUE(u.spiel->NeueRunde());
  TSpielZugang::SetZustand(*u.spiel, Zustand::WarteAufKlick);
  auto& feld = TSpielZugang::Spielfeld(*u.spiel);
  ASSERT_EQ(feld.size(), static_cast<size_t>(f.karten));
  feld[1].Markiert = true;  // green
  feld[2].Aufgedeckt = false;  // the card back
  feld[3].Sichtbar = false;  // no card, no shadow
  const QImage eins = Zeichne(1);
  const QImage vier = Zeichne(4);
  EXPECT_TRUE(eins == vier);
  // A picture really lies on the board (not an empty background on both sides).
  const TKartenfeld& k = u.spiel->Flaechen().Karten.at(0);
  EXPECT_NE(eins.pixel((k.Links + k.Rechts) / 2, (k.Oben + k.Unten) / 2), eins.pixel(k.Links + 1, k.Oben + 1));
}

INSTANTIATE_TEST_SUITE_P(Boards, GameDrawingThreads,
                         ::testing::Values(Fall{4, 1007, 492, false}, Fall{6, 1920, 1080, false},
                                           Fall{9, 1007, 492, false}, Fall{15, 1920, 1080, false},
                                           Fall{15, 1920, 1080, true},
                                           // Cards so small that a shadow reaches the next card.
                                           Fall{15, 160, 90, false}));

}  // namespace
}  // namespace wimmelo

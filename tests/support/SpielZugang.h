#pragma once
// For tests that start from a given state instead of driving the round there.
#include "game/RundenAblauf.h"
#include "game/Spiel.h"

namespace wimmelo {

struct TSpielZugang {
  // The game in a numbered state, playing (neither held nor rating).
  static void SetZustand(TSpiel& spiel, Zustand zustand) { Setze(spiel.ablauf_, {zustand, TLage::Spiel}); }
  static void Setze(TRundenAblauf& ablauf, const TStand& stand) { ablauf.stand_ = stand; }
  // A pool entry to change: a loaded picture forgotten, a failed load to be tried again.
  static TKarte& PoolEintrag(TSpiel& spiel, int32_t i) { return spiel.pool_.karten_.at(static_cast<size_t>(i)); }
};

}  // namespace wimmelo

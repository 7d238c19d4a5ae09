#pragma once
// Which screen the game area shows: the one place that decides it, for the drawing
// and for what the window offers to click and to reach by keyboard.
#include "game/RundenAblauf.h"

namespace wimmelo {

enum class TBildschirm { Willkommen, Frage, Brett, Pause, Bewertung };

constexpr TBildschirm BildschirmVon(const TStand& stand) {
  if (stand.lage == TLage::Angehalten) return TBildschirm::Pause;
  if (stand.lage == TLage::Bewertung) return TBildschirm::Bewertung;
  switch (stand.nummer) {
    case Zustand::Programmstart:
    case Zustand::SpielVorbei:
      return TBildschirm::Willkommen;
    case Zustand::FrageLaeuft:
    case Zustand::ZielwortLaeuft:
    case Zustand::NeueRunde:
    case Zustand::AufgabensoundGestartet:
    case Zustand::AufgabensoundLaeuft:
    case Zustand::FrageStellen:
      return TBildschirm::Frage;
    default:
      return TBildschirm::Brett;
  }
}

}  // namespace wimmelo

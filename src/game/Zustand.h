#pragma once
// The numbered states of the game; the numbers are the ones the state machine
// and the drawing refer to.
#include <cstdint>

namespace wimmelo {

enum class Zustand : int32_t {
  Programmstart = 1,         // no game since the program started (welcome)
  SpielVorbei = 2,           // the last game is over (welcome)
  WarteAufKlick = 10,        // waiting for the child's click (board)
  KarteGeklickt = 17,        // a card was clicked; its word is to be spoken
  KlickwortLaeuft = 18,      // the clicked card's word is playing
  KlickAuswerten = 19,       // the click is to be evaluated
  FrageLaeuft = 26,          // the spoken question is playing (question screen)
  ZielwortLaeuft = 27,       // the target word is playing (question screen)
  QuittungLaeuft = 28,       // "gut" or "schlecht" is playing
  NeueRunde = 29,            // a new round is to be drawn, or the game is to end
  AufgabensoundGestartet = 30,
  AufgabensoundLaeuft = 31,
  FrageStellen = 32,         // the question is to be asked (also on the repeat button)
  WortAufWunsch = 33,        // a card's word is playing on request (right click)
  Pause = 34,                // pause after an evaluation without feedback sound
};

constexpr int32_t ZustandNummer(Zustand z) { return static_cast<int32_t>(z); }

}  // namespace wimmelo

#pragma once
// The flow of a round as one table: (state, event) → (action, next state). The
// table is the only place the game's state changes; the game carries out the
// actions it names. Holding the game and the rating board are states of the table
// as well, so nothing beside it can say "held" or "rating" out of step with it.
#include <functional>
#include <vector>

#include "game/Zustand.h"

namespace wimmelo {

// What reaches the flow: the timers, the end of a sound, the child's and the
// adult's input, and the game's start and end.
enum class TEreignis {
  Tick,        // StateTimer, every 30 ms
  PauseTick,   // ablaufTimer, every 100 ms: times the pause after a silent evaluation
  SoundEnded,  // the sound waited for has ended, or could not be started at all
  Click,       // a card clicked with the left or middle button
  Say,         // a card clicked with the right button: its word on request
  Repeat,      // the repeat button
  Hold,
  Resume,
  Rated,    // a button of the rating board
  Start,    // a new game
  End,      // the game is over: played through, or a round without a card
  Abandon,  // the game is given up (its row gone, another game or database chosen)
  Show,     // the window's first show
};

// Beside its number the game is playing, held, or showing the rating board.
enum class TLage {
  Spiel,
  Angehalten,  // the number is the state it resumes to
  Bewertung,   // always with the number of state 29: the next round waits for the rating
  Jede,        // in a row's `von` only: any of the three
};

struct TStand {
  Zustand nummer = Zustand::Programmstart;
  TLage lage = TLage::Spiel;
  bool operator==(const TStand&) const = default;
};

// In a row's `von` this number stands for every number; in its `nach` it keeps the
// number the game has (holding, and going on where it was held).
inline constexpr Zustand kJeder = static_cast<Zustand>(0);

// When a row applies; the game answers them (TRundenAblauf::Finde).
enum class TBedingung {
  Immer,
  BewertungFaellig,    // the round was evaluated and is to be rated
  AufgabensoundFehlt,  // the round's task sound could not be started
  KeineAussprache,     // the clicked card's word is not to be spoken
  Quittieren,          // a right or wrong click is answered with a sound
  PauseVorbei,         // the pause after a silent evaluation has had its ticks
  SpielLaeuft,
  SpielLaeuftNicht,
};

// What the game does on a step. Each runs partly before the state changes and
// partly after (see TSpiel::Vorher and TSpiel::Nachher).
enum class TAktion {
  Keine,            // the step is the change of state alone
  Behalten,         // nothing changes, and a sound's end stays pending
  RundeZiehen,      // NeueRunde and the task sound
  BewertungZeigen,  // the rating board and its recording
  MikrofonPruefen,  // a recording input that went away is said once
  Aufgabenstellung,
  FrageStellen,  // the spoken question
  Zielwort,      // the target word, when it is spoken
  Warten,        // the wait for the click begins
  WartenZeichnen,
  KlickwortSprechen,
  Auswerten,  // KlickAuswerten and the feedback sound
  Vorsprechen,  // a card's word on request
  Zeichnen,
  Anhalten,
  FrageWiederholen,  // going on after a hold that came while the round was asked
  Weiter,            // going on after any other hold
  PauseEnde,         // a hold outlived its game: it just ends
  Bewerten,
};

struct TUebergang {
  TStand von;
  TEreignis ereignis;
  TBedingung wenn;
  TAktion aktion;
  TStand nach;
};

class TRundenAblauf {
 public:
  // The rows in the order they are tried: for an event the first row whose state
  // and condition hold is taken.
  static const std::vector<TUebergang>& Tabelle();

  const TStand& Stand() const { return stand_; }
  Zustand Nummer() const { return stand_.nummer; }
  TLage Lage() const { return stand_.lage; }

  // The row that applies to `ereignis` now, or nullptr: the event changes nothing here.
  const TUebergang* Finde(TEreignis ereignis, const std::function<bool(TBedingung)>& gilt) const;
  // Takes the row's step: the one place the state changes.
  void Gehe(const TUebergang& uebergang);

 private:
  friend struct TSpielZugang;  // tests that start from a given state
  TStand stand_;
};

}  // namespace wimmelo

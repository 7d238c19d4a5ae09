#pragma once
// The reaction time of a round. It runs from the end of the round's first question
// to the evaluation of the click; time the game stood held, and time that a
// message box of the program kept open, are not the child's and are left out.
// Moments are the clock's day numbers, as the move stores its start; every
// duration is in milliseconds.
#include <cstdint>

namespace wimmelo {

class TStoppuhr {
 public:
  // A round's question starts: the next Starten takes the time.
  void Oeffnen() { offen_ = true; }
  bool Offen() const { return offen_; }
  // The wait for the click begins. The first time after Oeffnen the watch starts
  // anew at `jetzt` (true); asking again later in the round does not move it.
  bool Starten(double jetzt);
  // The moment of the last start (the move's ZEITPUNKT).
  double Start() const { return start_; }

  // The game is held at `jetzt`; a watch already held keeps its earlier moment.
  void Anhalten(double jetzt);
  bool Angehalten() const { return angehalten_; }
  // Held no longer: the held time since the later of the hold and the start is left out.
  void Weiter(double jetzt);

  // Milliseconds that belong to no one (a message box of the program).
  void NichtZaehlen(int64_t ms) { nichtGezaehltMs_ += ms; }

  // The reaction time at `jetzt`, never below 0; what was not counted is used up.
  int64_t Nehmen(double jetzt);

 private:
  bool offen_ = false;
  double start_ = 0;
  bool angehalten_ = false;
  double angehaltenSeit_ = 0;
  int64_t angehaltenMs_ = 0;
  int64_t nichtGezaehltMs_ = 0;
};

}  // namespace wimmelo

/*
 * Measures a reaction time as the span from start to reading, minus the holds that Weiter adds up
 * and the uncounted milliseconds.
 */
#include "game/Stoppuhr.h"

#include <algorithm>

#include "common/Clock.h"

namespace wimmelo {

bool TStoppuhr::Starten(double jetzt) {
  if (!offen_) return false;
  offen_ = false;
  start_ = jetzt;
  angehaltenMs_ = 0;
  return true;
}

void TStoppuhr::Anhalten(double jetzt) {
  if (angehalten_) return;
  angehalten_ = true;
  angehaltenSeit_ = jetzt;
}

void TStoppuhr::Weiter(double jetzt) {
  if (!angehalten_) return;
  angehalten_ = false;
  // Held at 0 s, started at 2 s, resumed at 5 s: 3000 ms, not 5000.
  angehaltenMs_ += std::max<int64_t>(0, MillisecondsBetween(std::max(angehaltenSeit_, start_), jetzt));
}

int64_t TStoppuhr::Nehmen(double jetzt) {
  const int64_t ms = MillisecondsBetween(start_, jetzt) - angehaltenMs_ - nichtGezaehltMs_;
  nichtGezaehltMs_ = 0;
  return std::max<int64_t>(0, ms);
}

}  // namespace wimmelo

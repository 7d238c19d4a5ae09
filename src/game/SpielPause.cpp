// Holding a running game while the adults talk: nothing advances and the time the
// game stood still is not the child's.
#include <algorithm>

#include "common/Clock.h"
#include "common/Cp1252.h"
#include "game/Spiel.h"

namespace wimmelo {

namespace {
const char* const kPause = "Pause \xE2\x80\x94 weiter mit Leertaste";

bool FragtNoch(Zustand z) {
  switch (z) {
    case Zustand::WarteAufKlick:
    case Zustand::FrageLaeuft:
    case Zustand::ZielwortLaeuft:
    case Zustand::AufgabensoundGestartet:
    case Zustand::AufgabensoundLaeuft:
    case Zustand::FrageStellen:
    case Zustand::WortAufWunsch:
      return true;
    default:
      return false;
  }
}
}  // namespace

bool TSpiel::Anhalten() {
  if (angehalten_ || schrittLaeuft_ || !SpielOptionen.Laeuft) return false;
  if (zustand_ == Zustand::Programmstart || zustand_ == Zustand::SpielVorbei) return false;
  angehalten_ = true;
  zustandVorPause_ = zustand_;
  statusVorPause_ = status_;
  // A pause that comes while the previous one still waits for its question keeps
  // the earlier start: that time was not the child's either.
  if (!pauseBisFrage_) pauseBeginn_ = CurrentClock().Now();
  pauseBisFrage_ = false;
  wiedergabeAnstehend_ = false;
  player_.Close();
  // The board comes back after the pause, with a new recording: the adults' talk
  // is no attempt of the child's.
  if (bewertungWartet_) {
    bewertungWartet_ = false;
    if (aufnahmeLaeuft_ && aufnahme_) aufnahme_->Beenden("");
    aufnahmeLaeuft_ = false;
  }
  SetStatus(kPause);
  DrawGame();
  if (OnAngehalten) OnAngehalten(true);
  return true;
}

void TSpiel::Fortsetzen() {
  if (!angehalten_) return;
  if (!SpielOptionen.Laeuft) {
    // Nothing to go on with: no round of a game that has ended.
    PauseVerwerfen();
    return;
  }
  angehalten_ = false;
  const Zustand z = zustandVorPause_;
  if (FragtNoch(z)) {
    // State 30 opens the round's time measurement on its tick; that tick is skipped.
    if (z == Zustand::AufgabensoundGestartet) ZeitmessungOffen = true;
    pauseBisFrage_ = true;
    SetStatus("Aufgabenstellung");
    SetZustand(Zustand::FrageStellen);
  } else {
    pausiertMs_ += std::max<int64_t>(0, MillisecondsBetween(std::max(pauseBeginn_, SpielOptionen.FrageZeit),
                                                            CurrentClock().Now()));
    if (z == Zustand::KlickwortLaeuft) SetZustand(Zustand::KlickAuswerten);
    else if (z == Zustand::QuittungLaeuft) SetZustand(Zustand::NeueRunde);
    SetStatus(statusVorPause_);
  }
  DrawGame();
  if (OnAngehalten) OnAngehalten(false);
}

void TSpiel::DrawPause() {
  const int W = backBuffer_.width(), H = backBuffer_.height();
  const std::string text = Utf8ToCp1252(kPause);
  // Large and calm, and the whole line within the width.
  const int h = std::max(4, std::min(W / (static_cast<int>(text.size()) + 4), H / 8));
  Schreibe(text, backBuffer_, W / 2, H / 2, 18 * h, 36 * h);
}

}  // namespace wimmelo

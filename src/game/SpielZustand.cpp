// The timed state machine that sequences a round: task sound, question, target word,
// wait, clicked word, evaluation, feedback sound or pause.
#include <algorithm>

#include "common/Clock.h"
#include "common/Cp1252.h"
#include "common/Prompt.h"
#include "game/Spiel.h"

namespace wimmelo {

namespace {
const char* const kWoIst = "Wo ist der gesuchte Begriff?";
}

TSpiel::TSchritt::TSchritt(bool& laeuft) : laeuft_(laeuft), frei_(!laeuft) { laeuft_ = true; }

TSpiel::TSchritt::~TSchritt() {
  if (frei_) laeuft_ = false;
}

void TSpiel::WarteAufKlick() {
  SetStatus(kWoIst);
  SetZustand(Zustand::WarteAufKlick);
  StartZeitmessung();
  if (pauseBisFrage_) {
    // The question asked again after a pause belongs to the pause.
    pauseBisFrage_ = false;
    pausiertMs_ += std::max<int64_t>(0, MillisecondsBetween(std::max(pauseBeginn_, SpielOptionen.FrageZeit),
                                                            CurrentClock().Now()));
  }
}

// The end of the question (or a question that could not be played).
void TSpiel::FrageBeendet() {
  SetZustand(Zustand::ZielwortLaeuft);
  Variante = 1;
  bool wartet = false;
  if (SpielOptionen.Vorsprechen && Zielkarte >= 0 && Zielkarte < static_cast<int32_t>(Karten.size()))
    wartet = PlayBegriff(Karten[Zielkarte].Begriff, Karten[Zielkarte].BildeckNr);
  if (!wartet) WarteAufKlick();
  DrawGame();
}

void TSpiel::StateTimerTimer() {
  if (endeOffen_ && !schrittLaeuft_) mediaTimerTimer();
  const TSchritt schritt(schrittLaeuft_);
  if (!schritt.Frei() || angehalten_) return;
  switch (zustand_) {
    case Zustand::NeueRunde: {
      if (bewertungAussteht_) {
        BewertungZeigen();
        return;
      }
      if (!NeueRunde()) return;
      aufgabensoundFehlt_ = !PlaySystemBegriff("aufgabensound");
      SetZustand(Zustand::AufgabensoundGestartet);
      DrawGame();
      break;
    }
    case Zustand::AufgabensoundGestartet:
      SetStatus("Aufgabenstellung");
      ZeitmessungOffen = true;
      // Without a task sound nothing would end state 31: ask at once.
      SetZustand(aufgabensoundFehlt_ ? Zustand::FrageStellen : Zustand::AufgabensoundLaeuft);
      break;
    case Zustand::FrageStellen: {
      // Before the question, whose time is the child's: a game without sound says so once.
      TonausgabeMelden();
      SetStatus("Aufgabenstellung");
      SetZustand(Zustand::FrageLaeuft);
      DrawGame();
      const bool gestartet =
          PlaySystemBegriff(SpielOptionen.Vorsprechen ? "woverstecktsichdasbild" : "woverstecktsichdiesesbild");
      if (!gestartet) FrageBeendet();
      break;
    }
    case Zustand::KarteGeklickt: {
      if (Aussprache == TAussprache::Keine) {
        SetZustand(Zustand::KlickAuswerten);
        break;
      }
      Variante = 2;
      const double aufgenommen = CurrentClock().Now();
      if (PlayBegriff(SpielOptionen.SollText, BildeckVonKarte(SpielOptionen.KarteA))) {
        SetZustand(Zustand::KlickwortLaeuft);
        break;
      }
      nichtGezaehlt_ = CurrentClock().Now() - aufgenommen;
      // The click is evaluated on the next tick as usual; the question follows the
      // evaluation, so that the time it stays open is not counted for the move.
      SetZustand(Zustand::KlickAuswerten);
      klangFehlt_ = Cp1252ToUtf8(SpielOptionen.SollText);
      break;
    }
    case Zustand::KlickAuswerten: {
      // Advanced first: an error box of the evaluation cannot lead to a second one.
      SetZustand(Zustand::Pause);
      Pausenzaehler = 0;
      const bool richtig = KlickAuswerten();
      if (!SpielOptionen.Laeuft) break;  // the game's row was gone: it has ended
      if (SpielOptionen.Quittieren) {
        SetZustand(Zustand::QuittungLaeuft);
        if (!PlaySystemBegriff(richtig ? "gut" : "schlecht")) SetZustand(Zustand::NeueRunde);
      }
      if (klangFehlt_) {
        const std::string wort = *klangFehlt_;
        klangFehlt_.reset();
        const int antwort = CurrentPrompt().ShowDialog(
            "Der Klang zu dem Begriff \"" + wort +
                "\" wurde nicht gefunden!\r\n\r\nSoll ich die Wiedergabe der Begriffe deaktivieren?",
            {"Ja", "Nein"});
        if (antwort == 0) Aussprache = TAussprache::Keine;
      }
      break;
    }
    default:
      break;
  }
}

void TSpiel::mediaTimerTimer() {
  const TSchritt schritt(schrittLaeuft_);
  endeOffen_ = !angehalten_;  // a pause drops the playback
  if (!schritt.Frei() || angehalten_) return;
  if (!wiedergabeAnstehend_ || !player_.IsStopped()) {
    endeOffen_ = false;
    return;
  }
  // The task sound is started in state 29 but waited for only from state 31 on: an
  // end that comes in between stays pending, or the round would wait for ever.
  if (zustand_ == Zustand::AufgabensoundGestartet) return;
  endeOffen_ = false;
  wiedergabeAnstehend_ = false;
  switch (zustand_) {
    case Zustand::KlickwortLaeuft:
      SetZustand(Zustand::KlickAuswerten);
      break;
    case Zustand::FrageLaeuft:
      FrageBeendet();
      break;
    case Zustand::ZielwortLaeuft:
      WarteAufKlick();
      DrawGame();
      break;
    case Zustand::QuittungLaeuft:
      SetZustand(Zustand::NeueRunde);
      break;
    case Zustand::AufgabensoundLaeuft:
      SetZustand(Zustand::FrageStellen);
      break;
    case Zustand::WortAufWunsch:
      WarteAufKlick();
      break;
    default:
      break;
  }
}

void TSpiel::ablaufTimerTimer() {
  const TSchritt schritt(schrittLaeuft_);
  if (!schritt.Frei() || angehalten_) return;
  ++Pausenzaehler;
  if (zustand_ == Zustand::Pause && Pausenzaehler > 5) SetZustand(Zustand::NeueRunde);
}

void TSpiel::PaintBox1MouseDown(TMausTaste taste, int x, int y) {
  const TSchritt schritt(schrittLaeuft_);
  if (!schritt.Frei() || angehalten_) return;
  if (zustand_ == Zustand::Programmstart) return;
  if (bewertungWartet_) {
    static constexpr TBewertung kReihe[] = {TBewertung::Richtig, TBewertung::Ungenau, TBewertung::Falsch,
                                            TBewertung::Nicht};
    for (size_t k = 0; k < bewertungKnoepfe_.size() && k < 4; ++k) {
      const TRectF& r = bewertungKnoepfe_[k];
      if (x >= r.Left && x <= r.Left + r.Width && y >= r.Top && y <= r.Top + r.Height) {
        BewertungSpeichern(kReihe[k]);
        return;
      }
    }
    return;
  }
  const TRectF& w = wiederholenRechteck_;
  if (zustand_ == Zustand::WarteAufKlick && Wiederholen && wiederholenGemalt_ && x >= w.Left &&
      x <= w.Left + w.Width && y >= w.Top && y <= w.Top + w.Height) {
    SetZustand(Zustand::FrageStellen);
    DrawGame();
    return;
  }
  const int32_t i = GetKarteAt(x, y);
  if (i < 0 || zustand_ != Zustand::WarteAufKlick) return;
  if (taste == TMausTaste::Rechts) {
    SetZustand(Zustand::WortAufWunsch);
    SetStatus("Begriff wird ausgesprochen");
    if (!PlayBegriff(Spielfeld[i].Begriff, BildeckVonKarte(i))) WarteAufKlick();
  } else {
    KarteAnklicken(i);
  }
  DrawGame();
}

}  // namespace wimmelo

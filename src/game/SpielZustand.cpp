// The timed state machine that sequences a round: task sound, question, target word,
// wait, clicked word, evaluation, feedback sound or pause.
#include "common/Cp1252.h"
#include "common/Prompt.h"
#include "game/Spiel.h"

namespace wimmelo {

namespace {
const char* const kWoIst = "Wo ist der gesuchte Begriff?";
}

void TSpiel::WarteAufKlick() {
  SetStatus(kWoIst);
  SetZustand(Zustand::WarteAufKlick);
  StartZeitmessung();
}

// The end of the question (or a question that could not be played).
void TSpiel::FrageBeendet() {
  SetZustand(Zustand::ZielwortLaeuft);
  Variante = 1;
  bool wartet = false;
  if (SpielOptionen.Vorsprechen && Zielkarte >= 0 && Zielkarte < static_cast<int32_t>(Karten.size()))
    wartet = PlayBegriff(Karten[Zielkarte].Begriff);
  if (!wartet) WarteAufKlick();
  DrawGame();
}

void TSpiel::StateTimerTimer() {
  switch (zustand_) {
    case Zustand::NeueRunde: {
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
      if (PlayBegriff(SpielOptionen.SollText)) {
        SetZustand(Zustand::KlickwortLaeuft);
        break;
      }
      // The evaluation may run while the question is still shown.
      SetZustand(Zustand::KlickAuswerten);
      const std::string wort = Cp1252ToUtf8(SpielOptionen.SollText);
      const int antwort = CurrentPrompt().ShowDialog(
          "Der Klang zu dem Begriff \"" + wort +
              "\" wurde nicht gefunden!\r\n\r\nSoll ich die Wiedergabe der Begriffe deaktivieren?",
          {"Ja", "Nein"});
      if (antwort == 0) Aussprache = TAussprache::Keine;
      break;
    }
    case Zustand::KlickAuswerten: {
      const bool richtig = KlickAuswerten();
      if (SpielOptionen.Quittieren) {
        SetZustand(Zustand::QuittungLaeuft);
        if (!PlaySystemBegriff(richtig ? "gut" : "schlecht")) SetZustand(Zustand::NeueRunde);
      } else {
        Pausenzaehler = 0;
        SetZustand(Zustand::Pause);
      }
      break;
    }
    default:
      break;
  }
}

void TSpiel::mediaTimerTimer() {
  if (!wiedergabeAnstehend_ || !player_.IsStopped()) return;
  // The task sound is started in state 29 but waited for only from state 31 on: an
  // end that comes in between stays pending, or the round would wait for ever.
  if (zustand_ == Zustand::AufgabensoundGestartet) return;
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
  ++Pausenzaehler;
  if (zustand_ == Zustand::Pause && Pausenzaehler > 5) SetZustand(Zustand::NeueRunde);
}

void TSpiel::PaintBox1MouseDown(TMausTaste taste, int x, int y) {
  if (zustand_ == Zustand::Programmstart) return;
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
    if (!PlayBegriff(Spielfeld[i].Begriff)) WarteAufKlick();
  } else {
    KarteAnklicken(i);
  }
  DrawGame();
}

}  // namespace wimmelo

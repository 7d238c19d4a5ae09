// The timed state machine that sequences a round: task sound, question, target word,
// wait, clicked word, evaluation, feedback sound or pause. The round's table
// (RundenAblauf) says which step an event leads to; here the steps are carried out.
#include <algorithm>

#include "common/Clock.h"
#include "common/Cp1252.h"
#include "common/Prompt.h"
#include "game/Spiel.h"

namespace wimmelo {

namespace {
const char* const kWoIst = "Wo ist der gesuchte Begriff?";
}  // namespace

TSpiel::TSchritt::TSchritt(bool& laeuft) : laeuft_(laeuft), frei_(!laeuft) { laeuft_ = true; }

TSpiel::TSchritt::~TSchritt() {
  if (frei_) laeuft_ = false;
}

bool TSpiel::Gilt(TBedingung bedingung) const {
  switch (bedingung) {
    case TBedingung::Immer: return true;
    case TBedingung::BewertungFaellig: return bewertungAussteht_;
    case TBedingung::AufgabensoundFehlt: return aufgabensoundFehlt_;
    case TBedingung::KeineAussprache: return aussprache_ == TAussprache::Keine;
    case TBedingung::Quittieren: return optionen_.Quittieren;
    case TBedingung::PauseVorbei: return pausenzaehler_ > 5;
    case TBedingung::SpielLaeuft: return optionen_.Laeuft;
    case TBedingung::SpielLaeuftNicht: return !optionen_.Laeuft;
  }
  return false;
}

bool TSpiel::Ausloesen(TEreignis ereignis, int32_t karte) {
  const TUebergang* u = ablauf_.Finde(ereignis, [this](TBedingung b) { return Gilt(b); });
  if (!u) return false;
  const bool warAngehalten = Angehalten();
  Vorher(u->aktion);
  ablauf_.Gehe(*u);
  Nachher(u->aktion, karte);
  if (warAngehalten != Angehalten()) beobachter_->Angehalten(Angehalten());
  return true;
}

// What a step does before the state changes: what the state it leaves must still
// see, and the status text that goes with the new one.
void TSpiel::Vorher(TAktion aktion) {
  switch (aktion) {
    case TAktion::Aufgabenstellung:
      SetStatus("Aufgabenstellung");
      uhr_.Oeffnen();
      break;
    case TAktion::FrageStellen:
      // Before the question, whose time is the child's: a game without sound says so once.
      TonausgabeMelden();
      SetStatus("Aufgabenstellung");
      break;
    case TAktion::Warten:
    case TAktion::WartenZeichnen:
      SetStatus(kWoIst);
      break;
    case TAktion::Anhalten:
      statusVorPause_ = status_;
      // A pause that comes while the previous one still waits for its question keeps
      // the earlier start: that time was not the child's either.
      uhr_.Anhalten(CurrentClock().Now());
      wiedergabeAnstehend_ = false;
      player_.Close();
      // The board comes back after the pause, with a new recording: the adults' talk
      // is no attempt of the child's.
      if (BewertungWartet()) {
        if (aufnahmeLaeuft_ && aufnahme_) aufnahme_->Beenden("");
        aufnahmeLaeuft_ = false;
      }
      break;
    case TAktion::FrageWiederholen:
      // State 30 opens the round's time measurement on its tick; that tick is skipped.
      // The held time goes on until the question asked again has ended.
      if (GetZustand() == Zustand::AufgabensoundGestartet) uhr_.Oeffnen();
      SetStatus("Aufgabenstellung");
      break;
    case TAktion::Weiter:
      uhr_.Weiter(CurrentClock().Now());
      break;
    case TAktion::PauseEnde:
      uhr_ = TStoppuhr();
      break;
    default:
      break;
  }
}

// What a step does in the state it has led to. A sound that the new state would
// wait for but that cannot be started goes on at once as at its end.
void TSpiel::Nachher(TAktion aktion, int32_t karte) {
  switch (aktion) {
    case TAktion::RundeZiehen:
      if (!NeueRunde()) return;  // the game has ended instead
      aufgabensoundFehlt_ = !PlaySystemBegriff("aufgabensound");
      DrawGame();
      break;
    case TAktion::BewertungZeigen:
      BewertungZeigen();
      break;
    case TAktion::MikrofonPruefen:
      // An input that went away during the recording is said once; what was
      // recorded until then stays for the rating.
      if (aufnahmeLaeuft_ && aufnahme_) MikrofonMelden(aufnahme_->Fehler());
      break;
    case TAktion::FrageStellen:
      DrawGame();
      if (!PlaySystemBegriff(Konfiguration().Vorsprechen ? "woverstecktsichdasbild" : "woverstecktsichdiesesbild"))
        Ausloesen(TEreignis::SoundEnded);
      break;
    case TAktion::Zielwort: {
      variante_ = 1;
      bool wartet = false;
      if (const TKarte* ziel = pool_.Eintrag(zielkarte_); Konfiguration().Vorsprechen && ziel)
        wartet = PlayBegriff(ziel->Begriff, ziel->BildeckNr);
      if (wartet) DrawGame();
      else Ausloesen(TEreignis::SoundEnded);
      break;
    }
    case TAktion::Warten:
    case TAktion::WartenZeichnen:
      StartZeitmessung();
      // The question asked again after a pause belongs to the pause.
      uhr_.Weiter(CurrentClock().Now());
      if (aktion == TAktion::WartenZeichnen) DrawGame();
      break;
    case TAktion::KlickwortSprechen: {
      variante_ = 2;
      const double aufgenommen = CurrentClock().Now();
      if (PlayBegriff(optionen_.SollText, BildeckVonKarte(optionen_.KarteA))) break;
      // The error box of a failed start may have stayed open for any time.
      uhr_.NichtZaehlen(MillisecondsBetween(aufgenommen, CurrentClock().Now()));
      // The click is evaluated on the next tick as usual; the question follows the
      // evaluation, so that the time it stays open is not counted for the move.
      klangFehlt_ = Cp1252ToUtf8(optionen_.SollText);
      Ausloesen(TEreignis::SoundEnded);
      break;
    }
    case TAktion::Auswerten: {
      // The state has advanced first: an error box of the evaluation cannot lead to a second one.
      pausenzaehler_ = 0;
      const bool richtig = KlickAuswerten();
      if (!optionen_.Laeuft) break;  // the game's row was gone: it has ended
      if (optionen_.Quittieren && !PlaySystemBegriff(richtig ? "gut" : "schlecht"))
        Ausloesen(TEreignis::SoundEnded);
      if (klangFehlt_) {
        const std::string wort = *klangFehlt_;
        klangFehlt_.reset();
        const int antwort = CurrentPrompt().ShowDialog(
            "Der Klang zu dem Begriff \"" + wort +
                "\" wurde nicht gefunden!\r\n\r\nSoll ich die Wiedergabe der Begriffe deaktivieren?",
            {"Ja", "Nein"});
        if (antwort == 0) aussprache_ = TAussprache::Keine;
      }
      break;
    }
    case TAktion::Vorsprechen:
      SetStatus("Begriff wird ausgesprochen");
      if (!PlayBegriff(spielfeld_[karte].Begriff, BildeckVonKarte(karte))) Ausloesen(TEreignis::SoundEnded);
      break;
    case TAktion::Zeichnen:
      DrawGame();
      break;
    case TAktion::Anhalten:
      SetStatus(kPauseStatus);
      DrawGame();
      break;
    case TAktion::FrageWiederholen:
      DrawGame();
      break;
    case TAktion::Weiter:
      SetStatus(statusVorPause_);
      DrawGame();
      break;
    case TAktion::Bewerten:
    default:
      break;
  }
}

void TSpiel::StateTimerTimer() {
  if (endeOffen_ && !schrittLaeuft_) TonEndeGemeldet();
  const TSchritt schritt(schrittLaeuft_);
  if (!schritt.Frei()) return;
  Ausloesen(TEreignis::Tick);
}

void TSpiel::TonEndeGemeldet() {
  endeOffen_ = !Angehalten();  // a pause drops the playback
  if (schrittLaeuft_ || Angehalten()) return;
  if (!wiedergabeAnstehend_ || !player_.IsStopped()) {
    endeOffen_ = false;
    return;
  }
  TonBeendet();
}

void TSpiel::TonBeendet() {
  const TSchritt schritt(schrittLaeuft_);
  if (!schritt.Frei() || !wiedergabeAnstehend_) return;
  // The task sound is started in state 29 but waited for only from state 31 on: an
  // end that comes in between stays pending, or the round would wait for ever.
  const TUebergang* u = ablauf_.Finde(TEreignis::SoundEnded, [this](TBedingung b) { return Gilt(b); });
  if (u && u->aktion == TAktion::Behalten) return;
  endeOffen_ = false;
  wiedergabeAnstehend_ = false;
  Ausloesen(TEreignis::SoundEnded);
}

void TSpiel::ablaufTimerTimer() {
  const TSchritt schritt(schrittLaeuft_);
  if (!schritt.Frei() || Angehalten()) return;
  ++pausenzaehler_;
  Ausloesen(TEreignis::PauseTick);
}

void TSpiel::PaintBox1MouseDown(TMausTaste taste, int x, int y) {
  const TSchritt schritt(schrittLaeuft_);
  if (!schritt.Frei() || Angehalten()) return;
  if (GetZustand() == Zustand::Programmstart) return;
  // Tested against what the last drawing put where, the same places the window
  // frames and names.
  const TTreffer treffer = flaechen_.Treffer(x, y);
  if (BewertungWartet()) {
    if (treffer.Art == TFlaeche::BewertungKnopf) BewertungSpeichern(treffer.Bewertung);
    return;
  }
  if (GetZustand() != Zustand::WarteAufKlick) return;
  if (treffer.Art == TFlaeche::Wiederholen) {
    Ausloesen(TEreignis::Repeat);
    return;
  }
  if (treffer.Art != TFlaeche::Karte) return;
  const int32_t i = treffer.Karte;
  if (taste == TMausTaste::Rechts) Ausloesen(TEreignis::Say, i);
  else KarteAnklicken(i);
  DrawGame();
}

bool TSpiel::Anhalten() {
  if (schrittLaeuft_) return false;
  return Ausloesen(TEreignis::Hold);
}

void TSpiel::Fortsetzen() {
  if (!Angehalten()) return;
  Ausloesen(TEreignis::Resume);
}

void TSpiel::BewertungSpeichern(TBewertung bewertung) {
  if (bewertung != TBewertung::Nicht && SpielZeileFehlt()) return;  // its move may be another game's now
  // The board is left first: a message box of the recorder or the database cannot
  // lead to a second rating of the same move.
  if (!Ausloesen(TEreignis::Rated)) return;
  BewertungAblegen(bewertung);
}

}  // namespace wimmelo

// Game state and round logic.
#include "game/Spiel.h"

#include <algorithm>
#include <utility>

#include "common/Clock.h"
#include "common/Cp1252.h"
#include "common/Helpers.h"
#include "common/Prompt.h"
#include "common/Random.h"
#include "game/RundenQuelle.h"
#include "store/SpielAuswahl.h"

namespace wimmelo {

TSpiel::TSpiel(TDatenbank& db, IMediaPlayer& player, std::string programmOrdner)
    : db_(db),
      player_(player),
      aufbau_(
          db_, pool_, std::move(programmOrdner), [this](const std::string& w) { AddWarnung(w); },
          [this] { DrawGame(); }) {}

TSpiel::~TSpiel() = default;

// beobachter_ needs no null check: it starts at keinBeobachter_, and SetBeobachter puts that back
// when given nullptr.
void TSpiel::SetStatus(const std::string& text) {
  status_ = text;
  beobachter_->StatusGeaendert(status_);
}

void TSpiel::SpielStarten(const TSpielKonfiguration& konfiguration) {
  // A database that could not be written is given another chance with each game.
  db_.SchreibenWiederVersuchen();
  // The copy is adjusted while still writable; afterwards only a pointer to const is kept.
  auto k = std::make_shared<TSpielKonfiguration>(konfiguration);
  k->AusspracheAufnehmen = k->Aufnehmen();  // never a recording without rating
  konfiguration_ = std::move(k);
  const TSpielKonfiguration& c = *konfiguration_;
  TSpielOptionen& o = optionen_;
  zielkarte_ = -1;
  o.Ergebnisse.clear();
  o.KarteA = -1;
  o.KarteB = -1;
  o.Versuche = 0;
  o.Laeuft = true;
  o.WoerterZeigen = c.WoerterZeigen;
  o.Quittieren = c.Quittieren;
  o.Bewertungen.clear();
  BewertungVerwerfen();
  mikrofonGemeldet_ = tonGemeldet_ = false;
  // The text is Windows-1252. The literal is split before "e", which would otherwise be read as
  // another hex digit of \xDF.
  o.SpieleNr = db_.InsertSpiel(c.SpielerNr, "Spielgr\xF6\xDF" "e: " + std::to_string(c.Kartenzahl) + " Karten, " +
                                                std::to_string(c.Runden) + " Runden",
                                c.Einstellungen);
  // Number 0 means no row was stored; the empty TSpielKennung then switches off the later row
  // checks.
  spielZeile_ = o.SpieleNr != 0 ? db_.LetztesSpiel() : TSpielKennung{};
  marke_.Loesen();
  if (o.SpieleNr != 0) {
    SpeichereSpielAuswahl(db_, o.SpieleNr, c.Laute, c.Begriffe, c.ParentLaute, c.Kontraste);
    marke_.Setzen(db_.Database().Path(), c.SpielerNr, o.SpieleNr);
  }
  // Reset for each game, because NeueRunde chooses its source by whether this draw is empty and
  // must not find the previous game's pairs.
  paarziehung_ = TPaarZiehung();
  paarRunde_.reset();
  if (!c.Kontraste.empty()) {
    TMinimalpaare alle;
    db_.GetMinimalpaare(alle);
    paarziehung_ = TPaarZiehung(PaareDerKontraste(alle, c.Kontraste));
  }
  spielfeld_.clear();
  klangFehlt_.reset();
  uhr_ = TStoppuhr();
  // This only sets state NeueRunde; the cleared board is filled by a later tick, through the
  // action RundeZiehen.
  Ausloesen(TEreignis::Start);  // ends a hold of the game before
  DrawGame();
}

bool TSpiel::NeueRunde() {
  TSpielOptionen& o = optionen_;
  // An evaluated click adds one result, so with Runden = 10 the call that finds ten results ends
  // the game.
  if (static_cast<int32_t>(o.Ergebnisse.size()) >= Konfiguration().Runden) {
    SpielBeenden();
    return false;
  }
  if (SpielZeileFehlt()) return false;
  paarRunde_.reset();
  const TSpielKonfiguration& c = Konfiguration();
  TLautRunden laute(db_, c.Laute, c.Begriffe);
  TKontrastRunden kontraste(db_, c.Laute, c.Begriffe, paarziehung_);
  IRundenQuelle& quelle = paarziehung_.Leer() ? static_cast<IRundenQuelle&>(laute) : kontraste;
  TRundenZiehung z = quelle.Ziehe(c.Kartenzahl);
  const bool nachNummer = z.Suche == TRundenZiehung::TSuche::Nummer;
  paarRunde_ = std::move(z.Paar);

  spielfeld_.clear();
  for (const TDBBegriff& b : z.Begriffe) {
    const std::vector<TKarte>& pool = pool_.Eintraege();
    // The first matching pool entry gives the card and ends the search. A term without a match is
    // left out, so the board can be smaller than kartenzahl.
    for (size_t k = 0; k < pool.size(); ++k) {
      const TKarte& p = pool[k];
      // Pairs were resolved to terms with a pool picture; odd cards may lack one.
      const bool passt = nachNummer ? !p.System && p.BegriffNr == b.Nr
                                    : p.Begriff == b.Begriff && p.BildeckNr == b.BildeckNr;
      if (!passt) continue;
      TKarte c;
      c.Aufgedeckt = 1;
      c.Sichtbar = 1;
      c.Markiert = 0;
      // The pool position, not the board position, so it survives the shuffle: the card at board
      // place 2 may carry 57 here, and as target it makes zielkarte_ 57.
      c.KartenIndex = static_cast<int32_t>(k);
      c.BegriffNr = b.Nr;
      c.Begriff = p.Begriff;
      spielfeld_.push_back(std::move(c));
      break;
    }
  }
  // Moved only now, because the loop above still reads the terms.
  gezogeneBegriffe_ = nachNummer ? TDBBegriffeArray{} : std::move(z.Begriffe);

  const int32_t n = static_cast<int32_t>(spielfeld_.size());
  int32_t ziel = -1;
  if (z.Ziel != 0)
    for (const TKarte& c : spielfeld_)
      if (c.BegriffNr == z.Ziel) ziel = c.KartenIndex;
  // A pair round whose target found no picture cannot be asked, even when other cards were laid.
  if (n == 0 || (z.Ziel != 0 && ziel < 0)) return RundeOhneKarte();
  SpielfeldMischen();
  zielkarte_ = z.Ziel != 0 ? ziel : spielfeld_[CurrentRandom().Random(n)].KartenIndex;
  return true;
}

bool TSpiel::RundeOhneKarte() {
  // Nothing to ask for: the game cannot go on. It is not played through.
  optionen_.Laeuft = false;
  marke_.Loesen();
  zielkarte_ = -1;
  paarRunde_.reset();
  Ausloesen(TEreignis::End);
  SetStatus("Für diese Runde wurde keine Karte gefunden. Das Spiel wurde abgebrochen.");
  DrawGame();
  return false;
}

void TSpiel::SpielfeldMischen() {
  const int32_t n = static_cast<int32_t>(spielfeld_.size());
  // With fewer than two cards the loop below could never draw two different places and would not
  // end.
  if (n < 2) return;
  for (int swaps = 0; swaps < 101;) {
    const int32_t a = CurrentRandom().Random(n);
    const int32_t b = CurrentRandom().Random(n);
    if (a == b) continue;
    std::swap(spielfeld_[a], spielfeld_[b]);
    ++swaps;
  }
}

void TSpiel::StartZeitmessung() {
  // FrageZeit takes the stopwatch's own start, so the stored time of asking and the measured
  // reaction time begin together.
  if (uhr_.Starten(CurrentClock().Now())) optionen_.FrageZeit = uhr_.Start();
}

void TSpiel::KarteAnklicken(int32_t i) {
  if (i < 0 || i >= static_cast<int32_t>(spielfeld_.size())) return;
  TKarte& c = spielfeld_[i];
  c.Aufgedeckt = 1;
  c.Markiert = 1;
  // Despite the name this is the clicked card's term, not the wanted one; KlickAuswerten compares
  // it with the target's.
  optionen_.SollBegriffNr = c.BegriffNr;
  optionen_.SollText = c.Begriff;
  optionen_.KarteA = i;
  DrawGame();
  // Comes last, because the evaluation on a later tick reads the fields set above.
  Ausloesen(TEreignis::Click);
}

// False has two meanings: a wrong card, or a game abandoned because its row is gone, and then no
// result is added.
bool TSpiel::KlickAuswerten() {
  TSpielOptionen& o = optionen_;
  const TKarte* zielkarte = pool_.Eintrag(zielkarte_);
  const int32_t ziel = zielkarte ? zielkarte->BegriffNr : 0;
  // Term numbers are compared, not cards: if two pool entries share a term, either one is right.
  const bool richtig = o.SollBegriffNr == ziel;
  const int64_t ms = uhr_.Nehmen(CurrentClock().Now());
  const TSpielSchreiben zug = db_.InsertSpielzug(spielZeile_, o.FrageZeit, richtig ? 1 : 0, o.SollBegriffNr, ziel,
                                                 static_cast<int32_t>(ms));
  // A game that never had a row (Nr 0) goes on unstored; only one that lost its row is abandoned.
  if (zug == TSpielSchreiben::SpielFehlt && spielZeile_.Nr != 0) {
    SpielZeileVerloren();
    return false;
  }
  // What belongs to the move goes with the number it was stored under, or nowhere.
  const int32_t zugNr = zug == TSpielSchreiben::Gespeichert ? db_.LetzterSpielzug() : 0;
  if (paarRunde_ && zugNr != 0)
    db_.InsertZugKontrast(zugNr, paarRunde_->Kontrast, paarRunde_->Prozess, paarRunde_->Partner);
  // The rating waits before the next round is drawn (state 29), after the feedback.
  if (Konfiguration().AusspracheBewerten) {
    bewertungAussteht_ = true;
    bewerteterSpielzug_ = zugNr;
  }
  SetStatus(richtig ? "Das war richtig!" : "Das war falsch");
  o.Ergebnisse.push_back(richtig ? 1 : 2);
  DrawGame();
  return richtig;
}

void TSpiel::SpielAbbrechen() {
  // Read first, because the Abandon event further down ends the hold.
  const bool angehalten = Angehalten();
  TSpielOptionen& o = optionen_;
  o.Laeuft = false;
  o.SpieleNr = 0;
  // With Nr 0 SpielZeileFehlt no longer asks the database about the old row.
  spielZeile_ = {};
  marke_.Loesen();
  zielkarte_ = -1;
  spielfeld_.clear();
  klangFehlt_.reset();
  uhr_ = TStoppuhr();
  BewertungVerwerfen();
  Ausloesen(TEreignis::Abandon);  // a hold ends with it
  // The pause's text would stay over the empty game area.
  if (angehalten) SetStatus("Das Spiel wurde abgebrochen.");
  DrawGame();
}

bool TSpiel::SpielZeileFehlt() {
  if (!optionen_.Laeuft || spielZeile_.Nr == 0 || !db_.SpielFehlt(spielZeile_)) return false;
  SpielZeileVerloren();
  return true;
}

void TSpiel::SpielZeileVerloren() {
  const std::string name = MitteKuerzen(Cp1252ToUtf8(Konfiguration().Spielername), kNameInMeldung);
  // The game is ended before the box opens: the box's message loop keeps the timers firing, and by
  // then no game is running.
  SpielAbbrechen();
  SetStatus("Das Spiel wurde abgebrochen.");
  CurrentPrompt().ShowDialog("Das Spiel mit \"" + name +
                                 "\" ist nicht mehr in der Datenbank. Vielleicht wurde der Spieler in einem anderen "
                                 "Wimmelo-Fenster gelöscht oder eine Sicherung geladen.\r\n\r\nDas Spiel ist "
                                 "deshalb beendet.",
                             {"OK"});
}

void TSpiel::SpielBeenden() {
  optionen_.Laeuft = false;
  marke_.Loesen();
  // A lost row replaces the normal ending: no fanfare and no SpielBeendet. A game without a row
  // skips the update and ends normally.
  if (spielZeile_.Nr != 0 && db_.UpdateSpiel(spielZeile_, true, 0) == TSpielSchreiben::SpielFehlt) {
    SpielZeileVerloren();
    return;
  }
  Ausloesen(TEreignis::End);
  SetStatus("Das Spiel ist beendet.");
  DrawGame();
  PlaySystemBegriff("tuschfertig");
  beobachter_->SpielBeendet();
}

bool LaufendesSpielAbbrechen(TSpiel& spiel) {
  if (!spiel.Laeuft()) return true;
  const int antwort = CurrentPrompt().ShowDialog("Es läuft gerade ein Spiel mit " +
                                                     MitteKuerzen(Cp1252ToUtf8(spiel.Konfiguration().Spielername),
                                                                  kNameInMeldung) +
                                                     ".\r\n\r\nWillst Du das laufende Spiel wirklich abbrechen?",
                                                 {"Ja", "Nein"});
  // Answers count from 0, so only "Ja" ends the game; any other result leaves it running.
  if (antwort != 0) return false;
  spiel.SpielAbbrechen();
  return true;
}

}  // namespace wimmelo

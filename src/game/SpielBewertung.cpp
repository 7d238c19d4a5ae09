// The rating board: after a round, the adult judges how the child said the word.
// The game stands still there until a button is chosen.
#include <filesystem>
#include <system_error>

#include "common/Clock.h"
#include "common/Prompt.h"
#include "game/Spiel.h"
#include "platform/Datei.h"

namespace wimmelo {

namespace {
const char* const kBewertungStatus = "Wie wurde das Wort gesprochen?";
const char* const kKeinMikrofon = "Es ist kein Mikrofon angeschlossen oder eingeschaltet.";

}  // namespace

void TSpiel::BewertungZeigen() {
  SetStatus(kBewertungStatus);
  aufnahmeLaeuft_ = Konfiguration().Aufnehmen() && aufnahme_ && aufnahme_->Starten();
  DrawGame();
  if (Konfiguration().Aufnehmen() && aufnahme_ && !aufnahmeLaeuft_) {
    const std::string grund = aufnahme_->Fehler();
    MikrofonMelden(grund.empty() ? kKeinMikrofon : grund);
  }
}

void TSpiel::MikrofonMelden(const std::string& grund) {
  if (grund.empty() || mikrofonGemeldet_) return;
  // Once a game: the rating goes on without recordings, every round.
  mikrofonGemeldet_ = true;
  CurrentPrompt().ShowMessage(grund + "\r\n\r\nDie Bewertung geht ohne Aufnahme weiter.");
}

bool TSpiel::Bewerten(TBewertung bewertung) {
  const TSchritt schritt(schrittLaeuft_);
  if (!schritt.Frei() || !BewertungWartet()) return false;
  BewertungSpeichern(bewertung);
  return true;
}

void TSpiel::BewertungAblegen(TBewertung bewertung) {
  bewertungAussteht_ = false;
  const bool aufnahme = aufnahmeLaeuft_;
  aufnahmeLaeuft_ = false;
  const bool speichern = bewertung != TBewertung::Nicht && bewerteterSpielzug_ != 0 && optionen_.Laeuft;
  std::string name;
  if (aufnahme && aufnahme_) {
    const std::string& db = db_.Database().Path();
    if (speichern && !db.empty()) {
      name = NeuerAufnahmeName(Konfiguration().SpielerNr, bewerteterSpielzug_, CurrentClock().Now());
      const std::string pfad = AufnahmeOrdner(db, Konfiguration().SpielerNr) + "/" + name;
      if (!aufnahme_->Beenden(pfad)) name.clear();
    } else {
      aufnahme_->Beenden("");
    }
  }
  if (speichern && !SpeichereBewertung(db_, bewerteterSpielzug_, bewertung, name) && !name.empty()) {
    // A file that no row names would stay behind unseen and undeletable.
    std::error_code ec;
    const std::string pfad = AufnahmeOrdner(db_.Database().Path(), Konfiguration().SpielerNr) + "/" + name;
    std::filesystem::remove(platform::Utf8Pfad(pfad), ec);
  }
  bewerteterSpielzug_ = 0;
  optionen_.Bewertungen.push_back(static_cast<int32_t>(bewertung));
  SetStatus(Status() == kBewertungStatus ? "Aufgabenstellung" : Status());
  DrawGame();
}

void TSpiel::BewertungVerwerfen() {
  if (aufnahmeLaeuft_ && aufnahme_) aufnahme_->Beenden("");
  aufnahmeLaeuft_ = false;
  bewertungAussteht_ = false;
  bewerteterSpielzug_ = 0;
}

}  // namespace wimmelo

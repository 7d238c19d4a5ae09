// The rating board: after a round, the adult judges how the child said the word.
// The game stands still there until a button is chosen.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/Clock.h"
#include "common/Cp1252.h"
#include "common/Prompt.h"
#include "game/Spiel.h"
#include "platform/Datei.h"
#include "svd/GradientFill.h"

namespace wimmelo {

namespace {
const char* const kBewertungStatus = "Wie wurde das Wort gesprochen?";
const char* const kKeinMikrofon = "Es ist kein Mikrofon angeschlossen oder eingeschaltet.";

constexpr TBewertung kReihe[] = {TBewertung::Richtig, TBewertung::Ungenau, TBewertung::Falsch, TBewertung::Nicht};

struct Farben {
  QColor oben, mitte, unten;
};
// Green, amber, red, grey: told apart also by the key digit and the text.
const Farben kKnopfFarben[] = {{{190, 240, 190}, {60, 160, 60}, {190, 240, 190}},
                               {{250, 235, 170}, {215, 160, 30}, {250, 235, 170}},
                               {{250, 190, 190}, {190, 60, 60}, {250, 190, 190}},
                               {{235, 235, 235}, {150, 150, 160}, {235, 235, 235}}};

const char* TasteVon(TBewertung b) {
  switch (b) {
    case TBewertung::Richtig: return "1";
    case TBewertung::Ungenau: return "2";
    case TBewertung::Falsch: return "3";
    default: return "0";
  }
}

int Trunc(double v) { return static_cast<int>(v); }
}  // namespace

const char* TSpiel::BewertungText(TBewertung bewertung) {
  switch (bewertung) {
    case TBewertung::Richtig: return "Richtig gesprochen";
    case TBewertung::Ungenau: return "Ungenau gesprochen";
    case TBewertung::Falsch: return "Falsch gesprochen";
    default: return "Nicht bewerten";
  }
}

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
  const bool speichern = bewertung != TBewertung::Nicht && bewerteterSpielzug_ != 0 && SpielOptionen.Laeuft;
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
  SpielOptionen.Bewertungen.push_back(static_cast<int32_t>(bewertung));
  SetStatus(Status() == kBewertungStatus ? "Aufgabenstellung" : Status());
  DrawGame();
}

void TSpiel::BewertungVerwerfen() {
  if (aufnahmeLaeuft_ && aufnahme_) aufnahme_->Beenden("");
  aufnahmeLaeuft_ = false;
  bewertungAussteht_ = false;
  bewerteterSpielzug_ = 0;
  bewertungKnoepfe_.clear();
}

void TSpiel::DrawBewertung() {
  const int W = backBuffer_.width(), H = backBuffer_.height();
  // The target large in the upper part.
  if (Zielkarte >= 0 && Zielkarte < static_cast<int32_t>(Karten.size())) {
    if (!Karten[Zielkarte].Bild) LoadKartenBild(Zielkarte);
    const TKarte& ziel = Karten[Zielkarte];
    // While words are shown, the word stands under the picture as on the cards.
    const bool wort = SpielOptionen.WoerterZeigen;
    const int s = std::max(1, std::min(Trunc((wort ? 0.45 : 0.55) * H), Trunc(0.7 * W)));
    bewertungBild_ = {static_cast<double>((W - s) / 2), static_cast<double>(Trunc(0.04 * H)),
                      static_cast<double>(s), static_cast<double>(s)};
    if (ziel.Bild) Male(*ziel.Bild, backBuffer_, (W - s) / 2, Trunc(0.04 * H), s, s);
    if (wort) {
      const double band = 0.09 * H;
      Schreibe(ziel.Begriff, backBuffer_, W / 2, Trunc(0.04 * H + s + 0.6 * band), Trunc(9 * band), Trunc(18 * band));
    }
  }
  // Four buttons in a row below it.
  bewertungKnoepfe_.clear();
  const double rand = 0.03 * W, luecke = 0.02 * W;
  const double bw = (W - 2 * rand - 3 * luecke) / 4;
  const double bh = std::min(0.26 * H, 0.8 * bw);
  const double top = std::min(0.62 * H, H - bh - 0.04 * H);
  for (int k = 0; k < 4; ++k) {
    const double l = rand + k * (bw + luecke);
    const Farben& f = kKnopfFarben[k];
    GradientFill(backBuffer_, Trunc(l), Trunc(top), Trunc(l + bw), Trunc(top + bh), f.oben, f.mitte, f.unten, 128);
    bewertungKnoepfe_.push_back({l, top, bw, bh});
    const std::string text = Utf8ToCp1252(BewertungText(kReihe[k]));
    // One size for all: the longest text fits the button's width, two lines its height.
    const int h = std::max(2, std::min(Trunc(bw / 20), Trunc(bh / 7)));
    Schreibe(TasteVon(kReihe[k]), backBuffer_, Trunc(l + bw / 2), Trunc(top + 0.38 * bh), 36 * h, 72 * h);
    Schreibe(text, backBuffer_, Trunc(l + bw / 2), Trunc(top + 0.78 * bh), 18 * h, 36 * h);
  }
}

}  // namespace wimmelo

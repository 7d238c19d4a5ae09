// The game area: what it shows now, handed to the painter (Spielflaeche), and the
// painter's image and hit rectangles kept for the window.
#include <algorithm>

#include "game/Spiel.h"

namespace wimmelo {

void TSpiel::SetMaxKartenThreads(unsigned n) { TSpielflaechenMaler::SetMaxKartenThreads(n); }

// Gathers a snapshot of the state for DrawGame to paint. It is not const because missing card
// pictures are loaded into the pool on the way. Without a back buffer the size falls back to 1 x
// 1.
TSpielflaeche TSpiel::Spielflaeche() {
  TSpielflaeche a;
  a.Bildschirm = Bildschirm();
  a.Breite = backBuffer_.isNull() ? 1 : backBuffer_.width();
  a.Hoehe = backBuffer_.isNull() ? 1 : backBuffer_.height();
  a.Willkommen = pool_.Willkommen();
  a.Frage = pool_.Frage();
  a.Wiederholen = pool_.Wiederholen();
  a.SternGrau = pool_.SternGrau();
  a.SternGruen = pool_.SternGruen();
  a.SternRot = pool_.SternRot();
  a.Kartenzahl = Konfiguration().Kartenzahl;
  a.Runden = Konfiguration().Runden;
  a.Ergebnisse = optionen_.Ergebnisse;
  a.WoerterZeigen = optionen_.WoerterZeigen;
  a.BildZeigen = Konfiguration().BildZeigen;

  switch (a.Bildschirm) {
    case TBildschirm::Frage:
    case TBildschirm::Bewertung:
      // Without the question picture there is no frame to put the target in.
      if (a.Bildschirm == TBildschirm::Frage && !a.Frage) break;
      if (const TKarte* ziel = pool_.Eintrag(zielkarte_)) {
        // Loaded on first need; the picture is read through the same pointer afterwards, so
        // loading must leave the pool's entry in place.
        if (!ziel->Bild) LoadKartenBild(zielkarte_);
        a.ZielDa = true;
        a.ZielBild = ziel->Bild;
        a.ZielBegriff = ziel->Begriff;
      }
      if (a.Bildschirm == TBildschirm::Frage) a.WoerterGeschrieben = Konfiguration().WoerterGeschrieben;
      break;
    case TBildschirm::Brett: {
      // The pictures of the cards on the board, a pack read once for all of them.
      const size_t platz = TSpielflaechenMaler::Plaetze(Konfiguration().Kartenzahl);
      // Pool indices of the visible, face-up cards, limited to the places the board has; covered
      // cards cost no loading.
      std::vector<int32_t> fehlend;
      for (size_t k = 0; k < spielfeld_.size() && k < platz; ++k) {
        const TKarte& card = spielfeld_[k];
        if (card.Sichtbar && card.Aufgedeckt) fehlend.push_back(card.KartenIndex);
      }
      LoadKartenBilder(fehlend);
      bool verdeckt = false;
      a.Karten.reserve(spielfeld_.size());
      // Hidden cards are passed on too: a hit's card number is used as an index into spielfeld_,
      // so both lists must keep the same order and length.
      for (const TKarte& card : spielfeld_) {
        TFlaechenKarte f;
        if (const TKarte* p = pool_.Eintrag(card.KartenIndex); p && card.Aufgedeckt) f.Bild = p->Bild;
        f.Begriff = card.Begriff;
        f.Sichtbar = card.Sichtbar != 0;
        f.Aufgedeckt = card.Aufgedeckt != 0;
        f.Markiert = card.Markiert != 0;
        verdeckt = verdeckt || (f.Sichtbar && !f.Aufgedeckt);
        a.Karten.push_back(std::move(f));
      }
      // One visible covered card is enough to need the back's picture.
      if (verdeckt)
        if (const TKarte* r = pool_.Eintrag(pool_.RueckseiteIndex())) a.Rueckseite = r->Bild;
      break;
    }
    case TBildschirm::Willkommen:
    case TBildschirm::Pause:
      break;
  }
  return a;
}

void TSpiel::FormResize(int width, int height) {
  // Sizes that arrive before FormShow has set shown_ are dropped. A width or height of 0 becomes
  // 1, since an empty QImage is null and DrawGame would skip it.
  if (!shown_) return;
  backBuffer_ = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  DrawGame();
}

void TSpiel::DrawGame() {
  if (backBuffer_.isNull()) return;
  // Image and hit rectangles come from the same painting, and both are renewed before the observer
  // hears of it, so clicks match what is shown.
  flaechen_ = TSpielflaechenMaler::Malen(Spielflaeche(), backBuffer_);
  beobachter_->Neugezeichnet(backBuffer_);
}

void TSpiel::SetWoerterZeigen(bool zeigen) {
  if (optionen_.WoerterZeigen == zeigen) return;
  optionen_.WoerterZeigen = zeigen;
  DrawGame();
}

// Answers from the last drawing, so a change to the board counts here only after DrawGame.
int32_t TSpiel::GetKarteAt(int x, int y) const { return flaechen_.KarteBei(x, y); }

}  // namespace wimmelo

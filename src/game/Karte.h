#pragma once
// One picture: an entry of the picture pool (TKartenpool) or a card of the board, and the
// records that describe a game's options and the choice it starts from.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/SpielKonfiguration.h"
#include "store/DbRecords.h"
#include "svd/SVGObject.h"

namespace wimmelo {

struct TKarte {
  // Pool: the picture; for term pictures none until LoadKartenBild. Board: unused.
  std::shared_ptr<TSVGObject> Bild;
  // Pool: a load was tried (and, without Bild, failed); it is not tried again.
  bool BildVersucht = false;
  uint8_t Aufgedeckt = 0;  // board: face up (every card is dealt face up)
  uint8_t Sichtbar = 0;    // board: in play (drawn, framed, clickable)
  uint8_t Markiert = 0;    // board: clicked in this round
  int32_t KartenIndex = -1;  // board: index of the pool entry (where it was drawn: TSpiel::Flaechen)
  std::string Begriff;     // Windows-1252, exactly as the pack's "begriff" header
  int32_t BegriffNr = 0;   // BEGRIFFE_NR
  uint8_t Rueckseite = 0;  // pool: the card-back picture
  int32_t BildeckNr = 0;   // pool: BILDECKS_NR of the pack the picture comes from
  uint8_t System = 0;      // pool: a fixed picture of the system pack
  std::string Dateiname;   // pool: file name of the pack file (UTF-8, no folder)
};

// The running state of a game (what it was started with is its TSpielKonfiguration).
// Fields in their traditional order; nothing stores this record as bytes.
struct TSpielOptionen {
  // The view menu switches these two while the game runs; they start as configured.
  bool WoerterZeigen = false;
  int32_t KarteA = -1;         // board index clicked in this round; -1 none
  int32_t KarteB = -1;         // unused by the game
  int32_t SpieleNr = 0;
  double FrageZeit = 0;        // day number: end of the round's first question
  int32_t SollBegriffNr = 0;   // BegriffNr of the clicked card
  int32_t IstBegriffNr = 0;    // unused by the game
  int32_t Versuche = 0;        // unused by the game
  bool Laeuft = false;
  std::string SollText;        // Begriff of the clicked card (Windows-1252)
  bool Quittieren = false;
  std::vector<int32_t> Ergebnisse;  // per finished round: 1 right, 2 wrong
  // Per rated round: 0 not rated, 1 right, 2 imprecise, 3 wrong.
  std::vector<int32_t> Bewertungen;
};

// The voice setting: female chooses the female recordings, everything else the
// male ones; Keine in addition leaves the clicked card's word unspoken.
enum class TAussprache { Unset, Keine, Weiblich, Maennlich };

enum class TMausTaste { Links, Mitte, Rechts };

}  // namespace wimmelo

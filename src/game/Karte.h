#pragma once
// One picture: an entry of the picture pool (TKartenpool) or a card of the board, and the
// records that describe a game's options and the choice it starts from.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// The options and running state of a game. Fields in their traditional order;
// nothing stores this record as bytes, so it is not packed.
struct TSpielOptionen {
  int32_t Kartenzahl = 0;
  int32_t Runden = 0;
  bool WoerterZeigen = false;
  int32_t KarteA = -1;         // board index clicked in this round; -1 none
  int32_t KarteB = -1;         // unused by the game
  int32_t SpieleNr = 0;
  double FrageZeit = 0;        // day number: end of the round's first question
  int32_t SollBegriffNr = 0;   // BegriffNr of the clicked card
  int32_t IstBegriffNr = 0;    // unused by the game
  int32_t Versuche = 0;        // unused by the game
  bool Laeuft = false;
  std::string Spielername;     // Windows-1252
  int32_t SpielerNr = 0;
  std::string SollText;        // Begriff of the clicked card (Windows-1252)
  bool Vorsprechen = false;
  bool BildZeigen = false;
  bool Quittieren = false;
  std::vector<int32_t> Ergebnisse;  // per finished round: 1 right, 2 wrong
  // The adult rates how the child said each round's word (and it is recorded).
  bool Bewerten = false;
  bool Aufnehmen = false;
  // Per rated round: 0 not rated, 1 right, 2 imprecise, 3 wrong.
  std::vector<int32_t> Bewertungen;
};

// What the new-game dialog hands to SpielStarten.
struct TSpielAuswahl {
  std::string Spielername;  // Windows-1252
  int32_t SpielerNr = 0;    // 0 when the name is not in the database
  int32_t Kartenzahl = 4;   // 4, 6, 9 or 15
  int32_t Runden = 3;       // 3, 5, 10 or 20 (2 when no valid item was chosen)
  bool Vorsprechen = true;
  bool BildZeigen = true;
  bool WoerterZeigen = false;
  bool Quittieren = true;
  // After each round the adult rates how the child said the word; recording
  // only together with rating.
  bool AusspracheBewerten = false;
  bool AusspracheAufnehmen = false;
  std::vector<int32_t> Laute;     // LAUTE_NR
  std::vector<int32_t> Begriffe;  // BEGRIFFE_NR
  // For each of Begriffe the sound entry it was ticked under (0 when none), so that
  // the game can store what it practises.
  std::vector<int32_t> ParentLaute;
  // The player's preferences (key, value) to store with the game row, in one go.
  std::vector<std::pair<std::string, std::string>> Einstellungen;
  // Contrasts of the minimal pairs: with any, every board is made of pairs.
  TKontraste Kontraste;
};

// The voice setting: female chooses the female recordings, everything else the
// male ones; Keine in addition leaves the clicked card's word unspoken.
enum class TAussprache { Unset, Keine, Weiblich, Maennlich };

// A temporary recording and when it was written (day number).
struct TMP3 {
  std::string Pfad;  // UTF-8
  double Zeit = 0;
};

enum class TMausTaste { Links, Mitte, Rechts };

}  // namespace wimmelo

#pragma once
// What a game is started with, built once from the new-game dialog. The game keeps
// its own copy, read-only, for as long as it runs: nothing the dialog or a caller
// changes afterwards reaches a running game.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "store/DbRecords.h"

namespace wimmelo {

struct TSpielKonfiguration {
  std::string Spielername;  // Windows-1252
  int32_t SpielerNr = 0;    // 0 when the name is not in the database
  int32_t Kartenzahl = 4;   // 4, 6, 9 or 15
  int32_t Runden = 3;       // 3, 5, 10 or 20 (2 when no valid item was chosen)
  bool Vorsprechen = true;
  bool BildZeigen = true;
  // The question screen writes the target's word ("Wörter geschrieben").
  bool WoerterGeschrieben = false;
  // Words under the cards and the feedback sound at the start; the view menu can
  // switch both while the game runs (TSpielOptionen).
  bool WoerterZeigen = false;
  bool Quittieren = true;
  // After each round the adult rates how the child said the word; recording
  // only together with rating (the game never records without rating).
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

  bool Aufnehmen() const { return AusspracheBewerten && AusspracheAufnehmen; }
  bool operator==(const TSpielKonfiguration&) const = default;
};

// The earlier name, for code written against it.
using TSpielAuswahl = TSpielKonfiguration;

}  // namespace wimmelo

#pragma once
// What a finished game shows the adult before the child's reward: the rounds right,
// the words missed and the mean time, read back from the stored moves.
#include <cstdint>
#include <string>
#include <vector>

#include "store/DbRecords.h"

namespace wimmelo {

struct TVerpassterBegriff {
  int32_t BegriffNr = 0;
  std::string Text;  // Windows-1252, as stored
  int32_t Mal = 0;   // how often it was asked for and missed
};

struct TSpielErgebnis {
  int32_t Runden = 0;   // moves stored
  int32_t Richtig = 0;  // of them right
  int64_t MittlereZeitMs = 0;  // rounded mean of the moves' times; 0 without moves
  std::vector<TVerpassterBegriff> Verpasst;  // in the order first missed
};

// The figures of the moves `zuege` of one game.
TSpielErgebnis ErgebnisAusZuegen(const aosz& zuege);

// "3 von 5 Runden richtig" (UTF-8); "1 Runde" in the singular.
std::string RundenText(const TSpielErgebnis& e);
// "Mittlere Zeit: 2,4 s" (UTF-8), or "" without moves.
std::string ZeitText(const TSpielErgebnis& e);

}  // namespace wimmelo

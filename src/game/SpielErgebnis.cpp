/*
 * Tallies a game's moves in one pass into a result that the two text functions format as German
 * without needing the moves again.
 */
#include "game/SpielErgebnis.h"

#include <cmath>

namespace wimmelo {

TSpielErgebnis ErgebnisAusZuegen(const aosz& zuege) {
  TSpielErgebnis e;
  int64_t summe = 0;
  for (const TSpielZug& z : zuege) {
    ++e.Runden;
    summe += z.BenoetigteZeit;
    if (z.Ausgang == 1) {
      ++e.Richtig;
      continue;
    }
    // The target asked for is the term the child did not find.
    bool bekannt = false;
    for (TVerpassterBegriff& v : e.Verpasst) {
      // Matching is by number alone, so a repeated miss keeps the text stored first.
      if (v.BegriffNr != z.IstBegriff) continue;
      ++v.Mal;
      bekannt = true;
    }
    if (!bekannt) e.Verpasst.push_back({z.IstBegriff, z.IstText, 1});
  }
  // The guard prevents division by zero; halves round up, so 1000 and 1001 ms give 1001.
  if (e.Runden > 0) e.MittlereZeitMs = static_cast<int64_t>(std::llround(static_cast<double>(summe) / e.Runden));
  return e;
}

std::string RundenText(const TSpielErgebnis& e) {
  return std::to_string(e.Richtig) + " von " + std::to_string(e.Runden) + (e.Runden == 1 ? " Runde" : " Runden") +
         " richtig";
}

std::string ZeitText(const TSpielErgebnis& e) {
  if (e.Runden == 0) return "";
  // Rounds to tenths in integers: 2350 ms becomes 24, printed as "2,4".
  const int64_t zehntel = (e.MittlereZeitMs + 50) / 100;
  return "Mittlere Zeit: " + std::to_string(zehntel / 10) + "," + std::to_string(zehntel % 10) + " s";
}

}  // namespace wimmelo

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
      if (v.BegriffNr != z.IstBegriff) continue;
      ++v.Mal;
      bekannt = true;
    }
    if (!bekannt) e.Verpasst.push_back({z.IstBegriff, z.IstText, 1});
  }
  if (e.Runden > 0) e.MittlereZeitMs = static_cast<int64_t>(std::llround(static_cast<double>(summe) / e.Runden));
  return e;
}

std::string RundenText(const TSpielErgebnis& e) {
  return std::to_string(e.Richtig) + " von " + std::to_string(e.Runden) + (e.Runden == 1 ? " Runde" : " Runden") +
         " richtig";
}

std::string ZeitText(const TSpielErgebnis& e) {
  if (e.Runden == 0) return "";
  const int64_t zehntel = (e.MittlereZeitMs + 50) / 100;
  return "Mittlere Zeit: " + std::to_string(zehntel / 10) + "," + std::to_string(zehntel % 10) + " s";
}

std::string AusspracheText(const std::vector<int32_t>& bewertungen) {
  if (bewertungen.empty()) return "";
  int32_t n[4] = {0, 0, 0, 0};
  for (int32_t b : bewertungen) ++n[b >= 1 && b <= 3 ? b : 0];
  std::string text = "Gesprochen: " + std::to_string(n[1]) + " richtig, " + std::to_string(n[2]) + " ungenau, " +
                     std::to_string(n[3]) + " falsch";
  if (n[0] > 0) text += ", " + std::to_string(n[0]) + " nicht bewertet";
  return text;
}

}  // namespace wimmelo

/*
 * Translates stored contrast names to their current ones through one fixed table of old and new
 * pairs. The single lookup scans that table, and the conversion of a player's choice splits the
 * text into lines, sends each name through the lookup and joins the results again. Nothing here
 * touches the database; callers pass in texts and get new ones back.
 */
#include "store/KontrastNamen.h"

#include <algorithm>

namespace wimmelo {

namespace {

// "–" and "Ø" in Windows-1252.
#define STRICH " \x96 "
// Both are macros so that they join with the literals beside them. A hex escape takes in every hex
// digit that follows, which is why "R\xFC" is closed before "ckverlagerung".
#define LEER "\xD8"

}  // namespace

const std::vector<TKontrastUmbenennung>& KontrastUmbenennungen() {
  static const std::vector<TKontrastUmbenennung> liste = {
      {{"Sigmatismus", "s" STRICH "sch"}, {"Vorverlagerung", "sch" STRICH "s"}},
      {{"R\xFC" "ckverlagerung", "b" STRICH "g"}, {"Weitere Ersetzungen", "br" STRICH "gr"}},
      {{"Plosivierung", "w" STRICH "t"}, {"Weitere Ersetzungen", "w" STRICH "t"}},
      {{"Plosivierung", "w" STRICH "k"}, {"Weitere Ersetzungen", "w" STRICH "k"}},
      {{"Plosivierung", "sch" STRICH "k"}, {"Weitere Ersetzungen", "sch" STRICH "k"}},
      {{"Reduktion von Konsonantenverbindungen", "kr" STRICH "r"}, {"Reduktion von Mehrfachkonsonanz", "kr" STRICH "r"}},
      {{"Reduktion von Konsonantenverbindungen", "schw" STRICH "w"},
       {"Reduktion von Mehrfachkonsonanz", "schw" STRICH "w"}},
      {{"Reduktion von Konsonantenverbindungen", "kn" STRICH "n"}, {"Reduktion von Mehrfachkonsonanz", "kn" STRICH "n"}},
      {{"Reduktion von Konsonantenverbindungen", "br" STRICH "b"}, {"Reduktion von Mehrfachkonsonanz", "br" STRICH "b"}},
      {{"Reduktion von Konsonantenverbindungen", "lk" STRICH "l"}, {"Reduktion von Mehrfachkonsonanz", "lk" STRICH "l"}},
      {{"Tilgung", "r" STRICH LEER}, {"Tilgung initialer Konsonanten", "r" STRICH LEER}},
      {{"Tilgung", "m" STRICH LEER}, {"Tilgung initialer Konsonanten", "m" STRICH LEER}},
      {{"Tilgung", "t" STRICH LEER}, {"Tilgung initialer Konsonanten", "t" STRICH LEER}},
      {{"Tilgung", "h" STRICH LEER}, {"Tilgung initialer Konsonanten", "h" STRICH LEER}},
      {{"Tilgung", "s" STRICH LEER}, {"Tilgung finaler Konsonanten", "s" STRICH LEER}},
      {{"Lateral-/Liquidersetzung", "l" STRICH "r"}, {"Weitere Ersetzungen", "l" STRICH "r"}},
      // The pair's other word carries the target: Mund/Hund is m said as h.
      {{"Weitere Ersetzungen", "h" STRICH "m"}, {"Glottale Ersetzung", "m" STRICH "h"}},
      {{"Weitere Ersetzungen", "h" STRICH "d"}, {"Glottale Ersetzung", "d" STRICH "h"}},
      {{"Weitere Ersetzungen", "n" STRICH "h"}, {"Glottale Ersetzung", "n" STRICH "h"}},
      {{"Weitere Ersetzungen", "r" STRICH "h"}, {"Glottale Ersetzung", "r" STRICH "h"}},
      {{"Weitere Ersetzungen", "z" STRICH "h"}, {"Glottale Ersetzung", "z" STRICH "h"}},
  };
  return liste;
}

#undef STRICH
#undef LEER

// Process and contrast must both match, byte for byte in Windows-1252. No new name in the table is
// also an old one, so one lookup is enough and converting a current name again changes nothing.
TKontrastName AktuellerKontrastName(const TKontrastName& name) {
  for (const TKontrastUmbenennung& u : KontrastUmbenennungen())
    if (u.Alt == name) return u.Neu;
  return name;
}

// Order follows the first occurrence: "Plosivierung|w – t" followed by "Weitere Ersetzungen|w – t"
// becomes the second text once, in first place.
std::string AktuelleKontrastWahl(const std::string& pref) {
  std::vector<std::string> zeilen;
  size_t anfang = 0;
  while (anfang < pref.size()) {
    size_t ende = pref.find('\n', anfang);
    if (ende == std::string::npos) ende = pref.size();
    std::string zeile = pref.substr(anfang, ende - anfang);
    // Steps over the newline; after a last line without one this passes the end and stops the
    // loop.
    anfang = ende + 1;
    const size_t bar = zeile.find('|');
    if (bar != std::string::npos) {
      // Only the first bar separates; a later one stays in the contrast.
      const TKontrastName neu = AktuellerKontrastName({zeile.substr(0, bar), zeile.substr(bar + 1)});
      zeile = neu.Prozess + "|" + neu.Kontrast;
    }
    // A line the reader skips stays as it was: nothing is lost that was there.
    if (std::find(zeilen.begin(), zeilen.end(), zeile) == zeilen.end()) zeilen.push_back(std::move(zeile));
  }
  std::string out;
  for (const std::string& z : zeilen) {
    if (!out.empty()) out += "\n";
    out += z;
  }
  return out;
}

}  // namespace wimmelo

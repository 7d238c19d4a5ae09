#pragma once
// What the start-up index keeps of a pack beside its file facts, as stored texts:
// its term list, its check's verdict and messages, its minimal-pair table. Records
// end with '\n', fields with '\t'; '%' escapes itself, the two separators and NUL,
// so any bytes go through. A damaged text gives what it can.
#include <cstdint>
#include <string>
#include <vector>

#include "packs/PackHash.h"

namespace wimmelo {

// One term directory of a pack as the pool takes it, with the number its term has.
struct TKartenEintrag {
  std::string Ordner, Begriff;
  bool Bild = false;
  int32_t Nr = 0;
};

std::string KartenText(const std::vector<TKartenEintrag>& karten);
std::vector<TKartenEintrag> KartenAus(const std::string& text);

std::string MeldungenText(const TPackCheckOutcome& o);
// `ergebnis` as ErgebnisZahl gives it; `meldungen` as MeldungenText wrote them.
TPackCheckOutcome PruefungAus(int32_t ergebnis, const std::string& meldungen);
int32_t ErgebnisZahl(TPackCheck p);

std::string PaareText(const std::string& tabelle);
std::string PaareAus(const std::string& text);

}  // namespace wimmelo

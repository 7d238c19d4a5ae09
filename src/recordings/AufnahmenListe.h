#pragma once
// What the window of own recordings lists: every term of the packs that this run
// found, with its pack, filtered by a search text and a pack.
#include <functional>
#include <string>
#include <vector>

#include "recordings/EigeneAufnahmen.h"

namespace wimmelo {

class TDatenbank;

struct TAufnahmeBegriff {
  std::string Begriff;      // Windows-1252, as in the index
  std::string Bildeck;      // the pack's file name without its folder (UTF-8)
  std::string BildeckPfad;  // the pack file (UTF-8)
};

class TAufnahmenListe {
 public:
  // Reads the packs and their terms from the index; packs whose file is gone (an
  // entry of an earlier start) and the system pack are left out.
  void Lade(TDatenbank& db);
  void Setze(std::vector<TAufnahmeBegriff> begriffe);

  // The pack names in alphabetical order.
  std::vector<std::string> Bildecks() const;
  // Terms whose text contains `suche` (case-insensitive, UTF-8) in pack `bildeck`
  // ("" = all packs), ordered by term and pack.
  std::vector<TAufnahmeBegriff> Gefiltert(const std::string& suche, const std::string& bildeck) const;

 private:
  std::vector<TAufnahmeBegriff> begriffe_;
};

}  // namespace wimmelo

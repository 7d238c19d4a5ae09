#pragma once
// The picture pool of one start-up: every picture entry of the packs read, the path of
// each pack by its number, the first pack of each term, and the fixed pictures of the
// system pack. Start-up (TSpiel) fills it; the reward, print and material windows only
// read it, through the const accessors.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/Karte.h"
#include "svd/SVGObject.h"

namespace wimmelo {

class TKartenpool {
 public:
  // The pool; nothing is ever removed while the program runs.
  std::vector<TKarte> Karten;
  // The fixed pictures of the system pack (none until start-up loaded them).
  std::shared_ptr<TSVGObject> SternGrau, SternGruen, SternRot, Willkommen, Frage, Wiederholen;

  // What this run's start-up read: the path (UTF-8, as found) of every pack by its
  // number, and for each term text the first pack that holds it. Pictures and
  // recordings come from these, never from rows of earlier starts that may name a
  // place the pack has since left.
  std::map<int32_t, std::string> bildeckPfade_;
  std::map<std::string, int32_t> begriffBildeck_;

  const std::vector<TKarte>& Eintraege() const { return Karten; }
  size_t Groesse() const { return Karten.size(); }
  // Entry i, or nullptr outside the pool.
  const TKarte* Eintrag(int32_t i) const;
  // The entry of term `begriff` (Windows-1252) from pack `bildeckNr`; with pack 0 the
  // entry from the first pack of this start-up that holds the term. -1 if none.
  int32_t Finde(const std::string& begriff, int32_t bildeckNr = 0) const;
  // The pack this start-up read for number `nr`, or "" when it read none.
  std::string BildeckPfad(int32_t nr) const;
  // The first pack of this start-up that holds the term; 0 if none.
  int32_t ErstesBildeck(const std::string& begriff) const;
  // The card-back entry, or -1.
  int32_t RueckseiteIndex() const;

  // Loads entry i's picture from its pack (`pfadVon` gives a pack number's path, ""
  // for none); on any failure it stays without one, and it is not tried again.
  void LoadKartenBild(int32_t i, const std::function<std::string(int32_t)>& pfadVon);
  // The same for several entries, reading each of their packs once for all of them.
  void LoadKartenBilder(const std::vector<int32_t>& indizes, const std::function<std::string(int32_t)>& pfadVon);
};

}  // namespace wimmelo

/*
 * Holds the picture entries in one list, addressed by index, with two maps beside it: pack number
 * to path and term to first pack. Start-up fills all three, and lookups combine them. Pictures of
 * terms are loaded later, grouped by pack, and each entry records that a load was tried.
 */
#include "game/Kartenpool.h"

#include <exception>

#include "game/PackZugriff.h"
#include "packs/Bildeck.h"

namespace wimmelo {

const TKarte* TKartenpool::Eintrag(int32_t i) const {
  if (i < 0 || static_cast<size_t>(i) >= karten_.size()) return nullptr;
  return &karten_[static_cast<size_t>(i)];
}

int32_t TKartenpool::Finde(const std::string& begriff, int32_t bildeckNr) const {
  // Only this one pack is searched: if it registered the term without adding an entry, the result
  // is -1 even when a later pack has one.
  const int32_t nr = bildeckNr != 0 ? bildeckNr : ErstesBildeck(begriff);
  if (nr == 0) return -1;
  for (size_t i = 0; i < karten_.size(); ++i) {
    const TKarte& k = karten_[i];
    // Fixed pictures and the card back share the system pack's number but are no terms.
    if (k.System || k.Rueckseite) continue;
    if (k.BildeckNr == nr && k.Begriff == begriff) return static_cast<int32_t>(i);
  }
  return -1;
}

std::string TKartenpool::BildeckPfad(int32_t nr) const {
  const auto it = bildeckPfade_.find(nr);
  return it == bildeckPfade_.end() ? std::string() : it->second;
}

int32_t TKartenpool::ErstesBildeck(const std::string& begriff) const {
  const auto it = begriffBildeck_.find(begriff);
  return it == begriffBildeck_.end() ? 0 : it->second;
}

void TKartenpool::Leeren() {
  karten_.clear();
  bildeckPfade_.clear();
  begriffBildeck_.clear();
}

void TKartenpool::Hinzufuegen(TKarte karte) { karten_.push_back(std::move(karte)); }

// emplace leaves an existing key untouched, which keeps the first path.
void TKartenpool::BildeckHinzufuegen(int32_t nr, const std::string& pfad) { bildeckPfade_.emplace(nr, pfad); }

// Assignment replaces an earlier path, unlike the emplace used for the other packs.
void TKartenpool::SystemBildeckSetzen(int32_t nr, const std::string& pfad) { bildeckPfade_[nr] = pfad; }

void TKartenpool::BegriffGefunden(const std::string& begriff, int32_t nr) { begriffBildeck_.emplace(begriff, nr); }

int32_t TKartenpool::RueckseiteIndex() const {
  for (size_t i = 0; i < karten_.size(); ++i)
    if (karten_[i].Rueckseite) return static_cast<int32_t>(i);
  return -1;
}

void TKartenpool::LoadKartenBild(int32_t i, const std::function<std::string(int32_t)>& pfadVon) {
  LoadKartenBilder({i}, pfadVon);
}

void TKartenpool::LoadKartenBilder(const std::vector<int32_t>& indizes,
                                   const std::function<std::string(int32_t)>& pfadVon) {
  // A pack is read and deciphered as a whole: one read serves all its pictures here.
  std::map<int32_t, std::vector<int32_t>> jeBildeck;
  for (const int32_t i : indizes) {
    if (i < 0 || i >= static_cast<int32_t>(karten_.size())) continue;
    TKarte& k = karten_[i];
    if (k.Bild || k.BildVersucht) continue;
    // Set before the load, so an index listed twice is queued once and a failed load is not
    // repeated.
    k.BildVersucht = true;
    // Entries 3, 7 and 9 from packs 2, 5 and 2 become 2: {3, 9} and 5: {7}, so two files are read
    // instead of three.
    jeBildeck[k.BildeckNr].push_back(i);
  }
  for (const auto& [nr, karten] : jeBildeck) {
    try {
      const std::string pfad = pfadVon(nr);
      // Without a path the entries stay marked as tried and have no picture.
      if (pfad.empty()) continue;
      TBildeck bildeck;
      bildeck.LoadFromFile(pfad);
      for (const int32_t i : karten) {
        TKarte& k = karten_[i];
        // Caught per picture, so that one damaged picture does not reach the outer handler, which
        // clears the pictures of the whole group.
        try {
          k.Bild = LadeBild(bildeck, bildeck.GetDirIndex(k.Begriff, -1), k.Begriff + ".svd");
        } catch (const std::exception&) {
          k.Bild.reset();  // a damaged picture: this entry is drawn empty
        }
      }
    } catch (const std::exception&) {
      // The pack changed after start-up: its entries keep no picture and are drawn empty.
      for (const int32_t i : karten) karten_[i].Bild.reset();
    }
  }
}

}  // namespace wimmelo

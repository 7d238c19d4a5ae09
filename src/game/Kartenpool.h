#pragma once
// The picture pool of one start-up: every picture entry of the packs read, the path of
// each pack by its number, the first pack of each term, and the fixed pictures of the
// system pack. Start-up (TKartenpoolAufbau) fills it; the reward, print and material windows only
// read it, through the const accessors.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/Karte.h"
#include "svd/SVGObject.h"

namespace wimmelo {

// The fixed pictures of the system pack, as start-up hands them over.
struct TFesteBilder {
  std::shared_ptr<TSVGObject> SternGrau, SternGruen, SternRot, Willkommen, Frage, Wiederholen;
};

class TKartenpool {
 public:
  // --- Reading ----------------------------------------------------------------
  // The pool; nothing is ever removed while the program runs.
  const std::vector<TKarte>& Eintraege() const { return karten_; }
  size_t Groesse() const { return karten_.size(); }
  // Entry i, or nullptr outside the pool.
  const TKarte* Eintrag(int32_t i) const;
  // The fixed pictures of the system pack (none until start-up loaded them).
  const std::shared_ptr<TSVGObject>& SternGrau() const { return feste_.SternGrau; }
  const std::shared_ptr<TSVGObject>& SternGruen() const { return feste_.SternGruen; }
  const std::shared_ptr<TSVGObject>& SternRot() const { return feste_.SternRot; }
  const std::shared_ptr<TSVGObject>& Willkommen() const { return feste_.Willkommen; }
  const std::shared_ptr<TSVGObject>& Frage() const { return feste_.Frage; }
  const std::shared_ptr<TSVGObject>& Wiederholen() const { return feste_.Wiederholen; }
  // The entry of term `begriff` (Windows-1252) from pack `bildeckNr`; with pack 0 the
  // entry from the first pack of this start-up that holds the term. -1 if none.
  int32_t Finde(const std::string& begriff, int32_t bildeckNr = 0) const;
  // What this run's start-up read: the path (UTF-8, as found) of every pack by its
  // number, and for each term text the first pack that holds it. Pictures and
  // recordings come from these, never from rows of earlier starts that may name a
  // place the pack has since left.
  const std::map<int32_t, std::string>& BildeckPfade() const { return bildeckPfade_; }
  // The pack this start-up read for number `nr`, or "" when it read none.
  std::string BildeckPfad(int32_t nr) const;
  bool BildeckGelesen(int32_t nr) const { return bildeckPfade_.count(nr) != 0; }
  // The first pack of this start-up that holds the term; 0 if none.
  int32_t ErstesBildeck(const std::string& begriff) const;
  // The card-back entry, or -1.
  int32_t RueckseiteIndex() const;

  // --- Filled by start-up ------------------------------------------------------
  // Empties the pool for a new start-up (the fixed pictures stay until replaced).
  void Leeren();
  void Hinzufuegen(TKarte karte);
  // A pack of the list was read as number `nr`: the first path of a number stays.
  void BildeckHinzufuegen(int32_t nr, const std::string& pfad);
  // The system pack was read as number `nr`: the last one read counts.
  void SystemBildeckSetzen(int32_t nr, const std::string& pfad);
  // Pack `nr` holds the term; the first pack of the list that holds it stays.
  void BegriffGefunden(const std::string& begriff, int32_t nr);
  void SetFesteBilder(TFesteBilder bilder) { feste_ = std::move(bilder); }

  // --- Pictures, loaded on first use --------------------------------------------
  // Loads entry i's picture from its pack (`pfadVon` gives a pack number's path, ""
  // for none); on any failure it stays without one, and it is not tried again.
  void LoadKartenBild(int32_t i, const std::function<std::string(int32_t)>& pfadVon);
  // The same for several entries, reading each of their packs once for all of them.
  void LoadKartenBilder(const std::vector<int32_t>& indizes, const std::function<std::string(int32_t)>& pfadVon);

 private:
  friend struct TSpielZugang;  // tests and benchmarks that forget loaded pictures
  std::vector<TKarte> karten_;
  TFesteBilder feste_;
  std::map<int32_t, std::string> bildeckPfade_;
  std::map<std::string, int32_t> begriffBildeck_;
};

}  // namespace wimmelo

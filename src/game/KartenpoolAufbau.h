#pragma once
// Start-up's index: finds the packs (the folder "bildecks" beside the program, then the
// registered ones), checks and indexes them into the database and the picture pool,
// and reads the system pack's fixed pictures. A pack file the last start recorded
// unchanged is taken from the index instead of being read again. Messages go through
// CurrentPrompt(); warnings for the adult go to the sink it was given.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/Kartenpool.h"
#include "game/Progress.h"
#include "store/Database.h"

namespace wimmelo {

class TKartenpoolAufbau {
 public:
  using TWarnung = std::function<void(const std::string&)>;  // UTF-8
  // `db` and `pool` must outlive it. The packs are looked for in `programmOrdner` +
  // "/bildecks" (UTF-8). `systemGelesen` is called once the system pack's pictures
  // are in the pool (the game area shows them from then on).
  TKartenpoolAufbau(TDatenbank& db, TKartenpool& pool, std::string programmOrdner, TWarnung warnung,
                    std::function<void()> systemGelesen);
  TKartenpoolAufbau(const TKartenpoolAufbau&) = delete;
  TKartenpoolAufbau& operator=(const TKartenpoolAufbau&) = delete;

  // Empties and refills the pool, and writes what changed in the index in one
  // transaction. `progress` may be null (nothing shown).
  void Aufbauen(IProgress* progress);

  // The system pack of the last start-up (0 / "": none was read).
  int32_t SystemNr() const { return systemNr_; }
  const std::string& SystemPfad() const { return systemPfad_; }
  // The last start-up left out a system pack whose content was changed after signing
  // (its warning is given already).
  bool SystemVerworfen() const { return systemVerworfen_; }

 private:
  // `bekannt`: what the last start found of this very file (its check is not made
  // again); else the pack is checked and `neu` receives the outcome.
  void LeseSystemBildeck(const std::string& pfad, int32_t nr, const TBildeckStand* bekannt, TBildeckStand& neu);
  // Gives the warnings of damaged tables; with `schreiben` the pairs are stored anew.
  void TrageMinimalpaareEin(bool schreiben);

  TDatenbank& db_;
  TKartenpool& pool_;
  std::string programmOrdner_;
  TWarnung warnung_;
  std::function<void()> systemGelesen_;

  int32_t systemNr_ = 0;
  std::string systemPfad_;
  bool systemVerworfen_ = false;
  // The minimal-pair tables of this run's packs, in list order, with the pack's path.
  std::vector<std::pair<std::string, std::string>> paarTabellen_;
  // Start-up's memory of term and sound numbers: it is the only writer of these
  // tables while it runs, so each triple needs the database only once.
  std::map<std::pair<std::string, int32_t>, int32_t> begriffNummern_;
  std::map<std::tuple<std::string, int32_t, int32_t>, int32_t> lautNummern_;
};

}  // namespace wimmelo

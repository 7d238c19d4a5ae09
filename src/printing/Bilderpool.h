#pragma once
// The fixed pictures of the picture pool as the reward and print windows see
// them: found by name among the system pack's entries, loaded on first use.
#include <cstdint>
#include <map>
#include <vector>
#include <memory>
#include <string>

#include "svd/SVGObject.h"

namespace wimmelo {

class TSpiel;

class IBilderpool {
 public:
  virtual ~IBilderpool() = default;
  // Index of the first entry with System set whose Begriff (Windows-1252) is
  // exactly `begriff`; -1 when there is none.
  virtual int32_t SystemBildIndex(const std::string& begriff) const = 0;
  // The picture of entry i, loaded on first use; null for an index outside the
  // pool or a picture that cannot be loaded. Loading may throw.
  virtual std::shared_ptr<TSVGObject> Bild(int32_t i) = 0;
};

// The game's picture pool (TSpiel::Pool()); pictures not loaded yet come through LoadKartenBild.
class TSpielBilderpool : public IBilderpool {
 public:
  explicit TSpielBilderpool(TSpiel& spiel) : spiel_(spiel) {}
  int32_t SystemBildIndex(const std::string& begriff) const override;
  std::shared_ptr<TSVGObject> Bild(int32_t i) override;

 private:
  TSpiel& spiel_;
};

}  // namespace wimmelo

namespace wimmelo {

// The term pictures of the game's pool, loaded as the pool loads them (a pack
// read once for all its pictures); a term without a pool entry or picture is missing.
std::map<int32_t, std::shared_ptr<TSVGObject>> BegriffBilderAusPool(TSpiel& spiel, const std::vector<int32_t>& begriffe);

}  // namespace wimmelo

/*
 * Finds the game's system cards by exact name and loads their pictures on demand.
 */
#include "printing/Bilderpool.h"

#include "game/Spiel.h"

namespace wimmelo {

int32_t TSpielBilderpool::SystemBildIndex(const std::string& begriff) const {
  const auto& karten = spiel_.Karten;
  for (size_t i = 0; i < karten.size(); ++i)
    if (karten[i].System && karten[i].Begriff == begriff) return static_cast<int32_t>(i);
  return -1;
}

std::shared_ptr<TSVGObject> TSpielBilderpool::Bild(int32_t i) {
  if (i < 0 || i >= static_cast<int32_t>(spiel_.Karten.size())) return nullptr;
  // A load that leaves Bild null is tried again on the next request.
  if (!spiel_.Karten[i].Bild) spiel_.LoadKartenBild(i);
  return spiel_.Karten[i].Bild;
}

}  // namespace wimmelo

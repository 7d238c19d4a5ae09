#include "printing/Bilderpool.h"

#include <set>

#include "game/Spiel.h"

namespace wimmelo {

int32_t TSpielBilderpool::SystemBildIndex(const std::string& begriff) const {
  const auto& karten = spiel_.Pool().Eintraege();
  for (size_t i = 0; i < karten.size(); ++i)
    if (karten[i].System && karten[i].Begriff == begriff) return static_cast<int32_t>(i);
  return -1;
}

std::shared_ptr<TSVGObject> TSpielBilderpool::Bild(int32_t i) {
  const TKarte* k = spiel_.Pool().Eintrag(i);
  if (!k) return nullptr;
  if (!k->Bild) spiel_.LoadKartenBild(i);
  return k->Bild;
}

}  // namespace wimmelo

namespace wimmelo {

std::map<int32_t, std::shared_ptr<TSVGObject>> BegriffBilderAusPool(TSpiel& spiel, const std::vector<int32_t>& begriffe) {
  const std::set<int32_t> gesucht(begriffe.begin(), begriffe.end());
  const std::vector<TKarte>& karten = spiel.Pool().Eintraege();
  std::vector<int32_t> indizes;
  for (size_t i = 0; i < karten.size(); ++i) {
    const TKarte& k = karten[i];
    if (!k.System && !k.Rueckseite && gesucht.count(k.BegriffNr)) indizes.push_back(static_cast<int32_t>(i));
  }
  spiel.LoadKartenBilder(indizes);
  std::map<int32_t, std::shared_ptr<TSVGObject>> bilder;
  for (int32_t i : indizes) {
    const TKarte& k = karten[static_cast<size_t>(i)];
    if (k.Bild && !bilder.count(k.BegriffNr)) bilder[k.BegriffNr] = k.Bild;
  }
  return bilder;
}

}  // namespace wimmelo

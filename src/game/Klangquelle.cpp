/*
 * Each call loads the pack afresh and keeps nothing afterwards, so calls share no state and may
 * come in any order.
 */
#include "game/Klangquelle.h"

#include <QFileInfo>
#include <QString>

#include "common/Cp1252.h"
#include "game/PackZugriff.h"
#include "packs/Bildeck.h"

namespace wimmelo {

std::optional<std::string> TKlangquelle::Begriff(const std::string& packPfad, const std::string& begriff,
                                                 bool weiblich, int32_t variante, const TEigene& eigene) const {
  if (eigene) {
    // Own recordings are kept under the pack's file name, not its path.
    const std::string datei = QFileInfo(QString::fromStdString(packPfad)).fileName().toStdString();
    // Returning here leaves the pack unopened, so an own recording is found even when the pack
    // itself cannot be read.
    if (auto eigen = eigene(begriff, datei, weiblich, variante)) return eigen;
  }
  TBildeck bildeck;
  bildeck.LoadFromFile(packPfad);
  const int32_t d = bildeck.GetDirIndex(begriff, -1);
  // "Hund" with the female voice and variant 1 gives "Hund w1.mp3", looked up as "hund w1.mp3";
  // the folder above is sought with the term's case unchanged.
  const std::string name = begriff + (weiblich ? " w" : " m") + (variante == 1 ? "1" : "2") + ".mp3";
  return LeseDatei(bildeck, d, AnsiLowerCase(name));
}

std::optional<std::string> TKlangquelle::System(const std::string& systemPfad, const std::string& name) const {
  TBildeck bildeck;
  bildeck.LoadFromFile(systemPfad);
  // Unlike in Begriff, the name is passed on without lower-casing.
  return LeseDatei(bildeck, bildeck.GetDirIndex("Kartenpaare", -1), name + ".mp3");
}

}  // namespace wimmelo

/*
 * Loads the pack anew on each call and fetches one file's bytes by a name built from term, voice
 * and variant.
 */
#include "recordings/PackAufnahme.h"

#include "common/Cp1252.h"
#include "game/PackZugriff.h"
#include "packs/Bildeck.h"

namespace wimmelo {

std::optional<std::string> LesePackAufnahme(const std::string& bildeckPfad, const std::string& begriff,
                                            bool weiblich, int variante) {
  TBildeck bildeck;
  bildeck.LoadFromFile(bildeckPfad);
  // "hund", female, variant 2 gives "hund w2.mp3"; any variant but 2 counts as 1.
  const std::string name = begriff + (weiblich ? " w" : " m") + (variante == 2 ? "2" : "1") + ".mp3";
  return LeseDatei(bildeck, bildeck.GetDirIndex(begriff, -1), AnsiLowerCase(name));
}

}  // namespace wimmelo

/*
 * Writes the animal pack and a system pack of minimal pairs into the game's folder, starts the
 * game and builds the window over its database and picture pool. Kontrast and Laut make the
 * choices a test passes to the window.
 */
#include "MaterialTest.h"

#include <cstdio>

#include "printing/Bilderpool.h"

namespace wimmelo::test {

MaterialUmgebung::MaterialUmgebung(int mehr) {
  App();
  PackVorlage tiere = TierPack();
  for (BegriffVorlage& b : tiere.begriffe)
    if (b.begriff == "Sieb") b.bild = false;
  for (int i = 1; i <= mehr; ++i) {
    BegriffVorlage b;
    char name[16];
    std::snprintf(name, sizeof name, "Wort%03d", i);
    b.begriff = name;
    b.mp3 = false;
    b.laute = {{"s", "1", "1"}};
    tiere.begriffe.push_back(b);
  }
  SchreibeBildeck(u.Bildecks() + "/tiere.set", tiere);
  SystemVorlage sys;
  // 0x96 is the en dash in CP1252. Kontrast's default arguments repeat these bytes and "Eins", so
  // change both together.
  sys.minimalpaare = "Sonne|Salat|a \x96 b|Eins\r\nSofa|Seil|a \x96 b|Eins\r\nSack|Sieb|c \x96 d|Zwei\r\n";
  SchreibeSystemBildeck(u.Bildecks() + "/system.set", sys);
  u.Starten();
  u.prompt.Clear();
  // The lambda keeps this, so the object must stay where it was built; form, declared after u, is
  // destroyed before the game it uses.
  form = std::make_unique<TformUebungsmaterial>(
      u.db, [this](const aoi& b) { return BegriffBilderAusPool(*u.spiel, b); });
}

TMaterialAuswahl MaterialUmgebung::Kontrast(const char* kontrast, const char* prozess) const {
  TMaterialAuswahl a;
  a.Kontraste = {TKontrast{prozess, kontrast, 0}};
  return a;
}

TMaterialAuswahl MaterialUmgebung::Laut() {
  TMaterialAuswahl a;
  a.Laute = {u.LautNr("s")};
  return a;
}

}  // namespace wimmelo::test

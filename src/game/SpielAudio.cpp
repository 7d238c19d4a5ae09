// Recordings: read out of their packs by the sound source and played from
// memory; the player tells the state machine when one has ended.
#include "common/Cp1252.h"
#include "common/Errors.h"
#include "common/Helpers.h"
#include "common/Prompt.h"
#include "game/Spiel.h"

namespace wimmelo {

std::string TSpiel::BildeckPfadVon(int32_t nr) {
  if (pool_.BildeckGelesen(nr)) return pool_.BildeckPfad(nr);
  return db_.GetBildeck(nr).Pfad();
}

int32_t TSpiel::BildeckVonKarte(int32_t i) const {
  if (i < 0 || i >= static_cast<int32_t>(spielfeld_.size())) return 0;
  const TKarte* k = pool_.Eintrag(spielfeld_[i].KartenIndex);
  return k ? k->BildeckNr : 0;
}

std::string TSpiel::GetBegriffAsMP3(const std::string& begriff, int32_t bildeckNr) {
  try {
    // This start's packs first: the term's first database row may name a pack
    // that has moved since (its file then no longer exists).
    int32_t nr = pool_.BildeckGelesen(bildeckNr) ? bildeckNr : 0;
    if (nr == 0) nr = pool_.ErstesBildeck(begriff);
    if (nr == 0) {
      const TDBBegriff row = db_.GetBegriff(begriff);
      if (row.Nr == 0)
        throw EWimmeloError("GetBegriffAsMP3: Begriff \"" + Cp1252ToUtf8(begriff) + "\" nicht gefunden");
      if (row.BildeckNr == 0)
        throw EWimmeloError("GetBegriffAsMP3: Bildeck f\xC3\xBCr Begriff \"" + Cp1252ToUtf8(begriff) +
                            "\" nicht gefunden");
      nr = row.BildeckNr;
    }
    TKlangquelle::TEigene eigene;
    if (eigene_)
      eigene = [this](const std::string& b, const std::string& pack, bool weiblich, int32_t variante) {
        return eigene_->EigeneAufnahme(b, pack, weiblich, variante);
      };
    const auto daten = klang_.Begriff(BildeckPfadVon(nr), begriff, aussprache_ == TAussprache::Weiblich, variante_,
                                      eigene);
    return daten ? *daten : std::string();
  } catch (const std::exception& e) {
    CurrentPrompt().ShowMessage("Fehler in GetBegriffAsMP3: " + ExceptionClassName(e) + "/" + e.what());
    return "";
  }
}

std::string TSpiel::GetSystemBegriffAsMP3(const std::string& name) {
  try {
    // The system pack this start-up read, not the first system row ever stored.
    if (aufbau_.SystemNr() == 0) return "";
    const auto daten = klang_.System(aufbau_.SystemPfad(), name);
    return daten ? *daten : std::string();
  } catch (const std::exception& e) {
    CurrentPrompt().ShowMessage("Fehler in GetSystemBegriffAsMP3: " + ExceptionClassName(e) + "/" + e.what());
    return "";
  }
}

bool TSpiel::Abspielen(std::string mp3) {
  if (mp3.empty()) return false;
  player_.Close();
  if (!player_.OpenBytes(std::move(mp3)) || !player_.Play()) return false;
  wiedergabeAnstehend_ = true;
  return true;
}

void TSpiel::TonausgabeMelden() {
  if (tonGemeldet_ || !player_.OhneTon()) return;
  tonGemeldet_ = true;
  CurrentPrompt().ShowMessage("Es ist keine Tonausgabe erreichbar.\r\n\r\nDas Spiel geht ohne Ton weiter.");
}

bool TSpiel::PlaySystemBegriff(const std::string& name) {
  std::string n = name;
  const char* suffix = aussprache_ == TAussprache::Weiblich ? "_w" : "_m";
  if (n == "woverstecktsichdasbild" || n == "woverstecktsichdiesesbild") n += suffix;
  return Abspielen(GetSystemBegriffAsMP3(n));
}

bool TSpiel::PlayBegriff(const std::string& begriff, int32_t bildeckNr) {
  return Abspielen(GetBegriffAsMP3(begriff, bildeckNr));
}

}  // namespace wimmelo

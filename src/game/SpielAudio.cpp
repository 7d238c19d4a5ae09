// Recordings: extracted from their packs into temporary MP3 files and played by
// the media player; the state machine polls for their end.
#include <QFile>

#include "common/Clock.h"
#include "common/Cp1252.h"
#include "common/Errors.h"
#include "common/Helpers.h"
#include "common/Prompt.h"
#include "game/Spiel.h"
#include "game/TempRecording.h"

namespace wimmelo {

namespace {

// Writes the recording to a new temporary file and notes it for removal.
std::string SchreibeMP3(std::vector<TMP3>& liste, const std::string& daten) {
  const double jetzt = CurrentClock().Now();
  const std::string pfad = WriteTempRecording(GetTempFolder(), jetzt, daten);
  liste.push_back({pfad, jetzt});
  return pfad;
}

}  // namespace

std::string TSpiel::BildeckPfadVon(int32_t nr) {
  if (pool_.BildeckGelesen(nr)) return pool_.BildeckPfad(nr);
  return db_.GetBildeck(nr).Pfad();
}

int32_t TSpiel::BildeckVonKarte(int32_t i) const {
  if (i < 0 || i >= static_cast<int32_t>(Spielfeld.size())) return 0;
  const TKarte* k = pool_.Eintrag(Spielfeld[i].KartenIndex);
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
    const auto daten = klang_.Begriff(BildeckPfadVon(nr), begriff, Aussprache == TAussprache::Weiblich, Variante,
                                      EigeneAufnahme);
    if (!daten) return "";
    return SchreibeMP3(mp3s_, *daten);
  } catch (const std::exception& e) {
    CurrentPrompt().ShowMessage("Fehler in GetBegriffAsMP3: " + ExceptionClassName(e) + "/" + e.what());
    return "";
  }
}

std::string TSpiel::GetSystemBegriffAsMP3(const std::string& name) {
  try {
    // The system pack this start-up read, not the first system row ever stored.
    if (systemNr_ == 0) return "";
    const auto daten = klang_.System(systemPfad_, name);
    if (!daten) return "";
    return SchreibeMP3(mp3s_, *daten);
  } catch (const std::exception& e) {
    CurrentPrompt().ShowMessage("Fehler in GetSystemBegriffAsMP3: " + ExceptionClassName(e) + "/" + e.what());
    return "";
  }
}

bool TSpiel::Abspielen(const std::string& pfad) {
  if (pfad.empty()) return false;
  player_.Close();
  if (!player_.Open(pfad) || !player_.Play()) return false;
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
  const char* suffix = Aussprache == TAussprache::Weiblich ? "_w" : "_m";
  if (n == "woverstecktsichdasbild" || n == "woverstecktsichdiesesbild") n += suffix;
  return Abspielen(GetSystemBegriffAsMP3(n));
}

bool TSpiel::PlayBegriff(const std::string& begriff, int32_t bildeckNr) {
  return Abspielen(GetBegriffAsMP3(begriff, bildeckNr));
}

void TSpiel::Timer1Timer() {
  if (timer1Laeuft_) return;
  timer1Laeuft_ = true;
  try {
    const double jetzt = CurrentClock().Now();
    for (size_t i = 0; i < mp3s_.size();) {
      const bool alt = MillisecondsBetween(jetzt, mp3s_[i].Zeit) / 1000 > 119;
      if (schliessen_ || alt) {
        QFile::remove(QString::fromStdString(mp3s_[i].Pfad));  // a failed deletion is ignored
        mp3s_.erase(mp3s_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  } catch (...) {
    // ends this tick's walk
  }
  timer1Laeuft_ = false;
}

}  // namespace wimmelo

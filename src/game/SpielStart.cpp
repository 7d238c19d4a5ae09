// Start-up: the first show of the window and the start timer's tick; the packs, the
// index and the pool are TKartenpoolAufbau's.
#include "common/Helpers.h"
#include "common/Prompt.h"
#include "common/Random.h"
#include "common/Settings.h"
#include "game/Spiel.h"
#include "game/TempRecording.h"
#include "store/Aussprache.h"

namespace wimmelo {

void TSpiel::FormShow(const std::string& dbPfad, int width, int height) {
  Randomize();
  SetStatus("Programmstart");
  optionen_.Laeuft = false;
  wiedergabeAnstehend_ = false;
  warnungen_.clear();
  if (dbPfad.empty()) db_.OpenDatabase();
  else db_.OpenDatabase(dbPfad);
  // What a run that was killed left behind.
  RemoveLeftoverTempRecordings(GetTempFolder());
  VerwaisteAufnahmenLoeschen(db_);
  shown_ = true;
  Ausloesen(TEreignis::Show);
  FormResize(width, height);
}

void TSpiel::AddWarnung(const std::string& text) { warnungen_.push_back(text); }

void TSpiel::StartTimerTimer() {
  // A step like the others: the boxes of start-up run no tick beneath themselves.
  const TSchritt schritt(schrittLaeuft_);
  Karteninitialisieren();
  if (ReadSetting("schonmalgestartet") != "ja") {
    // Settings that cannot be saved bring the greeting at every start: say why.
    if (!WriteSetting("schonmalgestartet", "ja"))
      AddWarnung("Die Einstellungen von Wimmelo k\xC3\xB6nnen nicht gespeichert werden:\r\n" + SettingsFile() +
                 "\r\n\r\nDeshalb begr\xC3\xBC\xC3\x9Ft Dich der Kobold bei jedem Start, und Wimmelo merkt sich "
                 "den zuletzt gew\xC3\xA4hlten Spieler nicht.");
    const int antwort = CurrentPrompt().ShowDialog(
        "Hallo, ich bin der kleine Kobold, der sich hier im Spiel versteckt. Du hast das Spiel zum ersten Mal "
        "heute gestartet. Ich melde mich, wenn es ein Problem gibt.\r\n\r\nAnsonsten viel Spa\xC3\x9F!",
        {"Weiter", "Hilfe lesen"});
    if (antwort == 1) beobachter_->HilfeSeite("index.html");
  }
  SetStatus("Herzlich Willkommen zu Wimmelo!");
}

void TSpiel::Karteninitialisieren() { aufbau_.Aufbauen(progress_); }

void TSpiel::LoadKartenBild(int32_t i) { LoadKartenBilder({i}); }

void TSpiel::LoadKartenBilder(const std::vector<int32_t>& indizes) {
  pool_.LoadKartenBilder(indizes, [this](int32_t nr) { return BildeckPfadVon(nr); });
}

}  // namespace wimmelo

#pragma once
// Records that the database module fills into arrays owned by the caller.
// Texts are Windows-1252 bytes, as stored.
#include <cstdint>
#include <string>
#include <vector>

#include "store/BildeckPfad.h"

namespace wimmelo {

// A list of numbers (sound numbers, term numbers).
using aoi = std::vector<int32_t>;

// One registered pack file.
struct TDBBildeck {
  int32_t Nr = 0;         // BILDECKS_NR
  std::string Dateiname;  // DATEINAME as stored
  bool IsSystem = false;  // IS_SYSTEM reads "1"
  // The pack file's path (UTF-8) that Dateiname stands for; open the pack with this.
  std::string Pfad() const { return BildeckPfad(Dateiname); }
};
using TDBBildeckArray = std::vector<TDBBildeck>;

// One sound entry.
struct TDBLaute {
  int32_t Nr = -1;  // LAUTE_NR; -1 when no row was found
  std::string Laut;
  int32_t Position = 0;  // 1 Anlaut, 2 Inlaut, 3 Auslaut, 0 none
  int32_t Typ = 0;       // 1 sound, 2 semantic field, 3 consonant cluster
};

// One term.
struct TDBBegriff {
  int32_t Nr = 0;  // BEGRIFFE_NR
  std::string Begriff;
  int32_t BildeckNr = 0;
  std::string Ordner;
};
using TDBBegriffeArray = std::vector<TDBBegriff>;

// One line of the sound choice.
struct TLautAuswahl {
  int32_t LautNr = 0;
  std::string Laut;
  int32_t Position = 0;  // 0 where the query gives none
  int32_t Typ = 0;
  int32_t Anzahl = 0;  // links counted
};
using ALautAuswahl = std::vector<TLautAuswahl>;

// One player.
struct TDBSpieler {
  int32_t Nr = 0;
  int32_t Anzahl = 0;  // completed games
  std::string Vorname;
  std::string Nachname, Strasse, Plz, Ort;  // not filled by any operation
  int32_t Schatzkiste = 0;
};
using TDBSpielerArray = std::vector<TDBSpieler>;

// One game.
struct TSpiele {
  int32_t Nr = 0;
  int32_t Versuche = 0;
  double Spielstart = 0;  // day number
  std::string Einstellungen;
  int32_t Durchgespielt = 0;
};
using aos = std::vector<TSpiele>;

// One move. The term columns hold the opposite of what their names suggest:
// SollBegriff is the clicked card, IstBegriff the target asked for.
struct TSpielZug {
  int32_t Nr = 0;
  double Zeitpunkt = 0;  // day number at which the wait for the click began
  std::string SollText;  // text of the clicked card's term ("-NULL-" when it has no row)
  std::string IstText;   // text of the target's term
  int32_t SollBegriff = 0;
  int32_t IstBegriff = 0;
  int32_t Ausgang = 0;  // 1 right, 0 wrong
  int32_t BenoetigteZeit = 0;  // milliseconds
};
using aosz = std::vector<TSpielZug>;

// One minimal pair as this start-up resolved it: two terms one sound apart.
struct TMinimalpaar {
  int32_t Nr = 0;          // MINIMALPAARE_NR
  int32_t BegriffA = 0;    // BEGRIFFE_NR of each word
  int32_t BegriffB = 0;
  std::string Kontrast;    // e.g. "k – t" (Windows-1252)
  std::string Prozess;     // e.g. "Vorverlagerung"
};
using TMinimalpaare = std::vector<TMinimalpaar>;

// A contrast of the minimal pairs, named by its process and its text.
struct TKontrast {
  std::string Prozess;
  std::string Kontrast;
  int32_t Paare = 0;  // pairs of this start-up (GetKontraste only)
  bool operator==(const TKontrast& o) const { return Prozess == o.Prozess && Kontrast == o.Kontrast; }
};
using TKontraste = std::vector<TKontrast>;

}  // namespace wimmelo

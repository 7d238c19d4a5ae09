#pragma once
// Backup and restore of the whole database file.
//
// A backup is a copy made with SQLite's online backup API through a connection of
// its own, so it is consistent even while the program writes moves: it holds
// every committed move. A restore first checks the chosen file (integrity check,
// exactly the program's tables, columns and indexes, nothing else), keeps the current database as a dated copy
// beside it, unpacks the recordings and stages the tables beside it, swaps the
// recordings' folders and then copies the staged tables into the current database
// inside one transaction of the library. A journal (SicherungJournal.h) makes the
// whole of it happen or not at all, also when the program is killed on the way.
// Paths are UTF-8; messages are German UTF-8 sentences.
#include <cstdint>
#include <string>

namespace wimmelo {

// The most a restore takes of one recording: the recorder's longest, six seconds
// of 64 kbit/s MP3 (48,000 bytes), twice over for the frames around it.
inline constexpr int64_t kAufnahmeHoechstBytes = 2 * 6 * 64000 / 8;

class TRvSQLite;

struct TSicherungsErgebnis {
  bool Ok = false;
  std::string Meldung;    // what was done, or why nothing was done
  std::string KopiePfad;  // restore: the dated copy of the previous database
};

// "" when `datei` is a sound Wimmelo database, else the German reason why not.
// The file is only read.
std::string PruefeDatenbankDatei(const std::string& datei);

// PruefeDatenbankDatei, and first whether `quelle` is the database at `dbPfad`
// itself (also through a link): "" when it may be loaded, else why not.
std::string PruefeSicherung(const std::string& dbPfad, const std::string& quelle);

// Copies the database at `dbPfad` to `ziel` (written under a temporary name beside
// it, checked, then renamed). `ziel` must not be the database itself.
TSicherungsErgebnis SicherungSpeichern(const std::string& dbPfad, const std::string& ziel);

// Replaces the content of the database at `dbPfad` by that of `quelle` after the
// checks above. `jetzt` (a day number) names the copy of the previous database:
// "db_2026-03-12_140533.db" beside it. Nothing changes when a check or a step fails.
// Of the backup's recordings only those that its ratings name, in their player's
// folder, each within kAufnahmeHoechstBytes, become files; the database keeps none
// of them, nor the room they took.
// `offen`, the program's connection to dbPfad if any, reads the new tables afterwards
// without reporting that they changed beneath it.
TSicherungsErgebnis SicherungLaden(const std::string& dbPfad, const std::string& quelle, double jetzt,
                                   TRvSQLite* offen = nullptr);

// Removes what copies killed half-way left in `ordner` (files of the copies' own
// temporary name and their journals, untouched for a minute). Backup and restore
// do this in the folders they write; the program at its start in the data folder.
void SicherungsResteEntfernen(const std::string& ordner);

// The name of the dated copy for `dbPfad` at `jetzt` (not checked for existence).
std::string DatierteKopieName(const std::string& dbPfad, double jetzt);

}  // namespace wimmelo

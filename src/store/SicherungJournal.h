#pragma once
// The journal of a restore in progress, so that a restore that was killed half-way
// is finished or undone at the next opening of the database.
//
// A restore changes two things that no single transaction covers: the database and
// the folder of the recordings beside it. Before its first step it writes the
// journal "<database>-laden" (synced, replaced as a whole) naming everything it is
// about to make. The database copy carries a mark in its header (user_version)
// until the restore is finished: the mark in the database tells whether the copy
// was committed, the journal what is left to do. Paths are UTF-8.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLockFile;

namespace wimmelo {

struct TLadeJournal {
  // 1: the copies are being made, the database and the recordings are as before.
  // 2: the recordings' folders are being swapped and the database copied.
  // 3: the database holds the backup; what is left is cleaning up.
  int Phase = 1;
  // Names in the database's folder: the dated copy of the previous database, the
  // backup's recordings unpacked, and the backup's tables ready for the copy. The
  // previous recordings wait under Neu + "-alt" while the folders are swapped.
  std::string Kopie, Neu, Staging;
  bool HatteAlte = false;  // there was a recordings folder before
  int64_t Marke = 0;       // user_version of the copied database until it is finished
  int64_t Version = 0;     // user_version of the backup, given back at the end
};

// Held while a restore runs or is put right, so that a second program does not take
// a restore in progress for one that was killed. Null when another process holds it
// (`belegt`) or when it cannot be made.
std::unique_ptr<QLockFile> LadeSperre(const std::string& dbPfad, bool* belegt = nullptr);

bool LadeJournalDa(const std::string& dbPfad);
// False when it cannot be written (nothing may start then).
bool LadeJournalSchreiben(const std::string& dbPfad, const TLadeJournal& j);
// Empty when there is none or it is not one of ours.
std::optional<TLadeJournal> LadeJournalLesen(const std::string& dbPfad);

// The backup's recordings take the place of the previous ones; each step is done
// only if it is still to be done. "" or why not.
std::string AufnahmenOrdnerTauschen(const std::string& dbPfad, const TLadeJournal& j);
// After the database was committed: the mark gives way to the backup's value, the
// previous recordings and the staged copy go, then the journal. "" or why not (the
// journal then stays for the next opening).
std::string LadenAbschliessen(const std::string& dbPfad, TLadeJournal j);
// Before the database was committed: the folders go back, what was made goes, then
// the journal. "" or why not.
std::string LadenZuruecknehmen(const std::string& dbPfad, const TLadeJournal& j);
// Whether the database at dbPfad carries the journal's mark, i.e. its copy was
// committed; empty when it cannot be read.
std::optional<bool> LadenEingetragen(const std::string& dbPfad, const TLadeJournal& j);

// At the opening of the database: a restore that was killed is finished (its copy
// was committed) or undone (it was not). "" when there was none, else what was done,
// as a German message.
std::string UnterbrochenesLadenAbschliessen(const std::string& dbPfad);
// The same while the caller holds LadeSperre.
std::string UnterbrochenesLadenAbschliessenGesperrt(const std::string& dbPfad);

// The file or folder's content (for a folder: its entries) is on the disk.
void Synchronisieren(const std::string& pfad);

// Tests end the process at a step: called with each step's number as a restore
// reaches it. 1 journal written, 2 dated copy made, 3 tables staged and recordings
// unpacked, 4 journal at the swap, 5 old recordings moved aside, 6 new ones in
// place, 7 database copy committed, 8 journal at the end, 9 mark given back,
// 10 leftovers removed (the journal goes last).
void SetLadeSchrittHook(std::function<void(int)> hook);
void LadeSchritt(int schritt);

}  // namespace wimmelo

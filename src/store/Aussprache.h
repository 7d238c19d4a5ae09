#pragma once
// The adult's judgement of how the child said a move's target word, and the
// child's recordings of it. Ratings live in AUSSPRACHE beside the moves; the
// recordings are MP3 files in a folder of the player's beside the database, named
// by digest so that no path tells which word was said. They never leave the machine.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace wimmelo {

class TDatenbank;

// The four answers of the rating board; Nicht stores nothing.
enum class TBewertung : int32_t { Nicht = 0, Richtig = 1, Ungenau = 2, Falsch = 3 };

struct TAusspracheEintrag {
  int32_t SpielzugNr = 0;
  int32_t Bewertung = 0;   // 1 right, 2 imprecise, 3 wrong
  std::string Aufnahme;    // file name in the player's folder, or ""
  double Zeitpunkt = 0;    // the move's ZEITPUNKT
  int32_t GefragtNr = 0;   // the term asked for (the move's ISTBEGRIFF)
  std::string Begriff;     // its text (Windows-1252), "" without its row
};

// "richtig", "ungenau", "falsch" for 1, 2, 3; "" otherwise (not rated).
std::string BewertungName(int32_t bewertung);

// Stores the rating of move `spielzugNr` (only while the move exists). False when
// nothing was stored (Nicht, no such move, or the wrapper reported an error).
bool SpeichereBewertung(TDatenbank& db, int32_t spielzugNr, TBewertung bewertung, const std::string& aufnahme);

// The player's rated moves by SPIELZUG_NR.
std::map<int32_t, TAusspracheEintrag> LeseBewertungen(TDatenbank& db, int32_t spielerNr);

// The folder of player `spielerNr`'s recordings beside the database at `dbPfad`
// (UTF-8): <folder of the database>/Aussprache/<number>. Not created here.
std::string AufnahmeOrdner(const std::string& dbPfad, int32_t spielerNr);
// The folder that holds every player's folder.
std::string AufnahmenWurzel(const std::string& dbPfad);

// A new file name for a recording: a digest of the player, the move, the time and
// chance, so that it tells nothing about the word. "<32 hex digits>.mp3".
std::string NeuerAufnahmeName(int32_t spielerNr, int32_t spielzugNr, double zeit);

// Whether `name` is one NeuerAufnahmeName gives out. Only such names are ever joined
// to a folder: a row edited by hand cannot make a playback reach outside it.
bool IstAufnahmeName(const std::string& name);

// Deletes the player's recording files and her folder and empties the names in
// her rows (the ratings stay). False, with `fehler` (German), when a file stayed.
bool AufnahmenLoeschen(TDatenbank& db, int32_t spielerNr, std::string& fehler);

// Deletes the recordings beside the database that no rating names: what a run
// killed between writing a recording and storing its rating left behind (it would
// travel into every backup). Only files under a recording's name in a player's
// folder, last written at least `mindestAlterSekunden` ago: a program running
// beside this one stores its row just after its file. Nothing is deleted while the
// ratings cannot all be read, or while a restore has not finished (the recordings
// of the database it replaces may still be needed). Returns how many were deleted.
int VerwaisteAufnahmenLoeschen(TDatenbank& db, int64_t mindestAlterSekunden = 120);

}  // namespace wimmelo

#pragma once
// A mark beside the database for each game that runs, so that another Wimmelo on
// the same database can tell that a player is playing right now and does not
// delete her meanwhile. The mark is held by the process: one left behind by a
// program that ended without removing it (a crash, a kill) counts for nothing and
// is removed by the next look at it.
#include <cstdint>
#include <memory>
#include <string>

class QLockFile;

namespace wimmelo {

class TSpielMarke {
 public:
  TSpielMarke();
  ~TSpielMarke();  // removes the mark
  TSpielMarke(const TSpielMarke&) = delete;
  TSpielMarke& operator=(const TSpielMarke&) = delete;

  // Marks game `spieleNr` of player `spielerNr` of the database at `dbPfad`
  // (UTF-8), removing a mark held before. False when no mark could be made (a
  // folder that cannot be written): the game then runs without one.
  bool Setzen(const std::string& dbPfad, int32_t spielerNr, int32_t spieleNr);
  void Loesen();
  bool Gesetzt() const { return lock_ != nullptr; }

 private:
  std::unique_ptr<QLockFile> lock_;
};

// Whether a game of the player is marked as running on the database at `dbPfad`,
// by this program or another one. Marks of programs that are gone are removed.
bool SpielLaeuft(const std::string& dbPfad, int32_t spielerNr);

}  // namespace wimmelo

#pragma once
// What a game practised: the sound entries (sounds, semantic fields, clusters)
// ticked in the new-game dialog, and the terms ticked on their own below a sound
// entry that was not ticked as a whole. Kept in SPIELAUSWAHL beside the game's row;
// games of older builds have none. Texts are Windows-1252 bytes.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/DbRecords.h"

namespace wimmelo {

class TDatenbank;

struct TGespeicherteAuswahl {
  std::set<int32_t> Laute;                            // LAUTE_NR
  std::vector<std::pair<int32_t, int32_t>> Begriffe;  // BEGRIFFE_NR with the LAUTE_NR it was ticked under
  TKontraste Kontraste;                               // the contrasts of the minimal pairs (Paare 0)
  std::vector<std::string> Namen;                     // "sch Anlaut", "Sonne", "k – t (Vorverlagerung)"; each once
  std::string Text;                                   // the names joined: "sch Anlaut, Sonne, k – t (Vorverlagerung)"
  bool AusZuegen = false;  // nothing stored: the contrasts its moves were asked from

  bool HatKontrast(const std::string& prozess, const std::string& kontrast) const;
};

// Stores the choice of game `spieleNr`, all of it or nothing: every sound number;
// each term of `begriffe` whose parent (the element of `parentLaute` at the same
// place, 0 when the list is shorter) is not among `laute`; each contrast once, in
// SPIELAUSWAHLKONTRAST. False when nothing was stored (an empty choice, or the
// wrapper reported an error).
bool SpeichereSpielAuswahl(TDatenbank& db, int32_t spieleNr, const aoi& laute, const aoi& begriffe,
                           const aoi& parentLaute, const TKontraste& kontraste = {});

// The stored choices of the player's games, by game number; a game without one is
// missing from the map. A contrast game stored without its contrasts (by an older
// build) has those of its moves. Entries whose sound or term has no row are kept
// for counting and left out of Text.
std::map<int32_t, TGespeicherteAuswahl> LeseSpielAuswahlen(TDatenbank& db, int32_t spielerNr);

}  // namespace wimmelo

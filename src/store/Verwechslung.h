#pragma once
// Which moves of a minimal-pair game clicked the target's partner: the confusion
// the adult looks for first.
#include <cstdint>
#include <map>

#include "store/DbRecords.h"

namespace wimmelo {

class TDatenbank;

// The target's partner of every move of a minimal-pair game, by SPIELZUG_NR (other
// moves have no entry): of all the player's games, or of game `spieleNr` alone.
std::map<int32_t, int32_t> LeseSpielerPartner(TDatenbank& db, int32_t spielerNr);
std::map<int32_t, int32_t> LeseSpielPartner(TDatenbank& db, int32_t spieleNr);

// True when `zug` (as GetSpielzuege reads it: SollBegriff is the card clicked) was
// a wrong click on its target's partner.
bool PartnerGeklickt(const TSpielZug& zug, const std::map<int32_t, int32_t>& partner);

}  // namespace wimmelo

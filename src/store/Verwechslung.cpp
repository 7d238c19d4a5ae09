/*
 * Loads each move's stored partner with one joined query, filtered by player or by game, and
 * checks single moves against that map.
 */
#include "store/Verwechslung.h"

#include <string>

#include "common/Helpers.h"
#include "store/Database.h"

namespace wimmelo {
namespace {

// `wo` is spliced into the statement because a column name cannot be bound; both callers pass a
// fixed literal.
std::map<int32_t, int32_t> Lesen(TDatenbank& db, const std::string& wo, int32_t nr) {
  std::map<int32_t, int32_t> out;
  TRvSQLite& d = db.Database();
  d.Query("select K.SPIELZUG_NR, K.PARTNER from SPIELZUGKONTRAST K join SPIELZUG Z on "
          "Z.SPIELZUG_NR=K.SPIELZUG_NR join SPIELE S on S.SPIELE_NR=Z.SPIELE_NR where " + wo + "=?;",
          {SqlValue::Num(nr)});
  // Should a move have two rows, emplace keeps the first.
  for (int r = 1; r <= d.RowCount(); ++r)
    out.emplace(StrToInt(d.FieldByName(r, "SPIELZUG_NR")), StrToInt(d.FieldByName(r, "PARTNER")));
  return out;
}

}  // namespace

std::map<int32_t, int32_t> LeseSpielerPartner(TDatenbank& db, int32_t spielerNr) {
  return Lesen(db, "S.SPIELER_NR", spielerNr);
}

std::map<int32_t, int32_t> LeseSpielPartner(TDatenbank& db, int32_t spieleNr) {
  return Lesen(db, "S.SPIELE_NR", spieleNr);
}

bool PartnerGeklickt(const TSpielZug& zug, const std::map<int32_t, int32_t>& partner) {
  const auto it = partner.find(zug.Nr);
  // A stored partner of 0 never matches, even when SollBegriff is 0 too.
  return it != partner.end() && zug.Ausgang == 0 && it->second != 0 && zug.SollBegriff == it->second;
}

}  // namespace wimmelo

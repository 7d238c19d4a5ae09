/*
 * Writes a game's practice choice as rows of SPIELAUSWAHL and reads the choices of a player's
 * games back with display names. Both directions share one row convention: BEGRIFFE_NR 0 marks a
 * sound entry taken whole, any other value a term together with the sound it was ticked under. The
 * writer drops repeats and terms already covered by a whole sound; the reader groups the rows by
 * game and joins their names into one text.
 */
#include "store/SpielAuswahl.h"

#include <algorithm>

#include "common/Cp1252.h"
#include "common/Helpers.h"
#include "store/Database.h"
#include "store/SqlText.h"

namespace wimmelo {
namespace {

// How the wrapper gives a NULL cell: a sound or term without its row.
const char* const kNullText = "-NULL-";

}  // namespace

// With game 12, laute {5,5}, begriffe {9,9,7} and parentLaute {5,3} the rows become
// (12,5,0),(12,3,9),(12,0,7): the second 5 is a repeat, the first 9 lies below the whole sound 5,
// and 7 has no parent element, so it gets 0.
bool SpeichereSpielAuswahl(TDatenbank& db, int32_t spieleNr, const aoi& laute, const aoi& begriffe,
                           const aoi& parentLaute) {
  const std::set<int32_t> gewaehlt(laute.begin(), laute.end());
  std::string werte;
  auto zeile = [&](int32_t laut, int32_t begriff) {
    werte += (werte.empty() ? "(" : ",(") + SqlNum(spieleNr) + "," + SqlNum(laut) + "," + SqlNum(begriff) + ")";
  };
  std::set<int32_t> gesehen;
  for (int32_t l : laute)
    if (gesehen.insert(l).second) zeile(l, 0);
  // A term below a sound entry that was ticked whole belongs to that entry already.
  std::set<std::pair<int32_t, int32_t>> paare;
  for (std::size_t i = 0; i < begriffe.size(); ++i) {
    const int32_t parent = i < parentLaute.size() ? parentLaute[i] : 0;
    if (gewaehlt.count(parent) || !paare.insert({begriffe[i], parent}).second) continue;
    zeile(parent, begriffe[i]);
  }
  if (werte.empty()) return false;
  // Numbers only: one statement, so a choice is stored whole or not at all.
  return db.Database().Exec("insert into SPIELAUSWAHL(SPIELE_NR,LAUTE_NR,BEGRIFFE_NR) values " + werte + ";") == 0;
}

std::map<int32_t, TGespeicherteAuswahl> LeseSpielAuswahlen(TDatenbank& db, int32_t spielerNr) {
  std::map<int32_t, TGespeicherteAuswahl> out;
  TRvSQLite& sql = db.Database();
  // The inner join limits the rows to this player's games, while the left joins keep a row whose
  // sound or term is gone. Sorting by SPIELAUSWAHL_NR fixes the order of the names in the text.
  sql.Query(
      "select A.SPIELE_NR SNR,A.LAUTE_NR LNR,A.BEGRIFFE_NR BNR,L.LAUT LAUT,L.POSITION POSI,B.BEGRIFF BEGRIFF "
      "from SPIELAUSWAHL A join SPIELE S on S.SPIELE_NR=A.SPIELE_NR "
      "left join LAUTE L on L.LAUTE_NR=A.LAUTE_NR left join BEGRIFFE B on B.BEGRIFFE_NR=A.BEGRIFFE_NR "
      "where S.SPIELER_NR=? order by A.SPIELE_NR,A.SPIELAUSWAHL_NR;",
      {SqlValue::Num(spielerNr)});
  const int n = sql.RowCount();
  const int cSnr = sql.ColumnIndex("SNR"), cLnr = sql.ColumnIndex("LNR"), cBnr = sql.ColumnIndex("BNR"),
            cLaut = sql.ColumnIndex("LAUT"), cPosi = sql.ColumnIndex("POSI"), cBegriff = sql.ColumnIndex("BEGRIFF");
  std::map<int32_t, std::vector<std::string>> namen;
  for (int r = 1; r <= n; ++r) {
    const int32_t spiel = StrToInt(sql.Cell(r, cSnr));
    const int32_t laut = StrToInt(sql.Cell(r, cLnr));
    const int32_t begriff = StrToInt(sql.Cell(r, cBnr));
    TGespeicherteAuswahl& a = out[spiel];
    std::string name;
    if (begriff == 0) {
      a.Laute.insert(laut);
      if (sql.Cell(r, cLaut) != kNullText) {
        const std::string stelle = PositionName(StrToInt(sql.Cell(r, cPosi)));
        name = stelle.empty() ? sql.Cell(r, cLaut) : sql.Cell(r, cLaut) + " " + stelle;
      }
    } else {
      a.Begriffe.push_back({begriff, laut});
      if (sql.Cell(r, cBegriff) != kNullText) name = TrimAnsi(sql.Cell(r, cBegriff));
    }
    // A list with a linear search, not a set, so that the names stay in row order.
    auto& liste = namen[spiel];
    if (!name.empty() && std::find(liste.begin(), liste.end(), name) == liste.end()) liste.push_back(name);
  }
  for (auto& [spiel, liste] : namen) {
    std::string text;
    for (const auto& name : liste) text += (text.empty() ? "" : ", ") + name;
    out[spiel].Text = text;
    out[spiel].Namen = std::move(liste);
  }
  return out;
}

}  // namespace wimmelo

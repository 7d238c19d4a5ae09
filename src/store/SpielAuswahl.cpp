/*
 * Stores what a game practised as rows and reads the rows of all games of a player back into one
 * record per game, with readable names. Writing packs sounds and terms into a single insert; if
 * there are contrasts, a transaction holds that insert and theirs together. Reading makes three
 * queries in turn (sounds and terms, stored contrasts, contrasts of the moves) and goes through
 * each result before the next query. The names gather per game in the order they come and are
 * joined at the end.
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

// Compares process and contrast and leaves the number of pairs out, so entries that differ in it
// alone count as the same.
bool TGespeicherteAuswahl::HatKontrast(const std::string& prozess, const std::string& kontrast) const {
  return std::any_of(Kontraste.begin(), Kontraste.end(),
                     [&](const TKontrast& k) { return k.Prozess == prozess && k.Kontrast == kontrast; });
}

namespace {

std::string KontrastName(const TKontrast& k) { return k.Kontrast + " (" + k.Prozess + ")"; }

// One statement for the numbers: a choice of sounds and terms is stored whole or not at all.
bool SpeichereLaute(TDatenbank& db, int32_t spieleNr, const aoi& laute, const aoi& begriffe,
                    const aoi& parentLaute, bool& etwas) {
  // For game 3 with sounds {5,5,7}, terms {20,21,20} and parents {5,9} the rows are (3,5,0),
  // (3,7,0), (3,9,21) and (3,0,20). The first 20 falls away because sound 5 was chosen whole; the
  // last has no parent in the shorter list and gets 0. A BEGRIFFE_NR of 0 marks a whole sound when
  // the rows are read back.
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
  // An empty choice is no failure here, as contrasts alone are a valid choice; the caller learns
  // of it through `etwas`.
  etwas = !werte.empty();
  if (!etwas) return true;
  return db.Database().Exec("insert into SPIELAUSWAHL(SPIELE_NR,LAUTE_NR,BEGRIFFE_NR) values " + werte + ";") == 0;
}

}  // namespace

bool SpeichereSpielAuswahl(TDatenbank& db, int32_t spieleNr, const aoi& laute, const aoi& begriffe,
                           const aoi& parentLaute, const TKontraste& kontraste) {
  TKontraste einmal;
  for (const TKontrast& k : kontraste)
    if (std::find(einmal.begin(), einmal.end(), k) == einmal.end()) einmal.push_back(k);
  bool etwas = false;
  // Without contrasts there is one statement, which SQLite carries out whole or not at all, so no
  // transaction is needed.
  if (einmal.empty()) return SpeichereLaute(db, spieleNr, laute, begriffe, parentLaute, etwas) && etwas;

  TRvSQLite& d = db.Database();
  // Inside a caller's transaction nothing is committed or rolled back here: on false the caller
  // has to roll back, or the rows written so far remain in it.
  const bool eigene = !d.InTransaction();
  if (eigene && d.Exec("BEGIN TRANSACTION;") != 0) return false;
  bool ok = SpeichereLaute(db, spieleNr, laute, begriffe, parentLaute, etwas);
  for (const TKontrast& k : einmal) {
    if (!ok) break;
    ok = d.Exec("insert into SPIELAUSWAHLKONTRAST(SPIELE_NR,KONTRAST,PROZESS) values(?,?,?);",
                {SqlValue::Num(spieleNr), SqlValue::Text(k.Kontrast), SqlValue::Text(k.Prozess)}) == 0;
  }
  if (!eigene) return ok;
  if (ok && d.Exec("COMMIT;") == 0) return true;
  // SQLite ends the transaction by itself on some errors, while a COMMIT that met a lock leaves it
  // open; hence the question before the rollback.
  if (d.InTransaction()) d.ExecQuietly("ROLLBACK;");
  return false;
}

std::map<int32_t, TGespeicherteAuswahl> LeseSpielAuswahlen(TDatenbank& db, int32_t spielerNr) {
  std::map<int32_t, TGespeicherteAuswahl> out;
  TRvSQLite& sql = db.Database();
  // The left joins keep rows whose sound or term is gone: their numbers still enter the record,
  // but no name is made for them.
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
    auto& liste = namen[spiel];
    if (!name.empty() && std::find(liste.begin(), liste.end(), name) == liste.end()) liste.push_back(name);
  }

  // The contrasts stored with a game; for a contrast game stored without them,
  // those its moves were asked from, in the order they first came.
  auto kontrastZeilen = [&](bool ausZuegen) {
    const int m = sql.RowCount();
    const int cS = sql.ColumnIndex("SNR"), cK = sql.ColumnIndex("KONTRAST"), cP = sql.ColumnIndex("PROZESS");
    // A snapshot from before the loop, because out[spiel] adds the game at its first row. Tested
    // against `out` itself, the second contrast of a game known from its moves alone would set
    // AusZuegen back to false.
    std::set<int32_t> gespeichert;
    for (const auto& [spiel, a] : out) gespeichert.insert(spiel);
    for (int r = 1; r <= m; ++r) {
      const int32_t spiel = StrToInt(sql.Cell(r, cS));
      TGespeicherteAuswahl& a = out[spiel];
      a.AusZuegen = ausZuegen && !gespeichert.count(spiel);
      TKontrast k{sql.Cell(r, cP), sql.Cell(r, cK), 0};
      if (a.HatKontrast(k.Prozess, k.Kontrast)) continue;
      namen[spiel].push_back(KontrastName(k));
      a.Kontraste.push_back(std::move(k));
    }
  };
  sql.Query(
      "select K.SPIELE_NR SNR,K.KONTRAST KONTRAST,K.PROZESS PROZESS from SPIELAUSWAHLKONTRAST K join SPIELE S on "
      "S.SPIELE_NR=K.SPIELE_NR where S.SPIELER_NR=? order by K.SPIELE_NR,K.SPIELAUSWAHLKONTRAST_NR;",
      {SqlValue::Num(spielerNr)});
  kontrastZeilen(false);
  // Grouping gives each contrast once per game, and its lowest move number puts it where it first
  // came. A game with stored sounds but no stored contrasts gets these too, with AusZuegen left
  // false.
  sql.Query(
      "select Z.SPIELE_NR SNR,K.KONTRAST KONTRAST,K.PROZESS PROZESS,min(Z.SPIELZUG_NR) ERSTER from SPIELZUGKONTRAST K "
      "join SPIELZUG Z on Z.SPIELZUG_NR=K.SPIELZUG_NR join SPIELE S on S.SPIELE_NR=Z.SPIELE_NR where S.SPIELER_NR=? "
      "and Z.SPIELE_NR not in (select SPIELE_NR from SPIELAUSWAHLKONTRAST) group by Z.SPIELE_NR,K.PROZESS,K.KONTRAST "
      "order by Z.SPIELE_NR,ERSTER;",
      {SqlValue::Num(spielerNr)});
  kontrastZeilen(true);

  // A game whose entries all lack their rows has an empty list here and so an empty Text.
  for (auto& [spiel, liste] : namen) {
    std::string text;
    for (const auto& name : liste) text += (text.empty() ? "" : ", ") + name;
    out[spiel].Text = text;
    out[spiel].Namen = std::move(liste);
  }
  return out;
}

}  // namespace wimmelo

/*
 * Stores named lists as rows of the table UEBUNGSLISTEN, one row per entry, and looks up sounds
 * and terms by number in LAUTE and BEGRIFFE. A list has no record of its own: it exists only while
 * at least one row bears its name. Each query leaves its result in the shared database object,
 * from which the methods copy the rows out, counting from 1.
 */
#include "store/Uebungslisten.h"

#include "common/Helpers.h"
#include "store/Database.h"
#include "store/SqlText.h"

namespace wimmelo {

std::vector<std::string> TUebungslisten::Namen() {
  TRvSQLite& d = db_.Database();
  d.Query("select distinct NAME from UEBUNGSLISTEN order by NAME;");
  std::vector<std::string> out;
  for (int i = 1; i <= d.RowCount(); ++i) out.push_back(d.FieldByName(i, "NAME"));
  return out;
}

bool TUebungslisten::Existiert(const std::string& name) {
  TRvSQLite& d = db_.Database();
  d.Query("select count(*) ANZ from UEBUNGSLISTEN where NAME=?;", {SqlValue::Text(name)});
  return d.RowCount() > 0 && d.FieldByName(1, "ANZ") != "0";
}

bool TUebungslisten::Speichern(const std::string& name, const std::vector<TListenEintrag>& eintraege) {
  TRvSQLite& d = db_.Database();
  // Inside a running transaction (none expected) the rows go with it.
  const bool eigene = !d.InTransaction();
  // SQLite does not nest transactions, so BEGIN is sent only when none is open.
  if (eigene && d.Exec("BEGIN TRANSACTION;") != 0) return false;
  // Old rows go first, so saving replaces rather than appends. With no entries the loop adds
  // nothing, and the name disappears from Namen and Existiert.
  bool ok = d.Exec("delete from UEBUNGSLISTEN where NAME=?;", {SqlValue::Text(name)}) == 0;
  for (const TListenEintrag& e : eintraege) {
    if (!ok) break;
    // UEBUNGSLISTEN_NR is left to the database; Lesen sorts by it to restore the order of
    // insertion. A Laut.Nr of -1 is stored as 0.
    ok = d.Exec("insert into UEBUNGSLISTEN(NAME,ART,NR,TEXT,POSITION,TYP,LAUT_NR,LAUT_TEXT,LAUT_POSITION,LAUT_TYP) "
                "values(?,?,?,?,?,?,?,?,?,?);",
                {SqlValue::Text(name), SqlValue::Num(static_cast<int32_t>(e.Art)), SqlValue::Num(e.Nr),
                 SqlValue::Text(e.Text), SqlValue::Num(e.Position), SqlValue::Num(e.Typ),
                 SqlValue::Num(e.Laut.Nr > 0 ? e.Laut.Nr : 0), SqlValue::Text(e.Laut.Laut),
                 SqlValue::Num(e.Laut.Position), SqlValue::Num(e.Laut.Typ)}) == 0;
  }
  // The owner of an outer transaction decides its end; after false, the delete and earlier inserts
  // are still pending in it.
  if (!eigene) return ok;
  if (ok && d.Exec("COMMIT;") == 0) return true;
  // Also reached when COMMIT itself fails; rolling back brings the deleted rows back.
  d.ExecQuietly("ROLLBACK;");
  return false;
}

std::vector<TListenEintrag> TUebungslisten::Lesen(const std::string& name) {
  TRvSQLite& d = db_.Database();
  d.Query("select ART,NR,TEXT,POSITION,TYP,LAUT_NR,LAUT_TEXT,LAUT_POSITION,LAUT_TYP from UEBUNGSLISTEN "
          "where NAME=? order by UEBUNGSLISTEN_NR;",
          {SqlValue::Text(name)});
  std::vector<TListenEintrag> out;
  for (int i = 1; i <= d.RowCount(); ++i) {
    TListenEintrag e;
    try {
      const int32_t art = StrToInt(d.FieldByName(i, "ART"));
      if (art < 1 || art > 4) continue;  // written by a later program: not ours to guess
      e.Art = static_cast<TListenArt>(art);
      e.Nr = StrToInt(d.FieldByName(i, "NR"));
      e.Text = d.FieldByName(i, "TEXT");
      e.Position = StrToInt(d.FieldByName(i, "POSITION"));
      e.Typ = StrToInt(d.FieldByName(i, "TYP"));
      e.Laut.Nr = StrToInt(d.FieldByName(i, "LAUT_NR"));
      e.Laut.Laut = d.FieldByName(i, "LAUT_TEXT");
      e.Laut.Position = StrToInt(d.FieldByName(i, "LAUT_POSITION"));
      e.Laut.Typ = StrToInt(d.FieldByName(i, "LAUT_TYP"));
    } catch (const std::exception&) {
      continue;  // a damaged row is left out; the rest of the list still serves
    }
    out.push_back(e);
  }
  return out;
}

bool TUebungslisten::Umbenennen(const std::string& alt, const std::string& neu) {
  // Must precede the next check, which would find the list's own rows and report the name as
  // taken.
  if (alt == neu) return true;
  // Without this, the rows of both lists would merge under one name.
  if (Existiert(neu)) return false;
  return db_.Database().Exec("update UEBUNGSLISTEN set NAME=? where NAME=?;",
                             {SqlValue::Text(neu), SqlValue::Text(alt)}) == 0;
}

void TUebungslisten::Loeschen(const std::string& name) {
  db_.Database().Exec("delete from UEBUNGSLISTEN where NAME=?;", {SqlValue::Text(name)});
}

TDBLaute TUebungslisten::LautVon(int32_t nr) {
  TRvSQLite& d = db_.Database();
  d.Query("select LAUT,POSITION,TYP from LAUTE where LAUTE_NR=?;", {SqlValue::Num(nr)});
  TDBLaute l;
  if (d.RowCount() < 1) return l;
  try {
    l.Position = StrToInt(d.FieldByName(1, "POSITION"));
    l.Typ = StrToInt(d.FieldByName(1, "TYP"));
  } catch (const std::exception&) {
    // A fresh object, because Position may already be set when TYP fails to convert.
    return TDBLaute{};
  }
  l.Nr = nr;
  l.Laut = d.FieldByName(1, "LAUT");
  return l;
}

std::string TUebungslisten::BegriffVon(int32_t nr) {
  TRvSQLite& d = db_.Database();
  d.Query("select BEGRIFF from BEGRIFFE where BEGRIFFE_NR=?;", {SqlValue::Num(nr)});
  // A term stored with empty text looks the same as a missing one.
  return d.RowCount() > 0 ? d.FieldByName(1, "BEGRIFF") : std::string();
}

}  // namespace wimmelo

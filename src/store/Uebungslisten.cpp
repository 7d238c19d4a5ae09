#include "store/Uebungslisten.h"

#include "common/Helpers.h"
#include "store/Database.h"
#include "store/SqlText.h"

namespace wimmelo {
namespace {

// A name is found by its bytes, whatever the row holds: a list of a restored or
// hand-edited file may be named by a BLOB or by a text with a NUL in it, which
// neither compares equal to a bound text nor reads back whole as one.
std::string Hex(const std::string& bytes) {
  static const char* const ziffern = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const unsigned char c : bytes) {
    out += ziffern[c >> 4];
    out += ziffern[c & 15];
  }
  return out;
}

std::string AusHex(const std::string& hex) {
  auto wert = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(wert(hex[i]) * 16 + wert(hex[i + 1]));
  return out;
}

}  // namespace

std::vector<std::string> TUebungslisten::Namen() {
  TRvSQLite& d = db_.Database();
  // Hex digits of equal width sort as the bytes they stand for.
  d.Query("select distinct hex(NAME) H from UEBUNGSLISTEN order by H;");
  std::vector<std::string> out;
  for (int i = 1; i <= d.RowCount(); ++i) out.push_back(AusHex(d.FieldByName(i, "H")));
  return out;
}

bool TUebungslisten::Existiert(const std::string& name) {
  TRvSQLite& d = db_.Database();
  const std::string hex = Hex(name);
  d.Query("select count(*) ANZ from UEBUNGSLISTEN where hex(NAME)=?;", {SqlValue::Text(hex)});
  return d.RowCount() > 0 && d.FieldByName(1, "ANZ") != "0";
}

bool TUebungslisten::Speichern(const std::string& name, const std::vector<TListenEintrag>& eintraege) {
  TRvSQLite& d = db_.Database();
  // Inside a running transaction (none expected) the rows go with it.
  const bool eigene = !d.InTransaction();
  if (eigene && d.Exec("BEGIN TRANSACTION;") != 0) return false;
  const std::string hex = Hex(name);
  bool ok = d.Exec("delete from UEBUNGSLISTEN where hex(NAME)=?;", {SqlValue::Text(hex)}) == 0;
  for (const TListenEintrag& e : eintraege) {
    if (!ok) break;
    ok = d.Exec("insert into UEBUNGSLISTEN(NAME,ART,NR,TEXT,POSITION,TYP,LAUT_NR,LAUT_TEXT,LAUT_POSITION,LAUT_TYP) "
                "values(?,?,?,?,?,?,?,?,?,?);",
                {SqlValue::Text(name), SqlValue::Num(static_cast<int32_t>(e.Art)), SqlValue::Num(e.Nr),
                 SqlValue::Text(e.Text), SqlValue::Num(e.Position), SqlValue::Num(e.Typ),
                 SqlValue::Num(e.Laut.Nr > 0 ? e.Laut.Nr : 0), SqlValue::Text(e.Laut.Laut),
                 SqlValue::Num(e.Laut.Position), SqlValue::Num(e.Laut.Typ)}) == 0;
  }
  if (!eigene) return ok;
  if (ok && d.Exec("COMMIT;") == 0) return true;
  d.ExecQuietly("ROLLBACK;");
  return false;
}

std::vector<TListenEintrag> TUebungslisten::Lesen(const std::string& name) {
  TRvSQLite& d = db_.Database();
  const std::string hex = Hex(name);
  d.Query("select ART,NR,TEXT,POSITION,TYP,LAUT_NR,LAUT_TEXT,LAUT_POSITION,LAUT_TYP from UEBUNGSLISTEN "
          "where hex(NAME)=? order by UEBUNGSLISTEN_NR;",
          {SqlValue::Text(hex)});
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
  if (alt == neu) return true;
  if (Existiert(neu)) return false;
  const std::string hex = Hex(alt);
  return db_.Database().Exec("update UEBUNGSLISTEN set NAME=? where hex(NAME)=?;",
                             {SqlValue::Text(neu), SqlValue::Text(hex)}) == 0;
}

void TUebungslisten::Loeschen(const std::string& name) {
  const std::string hex = Hex(name);
  db_.Database().Exec("delete from UEBUNGSLISTEN where hex(NAME)=?;", {SqlValue::Text(hex)});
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

/*
 * Keeps ratings in the database and works out names and folders for the recordings on disk. A
 * rating is inserted only for an existing move and is read back joined to its move, game and term.
 * Row and file are tied by the bare file name alone: one function makes it, a check filters it on
 * reading, and the folder follows from the database path and the player's number.
 */
#include "store/Aussprache.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "common/Helpers.h"
#include "store/Database.h"
#include "store/SqlText.h"

namespace wimmelo {
namespace {

// A char8_t string is taken as UTF-8 on every platform; from plain char, Windows would use its own
// code page and garble umlauts.
std::filesystem::path U8(const std::string& s) { return std::filesystem::path(std::u8string(s.begin(), s.end())); }

std::string AusU8(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

}  // namespace

bool IstAufnahmeName(const std::string& name) {
  if (name.size() != 36 || name.compare(32, 4, ".mp3") != 0) return false;
  // Hex digits alone leave no room for a separator or "..". The cast matters because isxdigit is
  // undefined for negative char values.
  for (size_t i = 0; i < 32; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

std::string BewertungName(int32_t bewertung) {
  switch (bewertung) {
    case 1: return "richtig";
    case 2: return "ungenau";
    case 3: return "falsch";
    default: return "";
  }
}

bool SpeichereBewertung(TDatenbank& db, int32_t spielzugNr, TBewertung bewertung, const std::string& aufnahme) {
  if (bewertung == TBewertung::Nicht) return false;
  TRvSQLite& d = db.Database();
  // Check and insert are one statement: without the move the select yields no row, nothing is
  // inserted, and Changes() below gives 0.
  const int status = d.Exec(
      "insert into AUSSPRACHE(SPIELZUG_NR,BEWERTUNG,AUFNAHME) select ?,?,? where exists (select 1 from SPIELZUG "
      "where SPIELZUG_NR=?);",
      {SqlValue::Num(spielzugNr), SqlValue::Num(static_cast<int32_t>(bewertung)), SqlValue::Text(aufnahme),
       SqlValue::Num(spielzugNr)});
  return status == 0 && d.Changes() > 0;
}

std::map<int32_t, TAusspracheEintrag> LeseBewertungen(TDatenbank& db, int32_t spielerNr) {
  std::map<int32_t, TAusspracheEintrag> out;
  TRvSQLite& d = db.Database();
  // The left join keeps a rating whose term has no row. The order makes the oldest rating come
  // first, and emplace below keeps the first.
  d.Query(
      "select A.SPIELZUG_NR, A.BEWERTUNG, A.AUFNAHME, Z.ZEITPUNKT, Z.ISTBEGRIFF, B.BEGRIFF from AUSSPRACHE A "
      "join SPIELZUG Z on Z.SPIELZUG_NR=A.SPIELZUG_NR join SPIELE S on S.SPIELE_NR=Z.SPIELE_NR left join BEGRIFFE "
      "B on B.BEGRIFFE_NR=Z.ISTBEGRIFF where S.SPIELER_NR=? order by A.AUSSPRACHE_NR;",
      {SqlValue::Num(spielerNr)});
  const int n = d.RowCount();
  // Result rows are counted from 1.
  for (int r = 1; r <= n; ++r) {
    TAusspracheEintrag e;
    e.SpielzugNr = StrToInt(d.FieldByName(r, "SPIELZUG_NR"));
    e.Bewertung = StrToInt(d.FieldByName(r, "BEWERTUNG"));
    e.Aufnahme = d.FieldByName(r, "AUFNAHME");
    e.Zeitpunkt = CellTextToFloat(d.FieldByName(r, "ZEITPUNKT"));
    e.GefragtNr = StrToInt(d.FieldByName(r, "ISTBEGRIFF"));
    e.Begriff = d.FieldByName(r, "BEGRIFF");
    if (e.Begriff == "-NULL-") e.Begriff.clear();
    // Drops only the unusable name; the rating itself stays in the result.
    if (!IstAufnahmeName(e.Aufnahme)) e.Aufnahme.clear();
    // One judgement per move: a second row (never written by the program) loses.
    out.emplace(e.SpielzugNr, std::move(e));
  }
  return out;
}

std::string AufnahmenWurzel(const std::string& dbPfad) {
  return AusU8(U8(dbPfad).parent_path() / "Aussprache");
}

std::string AufnahmeOrdner(const std::string& dbPfad, int32_t spielerNr) {
  return AusU8(U8(AufnahmenWurzel(dbPfad)) / std::to_string(spielerNr));
}

std::string NeuerAufnahmeName(int32_t spielerNr, int32_t spielzugNr, double zeit) {
  QCryptographicHash h(QCryptographicHash::Md5);
  // Makes two recordings of the same move at the same time get different names.
  const quint64 zufall = QRandomGenerator::system()->generate64();
  const std::string quelle = std::to_string(spielerNr) + "|" + std::to_string(spielzugNr) + "|" +
                             FloatToCellText(zeit) + "|" + std::to_string(zufall);
  h.addData(QByteArrayView(quelle.data(), static_cast<qsizetype>(quelle.size())));
  // MD5 gives 16 bytes, so 32 hex digits; with ".mp3" that makes the 36 characters IstAufnahmeName
  // expects.
  return h.result().toHex().toStdString() + ".mp3";
}

bool AufnahmenLoeschen(TDatenbank& db, int32_t spielerNr, std::string& fehler) {
  fehler.clear();
  TRvSQLite& d = db.Database();
  // A database without a path has no folder beside it, so only the rows are changed.
  if (!d.Path().empty()) {
    std::error_code ec;
    const std::filesystem::path ordner = U8(AufnahmeOrdner(d.Path(), spielerNr));
    // No folder (never recorded, or no place for one): nothing to delete.
    if (std::filesystem::is_directory(ordner, ec)) std::filesystem::remove_all(ordner, ec);
    else ec.clear();
    if (ec) fehler = "Die Aufnahmen konnten nicht gel\xC3\xB6scht werden: " + ec.message();
  }
  // Runs even when files could not be deleted; the return value reports that failure.
  d.Exec(
      "update AUSSPRACHE set AUFNAHME='' where SPIELZUG_NR in ( select SPIELZUG_NR from SPIELZUG Z join SPIELE S "
      "on Z.SPIELE_NR=S.SPIELE_NR where S.SPIELER_NR=? );",
      {SqlValue::Num(spielerNr)});
  return fehler.empty();
}

}  // namespace wimmelo

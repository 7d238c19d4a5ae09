/*
 * Keeps the judgement of each spoken move in AUSSPRACHE and manages the recordings, which lie in
 * one folder per player beside the database. A row holds only the bare file name; the player
 * follows from the move's game. Files and rows are cleared from two sides: deleting a player's
 * recordings removes the folder and blanks the names, while the sweep for orphans removes old
 * files that no row names. The sweep gives up without deleting when the table or a restore looks
 * incomplete.
 */
#include "store/Aussprache.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <set>
#include <system_error>

#include "common/Helpers.h"
#include "platform/Datei.h"
#include "store/Database.h"
#include "store/SqlText.h"

namespace wimmelo {
namespace {

// Strings hold paths as UTF-8. Building a path straight from a std::string would read it in the
// system's code page on Windows and spoil umlauts.
std::filesystem::path U8(const std::string& s) { return platform::Utf8Pfad(s); }
std::string AusU8(const std::filesystem::path& p) { return platform::PfadUtf8(p); }

}  // namespace

// Accepts 32 hex digits and ".mp3", the form NeuerAufnahmeName produces. A name that passes holds
// no separator, so it cannot lead out of the player's folder. The length is checked first because
// compare throws when its start lies beyond the end.
bool IstAufnahmeName(const std::string& name) {
  if (name.size() != 36 || name.compare(32, 4, ".mp3") != 0) return false;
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
  // The insert selects its values only if the move exists. For a missing move the statement
  // succeeds without adding a row, so the status alone is not enough and Changes() has to be asked
  // too.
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
  // The inner joins drop a judgement whose move or game is gone; the left join keeps one whose
  // term is gone, with an empty text. The order matters below: emplace does not overwrite, so the
  // row with the lowest AUSSPRACHE_NR counts.
  d.Query(
      "select A.SPIELZUG_NR, A.BEWERTUNG, A.AUFNAHME, Z.ZEITPUNKT, Z.ISTBEGRIFF, B.BEGRIFF from AUSSPRACHE A "
      "join SPIELZUG Z on Z.SPIELZUG_NR=A.SPIELZUG_NR join SPIELE S on S.SPIELE_NR=Z.SPIELE_NR left join BEGRIFFE "
      "B on B.BEGRIFFE_NR=Z.ISTBEGRIFF where S.SPIELER_NR=? order by A.AUSSPRACHE_NR;",
      {SqlValue::Num(spielerNr)});
  const int n = d.RowCount();
  for (int r = 1; r <= n; ++r) {
    TAusspracheEintrag e;
    e.SpielzugNr = StrToInt(d.FieldByName(r, "SPIELZUG_NR"));
    e.Bewertung = StrToInt(d.FieldByName(r, "BEWERTUNG"));
    e.Aufnahme = d.FieldByName(r, "AUFNAHME");
    e.Zeitpunkt = CellTextToFloat(d.FieldByName(r, "ZEITPUNKT"));
    e.GefragtNr = StrToInt(d.FieldByName(r, "ISTBEGRIFF"));
    e.Begriff = d.FieldByName(r, "BEGRIFF");
    if (e.Begriff == "-NULL-") e.Begriff.clear();
    // Only the file name is dropped here; the judgement itself stays.
    if (!IstAufnahmeName(e.Aufnahme)) e.Aufnahme.clear();
    // One judgement per move: a second row (never written by the program) loses.
    out.emplace(e.SpielzugNr, std::move(e));
  }
  return out;
}

std::string AufnahmenWurzel(const std::string& dbPfad) {
  return AusU8(U8(dbPfad).parent_path() / "Aussprache");
}

// For "/daten/spiel.db" and player 7 this is "/daten/Aussprache/7". The sweep looks only into
// folders named by a plain number, so a new naming scheme needs a change in IstNummer as well.
std::string AufnahmeOrdner(const std::string& dbPfad, int32_t spielerNr) {
  return AusU8(U8(AufnahmenWurzel(dbPfad)) / std::to_string(spielerNr));
}

// An MD5 digest has 16 bytes, hence 32 hex digits, as IstAufnahmeName demands; any other form
// would be dropped by LeseBewertungen and ignored by the sweep. The 64 random bits keep two
// recordings of the same move and time apart.
std::string NeuerAufnahmeName(int32_t spielerNr, int32_t spielzugNr, double zeit) {
  QCryptographicHash h(QCryptographicHash::Md5);
  const quint64 zufall = QRandomGenerator::system()->generate64();
  const std::string quelle = std::to_string(spielerNr) + "|" + std::to_string(spielzugNr) + "|" +
                             FloatToCellText(zeit) + "|" + std::to_string(zufall);
  h.addData(QByteArrayView(quelle.data(), static_cast<qsizetype>(quelle.size())));
  return h.result().toHex().toStdString() + ".mp3";
}

// A database without a path has no folder, so only the names are blanked. They are blanked even
// when the folder could not be removed; files left behind then count as orphans. The return value
// tells about the files alone.
bool AufnahmenLoeschen(TDatenbank& db, int32_t spielerNr, std::string& fehler) {
  fehler.clear();
  TRvSQLite& d = db.Database();
  if (!d.Path().empty()) {
    std::error_code ec;
    const std::filesystem::path ordner = U8(AufnahmeOrdner(d.Path(), spielerNr));
    // No folder (never recorded, or no place for one): nothing to delete.
    if (std::filesystem::is_directory(ordner, ec)) std::filesystem::remove_all(ordner, ec);
    else ec.clear();
    if (ec) fehler = "Die Aufnahmen konnten nicht gel\xC3\xB6scht werden: " + ec.message();
  }
  d.Exec(
      "update AUSSPRACHE set AUFNAHME='' where SPIELZUG_NR in ( select SPIELZUG_NR from SPIELZUG Z join SPIELE S "
      "on Z.SPIELE_NR=S.SPIELE_NR where S.SPIELER_NR=? );",
      {SqlValue::Num(spielerNr)});
  return fehler.empty();
}

namespace {

// The single number of a count query; -1 when it could not be read.
int64_t Anzahl(TRvSQLite& d, const std::string& sql, std::initializer_list<SqlValue> werte = {}) {
  if (werte.size() == 0) d.Query(sql);
  else d.Query(sql, werte);
  if (d.RowCount() != 1) return -1;
  // The query must call its count N. Anything but digits counts as unread, so callers can tell a
  // failure from a true 0.
  const std::string n = d.FieldByName(1, "N");
  if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoll(n);
}

// Digest names are compared without case: a file system may not tell them apart.
std::string Klein(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Nine digits at most, so an accepted number fits an int32_t.
bool IstNummer(const std::string& s) {
  if (s.empty() || s.size() > 9) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

int VerwaisteLoeschen(TDatenbank& db, int64_t mindestAlterSekunden) {
  TRvSQLite& d = db.Database();
  if (!d.IsOpen() || d.Path().empty()) return 0;
  std::error_code ec;
  const std::filesystem::path wurzel = U8(AufnahmenWurzel(d.Path()));
  if (!std::filesystem::is_directory(wurzel, ec)) return 0;
  // A restore that has not finished: its folder of new recordings beside the
  // database, or the backup's table still in it.
  for (const auto& e : std::filesystem::directory_iterator(wurzel.parent_path(), ec)) {
    const std::u8string n = e.path().filename().u8string();
    if (n.rfind(u8".wimmelo-aufnahmen-", 0) == 0) return 0;
  }
  if (ec) return 0;
  // Unequal to 0 also covers -1: when the question cannot be answered, nothing is deleted.
  if (Anzahl(d, "select count(*) N from sqlite_master where name='AUFNAHMEN_SICHERUNG';") != 0) return 0;

  const int64_t genannt = Anzahl(d, "select count(*) N from AUSSPRACHE where AUFNAHME<>'';");
  if (genannt < 0) return 0;
  d.Query("select AUFNAHME from AUSSPRACHE where AUFNAHME<>'';");
  // A read cut short would make named files look orphaned.
  if (d.RowCount() != genannt) return 0;
  std::set<std::string> namen;
  for (int r = 1; r <= d.RowCount(); ++r) namen.insert(Klein(d.FieldByName(r, "AUFNAHME")));

  // A younger file is spared, since its row may still be about to be stored.
  const auto grenze = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(mindestAlterSekunden);
  // Collected first and deleted afterwards, because it is unspecified whether a directory iterator
  // notices files removed during its walk.
  std::vector<std::filesystem::path> verwaist;
  for (const auto& spieler : std::filesystem::directory_iterator(wurzel, ec)) {
    std::error_code e2;
    const std::u8string sn = spieler.path().filename().u8string();
    // is_directory follows links, so links are refused separately; the walk would otherwise leave
    // the recordings' folder.
    if (!spieler.is_directory(e2) || spieler.is_symlink(e2) || !IstNummer(std::string(sn.begin(), sn.end())))
      continue;
    for (const auto& datei : std::filesystem::directory_iterator(spieler.path(), e2)) {
      std::error_code e3;
      const std::u8string n8 = datei.path().filename().u8string();
      const std::string name(n8.begin(), n8.end());
      if (!IstAufnahmeName(name) || namen.count(Klein(name)) || datei.is_symlink(e3) || !datei.is_regular_file(e3))
        continue;
      const auto zeit = std::filesystem::last_write_time(datei.path(), e3);
      // A file whose age cannot be read is kept too.
      if (e3 || zeit > grenze) continue;
      verwaist.push_back(datei.path());
    }
  }
  int geloescht = 0;
  for (const auto& pfad : verwaist) {
    // Asked once more right before: a row stored meanwhile keeps its file.
    const std::u8string n8 = pfad.filename().u8string();
    const std::string name(n8.begin(), n8.end());
    // Both sides are in lower case, and a count that fails (-1) spares the file.
    if (Anzahl(d, "select count(*) N from AUSSPRACHE where lower(AUFNAHME)=?;", {SqlValue::Text(Klein(name))}) != 0)
      continue;
    std::error_code e4;
    if (std::filesystem::remove(pfad, e4)) ++geloescht;
  }
  return geloescht;
}

}  // namespace

// The error codes above cover opening a folder, but stepping through it in a range loop can still
// throw, and that is caught here.
int VerwaisteAufnahmenLoeschen(TDatenbank& db, int64_t mindestAlterSekunden) {
  try {
    return VerwaisteLoeschen(db, mindestAlterSekunden);
  } catch (const std::exception&) {
    return 0;  // a folder that cannot be walked: nothing is deleted, start-up goes on
  }
}

}  // namespace wimmelo

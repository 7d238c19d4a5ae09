/*
 * Keeps the program's SQLite file: opens it and brings it up to date, then reads and writes packs,
 * terms and their sounds, minimal pairs, players, games with their moves, and preferences.
 * Statements go through one wrapper, database_, whose result rows count from 1 and are replaced by
 * the next query, so a method copies what it needs before it asks again. OpenDatabase comes first:
 * it settles an interrupted restore, adds missing tables, renames old contrasts and builds the
 * indexes. Numbered inserts hand their status to LastInsertId, which turns a failure into 0. The
 * newest game and move and the packs found by this run are remembered in members.
 */
#include "store/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <iterator>
#include <unordered_set>
#include <vector>

#include "common/Clock.h"
#include "common/Cp1252.h"
#include "common/Errors.h"
#include "common/Helpers.h"
#include "common/Prompt.h"
#include "common/Random.h"
#include "store/Aussprache.h"
#include "store/KontrastNamen.h"
#include "store/Schema.h"
#include "store/SicherungJournal.h"
#include "store/SqlText.h"

namespace wimmelo {
namespace {

// SQLite keeps this number per connection and changes it with the next successful insert, so it
// has to be asked for directly after the insert it belongs to.
const char* const kLastInsertId = "SELECT last_insert_rowid() ID;";

// Rethrows a failure of an index query under the operation's name.
[[noreturn]] void RaiseAs(const char* operation, const std::exception& e) {
  // The text keeps the operation, the class of the original exception and its message, for example
  // "GetBegriff: Fehler: <class>/<message>". The original type is lost to the caller, who catches
  // EWimmeloError instead.
  throw EWimmeloError(std::string(operation) + ": Fehler: " + ExceptionClassName(e) + "/" + e.what());
}

}  // namespace

// Gives the path as UTF-8, the encoding OpenDatabase expects, and creates the folder on the way.
// The file itself is not touched here.
std::string DefaultDatabasePath() {
  QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Qt returns an empty path when the system names no documents folder; the home folder takes its
  // place so that the database still gets an absolute path.
  if (docs.isEmpty()) docs = QDir::homePath();
  const QString folder = QDir(docs).filePath(QStringLiteral("Wimmelo"));
  QDir().mkpath(folder);
  return QDir(folder).filePath(QStringLiteral("db.db")).toStdString();
}

// Writes the two words that PrefStrToBool reads back. Changing one of them means changing the
// reader as well, or stored preferences turn false.
std::string BoolToPrefStr(bool value) { return value ? "true" : "false"; }

// Accepts four spellings in upper or lower case, so "Ja" and "TRUE" are true. Any other text is
// false, also one with blanks around it, because nothing is trimmed.
bool PrefStrToBool(const std::string& text) {
  const std::string t = AnsiLowerCase(text);
  return t == "true" || t == "ja" || t == "yes" || t == "1";
}

// ---------------------------------------------------------------- setup

void TDatenbank::OpenDatabase() { OpenDatabase(DefaultDatabasePath()); }

// Each step rests on the one before: the folder must exist before SQLite can create a file in it,
// and the tables must exist before contrasts can be renamed or indexes built.
void TDatenbank::OpenDatabase(const std::string& path) {
  const QFileInfo file(QString::fromStdString(path));
  // A folder that cannot be created shows up as the errors of the statements below.
  if (!file.absoluteDir().exists()) QDir().mkpath(file.absolutePath());
  // A restore that was killed half-way is finished or undone before anything reads the file.
  const std::string laden = UnterbrochenesLadenAbschliessen(path);
  // A non-empty text is the account of what was done about the interrupted restore. It is shown
  // before the file is opened, and opening goes on afterwards.
  if (!laden.empty()) CurrentPrompt().ShowMessage(laden);
  // A status other than 0 means that there is no open file, so the table, renaming and index steps
  // are skipped.
  if (database_.Open(path) != 0) return;
  // Renaming reads and writes tables that an older file may lack, so it waits until
  // CreateMissingTables reports all of them present.
  if (CreateMissingTables()) KontrastNamenErneuern();
  // Without them (a read-only or locked file, a file without the tables) every
  // statement works as before, only slower: nothing to report.
  // One run for all three: on a file that another process keeps locked, the
  // wait for the lock comes once, not once per index.
  std::string indexes;
  // The statements are joined without a separator, so each entry of ProgrammIndexe has to end with
  // its own semicolon.
  for (const char* sql : ProgrammIndexe()) indexes += sql;
  database_.ExecQuietly(indexes);
}

// Does nothing unless the wrapper holds writing back. Otherwise it lifts that block and repeats
// the writing steps of OpenDatabase (tables, contrast names, indexes) on the file that is already
// open; the restore step is not repeated. The block has to be lifted first, because the steps
// after it write.
void TDatenbank::SchreibenWiederVersuchen() {
  if (!database_.SchreibenGesperrt()) return;
  database_.SchreibenErlauben();
  if (CreateMissingTables()) KontrastNamenErneuern();
  std::string indexes;
  for (const char* sql : ProgrammIndexe()) indexes += sql;
  database_.ExecQuietly(indexes);
}

// Runs just the table step, without renaming contrasts or building indexes, and drops its result.
// Without an open file it does nothing.
void TDatenbank::TabellenErgaenzen() {
  if (database_.IsOpen()) CreateMissingTables();
}

// Compares the table names in sqlite_master with ProgrammTabellen and creates what is missing.
// True means that every table of the list exists, whether it was there before or was made now;
// after false the file has the tables it had before the call.
bool TDatenbank::CreateMissingTables() {
  // Not only a new file needs the tables: a first start that was stopped after
  // the file was made, or whose CREATE failed, left a file without (all of)
  // them, and every later start would fail on every statement; an older file
  // lacks the tables added since. The missing ones are made in one transaction,
  // so that this cannot happen again; a file that holds all of them is left as it is.
  database_.Query("select count(*) ANZ, group_concat(lower(name),'|') NAMEN from sqlite_master where type='table';");
  // A count(*) without grouping gives one row even for a file without tables, so no row at all
  // means that the query itself failed.
  if (database_.RowCount() < 1) return false;  // not readable as a database: the wrapper has said so
  // The bars at both ends make a search match whole names. In "|spieler|prefs|" the text
  // "|spiele|" is not found, so SPIELE counts as missing, although "spiele" is the beginning of
  // "spieler".
  const std::string names = "|" + database_.FieldByName(1, "NAMEN") + "|";
  std::vector<const char*> missing;
  for (const TTabellenSchema& t : ProgrammTabellen())
    if (names.find("|" + AnsiLowerCase(t.Name) + "|") == std::string::npos) missing.push_back(t.Create);
  // Leaving here keeps a complete file free of a write transaction, so a start with a read-only
  // file passes this step without an error.
  if (missing.empty()) return true;
  if (database_.Exec("BEGIN TRANSACTION;") != 0) return false;
  for (const char* sql : missing) {
    // SQLite takes back CREATE TABLE with a rollback like any other change, so one failing
    // statement also removes the tables made before it in this loop.
    if (database_.Exec(sql) != 0) {
      database_.Exec("ROLLBACK TRANSACTION;");
      return false;
    }
  }
  if (database_.Exec("COMMIT TRANSACTION;") == 0) return true;
  // A commit refused because the file is locked leaves the transaction open, while other failures
  // may have ended it already. A rollback without a transaction would be an error of its own,
  // hence the question first.
  if (database_.InTransaction()) database_.Exec("ROLLBACK TRANSACTION;");
  return false;
}

// Works in two passes. The first counts rows with old names and collects the players' choices that
// would change; the second writes, and runs when the first found something. A file already up to
// date is therefore only read.
void TDatenbank::KontrastNamenErneuern() {
  // Rows of the contrasts' moves, of the games' choices and the practice lists name
  // old contrasts by text;
  // a player's ticked contrasts are lines of "Prozess|Kontrast".
  std::string zuege, listen;
  // Builds the search for the old names in two forms, because the tables store a contrast
  // differently: as two columns, PROZESS and KONTRAST, or as one text. Process "P" with contrast
  // "K" gives a pair condition for the first and the text "K (P)" for the practice lists. The list
  // of renamings must not be empty, since the where clause consists of nothing else.
  for (const TKontrastUmbenennung& u : KontrastUmbenennungen()) {
    zuege += std::string(zuege.empty() ? "" : " or ") + "(PROZESS=" + SqlQuote(u.Alt.Prozess) +
             " and KONTRAST=" + SqlQuote(u.Alt.Kontrast) + ")";
    listen += std::string(listen.empty() ? "" : ",") + SqlQuote(u.Alt.Kontrast + " (" + u.Alt.Prozess + ")");
  }
  database_.Query("select (select count(*) from SPIELZUGKONTRAST where " + zuege +
                  ") + (select count(*) from SPIELAUSWAHLKONTRAST where " + zuege +
                  ") + (select count(*) from UEBUNGSLISTEN where ART=4 and TEXT in (" + listen + ")) ANZ;");
  if (database_.RowCount() < 1) return;  // an older file without these tables: nothing to bring over
  // The count has to be read here, because the query for the players' choices below replaces this
  // result.
  const bool zeilen = StrToInt(database_.FieldByName(1, "ANZ")) > 0;
  std::vector<std::pair<std::string, std::string>> wahlen;  // SPIELER_NR, new VALUE_
  database_.Query("select SPIELER_NR, VALUE_ from PREFS where KEY_='Kontraste';");
  for (int r = 1; r <= database_.RowCount(); ++r) {
    const std::string alt = database_.FieldByName(r, "VALUE_");
    std::string neu = AktuelleKontrastWahl(alt);
    // Choices that come back unchanged are left out, so a player without old names causes no
    // write.
    if (neu != alt) wahlen.emplace_back(database_.FieldByName(r, "SPIELER_NR"), std::move(neu));
  }
  if (!zeilen && wahlen.empty()) return;
  // All or nothing: a history half renamed would count one contrast under two names.
  // Quiet, like the indexes: a file that cannot be written now is renamed at the next try.
  std::string sql = "BEGIN TRANSACTION;";
  // The updates run in the order of the list. If the new name of one renaming were the old name of
  // a later one, a row would be carried through both, so the order of entries matters as soon as
  // names overlap.
  for (const TKontrastUmbenennung& u : KontrastUmbenennungen()) {
    sql += "update SPIELZUGKONTRAST set PROZESS=" + SqlQuote(u.Neu.Prozess) + ", KONTRAST=" +
           SqlQuote(u.Neu.Kontrast) + " where PROZESS=" + SqlQuote(u.Alt.Prozess) + " and KONTRAST=" +
           SqlQuote(u.Alt.Kontrast) + ";";
    sql += "update SPIELAUSWAHLKONTRAST set PROZESS=" + SqlQuote(u.Neu.Prozess) + ", KONTRAST=" +
           SqlQuote(u.Neu.Kontrast) + " where PROZESS=" + SqlQuote(u.Alt.Prozess) + " and KONTRAST=" +
           SqlQuote(u.Alt.Kontrast) + ";";
    // The text must be put together exactly as in the count above, contrast first and process in
    // brackets; another form would count the rows but leave them unchanged.
    sql += "update UEBUNGSLISTEN set TEXT=" + SqlQuote(u.Neu.Kontrast + " (" + u.Neu.Prozess + ")") +
           " where ART=4 and TEXT=" + SqlQuote(u.Alt.Kontrast + " (" + u.Alt.Prozess + ")") + ";";
  }
  for (const auto& [spieler, wert] : wahlen)
    sql += "update PREFS set VALUE_=" + SqlQuote(wert) + " where KEY_='Kontraste' and SPIELER_NR=" + spieler + ";";
  // The commit is a call of its own, so it runs only after the whole batch returned 0. If an
  // update in the batch fails, the transaction is still open and the rollback takes back the
  // earlier updates too.
  if (database_.ExecQuietly(sql) != 0 || database_.ExecQuietly("COMMIT TRANSACTION;") != 0) {
    if (database_.InTransaction()) database_.ExecQuietly("ROLLBACK TRANSACTION;");
  }
}

// Returns the status of the statement, 0 for success. SQLite does not nest transactions started
// with BEGIN, so a second call before the commit fails.
int TDatenbank::BeginTransaction() { return database_.Exec("BEGIN TRANSACTION;"); }
int TDatenbank::CommitTransaction() {
  const int status = database_.Exec("COMMIT TRANSACTION;");
  // A commit that failed (another process kept the file locked) leaves the
  // transaction open, and every later move would wait in it uncommitted; giving
  // up the index rows, which the next start writes again, keeps the moves safe.
  if (status != 0 && database_.InTransaction()) database_.Exec("ROLLBACK TRANSACTION;");
  // The status of the commit is returned even when the rollback went well, so the caller learns
  // that its rows were not stored.
  return status;
}

// Takes the status of the insert so that callers can chain the two calls. The result 0 means "no
// row", which no number given out by SQLite collides with, as automatic numbers start at 1.
int32_t TDatenbank::LastInsertId(int insertStatus) {
  // After a failed insert the library still reports the previous row's number,
  // which would pass for the new one.
  if (insertStatus != 0) return 0;
  database_.Query(kLastInsertId, {});
  if (database_.RowCount() < 1) return 0;
  return StrToInt(database_.FieldByName(1, "ID"));
}

// ---------------------------------------------------------------- pack registry

void TDatenbank::BildeckeNeuErfassen() {
  // From now on BildeckGefundenBeimStart answers from gefunden_. Call this before packs are
  // reported with BildeckGefunden, because it empties the set.
  bildeckeErfasst_ = true;
  gefunden_.clear();
}

void TDatenbank::BildeckGefunden(int32_t nr) {
  // 0 is what GetBildeckNr and InsertBildeck give for a pack without a row, so their results can
  // be passed in unchecked.
  if (nr != 0) gefunden_.insert(nr);
}

// Before the first BildeckeNeuErfassen every pack counts as found. Otherwise AktuelleBegriffe
// would take all packs for lost and look for replacements in a program that has not searched yet.
bool TDatenbank::BildeckGefundenBeimStart(int32_t nr) const { return !bildeckeErfasst_ || gefunden_.count(nr) != 0; }

// Replaces terms whose pack was not found by this run with the same word from a pack that was. A
// term stays as it is when its pack is present, when it has no row, or when no replacement exists.
// Say 5 belongs to a lost pack and 9 is the same word in a found one: {5, 9} becomes {9}, as 5
// turns into 9 and the second 9 is dropped.
aoi TDatenbank::AktuelleBegriffe(const aoi& begriffe) {
  const auto zahl = [](const std::string& text, int32_t sonst) {
    // The left joins can yield cells that hold no number, on which StrToInt throws. Such a cell
    // takes the fallback value, so one odd row does not end the whole translation.
    try {
      return StrToInt(text);
    } catch (const std::exception&) {
      return sonst;
    }
  };
  // A pack's file name without its folder, which survives the move.
  const auto dateiname = [](const std::string& pfad) {
    // Both separators are searched, since a stored path may use either. "D:\Bilder\Tiere.zip" and
    // "/home/Tiere.zip" both give "tiere.zip" and so count as the same pack file.
    const auto pos = pfad.find_last_of("/\\");
    return AnsiLowerCase(pos == std::string::npos ? pfad : pfad.substr(pos + 1));
  };
  aoi out;
  std::unordered_set<int32_t> schon;
  for (const int32_t nr : begriffe) {
    int32_t neu = nr;
    database_.Query(
        "select B.BEGRIFF,B.BILDECKS_NR,D.DATEINAME from BEGRIFFE B left join BILDECKS D on "
        "D.BILDECKS_NR=B.BILDECKS_NR where B.BEGRIFFE_NR=?;",
        {SqlValue::Num(nr)});
    if (database_.RowCount() >= 1 && !BildeckGefundenBeimStart(zahl(database_.FieldByName(1, "BILDECKS_NR"), 0))) {
      // The word and the file name are copied out now, because the next query replaces the row
      // they come from.
      const std::string text = database_.FieldByName(1, "BEGRIFF");
      const std::string datei = dateiname(database_.FieldByName(1, "DATEINAME"));
      database_.Query(
          "select B.BEGRIFFE_NR,B.BILDECKS_NR,D.DATEINAME from BEGRIFFE B left join BILDECKS D on "
          "D.BILDECKS_NR=B.BILDECKS_NR where B.BEGRIFF=? order by B.BEGRIFFE_NR;",
          {SqlValue::Text(text)});
      // The same term of the same pack file first, else of any pack this start found.
      int32_t irgendeiner = 0;
      for (int r = 1; r <= database_.RowCount(); ++r) {
        if (!BildeckGefundenBeimStart(zahl(database_.FieldByName(r, "BILDECKS_NR"), 0))) continue;
        const int32_t kandidat = zahl(database_.FieldByName(r, "BEGRIFFE_NR"), 0);
        if (kandidat == 0) continue;
        if (dateiname(database_.FieldByName(r, "DATEINAME")) == datei) {
          // Clears the fallback remembered from an earlier row; otherwise the line after the loop
          // would overwrite the exact match with it.
          irgendeiner = 0;
          neu = kandidat;
          break;
        }
        // Keeps the first usable candidate. The rows come by ascending number, so without a match
        // on the file name the lowest number wins, and repeated calls choose the same term.
        if (irgendeiner == 0) irgendeiner = kandidat;
      }
      if (irgendeiner != 0) neu = irgendeiner;
    }
    // Different old numbers can lead to one new term. The first keeps its place and later ones are
    // dropped, so the result is in the order of the input and may be shorter.
    if (schon.insert(neu).second) out.push_back(neu);
  }
  return out;
}

// Looks for the name as the column stores it, so a path has to go through BildeckDateiname first.
// 0 means that the pack is not registered.
int32_t TDatenbank::GetBildeckNr(const std::string& dateiname) {
  database_.Query("select * from BILDECKS where DATEINAME=?;", {SqlValue::Text(dateiname)});
  if (database_.RowCount() < 1) return 0;
  return StrToInt(database_.FieldByName(1, "BILDECKS_NR"));
}

// Adds a row without checking whether the name is registered already, so ask GetBildeckNr first. A
// failed insert returns 0, which BildeckGefunden ignores.
int32_t TDatenbank::InsertBildeck(const std::string& dateiname, bool isSystem) {
  const int status = database_.Exec("insert into BILDECKS(DATEINAME,IS_SYSTEM) values(?,?);",
                                    {SqlValue::Text(dateiname), SqlValue::Num(isSystem ? 1 : 0)});
  const int32_t nr = LastInsertId(status);
  BildeckGefunden(nr);  // registered now, so found by this run
  return nr;
}

// Reads the whole registry at once. If a name is stored twice, emplace keeps the entry that came
// first, and as the rows are sorted by number that is the lowest one.
void TDatenbank::GetBildeckNummern(std::map<std::string, int32_t>& out) {
  out.clear();
  database_.Query("select BILDECKS_NR,DATEINAME from BILDECKS order by BILDECKS_NR;", {});
  const int nr = database_.ColumnIndex("BILDECKS_NR"), name = database_.ColumnIndex("DATEINAME");
  for (int r = 1; r <= database_.RowCount(); ++r)
    out.emplace(database_.Cell(r, name), StrToInt(database_.Cell(r, nr)));
}

// False means that the table does not exist, so states cannot be kept in this file. An existing
// table without rows gives true and an empty map; the caller has to tell the two apart.
bool TDatenbank::GetBildeckStaende(std::map<int32_t, TBildeckStand>& out) {
  out.clear();
  // A file that could not gain the table (read-only, of an older build) is read
  // as it always was, without a message at every start.
  database_.Query("select count(*) N from sqlite_master where type='table' and name='BILDECKSTAND';", {});
  if (database_.FieldByName(1, "N") != "1") return false;
  database_.Query("select * from BILDECKSTAND;", {});
  const int n = database_.RowCount();
  if (n < 1) return true;
  const int cNr = database_.ColumnIndex("BILDECKS_NR"), cStand = database_.ColumnIndex("STAND"),
            cReihe = database_.ColumnIndex("REIHE"), cErgebnis = database_.ColumnIndex("ERGEBNIS"),
            cMeldungen = database_.ColumnIndex("MELDUNGEN"), cBegriffe = database_.ColumnIndex("BEGRIFFE"),
            cMit = database_.ColumnIndex("MIT_PAAREN"), cPaare = database_.ColumnIndex("PAARE");
  for (int r = 1; r <= n; ++r) {
    TBildeckStand s;
    s.Nr = StrToInt(database_.Cell(r, cNr));
    s.Stand = database_.Cell(r, cStand);
    s.Reihe = StrToInt(database_.Cell(r, cReihe));
    s.Ergebnis = StrToInt(database_.Cell(r, cErgebnis));
    s.Meldungen = database_.Cell(r, cMeldungen);
    s.Begriffe = database_.Cell(r, cBegriffe);
    s.MitPaaren = database_.Cell(r, cMit) == "1";
    s.Paare = database_.Cell(r, cPaare);
    out[s.Nr] = std::move(s);
  }
  return true;
}

// "insert or replace" removes a row that collides on a unique key and writes a new one instead of
// changing it. All eight columns are therefore given: one left out would not keep its old value
// but fall back to its default.
bool TDatenbank::SetBildeckStand(const TBildeckStand& s) {
  return database_.Exec(
             "insert or replace into BILDECKSTAND(BILDECKS_NR,STAND,REIHE,ERGEBNIS,MELDUNGEN,BEGRIFFE,MIT_PAAREN,"
             "PAARE) values(?,?,?,?,?,?,?,?);",
             {SqlValue::Num(s.Nr), SqlValue::Text(s.Stand), SqlValue::Num(s.Reihe), SqlValue::Num(s.Ergebnis),
              SqlValue::Text(s.Meldungen), SqlValue::Text(s.Begriffe), SqlValue::Num(s.MitPaaren ? 1 : 0),
              SqlValue::Text(s.Paare)}) == 0;
}

// Changes the position alone and leaves the rest of the state in place. An update that meets no
// row is a success in SQL, so true does not prove that the pack had a state.
bool TDatenbank::SetBildeckReihe(int32_t nr, int32_t reihe) {
  return database_.Exec("update BILDECKSTAND set REIHE=? where BILDECKS_NR=?;",
                        {SqlValue::Num(reihe), SqlValue::Num(nr)}) == 0;
}

// Removes the sound links and the stored states of the packs, so that both can be built anew. The
// rows in BILDECKS and BEGRIFFE stay, because moves refer to terms by number. True means that both
// deletes worked, or that there was nothing to do.
bool TDatenbank::VergissBildecke(const std::vector<int32_t>& nummern) {
  if (nummern.empty()) return true;
  const std::string liste = SqlNumList(nummern);
  const std::string begriffe = "(select BEGRIFFE_NR from BEGRIFFE where BILDECKS_NR in (" + liste + "))";
  // When every link goes (every pack changed), the table is emptied at once instead
  // of row by row; that was the most of such a start's time in the database.
  database_.Query("select exists(select 1 from XBEGRIFFELAUTE where BEGRIFFE_NR not in " + begriffe + ") N;");
  // "0" says that no link lies outside the given packs. A link whose term has lost its row counts
  // as outside, and a failed query gives no row; both lead to the delete with a condition, which
  // removes no foreign link.
  const bool alle = database_.RowCount() >= 1 && database_.FieldByName(1, "N") == "0";
  const bool links =
      database_.Exec(alle ? std::string("delete from XBEGRIFFELAUTE;")
                          : "delete from XBEGRIFFELAUTE where BEGRIFFE_NR in " + begriffe + ";") == 0;
  // `links` stands behind the delete on purpose: placed in front, a failure of the first delete
  // would keep this one from running.
  return database_.Exec("delete from BILDECKSTAND where BILDECKS_NR in (" + liste + ");") == 0 && links;
}

// A pack without a row comes back as a default-constructed TDBBildeck. The system mark is not read
// here; GetBildecks fills it.
TDBBildeck TDatenbank::GetBildeck(int32_t nr) {
  TDBBildeck b;
  database_.Query("select * from BILDECKS where BILDECKS_NR=?;", {SqlValue::Num(nr)});
  if (database_.RowCount() >= 1) {
    b.Nr = StrToInt(database_.FieldByName(1, "BILDECKS_NR"));
    b.Dateiname = database_.FieldByName(1, "DATEINAME");
  }
  return b;
}

// Errors end in a message instead of an exception. After one, `out` holds the packs read up to
// that point, so a caller cannot take the list for complete.
void TDatenbank::GetBildecks(TDBBildeckArray& out) {
  out.clear();
  try {
    database_.Query("select * from BILDECKS;", {});
    const int n = database_.RowCount();
    for (int r = 1; r <= n; ++r) {
      TDBBildeck b;
      b.Nr = StrToInt(database_.FieldByName(r, "BILDECKS_NR"));
      b.Dateiname = database_.FieldByName(r, "DATEINAME");
      b.IsSystem = database_.FieldByName(r, "IS_SYSTEM") == "1";
      out.push_back(std::move(b));
    }
  } catch (const std::exception& e) {
    CurrentPrompt().ShowMessage(std::string("Fehler in GetBildecks: ") + e.what());
  }
}

// Returns the first pack marked as a system pack, in the order the database lists them, or 0
// without one.
int32_t TDatenbank::GetSystemBildeckNr() {
  TDBBildeckArray all;
  GetBildecks(all);
  for (const auto& b : all)
    if (b.IsSystem) return b.Nr;
  return 0;
}

// ---------------------------------------------------------------- term and sound index

int TDatenbank::ClearBegriffeLaute() { return database_.Exec("delete from XBEGRIFFELAUTE;", {}); }

// "exists" stops at the first link, so the question costs the same for a small and a large index.
bool TDatenbank::HatBegriffeLaute() {
  database_.Query("select exists(select 1 from XBEGRIFFELAUTE) N;", {});
  return database_.FieldByName(1, "N") == "1";
}

// Adds to `out` without emptying it, and emplace leaves present keys alone, so entries the caller
// brought along win. Among several rows with the same word and pack the lowest number is kept.
void TDatenbank::BegriffNummern(std::map<std::pair<std::string, int32_t>, int32_t>& out) {
  database_.Query("select BEGRIFFE_NR,BEGRIFF,BILDECKS_NR from BEGRIFFE where ORDNER='' order by BEGRIFFE_NR;", {});
  const int nr = database_.ColumnIndex("BEGRIFFE_NR"), begriff = database_.ColumnIndex("BEGRIFF"),
            bildeck = database_.ColumnIndex("BILDECKS_NR");
  for (int r = 1; r <= database_.RowCount(); ++r)
    out.emplace(std::make_pair(database_.Cell(r, begriff), StrToInt(database_.Cell(r, bildeck))),
                StrToInt(database_.Cell(r, nr)));
}

// Finds the term or creates it, so a mere question can write a row. The three values together
// identify a term: the same word in another pack gets a number of its own. 0 means that the insert
// failed.
int32_t TDatenbank::GetBegriffNr(const std::string& begriff, int32_t bildeckNr, const std::string& ordner) {
  database_.Query("select BEGRIFFE_NR from BEGRIFFE where BEGRIFF=? and BILDECKS_NR=? and ORDNER=?;",
                  {SqlValue::Text(begriff), SqlValue::Num(bildeckNr), SqlValue::Text(ordner)});
  if (database_.RowCount() >= 1) return StrToInt(database_.FieldByName(1, "BEGRIFFE_NR"));
  const int status = database_.Exec("insert into BEGRIFFE(BEGRIFF,BILDECKS_NR,ORDNER) values(?,?,?);",
                                    {SqlValue::Text(begriff), SqlValue::Num(bildeckNr), SqlValue::Text(ordner)});
  return LastInsertId(status);
}

// A sound is identified by text, position and type together. "Not found" is -1 here, unlike the 0
// of the other searches, so a test against 0 would miss it.
TDBLaute TDatenbank::FindLaut(const std::string& laut, int32_t position, int32_t typ) {
  TDBLaute l;
  l.Nr = -1;
  database_.Query("select * from LAUTE where LAUT=? and POSITION=? and TYP=?;",
                  {SqlValue::Text(laut), SqlValue::Num(position), SqlValue::Num(typ)});
  if (database_.RowCount() >= 1) {
    l.Nr = StrToInt(database_.FieldByName(1, "LAUTE_NR"));
    l.Laut = database_.FieldByName(1, "LAUT");
    l.Position = StrToInt(database_.FieldByName(1, "POSITION"));
    l.Typ = StrToInt(database_.FieldByName(1, "TYP"));
  }
  return l;
}

// Does not look for an existing entry. Callers ask FindLaut first, or the same sound gets a second
// number and its links are split between the two.
int32_t TDatenbank::InsertLaut(const std::string& laut, int32_t position, int32_t typ) {
  const int status = database_.Exec("insert into LAUTE(LAUT,POSITION,TYP) values(?,?,?);",
                                    {SqlValue::Text(laut), SqlValue::Num(position), SqlValue::Num(typ)});
  return LastInsertId(status);
}

int TDatenbank::ExecBegriffLaut(int32_t begriffNr, int32_t lautNr) {
  return database_.Exec("insert into XBEGRIFFELAUTE(BEGRIFFE_NR,LAUTE_NR) values(?,?);",
                        {SqlValue::Num(begriffNr), SqlValue::Num(lautNr)});
}

// Asks for the number of the new link with an additional query. Where success is all that matters,
// LinkBegriffLaut saves that query.
int32_t TDatenbank::InsertBegriffLaut(int32_t begriffNr, int32_t lautNr) {
  return LastInsertId(ExecBegriffLaut(begriffNr, lautNr));
}

bool TDatenbank::LinkBegriffLaut(int32_t begriffNr, int32_t lautNr) { return ExecBegriffLaut(begriffNr, lautNr) == 0; }

// Writes the links in the largest blocks that still fit, then goes down a size. 100 links become
// one statement with 64 rows, two with 16 and one with 4; the size 1 is then skipped. Returns true
// when every statement worked, and for an empty list.
bool TDatenbank::LinkBegriffeLaute(const std::vector<std::pair<int32_t, int32_t>>& links) {
  // Each statement carries the table's row counter once, whatever its rows: one per
  // link was most of the index's time. Few sizes, so that each stays prepared.
  static constexpr std::size_t kGroessen[] = {64, 16, 4, 1};
  bool gut = true;
  std::size_t i = 0;
  std::vector<SqlValue> werte;
  for (const std::size_t n : kGroessen) {
    // `i` never passes the number of links, because a block is taken only when enough are left;
    // the unsigned subtraction therefore cannot wrap around.
    if (links.size() - i < n) continue;
    std::string sql = "insert into XBEGRIFFELAUTE(BEGRIFFE_NR,LAUTE_NR) values(?,?)";
    // The first pair of placeholders is already in the text, so counting starts at 1. The largest
    // block binds 128 values, well below SQLite's usual limit for one statement.
    for (std::size_t k = 1; k < n; ++k) sql += ",(?,?)";
    sql += ";";
    while (links.size() - i >= n) {
      werte.clear();
      for (std::size_t k = 0; k < n; ++k, ++i) {
        werte.push_back(SqlValue::Num(links[i].first));
        werte.push_back(SqlValue::Num(links[i].second));
      }
      // The statement stands before "&& gut", so the remaining blocks are still written after one
      // has failed, while the failure stays in the result.
      gut = database_.ExecListe(sql, werte) == 0 && gut;
    }
  }
  return gut;
}

// Gives one entry for each numbered sound, the most frequent first, with the number of its links.
// SQLite allows the empty list in "not in ()", which is true for every row and thus filters
// nothing.
void TDatenbank::GetLautMoeglichkeiten(ALautAuswahl& out) {
  out.clear();
  try {
    database_.Query(
        // Only links whose sound and term both have their rows: a link to either that
        // is gone (a hand-edited or damaged file) has no text, position or term to show.
        "select XBL.LAUTE_NR LAUTENR, L.LAUT DERLAUT,L.POSITION POSI,L.TYP DERTYP,count(*) ANZ from XBEGRIFFELAUTE "
        "XBL join BEGRIFFE B on B.BEGRIFFE_NR=XBL.BEGRIFFE_NR join LAUTE L on L.LAUTE_NR=XBL.LAUTE_NR "
        "where XBL.BEGRIFFE_NR not in () group by XBL.LAUTE_NR order by ANZ desc; ",
        {});
    const TRvSQLite& q = database_;
    // Columns are looked up once by their alias and then read by index, which spares a search by
    // name in every row. An alias changed in the query has to be changed here too.
    const int nr = q.ColumnIndex("LAUTENR"), laut = q.ColumnIndex("DERLAUT"), posi = q.ColumnIndex("POSI"),
              typ = q.ColumnIndex("DERTYP"), anz = q.ColumnIndex("ANZ");
    const int n = q.RowCount();
    out.reserve(static_cast<std::size_t>(n));
    for (int r = 1; r <= n; ++r) {
      TLautAuswahl a;
      a.LautNr = StrToInt(q.Cell(r, nr));
      a.Laut = q.Cell(r, laut);
      a.Position = StrToInt(q.Cell(r, posi));
      a.Typ = StrToInt(q.Cell(r, typ));
      a.Anzahl = StrToInt(q.Cell(r, anz));
      out.push_back(std::move(a));
    }
  } catch (const std::exception& e) {
    RaiseAs("GetLautMoeglichkeiten", e);
  }
}

// Groups by the text of the sound, so its positions and types fall together. A word with "K" at
// two positions counts once here but appears under two entries in GetLautMoeglichkeiten. LautNr
// and Typ come from some row of the group, and Position is not filled, so an entry stands for the
// text and not for one numbered sound.
void TDatenbank::GetLautAuswahlSummen(ALautAuswahl& out) {
  out.clear();
  try {
    database_.Query(
        // Words, not links: a word with the sound at two places is one word of it.
        "select L.LAUTE_NR LAUTENR,L.LAUT DERLAUT, count(distinct X.BEGRIFFE_NR) ANZ,L.TYP DERTYP from "
        "XBEGRIFFELAUTE X join "
        "BEGRIFFE B on B.BEGRIFFE_NR=X.BEGRIFFE_NR join LAUTE L on L.LAUTE_NR=X.LAUTE_NR group by L.LAUT "
        "order by ANZ desc; ",
        {});
    const TRvSQLite& q = database_;
    const int nrCol = q.ColumnIndex("LAUTENR"), laut = q.ColumnIndex("DERLAUT"), anz = q.ColumnIndex("ANZ"),
              typ = q.ColumnIndex("DERTYP");
    const int n = q.RowCount();
    for (int r = 1; r <= n; ++r) {
      const std::string& nr = q.Cell(r, nrCol);
      if (nr == "-NULL-") continue;  // links to a sound entry that does not exist
      TLautAuswahl a;
      a.LautNr = StrToInt(nr);
      a.Laut = q.Cell(r, laut);
      a.Anzahl = StrToInt(q.Cell(r, anz));
      a.Typ = StrToInt(q.Cell(r, typ));
      out.push_back(std::move(a));
    }
  } catch (const std::exception& e) {
    RaiseAs("GetLautAuswahlSummen", e);
  }
}

// Grouping by the word lists it once even when several packs contain it. Number and pack then
// belong to one of these rows, which SQLite chooses, so the result is not a list of all terms with
// the sound.
void TDatenbank::GetBegriffeZuLaut(int32_t lautNr, TDBBegriffeArray& out) {
  out.clear();
  database_.Query(
      "select B.BEGRIFFE_NR,B.BEGRIFF,B.BILDECKS_NR from XBEGRIFFELAUTE X join BEGRIFFE B on "
      "B.BEGRIFFE_NR=X.BEGRIFFE_NR where X.LAUTE_NR=? group by B.BEGRIFF order by B.BEGRIFF;",
      {SqlValue::Num(lautNr)});
  const TRvSQLite& q = database_;
  const int nr = q.ColumnIndex("BEGRIFFE_NR"), begriff = q.ColumnIndex("BEGRIFF"), bildeck = q.ColumnIndex("BILDECKS_NR");
  const int n = q.RowCount();
  out.reserve(static_cast<std::size_t>(n));
  for (int r = 1; r <= n; ++r) {
    TDBBegriff& b = out.emplace_back();
    b.Nr = StrToInt(q.Cell(r, nr));
    b.Begriff = q.Cell(r, begriff);
    b.BildeckNr = StrToInt(q.Cell(r, bildeck));
  }
}

// Joins two sources without duplicates: terms that have at least one of the sounds, then the terms
// chosen singly. With 3 and 7 from the sounds and {7, 12} chosen, the result holds 3, 7 and 12.
// The single numbers are taken as given, with no check for a row.
void TDatenbank::GetMoeglicheBegriffe(const aoi& laute, const aoi& begriffe, aoi& out) {
  out.clear();
  // A link to a term without its row would be drawn as a card that cannot be shown.
  database_.Query("select X.BEGRIFFE_NR BEGRIFFE_NR from XBEGRIFFELAUTE X join BEGRIFFE B on "
                  "B.BEGRIFFE_NR=X.BEGRIFFE_NR where X.LAUTE_NR in (" +
                  SqlNumList(laute) + ") group by X.BEGRIFFE_NR;");
  std::unordered_set<int32_t> seen;
  const TRvSQLite& q = database_;
  const int column = q.ColumnIndex("BEGRIFFE_NR");
  const int n = q.RowCount();
  // Room for both sources together is the most the set can need, so it does not have to grow while
  // it is filled.
  seen.reserve(static_cast<std::size_t>(n) + begriffe.size());
  for (int r = 1; r <= n; ++r) {
    const int32_t nr = StrToInt(q.Cell(r, column));
    if (seen.insert(nr).second) out.push_back(nr);
  }
  for (int32_t nr : begriffe)
    if (seen.insert(nr).second) out.push_back(nr);
}

// Counts by building the same list from which GetZufallsBegriffe draws, so that both agree on how
// many different terms a choice offers.
int32_t TDatenbank::CountMoeglicheBegriffe(const aoi& laute, const aoi& begriffe) {
  aoi all;
  GetMoeglicheBegriffe(laute, begriffe, all);
  return static_cast<int32_t>(all.size());
}

// Draws without putting back, then loads the rows of the drawn numbers. A number without a row in
// BEGRIFFE yields nothing, so `out` can be shorter than `count`.
void TDatenbank::GetZufallsBegriffe(const aoi& laute, const aoi& begriffe, int32_t count, TDBBegriffeArray& out) {
  out.clear();
  aoi candidates;
  GetMoeglicheBegriffe(laute, begriffe, candidates);
  aoi drawn;
  // Asked for more than there are, it draws them all and stops.
  for (int32_t i = 0; i < count && !candidates.empty(); ++i) {
    int32_t k = CurrentRandom().Random(static_cast<int32_t>(candidates.size()));
    // Keeps the index inside the list whatever the random source returns; one outside would read
    // and erase past its end.
    if (k < 0 || k >= static_cast<int32_t>(candidates.size())) k = 0;
    drawn.push_back(candidates[static_cast<std::size_t>(k)]);
    // The drawn term leaves the list so that it cannot come twice. From {4, 7, 9} the index 1
    // draws 7, and the next draw chooses between 4 and 9.
    candidates.erase(candidates.begin() + k);
  }
  // The query has no order, so the rows come as SQLite finds them and not as they were drawn. Who
  // needs a random order has to shuffle the result.
  database_.Query("select * from BEGRIFFE where BEGRIFFE_NR in (" + SqlNumList(drawn) + ");");
  const int n = database_.RowCount();
  for (int r = 1; r <= n; ++r) {
    TDBBegriff b;
    b.Nr = StrToInt(database_.FieldByName(r, "BEGRIFFE_NR"));
    b.Begriff = database_.FieldByName(r, "BEGRIFF");
    b.BildeckNr = StrToInt(database_.FieldByName(r, "BILDECKS_NR"));
    out.push_back(std::move(b));
  }
}

// Searches in all packs by the word alone and takes the first row when several have it. Without a
// row the default-constructed term comes back; an error is raised again under the method's name.
TDBBegriff TDatenbank::GetBegriff(const std::string& begriff) {
  TDBBegriff b;
  try {
    database_.Query("select * from BEGRIFFE where BEGRIFF=?;", {SqlValue::Text(begriff)});
    if (database_.RowCount() >= 1) {
      b.Nr = StrToInt(database_.FieldByName(1, "BEGRIFFE_NR"));
      b.Begriff = TrimAnsi(database_.FieldByName(1, "BEGRIFF"));
      b.BildeckNr = StrToInt(database_.FieldByName(1, "BILDECKS_NR"));
      b.Ordner = TrimAnsi(database_.FieldByName(1, "ORDNER"));
    }
  } catch (const std::exception& e) {
    RaiseAs("GetBegriff", e);
  }
  return b;
}

// SQLite's lower() changes ASCII letters only, so "apfel" and "Apfel" sort together, but a word
// beginning with an umlaut comes after those with "z".
void TDatenbank::GetBegriffeInSet(int32_t bildeckNr, TDBBegriffeArray& out) {
  out.clear();
  try {
    database_.Query("select * from BEGRIFFE where BILDECKS_NR=? order by lower(BEGRIFF);", {SqlValue::Num(bildeckNr)});
    const int n = database_.RowCount();
    for (int r = 1; r <= n; ++r) {
      TDBBegriff b;
      b.Nr = StrToInt(database_.FieldByName(r, "BEGRIFFE_NR"));
      b.Begriff = TrimAnsi(database_.FieldByName(r, "BEGRIFF"));
      b.BildeckNr = StrToInt(database_.FieldByName(r, "BILDECKS_NR"));
      b.Ordner = TrimAnsi(database_.FieldByName(r, "ORDNER"));
      out.push_back(std::move(b));
    }
  } catch (const std::exception& e) {
    RaiseAs("GetBegriffeInSet", e);
  }
}

// ---------------------------------------------------------------- minimal pairs

int TDatenbank::ClearMinimalpaare() { return database_.Exec("delete from MINIMALPAARE;", {}); }

// Stores the pair as given: neither a repeated pair nor the same two terms in reverse are looked
// for here.
bool TDatenbank::InsertMinimalpaar(int32_t begriffA, int32_t begriffB, const std::string& kontrast,
                                   const std::string& prozess) {
  return database_.Exec("insert into MINIMALPAARE(BEGRIFF_A,BEGRIFF_B,KONTRAST,PROZESS) values(?,?,?,?);",
                        {SqlValue::Num(begriffA), SqlValue::Num(begriffB), SqlValue::Text(kontrast),
                         SqlValue::Text(prozess)}) == 0;
}

// Sorting by the row number gives the pairs back in the order in which they were inserted.
void TDatenbank::GetMinimalpaare(TMinimalpaare& out) {
  out.clear();
  database_.Query("select * from MINIMALPAARE order by MINIMALPAARE_NR;", {});
  const int n = database_.RowCount();
  for (int r = 1; r <= n; ++r) {
    TMinimalpaar& p = out.emplace_back();
    p.Nr = StrToInt(database_.FieldByName(r, "MINIMALPAARE_NR"));
    p.BegriffA = StrToInt(database_.FieldByName(r, "BEGRIFF_A"));
    p.BegriffB = StrToInt(database_.FieldByName(r, "BEGRIFF_B"));
    p.Kontrast = database_.FieldByName(r, "KONTRAST");
    p.Prozess = database_.FieldByName(r, "PROZESS");
  }
}

// Groups the pairs by process and contrast and sorts the groups by their lowest pair number, so
// contrasts appear in the order of their first pair. If pairs 1 and 3 belong to X and pair 2 to Y,
// the result is X with 2 pairs, then Y with 1.
void TDatenbank::GetKontraste(TKontraste& out) {
  out.clear();
  database_.Query(
      "select PROZESS, KONTRAST, count(*) ANZ, min(MINIMALPAARE_NR) ERSTES from MINIMALPAARE group by PROZESS, "
      "KONTRAST order by ERSTES;",
      {});
  const int n = database_.RowCount();
  for (int r = 1; r <= n; ++r) {
    TKontrast& k = out.emplace_back();
    k.Prozess = database_.FieldByName(r, "PROZESS");
    k.Kontrast = database_.FieldByName(r, "KONTRAST");
    k.Paare = StrToInt(database_.FieldByName(r, "ANZ"));
  }
}

// Check and insert are one statement, so the move cannot be deleted between them. Its number is
// bound twice, first as a value of the new row and then for the condition.
bool TDatenbank::InsertZugKontrast(int32_t spielzugNr, const std::string& kontrast, const std::string& prozess,
                                   int32_t partner) {
  const int status = database_.Exec(
      "insert into SPIELZUGKONTRAST(SPIELZUG_NR,KONTRAST,PROZESS,PARTNER) select ?,?,?,? where exists (select 1 "
      "from SPIELZUG where SPIELZUG_NR=?);",
      {SqlValue::Num(spielzugNr), SqlValue::Text(kontrast), SqlValue::Text(prozess), SqlValue::Num(partner),
       SqlValue::Num(spielzugNr)});
  // When the move does not exist, the statement still succeeds but inserts no row. The status
  // alone would pass that off as stored, hence the look at the changed rows.
  return status == 0 && database_.Changes() > 0;
}

// ---------------------------------------------------------------- players

int32_t TDatenbank::InsertSpieler(const std::string& vorname, const std::string& nachname,
                                  const std::string& strasse, const std::string& plz, const std::string& ort) {
  const int status = database_.Exec("insert into SPIELER(VORNAME,NACHNAME,STRASSE,PLZ,ORT) values(?,?,?,?,?);",
                                    {SqlValue::Text(vorname), SqlValue::Text(nachname), SqlValue::Text(strasse),
                                     SqlValue::Text(plz), SqlValue::Text(ort)});
  return LastInsertId(status);
}

// First names are not checked for being unique when a player is inserted. With two of the same
// name this returns one of them, so a number once known is the better key.
int32_t TDatenbank::GetSpielerNr(const std::string& vorname) {
  database_.Query("select SPIELER_NR from SPIELER where VORNAME=?;", {SqlValue::Text(vorname)});
  if (database_.RowCount() < 1) return 0;
  return StrToInt(database_.FieldByName(1, "SPIELER_NR"));
}

std::string TDatenbank::GetSpielerName(int32_t spielerNr) {
  database_.Query("select VORNAME from SPIELER where SPIELER_NR=?;", {SqlValue::Num(spielerNr)});
  if (database_.RowCount() < 1) return "";
  return database_.FieldByName(1, "VORNAME");
}

// The condition on DURCHGESPIELT stands in the join and not in a where clause, so players without
// a finished game stay in the list. For them the comparison inside count() is NULL, which count()
// skips: the result is 0 and not 1. The names run from Z to A.
void TDatenbank::GetSpielerListe(TDBSpielerArray& out) {
  out.clear();
  database_.Query(
      "select S.SCHATZKISTE,S.SPIELER_NR,S.VORNAME,count(SP.SPIELER_NR=S.SPIELER_NR) ANZ from SPIELER S left join "
      "SPIELE SP on S.SPIELER_NR=SP.SPIELER_NR and SP.DURCHGESPIELT=1 group by S.SPIELER_NR order by S.VORNAME "
      "desc;",
      {});
  const int n = database_.RowCount();
  for (int r = 1; r <= n; ++r) {
    TDBSpieler s;
    s.Nr = StrToInt(database_.FieldByName(r, "SPIELER_NR"));
    s.Vorname = database_.FieldByName(r, "VORNAME");
    s.Anzahl = StrToInt(database_.FieldByName(r, "ANZ"));
    s.Schatzkiste = StrToInt(database_.FieldByName(r, "SCHATZKISTE"));
    out.push_back(std::move(s));
  }
}

// Deletes from the outside in. The rows that hang on moves and games are found through SPIELZUG
// and SPIELE, so these two must still be there; deleting games first would leave moves that no
// later statement can assign to the player.
void TDatenbank::DeleteSpieler(int32_t spielerNr) {
  const SqlValue nr = SqlValue::Num(spielerNr);
  // Her voice goes with her; the folder first, so that no file outlives its rows.
  std::string fehler;
  // A file that could not be deleted is reported, and the rows are deleted all the same.
  if (!AufnahmenLoeschen(*this, spielerNr, fehler)) CurrentPrompt().ShowMessage(fehler);
  database_.Exec("delete from SPIELAUSWAHL where SPIELE_NR in ( select SPIELE_NR from SPIELE where SPIELER_NR=? );",
                 {nr});
  database_.Exec(
      "delete from SPIELAUSWAHLKONTRAST where SPIELE_NR in ( select SPIELE_NR from SPIELE where SPIELER_NR=? );", {nr});
  database_.Exec(
      "delete from AUSSPRACHE where SPIELZUG_NR in ( select SPIELZUG_NR from SPIELZUG Z left join SPIELE S on "
      "Z.SPIELE_NR=S.SPIELE_NR where S.SPIELER_NR=? );",
      {nr});
  database_.Exec(
      "delete from SPIELZUGKONTRAST where SPIELZUG_NR in ( select SPIELZUG_NR from SPIELZUG Z left join SPIELE S on "
      "Z.SPIELE_NR=S.SPIELE_NR where S.SPIELER_NR=? );",
      {nr});
  // The moves go after their ratings and contrasts but before the games, because the subquery
  // needs SPIELE to know whose moves they are.
  database_.Exec(
      "delete from SPIELZUG where SPIELZUG_NR in ( select SPIELZUG_NR from SPIELZUG Z left join SPIELE S on "
      "Z.SPIELE_NR=S.SPIELE_NR where S.SPIELER_NR=? );",
      {nr});
  database_.Exec("delete from SPIELE where SPIELER_NR=?;", {nr});
  database_.Exec("delete from PREFS where SPIELER_NR=?;", {nr});
  database_.Exec("delete from SPIELER where SPIELER_NR=?;", {nr});
}

// ---------------------------------------------------------------- games and moves

int32_t TDatenbank::InsertSpiel(int32_t spielerNr, const std::string& einstellungen) {
  // The time is read once and used for both the row and letztesSpiel_. Later writes compare
  // SPIELSTART for equality, so a second reading of the clock would make the game look like
  // another one.
  const double now = CurrentClock().Now();
  const int status = database_.Exec("insert into SPIELE(SPIELER_NR,EINSTELLUNGEN,SPIELSTART) values(?,?,?);",
                                    {SqlValue::Num(spielerNr), SqlValue::Text(einstellungen), SqlValue::Day(now)});
  const int32_t nr = LastInsertId(status);
  // A failed insert clears the remembered game, so that no move is written to the previous one.
  letztesSpiel_ = nr != 0 ? TSpielKennung{nr, spielerNr, now} : TSpielKennung{};
  return nr;
}

// Stores the preferences and the new game as one unit where it can open a transaction itself: then
// either everything is in the file and the game's number is returned, or nothing is and the result
// is 0.
int32_t TDatenbank::InsertSpiel(int32_t spielerNr, const std::string& einstellungen,
                                const std::vector<std::pair<std::string, std::string>>& prefs) {
  // SQLite has no nested BEGIN, so inside a caller's transaction the rows simply join it. Its
  // commit or rollback then decides about them, and a preference that failed does not change the
  // result here.
  if (prefs.empty() || database_.InTransaction()) {
    for (const auto& [key, value] : prefs) StorePref(spielerNr, key, value);
    return InsertSpiel(spielerNr, einstellungen);
  }
  // One commit (and one sync of the file) for the whole start instead of one per row.
  // Beginning is quiet: on a file that cannot be written the statements say so.
  const bool own = database_.ExecQuietly("BEGIN TRANSACTION;") == 0;
  bool ok = true;
  // StorePref stands before "&& ok", so the remaining preferences are still tried after a failure.
  for (const auto& [key, value] : prefs) ok = StorePref(spielerNr, key, value) == 0 && ok;
  const int32_t nr = InsertSpiel(spielerNr, einstellungen);
  ok = ok && nr != 0;
  // Without a transaction of its own each row has already been stored by itself. There is nothing
  // to take back, so the game counts if it got a number.
  if (!own) return nr;
  if (ok && database_.Exec("COMMIT TRANSACTION;") == 0) return nr;
  if (database_.InTransaction()) database_.ExecQuietly("ROLLBACK TRANSACTION;");
  // The rollback removed the row that InsertSpiel had just remembered; keeping its number would
  // aim later moves at a game that does not exist.
  letztesSpiel_ = {};
  return 0;
}

// Goes by the number alone and reports nothing. The variant with TSpielKennung also checks that
// the row is still the same game.
void TDatenbank::UpdateSpiel(int32_t spieleNr, bool durchgespielt, int32_t versuche) {
  database_.Exec("update SPIELE set DURCHGESPIELT=?,VERSUCHE=? where SPIELE_NR=?",
                 {SqlValue::Num(durchgespielt ? 1 : 0), SqlValue::Num(versuche), SqlValue::Num(spieleNr)});
}

bool TDatenbank::InsertSpielzug(int32_t spieleNr, double zeitpunkt, int32_t ausgang, int32_t sollBegriff,
                                int32_t istBegriff, int32_t benoetigteZeit) {
  // The check and the insert are one statement, so no delete can come between them.
  const int status = database_.Exec(
      "insert into SPIELZUG(SPIELE_NR,ZEITPUNKT,AUSGANG,SOLLBEGRIFF,ISTBEGRIFF,BENOETIGTE_ZEIT) select ?,?,?,?,?,? "
      "where exists (select 1 from SPIELE where SPIELE_NR=?);",
      {SqlValue::Num(spieleNr), SqlValue::Day(zeitpunkt), SqlValue::Num(ausgang), SqlValue::Num(sollBegriff),
       SqlValue::Num(istBegriff), SqlValue::Num(benoetigteZeit), SqlValue::Num(spieleNr)});
  // Reset before the outcome is known. After a failed move the old number would otherwise remain,
  // and a contrast or rating meant for the new move would land on the previous one.
  letzterSpielzug_ = 0;
  if (status != 0 || database_.Changes() <= 0) return false;
  letzterSpielzug_ = LastInsertId(status);
  return true;
}

namespace {
// The condition that the row is still the game that was started (three values).
const char* const kSpielUnveraendert = "SPIELE_NR=? and SPIELER_NR=? and SPIELSTART=?";
}  // namespace

// The number alone is not enough, because after a delete or a restore it can belong to another
// game. Player and start time must match too; if they do not, nothing is changed and the answer is
// SpielFehlt, apart from Fehler for a statement that failed.
TSpielSchreiben TDatenbank::UpdateSpiel(const TSpielKennung& spiel, bool durchgespielt, int32_t versuche) {
  const int status = database_.Exec(
      std::string("update SPIELE set DURCHGESPIELT=?,VERSUCHE=? where ") + kSpielUnveraendert,
      {SqlValue::Num(durchgespielt ? 1 : 0), SqlValue::Num(versuche), SqlValue::Num(spiel.Nr),
       SqlValue::Num(spiel.SpielerNr), SqlValue::Day(spiel.Spielstart)});
  if (status != 0) return TSpielSchreiben::Fehler;
  // SQLite counts the rows an update met, even when the new values equal the old ones. Storing the
  // same result twice is therefore Gespeichert both times.
  return database_.Changes() > 0 ? TSpielSchreiben::Gespeichert : TSpielSchreiben::SpielFehlt;
}

// The values follow the placeholders: six for the new move, then number, player and start for the
// condition. The game's number therefore appears twice, and a change to kSpielUnveraendert has to
// be followed in this list.
TSpielSchreiben TDatenbank::InsertSpielzug(const TSpielKennung& spiel, double zeitpunkt, int32_t ausgang,
                                           int32_t sollBegriff, int32_t istBegriff, int32_t benoetigteZeit) {
  // As above: the check and the insert are one statement.
  const int status = database_.Exec(
      std::string("insert into SPIELZUG(SPIELE_NR,ZEITPUNKT,AUSGANG,SOLLBEGRIFF,ISTBEGRIFF,BENOETIGTE_ZEIT) select "
                  "?,?,?,?,?,? where exists (select 1 from SPIELE where ") +
          kSpielUnveraendert + ");",
      {SqlValue::Num(spiel.Nr), SqlValue::Day(zeitpunkt), SqlValue::Num(ausgang), SqlValue::Num(sollBegriff),
       SqlValue::Num(istBegriff), SqlValue::Num(benoetigteZeit), SqlValue::Num(spiel.Nr),
       SqlValue::Num(spiel.SpielerNr), SqlValue::Day(spiel.Spielstart)});
  letzterSpielzug_ = 0;
  if (status != 0) return TSpielSchreiben::Fehler;
  // The statement worked but its condition found no such game, so no move was added. Fehler above
  // is kept apart because there the game may well exist.
  if (database_.Changes() <= 0) return TSpielSchreiben::SpielFehlt;
  letzterSpielzug_ = LastInsertId(status);
  return TSpielSchreiben::Gespeichert;
}

// True requires a clear answer of zero rows. A query that fails gives false, so a locked or
// unreadable file is not mistaken for a deleted game.
bool TDatenbank::SpielFehlt(const TSpielKennung& spiel) {
  database_.Query(std::string("select count(*) ANZ from SPIELE where ") + kSpielUnveraendert + ";",
                  {SqlValue::Num(spiel.Nr), SqlValue::Num(spiel.SpielerNr), SqlValue::Day(spiel.Spielstart)});
  // count(*) always gives a row; none means the query failed.
  return database_.RowCount() == 1 && database_.FieldByName(1, "ANZ") == "0";
}

// Lists the games from the oldest start to the newest. Cells arrive as text, so the numbers and
// the start time are converted here.
void TDatenbank::GetSpiele(int32_t spielerNr, aos& out) {
  out.clear();
  database_.Query("select * from SPIELE where SPIELER_NR=? order by SPIELSTART;", {SqlValue::Num(spielerNr)});
  const int n = database_.RowCount();
  for (int r = 1; r <= n; ++r) {
    TSpiele s;
    s.Nr = StrToInt(database_.FieldByName(r, "SPIELE_NR"));
    s.Versuche = StrToInt(database_.FieldByName(r, "VERSUCHE"));
    s.Durchgespielt = StrToInt(database_.FieldByName(r, "DURCHGESPIELT"));
    s.Spielstart = CellTextToFloat(database_.FieldByName(r, "SPIELSTART"));
    s.Einstellungen = database_.FieldByName(r, "EINSTELLUNGEN");
    out.push_back(std::move(s));
  }
}

// BEGRIFFE is joined twice, once for each term of the move. Left joins keep a move whose term has
// lost its row; an inner join would drop it from the history.
void TDatenbank::GetSpielzuege(int32_t spieleNr, aosz& out) {
  out.clear();
  database_.Query(
      "select SZ.SPIELZUG_NR,SZ.ZEITPUNKT,SZ.AUSGANG,SZ.BENOETIGTE_ZEIT,SZ.SOLLBEGRIFF,B1.BEGRIFF BEGRIFF1 "
      ",SZ.ISTBEGRIFF,B2.BEGRIFF BEGRIFF2 from SPIELZUG SZ left join BEGRIFFE B1 on B1.BEGRIFFE_NR=SZ.SOLLBEGRIFF "
      "left join BEGRIFFE B2 on B2.BEGRIFFE_NR=SZ.ISTBEGRIFF where SZ.SPIELE_NR=? order by SZ.ZEITPUNKT asc;",
      {SqlValue::Num(spieleNr)});
  const int n = database_.RowCount();
  for (int r = 1; r <= n; ++r) {
    TSpielZug z;
    z.Nr = StrToInt(database_.FieldByName(r, "SPIELZUG_NR"));
    z.Zeitpunkt = CellTextToFloat(database_.FieldByName(r, "ZEITPUNKT"));
    z.Ausgang = StrToInt(database_.FieldByName(r, "AUSGANG"));
    z.BenoetigteZeit = StrToInt(database_.FieldByName(r, "BENOETIGTE_ZEIT"));
    z.SollBegriff = StrToInt(database_.FieldByName(r, "SOLLBEGRIFF"));
    z.SollText = database_.FieldByName(r, "BEGRIFF1");
    z.IstBegriff = StrToInt(database_.FieldByName(r, "ISTBEGRIFF"));
    z.IstText = database_.FieldByName(r, "BEGRIFF2");
    out.push_back(std::move(z));
  }
}

// ---------------------------------------------------------------- preferences

namespace {
// Binds the player first and then the key. StorePref and the reading methods share it, so they
// agree on which row a preference is.
const char* const kPrefSelect = "select VALUE_ from PREFS where SPIELER_NR=? and KEY_=?;";
}  // namespace

void TDatenbank::SetPref(int32_t spielerNr, const std::string& key, const std::string& value) {
  StorePref(spielerNr, key, value);
}

// Looks for the row first and then inserts or updates, which keeps one row for each player and
// key. Returns the status of the write, so InsertSpiel can roll back when a preference was not
// stored.
int TDatenbank::StorePref(int32_t spielerNr, const std::string& key, const std::string& value) {
  database_.Query(kPrefSelect, {SqlValue::Num(spielerNr), SqlValue::Text(key)});
  if (database_.RowCount() < 1)
    return database_.Exec("insert into PREFS(SPIELER_NR,KEY_,VALUE_) values(?,?,?);",
                          {SqlValue::Num(spielerNr), SqlValue::Text(key), SqlValue::Text(value)});
  return database_.Exec("update PREFS set VALUE_=? where SPIELER_NR=? and KEY_=?;",
                        {SqlValue::Text(value), SqlValue::Num(spielerNr), SqlValue::Text(key)});
}

// Numbers are kept as decimal text, the form GetPrefInt converts back.
void TDatenbank::SetPrefInt(int32_t spielerNr, const std::string& key, int32_t value) {
  SetPref(spielerNr, key, std::to_string(value));
}

void TDatenbank::SetPrefBool(int32_t spielerNr, const std::string& key, bool value) {
  SetPref(spielerNr, key, BoolToPrefStr(value));
}

// The default is used when no row is found. A stored value is returned as it is, even when it is
// empty.
std::string TDatenbank::GetPref(int32_t spielerNr, const std::string& key, const std::string& deflt) {
  database_.Query(kPrefSelect, {SqlValue::Num(spielerNr), SqlValue::Text(key)});
  if (database_.RowCount() < 1) return deflt;
  return database_.FieldByName(1, "VALUE_");
}

// Tells "not stored" apart from every stored value, which GetPref cannot do when a value happens
// to equal the default.
std::optional<std::string> TDatenbank::FindPref(int32_t spielerNr, const std::string& key) {
  database_.Query(kPrefSelect, {SqlValue::Num(spielerNr), SqlValue::Text(key)});
  if (database_.RowCount() < 1) return std::nullopt;
  return database_.FieldByName(1, "VALUE_");
}

// The default covers a missing row, not a bad value: a stored text that is no number reaches
// StrToInt, which throws.
int32_t TDatenbank::GetPrefInt(int32_t spielerNr, const std::string& key, int32_t deflt) {
  database_.Query(kPrefSelect, {SqlValue::Num(spielerNr), SqlValue::Text(key)});
  if (database_.RowCount() < 1) return deflt;
  return StrToInt(database_.FieldByName(1, "VALUE_"));
}

// Here too the default stands for a missing row only. A stored text that PrefStrToBool does not
// know counts as false, even when `deflt` is true.
bool TDatenbank::GetPrefBool(int32_t spielerNr, const std::string& key, bool deflt) {
  database_.Query(kPrefSelect, {SqlValue::Num(spielerNr), SqlValue::Text(key)});
  if (database_.RowCount() < 1) return deflt;
  return PrefStrToBool(database_.FieldByName(1, "VALUE_"));
}

}  // namespace wimmelo

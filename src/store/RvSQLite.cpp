#include "store/RvSQLite.h"

#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "common/Cp1252.h"
#include "common/Prompt.h"
#include "store/SqlText.h"

namespace wimmelo {
namespace {

// The library echoes statement text in its messages, and our statements are
// Windows-1252; the prompt wants UTF-8.
void Show(const std::string& cp1252) { CurrentPrompt().ShowMessage(Cp1252ToUtf8(cp1252)); }

struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// The cell text of a value by its storage class, written over `out` (whose
// storage is reused).
void CellText(sqlite3_stmt* stmt, int col, std::string& out) {
  switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER: {
      char buf[16];
      const auto r = std::to_chars(buf, buf + sizeof buf, sqlite3_column_int(stmt, col));
      out.assign(buf, r.ptr);
      return;
    }
    case SQLITE_FLOAT:
      out = FloatToCellText(sqlite3_column_double(stmt, col));
      return;
    case SQLITE_TEXT: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
      const int n = sqlite3_column_bytes(stmt, col);
      if (p) out.assign(p, static_cast<std::size_t>(n));
      else out.clear();
      return;
    }
    case SQLITE_BLOB: {
      const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, col));
      const int n = sqlite3_column_bytes(stmt, col);
      if (p) out.assign(p, static_cast<std::size_t>(n < 6 ? n : 6));
      else out.clear();
      return;
    }
    default:
      out = "-NULL-";
  }
}

// More distinct statements than this are not expected; past it the cache starts anew.
constexpr std::size_t kMaxStatements = 64;

}  // namespace

TRvSQLite::TRvSQLite() {
  // Counting every allocation takes a process-wide lock on each of the many the
  // library makes per statement; nothing here reads those counts. The setting
  // takes effect only before the library's first use and is refused after it.
  static const int once = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)once;
  if (sqlite3_initialize() != SQLITE_OK) CurrentPrompt().ShowMessage("Fehler bei RvSQLite.Create");
}

TRvSQLite::~TRvSQLite() { Close(); }

int TRvSQLite::Open(const std::string& path) {
  if (open_) return -1;
  path_ = path;
  sqlite3* db = nullptr;
  // As sqlite3_open, but without the library's mutex around every call: the
  // connection is used by one thread only, and reading a result calls the library
  // several times per cell.
  openStatus_ = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                nullptr);
  if (!db) return -1;  // out of memory: no handle at all
  db_ = db;
  open_ = true;
  if (openStatus_ == SQLITE_OK) sqlite3_busy_timeout(db_, busyTimeoutMs_);
  return 0;
}

void TRvSQLite::Close() {
  if (!open_) return;
  // A connection with statements left unfinalized would stay open.
  FinalizeAll();
  sqlite3_close(db_);
  db_ = nullptr;
  open_ = false;
  openStatus_ = 0;
}

void TRvSQLite::SetBusyTimeout(int ms) {
  busyTimeoutMs_ = ms < 0 ? 0 : ms;
  if (open_ && openStatus_ == SQLITE_OK && !belegt_) sqlite3_busy_timeout(db_, busyTimeoutMs_);
}

namespace {

// Why the file cannot be written, for a status that says so; nullptr otherwise.
const char* Schreibgrund(int status) {
  switch (status & 0xFF) {
    case SQLITE_READONLY:
      return "sie ist schreibgeschützt";
    case SQLITE_FULL:
      return "auf dem Datenträger ist kein Platz mehr";
    case SQLITE_IOERR:
      return "der Datenträger meldet einen Fehler beim Schreiben";
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return "sie lässt sich nicht öffnen oder anlegen";
    default:
      return nullptr;
  }
}

bool Belegt(int status) { return (status & 0xFF) == SQLITE_BUSY; }

}  // namespace

bool TRvSQLite::Stumm(int status) {
  if (const char* grund = Schreibgrund(status); grund && !gesperrt_) {
    gesperrt_ = status;
    CurrentPrompt().ShowMessage(std::string("Die Datenbank kann nicht geschrieben werden: ") + grund + ".\r\n\r\n" +
                                path_ +
                                "\r\n\r\nWimmelo läuft weiter, speichert aber keine Spieler, Spiele, Züge und "
                                "Einstellungen. Beim nächsten neuen Spiel versucht Wimmelo es wieder.");
    return true;
  }
  if (Belegt(status) && !belegt_ && !gesperrt_) {
    belegt_ = true;
    // Until the lock is gone, no further statement freezes the window for the wait.
    if (open_ && openStatus_ == SQLITE_OK) sqlite3_busy_timeout(db_, 0);
    CurrentPrompt().ShowMessage(
        "Die Datenbank ist gerade von einem anderen Programm gesperrt.\r\n\r\n" + path_ +
        "\r\n\r\nWas Wimmelo jetzt speichern wollte, fehlt darin. Sobald das andere Programm sie freigibt, "
        "speichert Wimmelo wieder.");
    return true;
  }
  return gesperrt_ != 0 || belegt_;
}

void TRvSQLite::Gelungen() {
  if (!belegt_) return;
  belegt_ = false;
  if (open_ && openStatus_ == SQLITE_OK) sqlite3_busy_timeout(db_, busyTimeoutMs_);
}

void TRvSQLite::SchreibenErlauben() {
  if (open_ && openStatus_ != SQLITE_OK) {
    const std::string path = path_;
    Close();
    Open(path);
  }
  gesperrt_ = 0;
  Gelungen();
}

bool TRvSQLite::WuerdeSchreiben(const std::string& sql) {
  const char* rest = sql.c_str();
  while (rest && *rest) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, rest, -1, &raw, &tail) != SQLITE_OK) return true;
    Statement stmt(raw);
    if (stmt && !sqlite3_stmt_readonly(stmt.get())) return true;
    rest = tail;
  }
  return false;
}

// A connection whose file could not be opened must not be used by the library;
// its statements fail with the status of the opening instead.
bool TRvSQLite::Usable(int& status) const {
  if (!open_) {
    status = SQLITE_MISUSE;
    return false;
  }
  if (openStatus_ != SQLITE_OK) {
    status = openStatus_;
    return false;
  }
  return true;
}

int TRvSQLite::Exec(const std::string& sql) {
  int status = 0;
  if (!Usable(status)) {
    if (Stumm(status)) return status;
    Show(open_ ? sqlite3_errmsg(db_) : sqlite3_errstr(status));
    CurrentPrompt().ShowMessage("Fehler bei .exec: " + std::to_string(status));
    return status;
  }
  if (gesperrt_ && WuerdeSchreiben(sql)) return gesperrt_;
  char* err = nullptr;
  status = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
  if (status == SQLITE_OK) Gelungen();
  if (status != SQLITE_OK && Stumm(status)) {
    sqlite3_free(err);
    return status;
  }
  if (err) {
    Show(err);
    sqlite3_free(err);
  }
  if (status != SQLITE_OK) CurrentPrompt().ShowMessage("Fehler bei .exec: " + std::to_string(status));
  return status;
}

void TRvSQLite::ClearTable() {
  names_.clear();
  lowerNames_.clear();
  rowCount_ = 0;  // cells_ keeps its strings for the next result
}

void TRvSQLite::Query(const std::string& sql) {
  int status = 0;
  sqlite3_stmt* raw = nullptr;
  if (Usable(status))
    status = sqlite3_prepare(db_, sql.c_str(), static_cast<int>(sql.size()) + 1, &raw, nullptr);
  Statement stmt(raw);
  if (status != SQLITE_OK) {
    // The previous result must not pass for the answer to this statement.
    ClearTable();
    if (!Stumm(status)) CurrentPrompt().ShowMessage("Fehler. Rückgabe von SQLite: " + std::to_string(status));
    return;
  }
  ClearTable();
  if (!stmt) return;  // only blanks or a comment: no statement, no rows
  StepInto(stmt.get());
}

void TRvSQLite::StepInto(sqlite3_stmt* stmt) {
  // Another process holding the file's lock makes a step report "busy" after the
  // library has waited busyTimeoutMs_ inside it. Such a step is tried again until
  // that time has passed once more; then the wait counts as an error, so the loop
  // always ends.
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> deadline;
  bool busyGaveUp = false;
  int status = 0;
  while (true) {
    status = sqlite3_step(stmt);
    if (status == SQLITE_ROW) {
      const std::size_t count = static_cast<std::size_t>(sqlite3_column_count(stmt));
      if (rowCount_ == 0) {
        names_.resize(count);
        lowerNames_.resize(count);
        for (std::size_t c = 0; c < count; ++c) {
          const char* n = sqlite3_column_name(stmt, static_cast<int>(c));
          names_[c] = n ? n : "";
          lowerNames_[c] = AnsiLowerCase(names_[c]);
        }
      }
      const std::size_t first = static_cast<std::size_t>(rowCount_) * names_.size();
      if (cells_.size() < first + names_.size()) cells_.resize(first + names_.size());
      for (std::size_t c = 0; c < names_.size(); ++c)
        if (c < count) CellText(stmt, static_cast<int>(c), cells_[first + c]);
        else cells_[first + c].clear();
      ++rowCount_;
      continue;
    }
    if (status == SQLITE_BUSY || status == SQLITE_LOCKED) {
      // While a lock held elsewhere is known, the statement fails at once.
      if (!deadline) deadline = Clock::now() + std::chrono::milliseconds(belegt_ ? 0 : busyTimeoutMs_);
      if (Clock::now() < *deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      busyGaveUp = true;
    }
    break;
  }
  // The statement is reset at once, so that it holds no lock on the file.
  const int detail = sqlite3_reset(stmt);
  if (status == SQLITE_DONE) Gelungen();
  if (status != SQLITE_DONE) {
    // Busy after the wait, an error, or any status a step should never give (it
    // would otherwise be retried for ever): the statement failed.
    if (Stumm(busyGaveUp ? SQLITE_BUSY : (detail != SQLITE_OK ? detail : status))) return;
    // Statements of the first-generation preparation hand their error text to the
    // connection only on reset.
    std::string text = sqlite3_errmsg(db_);
    if (text == "not an error") text = sqlite3_errstr(busyGaveUp || detail == SQLITE_OK ? status : detail);
    Show("SQLITE_ERROR Fehler: " + text);
  }
}

// ------------------------------------------------------------- kept statements

sqlite3_stmt* TRvSQLite::Prepared(const std::string& sql, int& status) {
  const auto it = statements_.find(sql);
  if (it != statements_.end()) {
    status = SQLITE_OK;
    return it->second;
  }
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  status = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()) + 1, SQLITE_PREPARE_PERSISTENT,
                              &stmt, &tail);
  if (status != SQLITE_OK) return nullptr;
  if (!stmt) return nullptr;  // only blanks or a comment
  if (statements_.size() >= kMaxStatements) FinalizeAll();
  statements_.emplace(sql, stmt);
  return stmt;
}

void TRvSQLite::FinalizeAll() {
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  statements_.clear();
}

bool TRvSQLite::Bind(sqlite3_stmt* stmt, std::span<const SqlValue> values, int& status) {
  status = SQLITE_OK;
  for (std::size_t i = 0; i < values.size() && status == SQLITE_OK; ++i) {
    const SqlValue& v = values[i];
    const int at = static_cast<int>(i) + 1;
    switch (v.kind()) {
      case SqlValue::Kind::Integer:
        status = sqlite3_bind_int64(stmt, at, v.Integer());
        break;
      case SqlValue::Kind::Text:
        status = sqlite3_bind_text(stmt, at, v.Bytes().data(), static_cast<int>(v.Bytes().size()), SQLITE_STATIC);
        break;
      case SqlValue::Kind::DayNumber: {
        const std::string text = SqlDayNumber(v.DayValue());
        status = sqlite3_bind_text(stmt, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
      }
    }
  }
  return status == SQLITE_OK;
}

int TRvSQLite::Exec(const std::string& sql, std::initializer_list<SqlValue> values) {
  return ExecValues(sql, std::span<const SqlValue>(values.begin(), values.size()));
}

void TRvSQLite::Query(const std::string& sql, std::initializer_list<SqlValue> values) {
  QueryValues(sql, std::span<const SqlValue>(values.begin(), values.size()));
}

namespace {
bool AllBindable(std::span<const SqlValue> values) {
  for (const SqlValue& v : values)
    if (!v.Bindable()) return false;
  return true;
}
}  // namespace

int TRvSQLite::ExecValues(const std::string& sql, std::span<const SqlValue> values) {
  int status = 0;
  if (!Usable(status) || !AllBindable(values)) return Exec(SpliceValues(sql, values));
  sqlite3_stmt* stmt = Prepared(sql, status);
  if (stmt && gesperrt_ && !sqlite3_stmt_readonly(stmt)) return gesperrt_;
  if (stmt) {
    int step = SQLITE_DONE;
    if (Bind(stmt, values, status))
      while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
      }
    // As the library's own exec does: the status of an unfinished step is what
    // resetting the statement reports, and the error text stays with the connection.
    const int reset = sqlite3_reset(stmt);
    if (status == SQLITE_OK && step != SQLITE_DONE) status = reset;
    sqlite3_clear_bindings(stmt);
  }
  if (status == SQLITE_OK) Gelungen();
  if (status != SQLITE_OK && !Stumm(status)) {
    Show(sqlite3_errmsg(db_));
    CurrentPrompt().ShowMessage("Fehler bei .exec: " + std::to_string(status));
  }
  return status;
}

void TRvSQLite::QueryValues(const std::string& sql, std::span<const SqlValue> values) {
  int status = 0;
  if (!Usable(status) || !AllBindable(values)) return Query(SpliceValues(sql, values));
  sqlite3_stmt* stmt = Prepared(sql, status);
  if (stmt && !Bind(stmt, values, status)) {
    sqlite3_clear_bindings(stmt);
    stmt = nullptr;
  }
  if (status != SQLITE_OK) {
    ClearTable();
    if (!Stumm(status)) CurrentPrompt().ShowMessage("Fehler. Rückgabe von SQLite: " + std::to_string(status));
    return;
  }
  ClearTable();
  if (!stmt) return;
  StepInto(stmt);
  sqlite3_clear_bindings(stmt);
}

int TRvSQLite::ExecQuietly(const std::string& sql) {
  int status = 0;
  if (!Usable(status)) return status;
  return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

bool TRvSQLite::InTransaction() const {
  int status = 0;
  return Usable(status) && sqlite3_get_autocommit(db_) == 0;
}

int TRvSQLite::Changes() const {
  int status = 0;
  return Usable(status) ? sqlite3_changes(db_) : 0;
}

int TRvSQLite::RowCount() const { return rowCount_; }

int TRvSQLite::ColumnCount() const { return rowCount_ == 0 ? -1 : static_cast<int>(names_.size()); }

std::string TRvSQLite::ColumnName(int column) const {
  if (rowCount_ == 0 || column < 1 || column > static_cast<int>(names_.size())) return "";
  return names_[static_cast<std::size_t>(column - 1)];
}

int TRvSQLite::ColumnIndex(const std::string& name) const {
  if (rowCount_ == 0) return -1;
  const std::string wanted = AnsiLowerCase(name);
  for (std::size_t c = 0; c < lowerNames_.size(); ++c)
    if (lowerNames_[c] == wanted) return static_cast<int>(c);
  return -1;
}

const std::string& TRvSQLite::Cell(int row, int column) const {
  static const std::string kNone;
  if (row < 1 || row > rowCount_ || column < 0 || column >= static_cast<int>(names_.size())) return kNone;
  return cells_[static_cast<std::size_t>(row - 1) * names_.size() + static_cast<std::size_t>(column)];
}

std::string TRvSQLite::FieldByName(int row, const std::string& name) const {
  if (row < 1 || row > rowCount_) return "";
  return Cell(row, ColumnIndex(name));
}

}  // namespace wimmelo

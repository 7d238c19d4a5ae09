#include "store/RvSQLite.h"

#include <sqlite3.h>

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

std::string CellText(sqlite3_stmt* stmt, int col) {
  switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int(stmt, col));
    case SQLITE_FLOAT:
      return FloatToCellText(sqlite3_column_double(stmt, col));
    case SQLITE_TEXT: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
      const int n = sqlite3_column_bytes(stmt, col);
      return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
    }
    case SQLITE_BLOB: {
      const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, col));
      const int n = sqlite3_column_bytes(stmt, col);
      return p ? std::string(p, static_cast<std::size_t>(n < 6 ? n : 6)) : std::string();
    }
    default:
      return "-NULL-";
  }
}

}  // namespace

TRvSQLite::TRvSQLite() {
  if (sqlite3_initialize() != SQLITE_OK) CurrentPrompt().ShowMessage("Fehler bei RvSQLite.Create");
}

TRvSQLite::~TRvSQLite() { Close(); }

int TRvSQLite::Open(const std::string& path) {
  if (open_) return -1;
  sqlite3* db = nullptr;
  openStatus_ = sqlite3_open(path.c_str(), &db);
  if (!db) return -1;  // out of memory: no handle at all
  db_ = db;
  open_ = true;
  if (openStatus_ == SQLITE_OK) sqlite3_busy_timeout(db_, busyTimeoutMs_);
  return 0;
}

void TRvSQLite::Close() {
  if (!open_) return;
  sqlite3_close(db_);
  db_ = nullptr;
  open_ = false;
  openStatus_ = 0;
}

void TRvSQLite::SetBusyTimeout(int ms) {
  busyTimeoutMs_ = ms < 0 ? 0 : ms;
  if (open_ && openStatus_ == SQLITE_OK) sqlite3_busy_timeout(db_, busyTimeoutMs_);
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
    Show(open_ ? sqlite3_errmsg(db_) : sqlite3_errstr(status));
    CurrentPrompt().ShowMessage("Fehler bei .exec: " + std::to_string(status));
    return status;
  }
  char* err = nullptr;
  status = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
  if (err) {
    Show(err);
    sqlite3_free(err);
  }
  if (status != SQLITE_OK) CurrentPrompt().ShowMessage("Fehler bei .exec: " + std::to_string(status));
  return status;
}

void TRvSQLite::Query(const std::string& sql) {
  int status = 0;
  sqlite3_stmt* raw = nullptr;
  if (Usable(status))
    status = sqlite3_prepare(db_, sql.c_str(), static_cast<int>(sql.size()) + 1, &raw, nullptr);
  Statement stmt(raw);
  if (status != SQLITE_OK) {
    // The previous result must not pass for the answer to this statement.
    rows_.clear();
    CurrentPrompt().ShowMessage("Fehler. Rückgabe von SQLite: " + std::to_string(status));
    return;
  }
  rows_.clear();
  if (!stmt) return;  // only blanks or a comment: no statement, no rows

  // Another process holding the file's lock makes a step report "busy" after the
  // library has waited busyTimeoutMs_ inside it. Such a step is tried again until
  // that time has passed once more; then the wait counts as an error, so the loop
  // always ends.
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> deadline;
  bool busyGaveUp = false;
  while (true) {
    status = sqlite3_step(stmt.get());
    if (status == SQLITE_ROW) {
      const int count = sqlite3_column_count(stmt.get());
      if (rows_.empty()) {
        std::vector<std::string> names;
        names.reserve(static_cast<std::size_t>(count));
        for (int c = 0; c < count; ++c) {
          const char* n = sqlite3_column_name(stmt.get(), c);
          names.emplace_back(n ? n : "");
        }
        rows_.push_back(std::move(names));
      }
      std::vector<std::string> cells;
      cells.reserve(static_cast<std::size_t>(count));
      for (int c = 0; c < count; ++c) cells.push_back(CellText(stmt.get(), c));
      rows_.push_back(std::move(cells));
      continue;
    }
    if (status == SQLITE_BUSY || status == SQLITE_LOCKED) {
      if (!deadline) deadline = Clock::now() + std::chrono::milliseconds(busyTimeoutMs_);
      if (Clock::now() < *deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      busyGaveUp = true;
    }
    break;
  }
  if (status != SQLITE_DONE) {
    // Busy after the wait, an error, or any status a step should never give (it
    // would otherwise be retried for ever): the statement failed.
    // Statements of the first-generation preparation hand their error text to the
    // connection only on reset.
    const int detail = sqlite3_reset(stmt.get());
    std::string text = sqlite3_errmsg(db_);
    if (text == "not an error") text = sqlite3_errstr(busyGaveUp || detail == SQLITE_OK ? status : detail);
    Show("SQLITE_ERROR Fehler: " + text);
  }
}

bool TRvSQLite::InTransaction() const {
  int status = 0;
  return Usable(status) && sqlite3_get_autocommit(db_) == 0;
}

int TRvSQLite::RowCount() const { return rows_.empty() ? 0 : static_cast<int>(rows_.size()) - 1; }

int TRvSQLite::ColumnCount() const { return rows_.empty() ? -1 : static_cast<int>(rows_[0].size()); }

std::string TRvSQLite::ColumnName(int column) const {
  if (rows_.empty() || column < 1 || column > static_cast<int>(rows_[0].size())) return "";
  return rows_[0][static_cast<std::size_t>(column - 1)];
}

std::string TRvSQLite::FieldByName(int row, const std::string& name) const {
  if (rows_.empty() || row < 1 || row >= static_cast<int>(rows_.size())) return "";
  const std::string wanted = AnsiLowerCase(name);
  const auto& names = rows_[0];
  const auto& cells = rows_[static_cast<std::size_t>(row)];
  for (std::size_t c = 0; c < names.size() && c < cells.size(); ++c)
    if (AnsiLowerCase(names[c]) == wanted) return cells[c];
  return "";
}

}  // namespace wimmelo

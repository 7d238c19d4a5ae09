#include "PostfachStore.h"

#include <sqlite3.h>

#include <stdexcept>

namespace postfach {
namespace {

// Finalizes the statement on every way out, exceptions included; a null statement is a no-op for
// SQLite. It must not be copied, or the statement would be finalized twice.
struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
};

}  // namespace

Store::Store(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails, so the message is copied from it
    // before it is closed.
    const std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open " + path + ": " + msg);
  }
  // A listing may run while the server writes.
  sqlite3_busy_timeout(db_, 10000);
  try {
    // In WAL mode readers and the writer do not block each other.
    Exec("PRAGMA journal_mode=WAL");
    // With FULL, a commit is synced to disk before it is reported as done.
    Exec("PRAGMA synchronous=FULL");
    Exec("CREATE TABLE IF NOT EXISTS MITTEILUNGEN ("
         " MITTEILUNGEN_NR INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,"
         " ZEIT TEXT NOT NULL,"
         " ABSENDER TEXT NOT NULL,"
         " MITTEILUNG BLOB NOT NULL)");
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the handle is closed
    // here.
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

Store::~Store() { sqlite3_close(db_); }

void Store::Exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    // Copied before the free, since err belongs to SQLite.
    const std::string msg = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    throw std::runtime_error(msg);
  }
}

bool Store::Speichern(const std::string& zeit, const std::string& absender, const std::string& text,
                      std::string& fehler) {
  Stmt st;
  // The chain stops at the first failure, so sqlite3_errmsg describes that step. No transaction is
  // opened here, so the insert commits by itself.
  if (sqlite3_prepare_v2(db_, "INSERT INTO MITTEILUNGEN (ZEIT, ABSENDER, MITTEILUNG) VALUES (?1, ?2, ?3)", -1,
                         &st.s, nullptr) != SQLITE_OK ||
      sqlite3_bind_text(st.s, 1, zeit.data(), static_cast<int>(zeit.size()), SQLITE_TRANSIENT) != SQLITE_OK ||
      sqlite3_bind_text(st.s, 2, absender.data(), static_cast<int>(absender.size()), SQLITE_TRANSIENT) !=
          SQLITE_OK ||
      sqlite3_bind_blob(st.s, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK ||
      sqlite3_step(st.s) != SQLITE_DONE) {
    fehler = sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

long long Store::Groesse() {
  long long seiten = -1, seite = -1;
  for (auto [sql, wert] : {std::pair{"PRAGMA page_count", &seiten}, std::pair{"PRAGMA page_size", &seite}}) {
    Stmt st;
    if (sqlite3_prepare_v2(db_, sql, -1, &st.s, nullptr) != SQLITE_OK || sqlite3_step(st.s) != SQLITE_ROW) return -1;
    *wert = sqlite3_column_int64(st.s, 0);
  }
  return seiten * seite;
}

std::vector<Nachricht> Store::Alle() {
  Stmt st;
  if (sqlite3_prepare_v2(db_,
                         "SELECT MITTEILUNGEN_NR, ZEIT, ABSENDER, MITTEILUNG FROM MITTEILUNGEN"
                         " ORDER BY MITTEILUNGEN_NR",
                         -1, &st.s, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db_));
  std::vector<Nachricht> out;
  int rc;
  while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
    Nachricht n;
    n.nr = sqlite3_column_int64(st.s, 0);
    auto text = [&](int col) {
      // SQLite returns null for an empty blob, which becomes an empty string. The length is asked
      // for after the blob, as a conversion could change it.
      const auto* p = static_cast<const char*>(sqlite3_column_blob(st.s, col));
      const int len = sqlite3_column_bytes(st.s, col);
      return p ? std::string(p, static_cast<size_t>(len)) : std::string();
    };
    n.zeit = text(1);
    n.absender = text(2);
    n.text = text(3);
    out.push_back(std::move(n));
  }
  // The loop also ends on an error, and a partial list must not pass for a complete one.
  if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
  return out;
}

}  // namespace postfach

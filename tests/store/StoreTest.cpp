/*
 * Implements the store tests' raw SQLite access, their database fixture and the numeric locale
 * guard. Scalar and Count both go through Rows, which records a test failure when a query cannot
 * be prepared. The locale guard changes state of the whole process, so it has to be destroyed
 * before other code may count on the former separator.
 */
#include "StoreTest.h"

#include <clocale>
#include <cstdlib>

namespace wimmelo::test {

RawDb::RawDb(const std::string& path) {
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << "raw open failed: " << path;
  // Waits up to 2 seconds for a lock held by another connection to the same file instead of
  // failing at once.
  sqlite3_busy_timeout(db_, 2000);
}

RawDb::~RawDb() { sqlite3_close(db_); }

int RawDb::Exec(const std::string& sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
  if (err) sqlite3_free(err);
  return rc;
}

std::vector<std::vector<std::string>> RawDb::Rows(const std::string& sql) {
  std::vector<std::vector<std::string>> out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "raw query failed: " << sql << ": " << sqlite3_errmsg(db_);
    return out;
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      if (sqlite3_column_type(st, c) == SQLITE_NULL) {
        row.emplace_back("<null>");
        continue;
      }
      const auto* p = static_cast<const char*>(sqlite3_column_blob(st, c));
      // An empty value may give a null pointer; it becomes "" and so stays distinct from "<null>".
      // The explicit length keeps embedded zero bytes.
      row.emplace_back(p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, c))) : "");
    }
    out.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  return out;
}

std::string RawDb::Scalar(const std::string& sql) {
  const auto rows = Rows(sql);
  return rows.empty() || rows[0].empty() ? "" : rows[0][0];
}

// After a failed query Scalar gives "", on which stoll throws std::invalid_argument.
int64_t RawDb::Count(const std::string& table) { return std::stoll(Scalar("select count(*) from " + table)); }

void StoreFixture::SetUp() {
  path_ = home_.File("db/db.db");
  db_.OpenDatabase(path_);
  ASSERT_TRUE(prompt_.Messages().empty()) << prompt_.Messages().front();
}

GermanNumeric::GermanNumeric() {
  const char* now = std::setlocale(LC_NUMERIC, nullptr);
  previous_ = now ? now : "C";
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
    if (std::setlocale(LC_NUMERIC, name)) break;
  }
#ifdef WIMMELO_TEST_LOCPATH
  if (std::localeconv()->decimal_point[0] != ',') {
    // The build compiles a German locale for the tests when none is installed.
    ::setenv("LOCPATH", WIMMELO_TEST_LOCPATH, 1);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    ::unsetenv("LOCPATH");
  }
#endif
  // A refused name leaves the locale unchanged, so the separator really in force decides.
  active_ = std::localeconv()->decimal_point[0] == ',';
}

GermanNumeric::~GermanNumeric() { std::setlocale(LC_NUMERIC, previous_.c_str()); }

}  // namespace wimmelo::test

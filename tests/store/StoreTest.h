#pragma once
// Shared pieces of the store tests: a database file in a private home, and a
// second, raw connection that checks what really is in the file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/Database.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"

namespace wimmelo::test {

// A connection of its own, straight on the library, so checks do not go through
// the code under test. Cells are returned as their stored bytes ("<null>" for NULL).
class RawDb {
 public:
  explicit RawDb(const std::string& path);
  ~RawDb();
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  int Exec(const std::string& sql);  // status; fails the test on an error unless told
  std::vector<std::vector<std::string>> Rows(const std::string& sql);
  std::string Scalar(const std::string& sql);  // first cell of the first row, "" when none
  int64_t Count(const std::string& table);
  sqlite3* Handle() { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// A fresh database "db/db.db" in a private home, opened by the module.
class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  std::string Path() const { return path_; }

  TempHome home_;
  ScriptedPrompt prompt_;
  TDatenbank db_;
  std::string path_;
};

// Switches LC_NUMERIC to German (decimal comma) while alive; Active() tells whether
// such a locale could be had (installed, or compiled for the tests at build time).
class GermanNumeric {
 public:
  GermanNumeric();
  ~GermanNumeric();
  bool Active() const { return active_; }

 private:
  std::string previous_;
  bool active_ = false;
};

#define REQUIRE_GERMAN_NUMERIC(guard)                                      \
  ::wimmelo::test::GermanNumeric guard;                                    \
  if (!guard.Active()) GTEST_SKIP() << "no locale with a decimal comma"

}  // namespace wimmelo::test

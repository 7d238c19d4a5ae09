#pragma once
// The program's only road to its SQLite database: one connection, statements that
// return nothing, and queries whose complete result is copied at once into a table
// of texts. Errors never leave as exceptions: each one is shown through
// CurrentPrompt().ShowMessage and the call carries on.
// Statement texts and cell texts are the caller's bytes, passed to and from the
// library unchanged (Windows-1252 in this program, so that existing files stay readable).
// One thread only: the connection takes no lock of its own (it is opened without
// the library's per-call mutex).
#include <initializer_list>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/SqlText.h"

struct sqlite3;
struct sqlite3_stmt;

namespace wimmelo {

class TRvSQLite {
 public:
  TRvSQLite();
  ~TRvSQLite();  // closes the connection
  TRvSQLite(const TRvSQLite&) = delete;
  TRvSQLite& operator=(const TRvSQLite&) = delete;

  // -1 when a connection is already open (the first one stays), otherwise 0.
  // `path` is a file-system path in UTF-8; the library creates a missing file.
  // A file that cannot be opened is not reported here but by every statement run on it.
  int Open(const std::string& path);
  void Close();
  bool IsOpen() const { return open_; }
  // The path given to Open (UTF-8); empty before.
  const std::string& Path() const { return path_; }

  // Runs one or more statements that return nothing; returns the library's status
  // (0 = success) after showing its error text and "Fehler bei .exec: <status>".
  int Exec(const std::string& sql);

  // Runs one statement and replaces the result table with its complete result.
  // On a failed preparation the table is emptied (never left holding the previous
  // result); on a failed step the rows read before it stay.
  void Query(const std::string& sql);

  // Exec and Query of one statement whose '?' stand for `values`, in order. The
  // statement is prepared on its first use and kept for the connection (reset
  // after every run, finalized by Close), so a repeated statement is parsed once.
  // Results, statuses and messages are those of the statement with the values'
  // literals spliced in; where a value cannot be bound so (SqlValue::Bindable),
  // that very text is run instead.
  int Exec(const std::string& sql, std::initializer_list<SqlValue> values);
  // The same with values made at run time (a statement of many rows).
  int ExecListe(const std::string& sql, const std::vector<SqlValue>& values) { return ExecValues(sql, values); }
  void Query(const std::string& sql, std::initializer_list<SqlValue> values);

  // Runs `sql` without showing anything; the library's status. For work that
  // only helps (lookup indexes) and must not disturb anyone when it fails.
  int ExecQuietly(const std::string& sql);

  // Data rows of the last query; 0 when the table is empty.
  int RowCount() const;
  // Cells of the name row; -1 when the table is empty.
  int ColumnCount() const;
  // Name of column `column` (from 1); "" when there is none.
  std::string ColumnName(int column) const;
  // Cell of data row `row` (1 .. RowCount) in the first column whose name equals
  // `name` after ANSI lower-casing; "" when there is no such row or column. Never throws.
  std::string FieldByName(int row, const std::string& name) const;
  // The same lookup in two steps, for reading many rows: the position (from 0) of
  // the column FieldByName would take for `name`, -1 when there is none; and the
  // cell at a row and such a position, "" when either does not exist.
  int ColumnIndex(const std::string& name) const;
  const std::string& Cell(int row, int column) const;

  // Whether an explicit transaction is open on the connection.
  bool InTransaction() const;
  // Rows written by the last insert, update or delete; 0 without a connection.
  int Changes() const;

  // How long a statement waits for a lock held by another connection before the
  // wait is reported as an error (milliseconds). Applies to Exec and Query.
  void SetBusyTimeout(int ms);
  int BusyTimeout() const { return busyTimeoutMs_; }

  // Failures that every following statement would share are reported once, in
  // German, instead of once per statement:
  // - the file cannot be written (read-only, disk full, write error, cannot be
  //   opened): from then on statements that would write are not run (they return
  //   the status of that failure), nothing else is reported, and reading goes on,
  //   until SchreibenErlauben;
  // - another process holds the lock past the wait: until a statement succeeds
  //   again, statements do not wait for it and nothing else is reported.
  bool SchreibenGesperrt() const { return gesperrt_ != 0; }
  // Tries writing again (a file that could not be opened is opened anew); a
  // failure that persists is reported once more.
  void SchreibenErlauben();

 private:
  bool Usable(int& status) const;
  int ExecValues(const std::string& sql, std::span<const SqlValue> values);
  void QueryValues(const std::string& sql, std::span<const SqlValue> values);
  // The kept statement for `sql`, prepared now if need be; nullptr with the
  // preparation's status when that failed (a failure is not kept).
  sqlite3_stmt* Prepared(const std::string& sql, int& status);
  bool Bind(sqlite3_stmt* stmt, std::span<const SqlValue> values, int& status);
  void FinalizeAll();
  // Steps a prepared statement to its end, filling the result table (see Query).
  void StepInto(sqlite3_stmt* stmt);
  void ClearTable();
  // For a failed statement's status: true when the failure is one of those above
  // (reported now if it is the first) or comes while one lasts, so that the
  // caller shows nothing of its own.
  bool Stumm(int status);
  void Gelungen();
  // Whether any statement of `sql` would change the file.
  bool WuerdeSchreiben(const std::string& sql);

  sqlite3* db_ = nullptr;
  bool open_ = false;
  int openStatus_ = 0;
  int busyTimeoutMs_ = 3000;
  std::string path_;
  int gesperrt_ = 0;        // status of the write failure, 0 = none
  bool belegt_ = false;     // a lock held elsewhere was reported and has not ended
  // The result table, kept flat so that its strings are reused by the next query:
  // the column names (only when there is at least one data row), the same names
  // ANSI lower-cased for FieldByName, and rowCount_ rows of cells, row after row
  // (only the first rowCount_ * names_.size() cells are in use).
  std::vector<std::string> names_, lowerNames_, cells_;
  int rowCount_ = 0;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace wimmelo

#pragma once
// The messages a maker received: one SQLite file, one row per message with its
// arrival time and the sender's address. Statements take their values as bound
// parameters only.
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace postfach {

struct Nachricht {
  long long nr = 0;
  std::string zeit;      // ISO 8601, UTC, milliseconds
  std::string absender;  // the sender's address as the server saw it
  std::string text;      // the message exactly as decoded
};

class Store {
 public:
  // Opens (and on first use creates) the file; throws std::runtime_error with the
  // library's message when it cannot.
  explicit Store(const std::string& path);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Stores one message, committed before it returns; false (with the library's
  // message in `fehler`) when it was not stored.
  bool Speichern(const std::string& zeit, const std::string& absender, const std::string& text,
                 std::string& fehler);
  // The size of the database in bytes (what its pages hold, the journal's
  // included); -1 on a library error.
  long long Groesse();
  // Every message in arrival order; throws std::runtime_error on a library error.
  std::vector<Nachricht> Alle();

 private:
  void Exec(const char* sql);
  sqlite3* db_ = nullptr;
};

}  // namespace postfach

#pragma once
// The one list of what the program's database holds: its tables with the
// statements that make them, and its lookup indexes. Opening a file creates what
// it lacks from here, and a restore accepts a file only when everything in it is
// in here, so a table added later is added in this list alone.
#include <string>
#include <vector>

namespace wimmelo {

struct TTabellenSchema {
  const char* Name;
  const char* Create;
  // The eight tables every Wimmelo database has had from the start. Tables added
  // later may be missing in an older file (and are created when it is opened).
  bool Pflicht;
};

// Every table, in the order of creation.
const std::vector<TTabellenSchema>& ProgrammTabellen();
// "CREATE INDEX IF NOT EXISTS ..." statements, run at every open.
const std::vector<const char*>& ProgrammIndexe();

}  // namespace wimmelo

// Writes moves into a game for ever, acknowledging each one on standard output
// (its number as 4 raw bytes) once the insert has returned. The crash test kills it.
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "store/Database.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
  wimmelo::TDatenbank db;
  db.OpenDatabase(argv[1]);
  const int32_t game = std::atoi(argv[2]);
  for (int32_t i = 0; i < 1000000; ++i) {
    db.InsertSpielzug(game, 46000.0 + i / 86400.0, i % 2, i, i + 1, i);
    if (::write(1, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) return 1;
  }
  return 0;
}

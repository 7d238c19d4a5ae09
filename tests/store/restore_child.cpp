// Loads a backup into a database and kills itself with SIGKILL when the restore
// reaches the given step (0: never), for the tests of restores killed half-way.
#include <sys/prctl.h>

#include <csignal>
#include <cstdlib>

#include "store/Sicherung.h"
#include "store/SicherungJournal.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
  const int schritt = std::atoi(argv[3]);
  wimmelo::SetLadeSchrittHook([schritt](int s) {
    if (s == schritt) std::raise(SIGKILL);
  });
  return wimmelo::SicherungLaden(argv[1], argv[2], 46003.0).Ok ? 0 : 1;
}

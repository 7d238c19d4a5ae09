// Marks a game as running, says so on standard output ('j', or 'n' when the mark
// could not be made), and holds it until standard input closes or it is killed.
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "store/SpielMarke.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
  wimmelo::TSpielMarke marke;
  const char antwort = marke.Setzen(argv[1], std::atoi(argv[2]), std::atoi(argv[3])) ? 'j' : 'n';
  if (::write(1, &antwort, 1) != 1) return 1;
  char c;
  while (::read(0, &c, 1) > 0) {
  }
  return 0;
}

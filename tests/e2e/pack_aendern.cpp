// Changes a pack as someone with write access to the program folder would, keeping
// every signature as it was: pack_aendern IN OUT tausche A B | byte DATEI | paare.
#include <cstdio>
#include <exception>
#include <string>

#include "support/PackTables.h"

int main(int argc, char** argv) {
  using namespace wimmelo::test;
  if (argc < 4) {
    std::fprintf(stderr, "usage: pack_aendern IN OUT tausche A B | byte DATEI | paare\n");
    return 2;
  }
  try {
    PackTables t = PackTables::Read(argv[1]);
    const std::string was = argv[3];
    if (was == "tausche" && argc == 6) SwapFiles(t, argv[4], argv[5]);
    else if (was == "byte" && argc == 5) ChangeOneByte(t, argv[4], "");
    else if (was == "paare" && argc == 4) AddPairTable(t, "", "");
    else {
      std::fprintf(stderr, "pack_aendern: unknown change\n");
      return 2;
    }
    t.Write(argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pack_aendern: %s\n", e.what());
    return 1;
  }
  return 0;
}

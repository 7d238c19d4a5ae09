// Writes a small seed corpus for fuzz_bildeck into the folder given as argument:
// packs made by the pack writer, in both of the target's input modes.
#include <cstdio>
#include <fstream>
#include <string>

#include "packs/BildeckWriter.h"
#include "packs/PackCipher.h"

using namespace wimmelo;

namespace {

void Save(const std::string& folder, const std::string& name, char mode, const std::string& bytes) {
  std::ofstream(folder + "/" + name, std::ios::binary) << mode << bytes;
}

// The enciphered layout's table stream, in the clear (the target enciphers it).
std::string Stream(const TBildeckWriter& w) {
  std::string s = w.Write(true);
  TPackCipher::Apply(TPackCipher::kDefaultKey, reinterpret_cast<uint8_t*>(s.data() + 14), s.size() - 14);
  return s.substr(14);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_bildeck_seeds FOLDER\n");
    return 2;
  }
  const std::string dir = argv[1];
  TBildeckWriter empty;
  empty.SetCipherKey(TPackCipher::kDefaultKey);

  TBildeckWriter term;
  term.SetCipherKey(TPackCipher::kDefaultKey);
  term.AddHeaderField("name", "Tiere");
  const int32_t t = term.AddDirectory("B\xE4r");
  term.AddHeaderField("begriff", "B\xE4r", t);
  const int32_t s = term.AddDirectory("s-1", t);
  term.AddHeaderField("laut", "b", s);
  term.AddHeaderField("position", "1", s);
  term.AddHeaderField("typ", "1", s);
  term.AddDirectory("B\xC4R");
  term.AddFile("B\xE4r.svd", t, std::string(200, 'v'), TPacking::Packed);
  term.AddFile("b\xE4r w1.mp3", t, "ID3\x03mp3", TPacking::Stored);
  term.AddFile(" top ", -1, "", TPacking::Packed);
  term.AddHeaderField("hash", "--0123456789ABCDEF--");

  Save(dir, "empty-plain", '\0', empty.Write(false));
  Save(dir, "empty-enciphered", '\0', empty.Write(true));
  Save(dir, "term-plain", '\0', term.Write(false));
  Save(dir, "term-enciphered", '\0', term.Write(true));
  Save(dir, "term-stream", '\1', Stream(term));
  Save(dir, "empty-stream", '\1', Stream(empty));
  return 0;
}

// Fuzz target of the pack reader: loading, every lookup, the content digest, the
// content signature's check and the data of every file, then FreeFileData and Clear.
//
// The first input byte chooses the layout: odd = the rest is a table stream that is
// enciphered here (so that mutations reach the enciphered layout's packed entries
// instead of being scrambled by the cipher), even = the rest is the file as it is.
#include <cstdint>
#include <cstring>
#include <string>

#include "packs/Bildeck.h"
#include "packs/ContentSignature.h"
#include "packs/PackCipher.h"

using namespace wimmelo;

namespace {

volatile unsigned sink;

void Touch(const TFileData& d) {
  unsigned s = 0;
  for (int32_t i = 0; i < d.Size(); i += 61) s += static_cast<unsigned char>(d.Data()[i]);
  if (d.Size() > 0) s += static_cast<unsigned char>(d.Data()[d.Size() - 1]);
  sink = s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string bytes;
  if (data[0] & 1) {
    bytes.assign("RVBIDE\x02\0\0\0\0\0\0\0", 14);
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
    TPackCipher::Apply(TPackCipher::kDefaultKey, reinterpret_cast<uint8_t*>(bytes.data() + 14), size - 1);
  } else {
    bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  }

  TBildeck pack;
  pack.SetCipherKey(TPackCipher::kDefaultKey);
  try {
    pack.LoadFromBytes(bytes);
  } catch (const EBildeckException&) {
    return 0;
  }

  for (const THeaderField& h : pack.Headers()) {
    sink = static_cast<unsigned>(pack.GetHeaderValue(h.Name, h.DirIndex).size());
    sink = static_cast<unsigned>(pack.GetHeaderByID(pack.GetHeaderID(h.Name, h.DirIndex)).ID);
  }
  const int32_t dirs = static_cast<int32_t>(pack.Directories().size());
  for (int32_t i = 0; i < dirs; ++i) {
    const TDirEntry& d = pack.Directories()[static_cast<std::size_t>(i)];
    if (pack.GetDirIndex(d.Name, d.ParentIndex) > i) __builtin_trap();  // first match comes first
    sink = static_cast<unsigned>(pack.GetDirName(i).size() + pack.GetDirNames(i).size() + pack.GetHeaderNames(i).size());
  }
  try {
    pack.GetDirName(dirs);
    __builtin_trap();
  } catch (const EBildeckException&) {
  }
  const int32_t files = static_cast<int32_t>(pack.Files().size());
  for (int32_t i = 0; i < files; ++i) {
    const TFileEntry& f = pack.Files()[static_cast<std::size_t>(i)];
    if (pack.GetFileIndex(f.Name, f.DirIndex) < 0) __builtin_trap();
    const TFileData d = pack.GetFileData(i);
    if (d.Size() != pack.GetFileSize(i)) __builtin_trap();  // always a block of the declared size
    Touch(d);
  }
  sink = static_cast<unsigned>(pack.GetContentHash().size());
  // No fuzzed input is ever signed with this key: an entry can only be invalid.
  if (CheckContentSignature(pack, std::string(64, '0')).Result == TContentCheck::Valid) __builtin_trap();
  pack.FreeFileData();
  for (int32_t i = 0; i < files; ++i)
    if (pack.GetFileSize(i) != 0 || pack.GetFileData(i).Size() != 0) __builtin_trap();
  pack.Clear();
  return 0;
}

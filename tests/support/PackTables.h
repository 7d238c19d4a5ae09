#pragma once
// A pack file's tables, to be changed and written back exactly as they were read:
// stored bytes are copied, nothing is signed anew. This is how someone with write
// access to the program folder would change a pack.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Cp1252.h"
#include "packs/Bildeck.h"
#include "packs/BildeckWriter.h"
#include "packs/GzipMember.h"

namespace wimmelo::test {

struct PackTables {
  struct File {
    std::string name;
    int32_t dir = -1;
    int64_t size = 0;
    int64_t packed = 0;
    std::string stored;
  };
  std::vector<THeaderField> headers;
  std::vector<TDirEntry> dirs;
  std::vector<File> files;
  bool enciphered = true;

  static PackTables Read(const std::string& path) {
    TBildeck pack;
    pack.LoadFromFile(path);
    PackTables t;
    t.enciphered = pack.Enciphered();
    t.headers = pack.Headers();
    t.dirs = pack.Directories();
    for (const TFileEntry& f : pack.Files())
      t.files.push_back({f.Name, f.DirIndex, f.Size, f.Packed, std::string(f.Data ? f.Data : "", f.StoredSize)});
    return t;
  }

  void Write(const std::string& path) const {
    TBildeckWriter w;
    for (const THeaderField& h : headers) w.AddHeaderField(h.Name, h.Value, h.DirIndex);
    for (const TDirEntry& d : dirs) w.AddDirectory(d.Name, d.ParentIndex);
    for (const File& f : files) w.AddRawFile(f.name, f.dir, f.size, f.packed, f.stored);
    w.SaveToFile(path, enciphered);
  }

  // The first file of that name (Windows-1252, any directory, compared in lower case).
  File& FileNamed(const std::string& name) {
    const auto it = std::find_if(files.begin(), files.end(),
                                 [&](const File& f) { return AnsiLowerCase(f.name) == AnsiLowerCase(name); });
    if (it == files.end()) throw std::runtime_error("no file " + name + " in the pack");
    return *it;
  }
  int32_t DirNamed(const std::string& name) const {
    for (std::size_t i = 0; i < dirs.size(); ++i)
      if (dirs[i].Name == name) return static_cast<int32_t>(i);
    throw std::runtime_error("no directory " + name + " in the pack");
  }

  // The file's unpacked bytes, and new ones stored the way the file was.
  std::string Bytes(const File& f) const {
    if (f.packed != 1) return f.stored;
    std::string out(static_cast<std::size_t>(f.size), '\0');
    TGzipMember::Unpack(f.stored.data(), f.stored.size(), out.data(), out.size());
    return out;
  }
  static void SetBytes(File& f, const std::string& bytes) {
    f.size = static_cast<int64_t>(bytes.size());
    f.stored = f.packed == 1 ? TGzipMember::Pack(bytes) : bytes;
  }
};

// The ways a signed pack is changed in the tests, each keeping the "hash" header's
// signature valid: a recording swapped for another, a picture changed by one byte,
// a pair table added, a term's header changed.
inline void SwapFiles(PackTables& t, const std::string& a, const std::string& b) {
  PackTables::File& x = t.FileNamed(a);
  PackTables::File& y = t.FileNamed(b);
  std::swap(x.size, y.size);
  std::swap(x.packed, y.packed);
  std::swap(x.stored, y.stored);
}

inline void ChangeOneByte(PackTables& t, const std::string& picture, const std::string&) {
  PackTables::File& f = t.FileNamed(picture);
  std::string bytes = t.Bytes(f);
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
  PackTables::SetBytes(f, bytes);
}

inline void AddPairTable(PackTables& t, const std::string&, const std::string&) {
  t.files.push_back({"minimalpaare.txt", -1, 0, 0, {}});
  PackTables::SetBytes(t.files.back(), "Kopf | Wein | k \x96 t | Vorverlagerung\r\n");
}

// The term's "begriff" header loses its last letter, which moves to the front of the
// term's first sub-directory name: the texts the "hash" header covers run together
// without separators, so they stay the same while the term does not.
inline void ChangeTermHeader(PackTables& t, const std::string& term, const std::string&) {
  const int32_t d = t.DirNamed(term);
  for (THeaderField& h : t.headers)
    if (h.DirIndex == d && AnsiLowerCase(h.Name) == "begriff") {
      const char last = h.Value.back();
      h.Value.pop_back();
      for (TDirEntry& sub : t.dirs)
        if (sub.ParentIndex == d) {
          sub.Name.insert(sub.Name.begin(), last);
          return;
        }
      throw std::runtime_error("the term " + term + " has no sub-directory");
    }
  throw std::runtime_error("the term " + term + " has no begriff header");
}

}  // namespace wimmelo::test

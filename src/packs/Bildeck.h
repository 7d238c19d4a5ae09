#pragma once
// The in-memory form of one pack file: header fields, a directory tree and files.
// Texts are Windows-1252 bytes as stored; names given to lookups are Windows-1252 too.
//
// The whole file is kept in one buffer that is deciphered in place; stored entries
// point into it, so loading copies no file data.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/Errors.h"
#include "packs/FileData.h"

namespace wimmelo {

WIMMELO_DECLARE_EXCEPTION(EBildeckException, EWimmeloError);

struct THeaderField {
  int32_t DirIndex = -1;  // owning directory, -1 = the pack itself
  std::string Name;
  std::string Value;
  int32_t ID = -1;
};

struct TDirEntry {
  std::string Name;
  int32_t ParentIndex = -1;  // -1 = top level
  int32_t ID = -1;
};

struct TFileEntry {
  std::string Name;
  int32_t DirIndex = -1;
  int32_t Size = 0;               // unpacked length
  const char* Data = nullptr;     // stored bytes (packed or not), owned by the pack object
  int32_t StoredSize = 0;         // bytes at Data: PackedSize when packed, else Size
  int32_t PackedSize = 0;         // stored length of a packed entry; 0 otherwise
  int32_t Packed = 0;             // 1 = Data is a gzip member
  int32_t ID = -1;
};

// Memory that one thread reads pack after pack into, so that each read neither
// takes nor faults in fresh pages. A pack loaded into it borrows it: the buffer
// outlives that pack object and serves one pack at a time.
class TLesePuffer {
 public:
  // At least `n` bytes; what was in it is gone.
  uint8_t* Platz(std::size_t n);

 private:
  std::unique_ptr<uint8_t[]> daten_;
  std::size_t groesse_ = 0;
};

class TBildeck {
 public:
  TBildeck();
  ~TBildeck();
  TBildeck(const TBildeck&) = delete;
  TBildeck& operator=(const TBildeck&) = delete;

  // Reads a pack file. Every failure throws EBildeckException "Fehler in LoadFromFile: "
  // + reason ("Fehler in Dateiformat" for any damaged or truncated table stream).
  // Called once on a fresh object; after a failure the object is only destroyed or cleared.
  void LoadFromFile(const std::string& path);
  // The same into `puffer`, which the pack uses until it is cleared or destroyed.
  void LoadFromFile(const std::string& path, TLesePuffer& puffer);
  // The same from bytes in memory; takes the buffer over and deciphers it in place.
  void LoadFromBuffer(std::unique_ptr<uint8_t[]> bytes, std::size_t size);
  void LoadFromBytes(std::string_view bytes);

  // The cipher key for the next load; without it the setting (or its default) is used.
  void SetCipherKey(std::string key) { cipherKey_ = std::move(key); }

  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string name) { fileName_ = std::move(name); }
  // Whether the loaded file had the enciphered layout, and its version field.
  bool Enciphered() const { return enciphered_; }
  int32_t Version() const { return version_; }

  // Lookups: names are compared after ANSI lower-casing; the first match in table
  // order wins. They never throw; not found is "", -1, an empty list or ID -1.
  std::string GetHeaderValue(std::string_view name, int32_t dirIndex) const;
  int32_t GetHeaderID(std::string_view name, int32_t dirIndex) const;
  THeaderField GetHeaderByID(int32_t id) const;
  std::vector<std::string> GetHeaderNames(int32_t dirIndex) const;
  std::vector<std::string> GetDirNames(int32_t parentIndex) const;
  int32_t GetDirIndex(std::string_view name, int32_t parentIndex) const;
  // Throws EBildeckException "Fehler in GetDirName: Out of Range" outside the table.
  std::string GetDirName(int32_t index) const;
  // Both names are also stripped of blanks and control characters at both ends.
  int32_t GetFileIndex(std::string_view name, int32_t dirIndex) const;

  // The unpacked length; 0 for an index outside the table and after FreeFileData.
  int32_t GetFileSize(int32_t index) const;
  // Exactly GetFileSize bytes. A stored entry is a view of the pack's own block,
  // valid until FreeFileData, Clear or destruction; a packed entry is unpacked anew
  // into a block the result owns (all zeros when its gzip member is damaged).
  TFileData GetFileData(int32_t index) const;

  // MD5Hex over the texts of the term directories and their sub-directories.
  std::string GetContentHash() const;
  // The bytes GetContentHash digests.
  std::string ContentHashText() const;

  // Releases every file's data and sets every Size to 0.
  void FreeFileData();
  // Empties all tables (the ID counter goes on).
  void Clear();

  // Appends records as the loader does (drawing IDs); for building a pack object
  // in memory, e.g. to digest a pack that is still being written.
  void AddHeaderField(std::string name, std::string value, int32_t dirIndex);
  int32_t AddDirectory(std::string name, int32_t parentIndex);

  const std::vector<THeaderField>& Headers() const { return headers_; }
  const std::vector<TDirEntry>& Directories() const { return directories_; }
  const std::vector<TFileEntry>& Files() const { return files_; }

 private:
  int32_t NewID() { return ++idCounter_; }
  void ReadTables(const uint8_t* begin, const uint8_t* end, bool enciphered);
  // Deciphers and reads bytes that stay where they are for the life of the tables.
  void LoadFromData(uint8_t* data, std::size_t size);
  void AddFile(TFileEntry entry);
  void AddIndexed(std::unordered_map<std::string, int32_t>& map, int32_t owner, std::string_view name,
                  int32_t index, std::vector<int32_t>* first);
  static std::string Key(int32_t owner, std::string_view foldedName);
  void AppendHeaderTexts(std::string& s, int32_t dirIndex) const;

  std::vector<TDirEntry> directories_;
  std::vector<THeaderField> headers_;
  std::vector<TFileEntry> files_;
  std::string fileName_;
  int32_t idCounter_ = 0;
  bool enciphered_ = false;
  int32_t version_ = 0;
  std::optional<std::string> cipherKey_;

  // Loaded files, deciphered; stored entries point into them.
  std::vector<std::unique_ptr<uint8_t[]>> buffers_;

  // Lookup indexes built as records arrive: (owner, folded name) -> first index,
  // and, per record, the index that a lookup of its own name finds.
  std::unordered_map<std::string, int32_t> headerByName_;
  std::unordered_map<std::string, int32_t> dirByName_;
  std::unordered_map<std::string, int32_t> fileByName_;
  std::unordered_map<int32_t, int32_t> headerById_;
  std::unordered_map<int32_t, std::vector<int32_t>> headersOf_;
  std::unordered_map<int32_t, std::vector<int32_t>> dirsOf_;
  std::vector<int32_t> headerFirst_;
  std::vector<int32_t> dirFirst_;
};

}  // namespace wimmelo

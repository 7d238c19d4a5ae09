#pragma once
// Writes pack files: the tables collected in memory, then one enciphered or plain
// file. Texts are Windows-1252 bytes. Indices are positions in the tables as added.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wimmelo {

enum class TPacking {
  Auto,    // packed only where the gzip member is smaller than the data
  Stored,  // always as is
  Packed,  // always as a gzip member
};

class TBildeckWriter {
 public:
  void AddHeaderField(std::string name, std::string value, int32_t dirIndex = -1);
  // Returns the new directory's index.
  int32_t AddDirectory(std::string name, int32_t parentIndex = -1);
  // Packing happens here, once; the plain layout ignores it and stores the data.
  void AddFile(std::string name, int32_t dirIndex, std::string data, TPacking packing = TPacking::Auto);
  // An entry written exactly as given (for copying a loaded pack's stored bytes and
  // for odd packs in tests): size, packed flag and, for flag 1, the stored bytes'
  // length as packed size. The plain layout writes only size and stored bytes.
  void AddRawFile(std::string name, int32_t dirIndex, int64_t size, int64_t packedFlag, std::string stored);

  // Removes the pack-level fields with this name (compared without regard to case).
  void RemovePackHeader(const std::string& name);
  // Removes the pack-level files with this name (matched as GetFileIndex matches).
  void RemovePackFile(const std::string& name);

  void SetVersion(int64_t version) { version_ = version; }
  // Without a key the setting (or its default) is used.
  void SetCipherKey(std::string key) { cipherKey_ = std::move(key); }
  const std::optional<std::string>& CipherKey() const { return cipherKey_; }

  // The content digest of the pack as it stands (see TBildeck::GetContentHash).
  std::string ContentHash() const;
  std::string PackHeaderValue(const std::string& name) const;

  // The file's bytes in the enciphered or the plain layout.
  std::string Write(bool enciphered) const;
  // Writes to a temporary file beside `path` and renames it, so that a failure
  // never leaves a partial pack. Throws std::runtime_error with the reason.
  void SaveToFile(const std::string& path, bool enciphered) const;

  std::size_t FileCount() const { return files_.size(); }

 private:
  struct Header {
    std::string name, value;
    int32_t dir;
  };
  struct Dir {
    std::string name;
    int32_t parent;
  };
  struct File {
    std::string name;
    int32_t dir;
    int64_t size;
    int64_t packedFlag;  // as written in the enciphered layout
    std::string data;    // the bytes of the plain layout (and of the enciphered one without member)
    std::string member;  // the gzip member the enciphered layout stores instead, if any
    const std::string& Stored() const { return member.empty() ? data : member; }
  };
  std::vector<Header> headers_;
  std::vector<Dir> dirs_;
  std::vector<File> files_;
  int64_t version_ = 2;
  std::optional<std::string> cipherKey_;
};

}  // namespace wimmelo

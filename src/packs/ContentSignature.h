#pragma once
// The content signature of a pack: a pack-level file "inhalt.sig" that lists a
// SHA-256 digest of every header field, directory and file of the pack (the file's
// own entry aside) and is signed with the maker's Ed25519 content key. The "hash"
// header covers only the term texts; this covers every byte the program reads.
// Readers that do not know the file see one more pack-level file and nothing else.
//
// Entry (ASCII, lines ending in LF):
//   wimmelo-inhalt 1
//   schluessel <64 hex: the content key's public half>
//   kopffelder <count> <sha256 hex>   all header fields, in table order
//   ordner <count> <sha256 hex>       all directories, in table order
//   datei <i> <sha256 hex>            one per file i, the entry itself left out
//   signatur <128 hex>                Ed25519 over every byte before this line
// The digests are SHA-256 over the records as the pack format writes them (int64
// little-endian numbers, strings as int64 length + bytes):
//   header field: owner directory, name, value
//   directory:    name, parent
//   file:         name, owner directory, size, packed flag, stored length, stored bytes
// File indices are those of the pack's own table, so a file added, removed or moved
// anywhere is noticed too.
#include <string>
#include <vector>

namespace wimmelo {

class TBildeck;
class TBildeckWriter;
class TSigningKey;

inline constexpr const char* kContentSignatureFile = "inhalt.sig";
// Program setting replacing the built-in public content key (64 hex digits).
inline constexpr const char* kTrustedContentKeySetting = "inhaltspruefschluessel";

// The build's public content key, and that key with the setting applied.
std::string BuiltInContentKey();
std::string TrustedContentKey();

enum class TContentCheck {
  Absent,   // no entry: an older or foreign pack, for the other check alone to judge
  Valid,    // signed with the trusted key and every record as signed
  Invalid,  // anything else
};

struct TContentCheckResult {
  TContentCheck Result = TContentCheck::Absent;
  // For Invalid: what is wrong, one English line each (for the pack tool).
  std::vector<std::string> Problems;
};

// The entry's text before its signature line, for a loaded pack and a public key.
std::string ContentManifest(const TBildeck& pack, const std::string& publicKeyHex);

// Checks a loaded pack against the public key (64 hex digits). Reads each file's
// stored bytes once. Never throws for a damaged entry: that is Invalid.
TContentCheckResult CheckContentSignature(const TBildeck& pack, const std::string& publicKeyHex);

const char* ContentCheckName(TContentCheck result);  // "absent", "valid", "invalid"

// Drops any content signature from the writer and appends a fresh one, made from
// the pack exactly as it would be written in that layout. Throws ESigningError
// (no content key) or std::runtime_error.
void AddContentSignature(TBildeckWriter& writer, const TSigningKey& key, bool enciphered);

}  // namespace wimmelo

/*
 * Builds a text manifest of SHA-256 digests over a pack's tables and files, stores it in the pack
 * with an Ed25519 signature, and checks such an entry later. ContentManifest is the common core:
 * AddContentSignature signs its output, and CheckContentSignature rebuilds it from the loaded pack
 * and compares it with the signed text byte for byte. Any change to the manifest's layout
 * therefore makes existing entries mismatch. Records and Describe come into play only after a
 * mismatch, to turn the difference into readable problems.
 */
#include "packs/ContentSignature.h"

#include <openssl/evp.h>

#include <map>
#include <memory>
#include <stdexcept>

#include "common/Cp1252.h"
#include "common/Settings.h"
#include "packs/Bildeck.h"
#include "packs/BildeckWriter.h"
#include "packs/SigningKey.h"
#include "packs/TrustedKey.h"

namespace wimmelo {
namespace {

const char* const kFirstLine = "wimmelo-inhalt 1\n";
const char* const kKeyLine = "schluessel ";
const char* const kSignatureLine = "signatur ";

struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct PkeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};

// Fetched once: EVP_sha256() looks the algorithm up again at every initialisation,
// which costs more than digesting a short record.
const EVP_MD* Sha256() {
  // The static is initialised once even when several threads arrive together, and the fetched
  // object is kept for the life of the process. A failed fetch leaves null, which Begin turns into
  // an exception.
  static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return md;
}

// SHA-256 of records, built from the pack format's own field encodings.
class RecordDigest {
 public:
  RecordDigest() : ctx_(EVP_MD_CTX_new()) {
    if (!ctx_) throw std::bad_alloc();
  }
  // Restarts the one context, so a single object serves all records of a manifest. Each record
  // runs from Begin to Hex, and nothing may be added after Hex until the next Begin.
  void Begin() {
    if (!Sha256() || EVP_DigestInit_ex(ctx_.get(), Sha256(), nullptr) != 1)
      throw std::runtime_error("SHA-256 unavailable");
  }
  void Int(int64_t v) {
    unsigned char b[8];
    // The cast keeps the two's complement pattern, so -1 becomes eight FF bytes. Taking the lowest
    // byte first by shifting does not depend on the host's byte order: 258 gives 02 01 and six
    // zero bytes.
    auto u = static_cast<uint64_t>(v);
    for (unsigned char& c : b) {
      c = static_cast<unsigned char>(u & 0xFF);
      u >>= 8;
    }
    Bytes(b, 8);
  }
  // The length goes in first so that neighbouring fields cannot run together: without it, name
  // "ab" with value "c" would digest like name "a" with value "bc".
  void Str(const std::string& s) {
    Int(static_cast<int64_t>(s.size()));
    Bytes(s.data(), s.size());
  }
  void Bytes(const void* p, std::size_t n) {
    if (n != 0) EVP_DigestUpdate(ctx_.get(), p, n);
  }
  std::string Hex() {
    unsigned char md[32];
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx_.get(), md, &len);
    return HexOf(md, len);
  }

 private:
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx_;
};

// Takes lower-case digits only, unlike BytesOfHex, so a signature has just one accepted spelling.
bool IsHex(const std::string& s, std::size_t digits) {
  if (s.size() != digits) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Gives false for malformed hex, wrong lengths and OpenSSL failures as well as for a signature
// that does not match. 32 and 64 bytes are the fixed Ed25519 key and signature sizes.
bool VerifyEd25519(const std::string& publicKeyHex, const std::string& message, const std::string& signatureHex) {
  std::string pub, sig;
  if (!BytesOfHex(publicKeyHex, pub) || pub.size() != 32 || !BytesOfHex(signatureHex, sig) || sig.size() != 64)
    return false;
  // Made once per thread and key: building the key object cost a third of a check.
  thread_local std::string keyHex;
  thread_local std::unique_ptr<EVP_PKEY, PkeyDeleter> key;
  if (!key || keyHex != publicKeyHex) {
    key.reset(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                          reinterpret_cast<const unsigned char*>(pub.data()), pub.size()));
    // After a failed build both the key and its text are empty, so the next call tries again.
    keyHex = key ? publicKeyHex : std::string();
  }
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  // No digest is named because Ed25519 hashes the message itself, which is also why the whole
  // message goes to one EVP_DigestVerify call.
  if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                          reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

// A directory's path for messages; "?" where the parent chain is broken or circular.
std::string DirPath(const TBildeck& pack, int32_t index) {
  const auto& dirs = pack.Directories();
  std::string path;
  // Climbs towards the root, where the parent is -1, putting each name in front. A chain without a
  // cycle visits at most dirs.size() directories, so a higher step count proves a cycle.
  for (std::size_t steps = 0; index != -1; ++steps) {
    if (index < 0 || static_cast<std::size_t>(index) >= dirs.size() || steps > dirs.size()) return "?/" + path;
    const std::string name = Cp1252ToUtf8(dirs[static_cast<std::size_t>(index)].Name);
    path = path.empty() ? name : name + "/" + path;
    index = dirs[static_cast<std::size_t>(index)].ParentIndex;
  }
  return path;
}

// The record lines of a manifest: "kind n" -> digest.
std::map<std::string, std::string> Records(const std::string& manifest) {
  std::map<std::string, std::string> out;
  std::size_t pos = 0;
  while (pos < manifest.size()) {
    const auto nl = manifest.find('\n', pos);
    const std::string line = manifest.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? manifest.size() : nl + 1;
    const auto last = line.rfind(' ');
    const bool record =
        line.rfind("kopffelder ", 0) == 0 || line.rfind("ordner ", 0) == 0 || line.rfind("datei ", 0) == 0;
    if (last == std::string::npos || !record) continue;
    // The tables of texts are one record each, whatever their count.
    const auto space = line.find(' ');
    const std::string kind = line.substr(0, space);
    // "datei 3 ab" becomes "datei 3" -> "3 ab", but "kopffelder 12 cd" becomes "kopffelder" -> "12
    // cd". With the count in the value, a table that grew reads as changed, not as one record
    // removed and another added.
    out[kind == "datei" ? line.substr(0, last) : kind] = line.substr(space + 1);
  }
  return out;
}

// What a record of the manifest stands for in the pack, for the tool's report.
std::string Describe(const TBildeck& pack, const std::string& record) {
  if (record == "kopffelder") return "the header fields (" + std::to_string(pack.Headers().size()) + ")";
  if (record == "ordner") return "the directories (" + std::to_string(pack.Directories().size()) + ")";
  std::size_t i = 0;
  try {
    i = std::stoul(record.substr(record.find(' ') + 1));
  } catch (const std::exception&) {
    return record;
  }
  if (i < pack.Files().size()) {
    const TFileEntry& f = pack.Files()[i];
    return "file " + std::to_string(i) + " (" + (f.DirIndex == -1 ? "" : DirPath(pack, f.DirIndex) + "/") +
           Cp1252ToUtf8(f.Name) + ")";
  }
  return "file " + std::to_string(i);
}

}  // namespace

std::string BuiltInContentKey() { return trusted_key::kContentKey; }

std::string TrustedContentKey() {
  const std::string key = ReadSetting(kTrustedContentKeySetting);
  // The setting is trimmed and lower-cased because CheckContentSignature compares keys as text.
  return key.empty() ? BuiltInContentKey() : AnsiLowerCase(TrimAnsi(key));
}

std::string ContentManifest(const TBildeck& pack, const std::string& publicKeyHex) {
  RecordDigest md;
  std::string out = kFirstLine;
  out += kKeyLine + publicKeyHex + "\n";
  // The tables of texts in one digest each: a digest per record would cost more than
  // the texts themselves.
  const auto& headers = pack.Headers();
  md.Begin();
  for (const THeaderField& h : headers) {
    md.Int(h.DirIndex);
    md.Str(h.Name);
    md.Str(h.Value);
  }
  out += "kopffelder " + std::to_string(headers.size()) + " " + md.Hex() + "\n";
  const auto& dirs = pack.Directories();
  md.Begin();
  for (const TDirEntry& d : dirs) {
    md.Str(d.Name);
    md.Int(d.ParentIndex);
  }
  out += "ordner " + std::to_string(dirs.size()) + " " + md.Hex() + "\n";
  const int32_t self = pack.GetFileIndex(kContentSignatureFile, -1);
  const auto& files = pack.Files();
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The entry cannot hold its own digest. The other files keep their real indices: with the
    // entry at 2 of 0 to 3, lines appear for 0, 1 and 3. A negative self matches nothing.
    if (static_cast<int32_t>(i) == self) continue;
    const TFileEntry& f = files[i];
    md.Begin();
    md.Str(f.Name);
    md.Int(f.DirIndex);
    md.Int(f.Size);
    md.Int(f.Packed);
    md.Int(f.StoredSize);
    // The bytes are digested as stored, so packed files need no unpacking here. StoredSize has
    // gone in just before and marks where they end.
    if (f.Data) md.Bytes(f.Data, static_cast<std::size_t>(f.StoredSize));
    out += "datei " + std::to_string(i) + " " + md.Hex() + "\n";
  }
  return out;
}

TContentCheckResult CheckContentSignature(const TBildeck& pack, const std::string& publicKeyHex) {
  TContentCheckResult r;
  const int32_t index = pack.GetFileIndex(kContentSignatureFile, -1);
  if (index < 0) return r;
  // From here on every early return rejects; only an exact match of the manifests below lifts
  // this.
  r.Result = TContentCheck::Invalid;
  const std::string entry = pack.GetFileData(index).ToString();

  const auto sigAt = entry.rfind(std::string("\n") + kSignatureLine);
  std::string signature = sigAt == std::string::npos ? std::string() : entry.substr(sigAt + 1 + std::char_traits<char>::length(kSignatureLine));
  if (!signature.empty() && signature.back() == '\n') signature.pop_back();
  // Keeps the newline at sigAt, because the signature was made over the manifest including its
  // final LF.
  const std::string signedPart = sigAt == std::string::npos ? std::string() : entry.substr(0, sigAt + 1);
  const std::string keyPrefix = std::string(kFirstLine) + kKeyLine;
  // After the prefix there must be 64 key characters and an LF, hence 65 more. The size is tested
  // before the character at offset 64 is read.
  if (!IsHex(signature, 128) || signedPart.rfind(keyPrefix, 0) != 0 ||
      signedPart.size() < keyPrefix.size() + 65 || signedPart[keyPrefix.size() + 64] != '\n') {
    r.Problems.push_back(std::string(kContentSignatureFile) + " is damaged");
    return r;
  }
  const std::string signedKey = signedPart.substr(keyPrefix.size(), 64);
  // The key named in the entry is only compared; verification uses the caller's key.
  if (signedKey != publicKeyHex) {
    r.Problems.push_back("signed with another content key (" + signedKey + ")");
    return r;
  }
  if (!VerifyEd25519(publicKeyHex, signedPart, signature)) {
    r.Problems.push_back("the content signature does not match its manifest");
    return r;
  }
  const std::string now = ContentManifest(pack, publicKeyHex);
  if (now == signedPart) {
    r.Result = TContentCheck::Valid;
    r.Problems.clear();
    return r;
  }
  const auto was = Records(signedPart), is = Records(now);
  // Files are paired by index. If file 1 of 0 to 3 is taken out, indices 1 and 2 normally read as
  // changed and 3 as removed.
  for (const auto& [record, digest] : is) {
    const auto it = was.find(record);
    if (it == was.end()) r.Problems.push_back(Describe(pack, record) + " is not covered by the signature");
    else if (it->second != digest)
      r.Problems.push_back(Describe(pack, record) + (record.rfind("datei ", 0) == 0 ? " was changed" : " were changed"));
  }
  // A record that is gone has no name in the pack any more, only its kind and index.
  for (const auto& [record, digest] : was)
    if (!is.count(record)) r.Problems.push_back(Describe(TBildeck(), record) + " was removed");
  // Records passes over lines of unknown kinds, so the texts can differ although all records
  // agree.
  if (r.Problems.empty()) r.Problems.push_back("the manifest differs from the pack");
  return r;
}

const char* ContentCheckName(TContentCheck result) {
  switch (result) {
    case TContentCheck::Absent: return "absent";
    case TContentCheck::Valid: return "valid";
    case TContentCheck::Invalid: return "invalid";
  }
  return "invalid";
}

void AddContentSignature(TBildeckWriter& writer, const TSigningKey& key, bool enciphered) {
  // Throwing here, before the writer is touched, leaves an existing entry in place.
  if (!key.HasContentKey()) key.SignContent("");  // throws with the reason
  // The old entry must go before the pack is written, since its place in the table would shift the
  // indices of files behind it.
  writer.RemovePackFile(kContentSignatureFile);
  TBildeck pack;
  if (writer.CipherKey()) pack.SetCipherKey(*writer.CipherKey());
  // Writing and reloading lets the digests come from the tables and stored bytes that a reader
  // will see.
  pack.LoadFromBytes(writer.Write(enciphered));
  std::string entry = ContentManifest(pack, key.ContentPublicKey);
  entry += kSignatureLine + key.SignContent(entry) + "\n";
  // Must be the last change to the writer: a header, directory or file altered afterwards no
  // longer matches the manifest.
  writer.AddFile(kContentSignatureFile, -1, std::move(entry), TPacking::Stored);
}

}  // namespace wimmelo

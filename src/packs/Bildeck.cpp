/*
 * Turns the bytes of one pack into header, directory and file tables and answers lookups on them.
 * The loaders all end in LoadFromData, which deciphers the bytes in place if they start with the
 * magic and passes them to ReadTables. The Add methods append each record and fill the name, ID
 * and owner indexes in the same step, so a record put in any other way would not be found. File
 * entries point into the loaded bytes, which must stay put until FreeFileData or Clear.
 */
#include "packs/Bildeck.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

#include "common/Cp1252.h"
#include "packs/GzipMember.h"
#include "packs/Md5Hex.h"
#include "packs/PackCipher.h"
#include "platform/Datei.h"

namespace wimmelo {
namespace {

// A plain pack cannot begin with these bytes: it opens with the header count, and a count up to
// 10000 (0x2710) leaves the last six of its eight bytes zero.
constexpr char kMagic[6] = {'R', 'V', 'B', 'I', 'D', 'E'};
constexpr std::size_t kPrefixSize = 14;
constexpr int64_t kMaxHeaderFields = 10000;

// A damaged or truncated table stream.
struct FormatError {};

// Reads the table stream's fields and refuses every read past its end.
class TableReader {
 public:
  TableReader(const uint8_t* begin, const uint8_t* end) : pos_(begin), end_(end) {}

  std::size_t Remaining() const { return static_cast<std::size_t>(end_ - pos_); }

  // Assembles eight little-endian bytes whatever the machine's own order: 02 and seven 00 bytes
  // give 2, eight FF bytes give -1.
  int64_t Int64() {
    if (Remaining() < 8) throw FormatError{};
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | pos_[i];
    pos_ += 8;
    return static_cast<int64_t>(v);
  }
  // Only the low half of a value counts, as a signed 32-bit number.
  int32_t Low32() { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Int64()))); }

  // A length within what remains; negative lengths are damage.
  std::size_t Length() {
    // Low32 has already consumed the length field, so n is compared with what follows it: with 20
    // bytes left before the call, 12 passes and 13 does not.
    const int32_t n = Low32();
    if (n < 0 || static_cast<std::size_t>(n) > Remaining()) throw FormatError{};
    return static_cast<std::size_t>(n);
  }

  std::string Str() {
    const std::size_t n = Length();
    std::string s(reinterpret_cast<const char*>(pos_), n);
    pos_ += n;
    return s;
  }

  const char* Bytes(std::size_t n) {
    if (n > Remaining()) throw FormatError{};
    const char* p = reinterpret_cast<const char*>(pos_);
    pos_ += n;
    return p;
  }

  // A record count that the remaining bytes can hold at `minRecord` bytes each.
  void CheckCount(int64_t count, std::size_t minRecord) const {
    // Dividing avoids the overflow that count * minRecord could have: 2400 bytes left at 24 each
    // admit at most 100 records. ReadTables reserves memory by this count, so an absurd one has to
    // fail here first.
    if (count < 0 || static_cast<uint64_t>(count) > Remaining() / minRecord) throw FormatError{};
  }

 private:
  const uint8_t* pos_;
  const uint8_t* end_;
};

std::string OpenError(const std::string& path, const std::error_code& ec) {
  return "Die Datei \"" + path + "\" kann nicht gelesen werden (" + ec.message() + ")";
}

// Reads a whole file into the memory `platz` gives for its size (uninitialised:
// it is overwritten at once); returns the bytes read.
template <typename Platz>
std::size_t ReadWholeFile(const std::string& path, Platz&& platz) {
  // Not blocking: a pipe in place of a pack would otherwise wait for a writer for ever.
  std::error_code ec;
  platform::TDatei file = platform::TDatei::ZumLesen(path, ec);
  if (ec) throw std::runtime_error(OpenError(path, ec));
  platform::TDateiStatus st;
  if ((ec = file.Status(st))) throw std::runtime_error(OpenError(path, ec));
  if (!st.Regulaer) throw std::runtime_error(OpenError(path, std::make_error_code(std::errc::is_a_directory)));
  // A pack of pictures and words stays far below this; a bigger (or sparse) file
  // is not one, and reading it would take all memory.
  constexpr std::int64_t kMaxPackBytes = std::int64_t{1} << 30;
  if (st.Groesse < 0 || st.Groesse > kMaxPackBytes)
    throw std::runtime_error("Die Datei \"" + path + "\" kann kein Bildeck sein: sie hat mehr als 1 GB");
  const std::size_t size = static_cast<std::size_t>(st.Groesse);
  uint8_t* buf = platz(size);
  std::size_t got = 0;
  // One call may deliver less than asked; bytes appended to the file since Status are ignored.
  while (got < size) {
    const std::int64_t n = file.Lesen(buf + got, size - got, ec);
    if (n < 0) throw std::runtime_error(OpenError(path, ec));
    if (n == 0) break;  // the file shrank while being read: parse what arrived
    got += static_cast<std::size_t>(n);
  }
  return got;
}

}  // namespace

TBildeck::TBildeck() = default;
TBildeck::~TBildeck() { Clear(); }

uint8_t* TLesePuffer::Platz(std::size_t n) {
  if (!daten_ || n > groesse_) {
    // Freed before the new block is taken, so the two never exist together. If the allocation
    // throws, daten_ is null while groesse_ keeps its old value; the null test above then makes
    // the next call allocate again.
    daten_.reset();
    // A little more than asked, so that packs of about one size share the pages.
    const std::size_t neu = std::max(n, groesse_ + groesse_ / 2);
    // With 100 bytes held, a request for 120 allocates 150 and one for 200 allocates 200.
    daten_.reset(new uint8_t[neu == 0 ? 1 : neu]);
    groesse_ = neu;
  }
  return daten_.get();
}

void TBildeck::LoadFromFile(const std::string& path, TLesePuffer& puffer) {
  uint8_t* data = nullptr;
  std::size_t size = 0;
  try {
    size = ReadWholeFile(path, [&](std::size_t n) { return data = puffer.Platz(n); });
  } catch (const std::bad_alloc&) {
    throw EBildeckException("Fehler in LoadFromFile: Zu wenig Arbeitsspeicher");
  } catch (const std::exception& e) {
    throw EBildeckException(std::string("Fehler in LoadFromFile: ") + e.what());
  }
  // Outside the try block: LoadFromData puts the prefix on its own errors, and catching them here
  // would add it twice.
  LoadFromData(data, size);
}

void TBildeck::LoadFromFile(const std::string& path) {
  std::unique_ptr<uint8_t[]> buf;
  std::size_t size = 0;
  try {
    size = ReadWholeFile(path, [&](std::size_t n) {
      buf.reset(new uint8_t[n]);
      return buf.get();
    });
  } catch (const std::bad_alloc&) {
    throw EBildeckException("Fehler in LoadFromFile: Zu wenig Arbeitsspeicher");
  } catch (const std::exception& e) {
    throw EBildeckException(std::string("Fehler in LoadFromFile: ") + e.what());
  }
  LoadFromBuffer(std::move(buf), size);
}

void TBildeck::LoadFromBytes(std::string_view bytes) {
  std::unique_ptr<uint8_t[]> buf(new uint8_t[bytes.size()]);
  // An empty view may carry a null pointer, which memcpy must not get even for zero bytes.
  if (!bytes.empty()) std::memcpy(buf.get(), bytes.data(), bytes.size());
  LoadFromBuffer(std::move(buf), bytes.size());
}

void TBildeck::LoadFromBuffer(std::unique_ptr<uint8_t[]> bytes, std::size_t size) {
  uint8_t* data = bytes.get();
  // Stored before parsing, as the entries will point into the block; moving the unique_ptr, or
  // growing the vector later, leaves the bytes at their address.
  buffers_.push_back(std::move(bytes));
  LoadFromData(data, size);
}

void TBildeck::LoadFromData(uint8_t* data, std::size_t size) {
  try {
    // The size test comes first so that memcmp stays inside short input; anything under six bytes
    // goes on as a plain pack and fails at the first count.
    const bool enciphered = size >= sizeof kMagic && std::memcmp(data, kMagic, sizeof kMagic) == 0;
    enciphered_ = enciphered;
    if (!enciphered) {
      version_ = 0;
      ReadTables(data, data + size, false);
      return;
    }
    if (size < kPrefixSize) throw FormatError{};
    // The version is judged before the cipher runs, so a pack refused for its version leaves the
    // buffer unchanged.
    TableReader prefix(data + sizeof kMagic, data + kPrefixSize);
    version_ = prefix.Low32();
    if (version_ != 2)
      throw std::runtime_error("Bildeck Version " + std::to_string(version_) + " kann nicht geladen werden");
    TPackCipher::SelfTestOnce();
    // A key set on this object goes before the current one. The 14 prefix bytes are not enciphered
    // and stay out.
    TPackCipher::Apply(cipherKey_ ? *cipherKey_ : TPackCipher::CurrentKey(), data + kPrefixSize, size - kPrefixSize);
    ReadTables(data + kPrefixSize, data + size, true);
  } catch (const FormatError&) {
    // FormatError has no std::exception base and would slip past the handlers below.
    throw EBildeckException("Fehler in LoadFromFile: Fehler in Dateiformat");
  } catch (const EBildeckException&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw EBildeckException("Fehler in LoadFromFile: Zu wenig Arbeitsspeicher");
  } catch (const std::exception& e) {
    throw EBildeckException(std::string("Fehler in LoadFromFile: ") + e.what());
  }
}

// Reads three tables in fixed order, each a count followed by its records, and appends to what is
// already held. Records added before an error stay in the tables until Clear.
void TBildeck::ReadTables(const uint8_t* begin, const uint8_t* end, bool enciphered) {
  TableReader r(begin, end);
  // The header count is checked over its full 64 bits, the other values by their low half.
  const int64_t h = r.Int64();
  if (h < 0 || h > kMaxHeaderFields) throw FormatError{};
  // A header takes at least 24 bytes: two length fields and the directory index, with both texts
  // empty.
  r.CheckCount(h, 24);
  // The lookup tables sized at once: growing them rehashed every record again.
  headers_.reserve(headers_.size() + static_cast<std::size_t>(h));
  headerByName_.reserve(headerByName_.size() + static_cast<std::size_t>(h));
  headerById_.reserve(headerById_.size() + static_cast<std::size_t>(h));
  headerFirst_.reserve(headerFirst_.size() + static_cast<std::size_t>(h));
  for (int64_t i = 0; i < h; ++i) {
    std::string name = r.Str();
    std::string value = r.Str();
    const int32_t dir = r.Low32();
    AddHeaderField(std::move(name), std::move(value), dir);
  }

  const int32_t d = r.Low32();
  r.CheckCount(d, 16);
  directories_.reserve(directories_.size() + static_cast<std::size_t>(d));
  dirByName_.reserve(dirByName_.size() + static_cast<std::size_t>(d));
  dirFirst_.reserve(dirFirst_.size() + static_cast<std::size_t>(d));
  for (int32_t i = 0; i < d; ++i) {
    std::string name = r.Str();
    const int32_t parent = r.Low32();
    AddDirectory(std::move(name), parent);
  }

  const int32_t f = r.Low32();
  // Name length, directory and size make 24 bytes; the enciphered layout adds the packed flag.
  r.CheckCount(f, enciphered ? 32 : 24);
  files_.reserve(files_.size() + static_cast<std::size_t>(f));
  fileByName_.reserve(fileByName_.size() + static_cast<std::size_t>(f));
  for (int32_t i = 0; i < f; ++i) {
    TFileEntry e;
    e.Name = r.Str();
    e.DirIndex = r.Low32();
    e.Size = r.Low32();
    // Size is later cast to an unsigned length, where a negative value would become huge.
    if (e.Size < 0) throw FormatError{};
    e.Packed = enciphered ? r.Low32() : 0;
    if (e.Packed == 1) {
      // Length also proves that this many bytes follow; the data is the very next thing read.
      e.PackedSize = static_cast<int32_t>(r.Length());
      // A member of this many bytes cannot unpack to more than the bound.
      if (static_cast<std::size_t>(e.Size) > TGzipMember::MaxUnpackedSize(static_cast<std::size_t>(e.PackedSize)))
        throw FormatError{};
      e.StoredSize = e.PackedSize;
    } else if (e.Packed == 0) {
      e.StoredSize = e.Size;
    } else {
      throw FormatError{};  // no writer produces other flags; their data length is unknown
    }
    e.Data = r.Bytes(static_cast<std::size_t>(e.StoredSize));
    AddFile(std::move(e));
  }
}

// The owner takes a fixed four bytes, so no separator is needed: owner 1 with "2x" and owner 12
// with "x" stay apart. Machine byte order will do, as keys exist only in memory.
std::string TBildeck::Key(int32_t owner, std::string_view foldedName) {
  std::string key(4 + foldedName.size(), '\0');
  std::memcpy(key.data(), &owner, 4);
  std::memcpy(key.data() + 4, foldedName.data(), foldedName.size());
  return key;
}

void TBildeck::AddIndexed(std::unordered_map<std::string, int32_t>& map, int32_t owner, std::string_view name,
                          int32_t index, std::vector<int32_t>* first) {
  // emplace leaves an existing entry alone and returns it. With "Titel" at 5 and "TITEL" at 8
  // under one owner, first[5] and first[8] are both 5.
  const auto it = map.emplace(Key(owner, name), index).first;  // keeps the first match
  if (first) first->push_back(it->second);
}

void TBildeck::AddHeaderField(std::string name, std::string value, int32_t dirIndex) {
  THeaderField f;
  f.DirIndex = dirIndex;
  f.Name = std::move(name);
  f.Value = std::move(value);
  f.ID = NewID();
  // The position the record is about to take. It is moved in last, because its name and ID are
  // still needed for the indexes.
  const auto index = static_cast<int32_t>(headers_.size());
  AddIndexed(headerByName_, dirIndex, AnsiLowerCase(f.Name), index, &headerFirst_);
  headerById_.emplace(f.ID, index);
  headersOf_[dirIndex].push_back(index);
  headers_.push_back(std::move(f));
}

int32_t TBildeck::AddDirectory(std::string name, int32_t parentIndex) {
  TDirEntry d;
  d.Name = std::move(name);
  d.ParentIndex = parentIndex;
  d.ID = NewID();
  const auto index = static_cast<int32_t>(directories_.size());
  AddIndexed(dirByName_, parentIndex, AnsiLowerCase(d.Name), index, &dirFirst_);
  dirsOf_[parentIndex].push_back(index);
  directories_.push_back(std::move(d));
  return index;
}

void TBildeck::AddFile(TFileEntry entry) {
  entry.ID = NewID();
  const auto index = static_cast<int32_t>(files_.size());
  // GetFileIndex has to trim and fold in the same way, or the keys would not meet.
  AddIndexed(fileByName_, entry.DirIndex, AnsiLowerCase(TrimAnsi(entry.Name)), index, nullptr);
  files_.push_back(std::move(entry));
}

std::string TBildeck::GetHeaderValue(std::string_view name, int32_t dirIndex) const {
  const auto it = headerByName_.find(Key(dirIndex, AnsiLowerCase(name)));
  return it == headerByName_.end() ? std::string() : headers_[static_cast<std::size_t>(it->second)].Value;
}

int32_t TBildeck::GetHeaderID(std::string_view name, int32_t dirIndex) const {
  const auto it = headerByName_.find(Key(dirIndex, AnsiLowerCase(name)));
  // -1 cannot be a real ID, as NewID counts up from 1.
  return it == headerByName_.end() ? -1 : headers_[static_cast<std::size_t>(it->second)].ID;
}

THeaderField TBildeck::GetHeaderByID(int32_t id) const {
  const auto it = headerById_.find(id);
  if (it == headerById_.end()) {
    THeaderField none;
    none.ID = -1;
    return none;
  }
  return headers_[static_cast<std::size_t>(it->second)];
}

std::vector<std::string> TBildeck::GetHeaderNames(int32_t dirIndex) const {
  std::vector<std::string> out;
  const auto it = headersOf_.find(dirIndex);
  if (it == headersOf_.end()) return out;
  out.reserve(it->second.size());
  for (int32_t i : it->second) out.push_back(headers_[static_cast<std::size_t>(i)].Name);
  return out;
}

std::vector<std::string> TBildeck::GetDirNames(int32_t parentIndex) const {
  std::vector<std::string> out;
  const auto it = dirsOf_.find(parentIndex);
  if (it == dirsOf_.end()) return out;
  out.reserve(it->second.size());
  for (int32_t i : it->second) out.push_back(directories_[static_cast<std::size_t>(i)].Name);
  return out;
}

int32_t TBildeck::GetDirIndex(std::string_view name, int32_t parentIndex) const {
  const auto it = dirByName_.find(Key(parentIndex, AnsiLowerCase(name)));
  return it == dirByName_.end() ? -1 : it->second;
}

std::string TBildeck::GetDirName(int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= directories_.size())
    throw EBildeckException("Fehler in GetDirName: Out of Range");
  return directories_[static_cast<std::size_t>(index)].Name;
}

int32_t TBildeck::GetFileIndex(std::string_view name, int32_t dirIndex) const {
  const auto it = fileByName_.find(Key(dirIndex, AnsiLowerCase(TrimAnsi(name))));
  return it == fileByName_.end() ? -1 : it->second;
}

int32_t TBildeck::GetFileSize(int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= files_.size()) return 0;
  return files_[static_cast<std::size_t>(index)].Size;
}

TFileData TBildeck::GetFileData(int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= files_.size()) return {};
  const TFileEntry& e = files_[static_cast<std::size_t>(index)];
  // Data is null after FreeFileData; an entry of length zero has nothing to unpack either.
  if (e.Data == nullptr || e.Size == 0) return {};
  if (e.Packed != 1) return TFileData::View(e.Data, e.Size);
  std::unique_ptr<char[]> block(new char[static_cast<std::size_t>(e.Size)]);
  // ReadTables has already held Size against the bound for the stored length, so the block above
  // stays in proportion to the pack.
  TGzipMember::Unpack(e.Data, static_cast<std::size_t>(e.StoredSize), block.get(), static_cast<std::size_t>(e.Size));
  return TFileData::Own(std::move(block), e.Size);
}

void TBildeck::AppendHeaderTexts(std::string& s, int32_t dirIndex) const {
  const auto it = headersOf_.find(dirIndex);
  if (it == headersOf_.end()) return;
  for (int32_t h : it->second) {
    // Each name resolves again to its first match, so a repeated name repeats that field.
    const THeaderField& f = headers_[static_cast<std::size_t>(headerFirst_[static_cast<std::size_t>(h)])];
    s += f.Name;
    s += f.Value;
  }
}

// Walks the top-level directories and one level below without recursion, so odd parent links
// cannot make it loop. Neither pack-level header fields nor files enter the text, hence changing
// them leaves the digest alone.
std::string TBildeck::ContentHashText() const {
  std::string s;
  const auto top = dirsOf_.find(-1);
  if (top == dirsOf_.end()) return s;
  for (int32_t d : top->second) {
    s += directories_[static_cast<std::size_t>(d)].Name;
    // A repeated name contributes its own spelling but the fields and sub-directories of its first
    // match: with "Hund" at 0 and "hund" at 4, both use those of 0.
    const int32_t t = dirFirst_[static_cast<std::size_t>(d)];
    AppendHeaderTexts(s, t);
    const auto subs = dirsOf_.find(t);
    if (subs == dirsOf_.end()) continue;
    for (int32_t u : subs->second) {
      s += directories_[static_cast<std::size_t>(u)].Name;
      AppendHeaderTexts(s, dirFirst_[static_cast<std::size_t>(u)]);
    }
  }
  return s;
}

std::string TBildeck::GetContentHash() const { return MD5Hex(ContentHashText()); }

void TBildeck::FreeFileData() {
  // Pointers go before the blocks they refer to. Names and indexes remain, so GetFileIndex still
  // finds an entry whose data is now empty. Memory in a TLesePuffer stays with its owner.
  for (TFileEntry& e : files_) {
    e.Data = nullptr;
    e.StoredSize = 0;
    e.Size = 0;
  }
  buffers_.clear();
}

// Leaves the cipher key, file name, version and layout flag as they were.
void TBildeck::Clear() {
  headers_.clear();
  directories_.clear();
  FreeFileData();
  files_.clear();
  headerByName_.clear();
  dirByName_.clear();
  fileByName_.clear();
  headerById_.clear();
  headersOf_.clear();
  dirsOf_.clear();
  // These two are addressed by record position, so they must be emptied together with headers_ and
  // directories_; leftovers would shift the entries of a later load.
  headerFirst_.clear();
  dirFirst_.clear();
}

}  // namespace wimmelo

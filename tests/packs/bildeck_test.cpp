/*
 * Pins down the pack format and how TBildeck loads, searches, unpacks and hashes its content.
 * Input comes by two routes: RawPack lays out bytes field by field, which allows malformed
 * streams, while TBildeckWriter produces regular packs for the lookup and data tests. Reader and
 * writer must use the same cipher key, so the in-memory tests set it before loading. Names and
 * values are Latin-1 bytes, with E4 and C4 as the lower-case and upper-case a umlaut.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <fstream>

#include "RawPack.h"
#include "common/Settings.h"
#include "packs/Bildeck.h"
#include "packs/BildeckWriter.h"
#include "packs/GzipMember.h"
#include "packs/Md5Hex.h"
#include "support/TempHome.h"

using namespace wimmelo;
using test::RawPack;

namespace {

// Structural faults share this one text, so a case expecting it shows that the bytes were refused
// but not which check refused them.
const std::string kFormatError = "Fehler in LoadFromFile: Fehler in Dateiformat";

// The message of the exception LoadFromBytes throws, or "" when it loads.
std::string LoadError(const std::string& bytes) {
  // A fresh pack for each call keeps one case from influencing the next. Exceptions of other types
  // are not caught and fail the calling test.
  TBildeck pack;
  pack.SetCipherKey("6047310682514960");
  try {
    pack.LoadFromBytes(bytes);
  } catch (const EBildeckException& e) {
    return e.what();
  }
  return "";
}

// A gzip member with any stored name (nullptr: no name field).
std::string GzipNamed(const std::string& data, const char* name) {
  // The zeroed structure makes zlib use its own allocator, and must be in place before
  // deflateInit2.
  z_stream z{};
  // Adding 16 to the window bits selects the gzip wrapper instead of the zlib one. Only the gzip
  // wrapper has a name field, and deflateSetHeader fails without it.
  deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  gz_header h{};
  // The header keeps just a pointer, so this copy has to live until deflate has written the name.
  // Z_NULL leaves the field out, which differs from storing an empty name.
  std::string nameCopy = name ? name : "";
  h.name = name ? reinterpret_cast<Bytef*>(nameCopy.data()) : Z_NULL;
  deflateSetHeader(&z, &h);
  // The bound is asked for after the header is set and covers the worst case, so a single deflate
  // call with Z_FINISH can complete the member. The unused rest is cut off afterwards.
  std::string out(deflateBound(&z, data.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// An enciphered pack with one packed entry holding `member` for `size` bytes.
std::string PackWithMember(const std::string& member, int64_t size) {
  RawPack p;
  // In order: no header fields, no directories, one file; then its name, directory -1 for the top
  // level, unpacked size, packed flag 1, packed size and data. The size is passed separately so
  // that it can disagree with the member.
  p.I64(0).I64(0).I64(1).Str("f.svd").I64(-1).I64(size).I64(1).I64(static_cast<int64_t>(member.size())).Bytes(member);
  return p.Enciphered();
}

struct FormatCase {
  const char* what;
  std::string bytes;
  std::string error;  // "" = loads
};

// The smallest loadable pack: the counts of header fields, directories and files, all zero.
RawPack ThreeZeros() { return RawPack().I64(0).I64(0).I64(0); }

// The declared count and the number of fields really written are separate, so a case can state a
// count that the data does not bear out.
RawPack Headers(int64_t count, int present) {
  RawPack p;
  p.I64(count);
  for (int i = 0; i < present; ++i) p.Str("k").Str("v").I64(-1);
  p.I64(0).I64(0);
  return p;
}

}  // namespace

TEST(BildeckFormat, AcceptsAndRefusesAsTheFormatSays) {
  // Some 64-bit fields count only by their low half: version 0x0000000700000002 is read as 2, and
  // string length 0xFFFFFFFF00000001 as 1. The header count is compared in full: 0x100000001 cut
  // to 32 bits would be 1 and match the one field present, yet it must be refused. The size 1 <<
  // 20 fails against 10 packed bytes because deflate expands by little more than 1000 to 1. Input
  // without the magic is read as a plain stream, so five bytes are too few even for the first
  // count.
  const std::vector<FormatCase> cases = {
      {"plain three zero counts", ThreeZeros().Stream(), ""},
      {"enciphered three zero counts", ThreeZeros().Enciphered(), ""},
      {"version 1", ThreeZeros().Enciphered(1), "Fehler in LoadFromFile: Bildeck Version 1 kann nicht geladen werden"},
      {"version 3", ThreeZeros().Enciphered(3), "Fehler in LoadFromFile: Bildeck Version 3 kann nicht geladen werden"},
      {"version -1", ThreeZeros().Enciphered(-1), "Fehler in LoadFromFile: Bildeck Version -1 kann nicht geladen werden"},
      {"version 2 with upper bits", ThreeZeros().Enciphered(0x0000000700000002LL), ""},
      {"10000 header fields", Headers(10000, 10000).Stream(), ""},
      {"10001 header fields", Headers(10001, 10001).Stream(), kFormatError},
      {"-1 header fields", Headers(-1, 0).Stream(), kFormatError},
      {"header count checked over 64 bits", Headers(0x100000001LL, 1).Stream(), kFormatError},
      {"string length by its low half", RawPack().I64(1).U64(0xFFFFFFFF00000001ULL).Bytes("k").Str("v").I64(-1).I64(0).I64(0).Stream(), ""},
      {"negative string length", RawPack().I64(1).I64(-5).Stream(), kFormatError},
      {"string longer than the file", RawPack().I64(1).I64(100).Bytes("abc").Stream(), kFormatError},
      {"negative directory count", RawPack().I64(0).I64(-1).I64(0).Stream(), kFormatError},
      {"directory count beyond the file", RawPack().I64(0).I64(0x7FFFFFFF).I64(0).Stream(), kFormatError},
      {"file count beyond the file", RawPack().I64(0).I64(0).I64(1000).Stream(), kFormatError},
      {"negative file size", RawPack().I64(0).I64(0).I64(1).Str("a").I64(-1).I64(-3).Stream(), kFormatError},
      {"file data beyond the file", RawPack().I64(0).I64(0).I64(1).Str("a").I64(-1).I64(10).Bytes("abc").Stream(), kFormatError},
      {"packed flag 2", RawPack().I64(0).I64(0).I64(1).Str("a").I64(-1).I64(0).I64(2).Enciphered(), kFormatError},
      {"unpacked size no member can have", RawPack().I64(0).I64(0).I64(1).Str("a").I64(-1).I64(1 << 20).I64(1).I64(10).Bytes(std::string(10, 'x')).Enciphered(), kFormatError},
      {"plain entries have no packed flag", RawPack().I64(0).I64(0).I64(1).Str("a").I64(-1).I64(1).Bytes("z").Stream(), ""},
      {"trailing bytes are ignored", ThreeZeros().Bytes("tail").Stream(), ""},
      {"empty file", "", kFormatError},
      {"magic without version", "RVBIDE\x02", kFormatError},
      {"five bytes of the magic", "RVBID", kFormatError},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(LoadError(c.bytes), c.error) << c.what;
}

TEST(BildeckFormat, TruncationAtEveryCutIsAFormatError) {
  TBildeckWriter w;
  w.AddHeaderField("name", "Tiere");
  const int32_t d = w.AddDirectory("Hund");
  w.AddHeaderField("begriff", "Hund", d);
  w.AddDirectory("s", d);
  // Both packings and a nested directory are included so that the cuts fall into every kind of
  // table entry.
  w.AddFile("Hund.svd", d, std::string(300, 'a'), TPacking::Packed);
  w.AddFile("hund w1.mp3", d, "xyz", TPacking::Stored);
  w.SetCipherKey("6047310682514960");
  for (bool enciphered : {true, false}) {
    const std::string full = w.Write(enciphered);
    ASSERT_EQ(LoadError(full), "");
    // Starts at 0 and stops one byte short of the full length. The cipher works bytewise in
    // counter mode, so the remaining bytes still decipher correctly and the refusal comes from
    // what is missing.
    for (std::size_t cut = 0; cut < full.size(); ++cut)
      ASSERT_EQ(LoadError(full.substr(0, cut)), kFormatError) << "cut " << cut << " enciphered " << enciphered;
  }
}

TEST(BildeckFormat, ReadsAPackOfAnIndependentWriter) {
  // Odd lengths and a body of more than 256 blocks: the counter carries between bytes.
  const std::string big(5000, 'q');
  RawPack p;
  // Each header field is name, value, directory index. The header table comes before the directory
  // table, so index 0 here points to a directory that has not been read yet and cannot be checked
  // at this point.
  p.I64(2).Str("name").Str("Tiere").I64(-1).Str("begriff").Str("K\xE4se").I64(0);
  p.I64(1).Str("K\xE4se").I64(-1);
  p.I64(2);
  // Flag 0 is followed directly by the data; flag 1, as in the next entry, puts the packed size in
  // between.
  p.Str("k\xE4se.svd").I64(0).I64(static_cast<int64_t>(big.size())).I64(0).Bytes(big);
  const std::string member = TGzipMember::Pack("abcde");
  p.Str("a.mp3").I64(0).I64(5).I64(1).I64(static_cast<int64_t>(member.size())).Bytes(member);

  TBildeck pack;
  pack.SetCipherKey("6047310682514960");
  pack.LoadFromBytes(p.Enciphered());
  EXPECT_TRUE(pack.Enciphered());
  EXPECT_EQ(pack.GetHeaderValue("NAME", -1), "Tiere");
  const int32_t d = pack.GetDirIndex("K\xC4SE", -1);
  ASSERT_EQ(d, 0);
  EXPECT_EQ(pack.GetHeaderValue("begriff", d), "K\xE4se");
  EXPECT_EQ(pack.GetFileData(pack.GetFileIndex("K\xC4SE.SVD", d)).ToString(), big);
  EXPECT_EQ(pack.GetFileData(pack.GetFileIndex("a.mp3", d)).ToString(), "abcde");
}

TEST(BildeckWriter, WritesTheLayoutByteForByte) {
  TBildeckWriter w;
  w.SetCipherKey("6047310682514960");
  w.AddHeaderField("name", "Tiere", -1);
  const int32_t d = w.AddDirectory("Hund", -1);
  w.AddFile("Hund.svd", d, "abc", TPacking::Stored);
  RawPack p;
  p.I64(1).Str("name").Str("Tiere").I64(-1).I64(1).Str("Hund").I64(-1).I64(1);
  // RawPack appends to itself, so each expectation starts from a copy of p. The two layouts differ
  // by the packed flag after the size 3, which only the enciphered form has.
  EXPECT_EQ(w.Write(false), RawPack(p).Str("Hund.svd").I64(0).I64(3).Bytes("abc").Stream());
  EXPECT_EQ(w.Write(true), RawPack(p).Str("Hund.svd").I64(0).I64(3).I64(0).Bytes("abc").Enciphered());
  // Write leaves the writer's tables intact, so the same content can be written again under
  // another version number.
  w.SetVersion(7);
  EXPECT_EQ(LoadError(w.Write(true)), "Fehler in LoadFromFile: Bildeck Version 7 kann nicht geladen werden");
}

TEST(BildeckWriter, PacksOnlyWhereSmaller) {
  TBildeckWriter w;
  w.SetCipherKey("6047310682514960");
  w.AddFile("zeros", -1, std::string(4000, '\0'));
  // A gzip header and trailer take at least 18 bytes, so packing two bytes can only make them
  // longer and the entry stays stored.
  w.AddFile("tiny", -1, "ab");
  TBildeck pack;
  pack.SetCipherKey("6047310682514960");
  pack.LoadFromBytes(w.Write(true));
  EXPECT_EQ(pack.Files()[0].Packed, 1);
  EXPECT_LT(pack.Files()[0].PackedSize, 100);
  EXPECT_EQ(pack.Files()[1].Packed, 0);
  EXPECT_EQ(pack.GetFileData(0).ToString(), std::string(4000, '\0'));
}

// Holds a small pack with entries that differ only in case, so that the order of the tables
// decides which one a search finds. The fixture is built anew for each test, which may therefore
// clear it.
class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TBildeckWriter w;
    w.SetCipherKey("6047310682514960");
    w.AddHeaderField("name", "Tiere", -1);
    w.AddHeaderField("Name", "second", -1);
    const int32_t baer = w.AddDirectory("B\xE4r", -1);        // 0
    const int32_t hund = w.AddDirectory("Hund", -1);          // 1
    w.AddDirectory("HUND", -1);                               // 2, never found
    const int32_t s = w.AddDirectory("s-1", hund);            // 3
    w.AddHeaderField("begriff", "B\xE4r", baer);
    w.AddHeaderField("laut", "h", s);
    // The files get indices 0 to 3 in the order added; the second and third collide when case is
    // ignored.
    w.AddFile("B\xE4r.svd", baer, "svd-baer");
    w.AddFile("hund w1.mp3", hund, "first");
    w.AddFile("HUND W1.MP3", hund, "second");
    w.AddFile("only.txt", -1, "top");
    pack_.SetCipherKey("6047310682514960");
    pack_.LoadFromBytes(w.Write(true));
  }
  TBildeck pack_;
};

TEST_F(LookupTest, FindsTheFirstMatchIgnoringCaseAndBlanks) {
  struct Case {
    const char* what;
    int32_t got, want;
  };
  // Directory and file searches return a table index, while GetHeaderID returns a run-time ID,
  // which starts at 1. All three give -1 when nothing matches. Blanks around the name are dropped
  // for files but count for directories.
  const std::vector<Case> cases = {
      {"dir upper-case umlaut", pack_.GetDirIndex("B\xC4R", -1), 0},
      {"dir first of two", pack_.GetDirIndex("hund", -1), 1},
      {"dir under another parent", pack_.GetDirIndex("s-1", -1), -1},
      {"dir under its parent", pack_.GetDirIndex("S-1", 1), 3},
      {"dir names are not trimmed", pack_.GetDirIndex(" Hund", -1), -1},
      {"file with case and blanks", pack_.GetFileIndex("  b\xC4R.SVD\t", 0), 0},
      {"file in another dir", pack_.GetFileIndex("B\xE4r.svd", 1), -1},
      {"file first of two", pack_.GetFileIndex("Hund W1.mp3", 1), 1},
      {"pack-level file", pack_.GetFileIndex("ONLY.TXT", -1), 3},
      {"missing file", pack_.GetFileIndex("none", -1), -1},
      {"header id first match", pack_.GetHeaderID("NAME", -1), 1},
      {"header of another dir", pack_.GetHeaderID("laut", 1), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(pack_.GetHeaderValue("NAME", -1), "Tiere");
  EXPECT_EQ(pack_.GetHeaderValue("begriff", 0), "B\xE4r");
  // A missing field reads as empty text, the same result as a field stored with an empty value.
  EXPECT_EQ(pack_.GetHeaderValue("begriff", -1), "");
  EXPECT_EQ(pack_.GetFileData(pack_.GetFileIndex("hund w1.mp3", 1)).ToString(), "first");
}

TEST_F(LookupTest, ListsNamesInTableOrder) {
  EXPECT_EQ(pack_.GetDirNames(-1), (std::vector<std::string>{"B\xE4r", "Hund", "HUND"}));
  EXPECT_EQ(pack_.GetDirNames(1), (std::vector<std::string>{"s-1"}));
  // An unknown parent simply has no children, whereas asking for the name of an unknown directory
  // throws.
  EXPECT_EQ(pack_.GetDirNames(7), std::vector<std::string>{});
  EXPECT_EQ(pack_.GetHeaderNames(-1), (std::vector<std::string>{"name", "Name"}));
  EXPECT_EQ(pack_.GetDirName(3), "s-1");
  try {
    // The four directories have indices 0 to 3, so 4 is the first one out of range.
    pack_.GetDirName(4);
    FAIL() << "no exception";
  } catch (const EBildeckException& e) {
    EXPECT_STREQ(e.what(), "Fehler in GetDirName: Out of Range");
    EXPECT_STREQ(e.ClassName(), "EBildeckException");
  }
  EXPECT_THROW(pack_.GetDirName(-1), EBildeckException);
}

TEST_F(LookupTest, HandsOutRunTimeIdsInReadingOrder) {
  // 4 header fields, then 4 directories, then 4 files.
  std::vector<int32_t> ids;
  for (const auto& h : pack_.Headers()) ids.push_back(h.ID);
  for (const auto& d : pack_.Directories()) ids.push_back(d.ID);
  for (const auto& f : pack_.Files()) ids.push_back(f.ID);
  // The three tables draw from one counter, so the 4 + 4 + 4 entries carry 1 to 12 without gaps or
  // repeats.
  std::vector<int32_t> want(12);
  for (int i = 0; i < 12; ++i) want[static_cast<std::size_t>(i)] = i + 1;
  EXPECT_EQ(ids, want);
  EXPECT_EQ(pack_.GetHeaderByID(2).Value, "second");
  // The search covers header fields only, and a miss returns a record whose ID is -1.
  EXPECT_EQ(pack_.GetHeaderByID(5).ID, -1);  // a directory's ID
  pack_.Clear();
  pack_.AddHeaderField("x", "y", -1);
  // The 12 IDs handed out before remain used up, so an old ID cannot come to mean a new entry.
  EXPECT_EQ(pack_.Headers()[0].ID, 13);  // Clear keeps the counter
}

TEST_F(LookupTest, FreeFileDataAndClearRelease) {
  pack_.FreeFileData();
  for (int32_t i = 0; i < 4; ++i) {
    // Sizes drop to 0 together with the data, so a caller does not see a length without bytes
    // behind it.
    EXPECT_EQ(pack_.GetFileSize(i), 0);
    EXPECT_EQ(pack_.GetFileData(i).Size(), 0);
  }
  EXPECT_EQ(pack_.GetFileIndex("only.txt", -1), 3);  // the table stays
  pack_.Clear();
  EXPECT_TRUE(pack_.Headers().empty() && pack_.Directories().empty() && pack_.Files().empty());
  EXPECT_EQ(pack_.GetDirIndex("hund", -1), -1);
  // Index 0 no longer exists after Clear; the size query answers 0 instead of throwing.
  EXPECT_EQ(pack_.GetFileSize(0), 0);
}

TEST(BildeckFiles, PackedAndStoredGiveTheSameBytes) {
  std::string data;
  // The values repeat every 13 bytes, so the data shrinks well when packed.
  for (int i = 0; i < 3000; ++i) data += static_cast<char>(i * 7 % 13);
  TBildeckWriter w;
  w.SetCipherKey("6047310682514960");
  w.AddFile("packed", -1, data, TPacking::Packed);
  w.AddFile("stored", -1, data, TPacking::Stored);
  TBildeck pack;
  pack.SetCipherKey("6047310682514960");
  pack.LoadFromBytes(w.Write(true));
  ASSERT_EQ(pack.Files()[0].Packed, 1);
  EXPECT_EQ(pack.GetFileSize(0), pack.GetFileSize(1));
  // The first two results are alive at the same time, so their differing addresses cannot come
  // from a block that was freed and reused.
  const TFileData packed = pack.GetFileData(0), again = pack.GetFileData(0), stored = pack.GetFileData(1);
  EXPECT_EQ(packed.ToString(), data);
  EXPECT_EQ(stored.ToString(), data);
  EXPECT_TRUE(packed.Owned());
  EXPECT_NE(packed.Data(), again.Data());  // unpacked anew on each request
  // A stored entry is handed out without a copy, so the pack and its data must outlive the result.
  EXPECT_FALSE(stored.Owned());
  EXPECT_EQ(stored.Data(), pack.Files()[1].Data);  // the pack's own block
}

TEST(BildeckFiles, DamagedMembersGiveABlockOfTheDeclaredSize) {
  const std::string good = GzipNamed("hello world", "datei.txt");
  std::string corrupt = good;
  corrupt[14] = static_cast<char>(corrupt[14] ^ 0x55);
  std::string badCrc = good;
  // The last 8 bytes of a member are the checksum and the length, 4 bytes each. The sixth byte
  // from the end lies in the checksum, so the content still unpacks but no longer matches it.
  badCrc[badCrc.size() - 6] = static_cast<char>(badCrc[badCrc.size() - 6] ^ 1);
  struct Case {
    const char* what;
    std::string member;
    int64_t size;
    std::string want;
  };
  // A bad member does not throw: the caller gets zeros in the declared size. The name stored
  // inside the member must be datei.txt in either case, whatever the pack entry is called. A sound
  // member is cut or filled up with zeros: size 5 gives hello, size 13 the 11 characters and two
  // zero bytes.
  const std::vector<Case> cases = {
      {"sound member", good, 11, "hello world"},
      {"name in other case", GzipNamed("hello world", "DATEI.TXT"), 11, "hello world"},
      {"first bytes only", good, 5, "hello"},
      {"content shorter than the size", good, 13, std::string("hello world\0\0", 13)},
      {"other name", GzipNamed("hello world", "other.txt"), 11, std::string(11, '\0')},
      {"no name", GzipNamed("hello world", nullptr), 11, std::string(11, '\0')},
      {"damaged data", corrupt, 11, std::string(11, '\0')},
      {"wrong checksum", badCrc, 11, std::string(11, '\0')},
      {"truncated member", good.substr(0, good.size() - 10), 11, std::string(11, '\0')},
      {"not gzip at all", std::string(20, 'x'), 11, std::string(11, '\0')},
  };
  for (const Case& c : cases) {
    TBildeck pack;
    pack.SetCipherKey("6047310682514960");
    pack.LoadFromBytes(PackWithMember(c.member, c.size));
    const TFileData d = pack.GetFileData(0);
    EXPECT_EQ(d.Size(), c.size) << c.what;
    EXPECT_EQ(d.ToString(), c.want) << c.what;
  }
}

TEST(BildeckContentHash, DigestsTermTextsOnly) {
  TBildeck empty;
  // The MD5 of empty input, since a pack without directories contributes no text.
  EXPECT_EQ(empty.GetContentHash(), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(MD5Hex("abc"), "900150983CD24FB0D6963F7D28E17F72");

  // Each parameter changes one level: the pack itself, the second directory level or the third.
  auto build = [](const std::string& packName, const std::string& laut, const std::string& deep) {
    TBildeck p;
    p.AddHeaderField("name", packName, -1);
    const int32_t t = p.AddDirectory("Hund", -1);
    p.AddHeaderField("begriff", "Hund", t);
    const int32_t s = p.AddDirectory("s1", t);
    p.AddHeaderField("laut", laut, s);
    const int32_t third = p.AddDirectory("tief", s);
    p.AddHeaderField("x", deep, third);
    return p.GetContentHash();
  };
  const std::string base = build("Tiere", "h", "a");
  // The text joins names and values without separators: directory Hund, field begriff with Hund,
  // directory s1, field laut with h.
  EXPECT_EQ(base, MD5Hex("HundbegriffHunds1lauth"));
  EXPECT_EQ(build("Andere", "h", "a"), base);  // pack-level fields do not count
  EXPECT_EQ(build("Tiere", "h", "b"), base);   // nor the third level
  EXPECT_NE(build("Tiere", "H", "a"), base);
}

TEST(BildeckContentHash, RepeatedNamesRepeatTheFirstOnesTexts) {
  TBildeck p;
  const int32_t a = p.AddDirectory("A", -1);
  p.AddHeaderField("k", "1", a);
  p.AddHeaderField("K", "2", a);
  const int32_t a2 = p.AddDirectory("a", -1);
  p.AddHeaderField("k", "3", a2);
  // Entries are listed by name and then looked up by name, where the first match wins. Field K
  // therefore yields k1 again, and directory a keeps its own name but gets the fields of A, so the
  // values 2 and 3 do not appear.
  EXPECT_EQ(p.ContentHashText(), "Ak1k1ak1k1");
}

TEST(BildeckFile, LoadsFromDiskAndReportsMissingFiles) {
  test::TempHome home;
  TBildeckWriter w;
  w.AddHeaderField("name", "Tiere");
  // No key is set on either side here, so writing and loading both depend on the configured or
  // default one.
  w.SaveToFile(home.File("a.set"), true);
  TBildeck pack;
  pack.LoadFromFile(home.File("a.set"));
  EXPECT_EQ(pack.GetHeaderValue("name", -1), "Tiere");
  TBildeck missing;
  try {
    missing.LoadFromFile(home.File("none.set"));
    FAIL();
  } catch (const EBildeckException& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Fehler in LoadFromFile: ", 0), 0u) << e.what();
  }
  TBildeck folder;
  EXPECT_THROW(folder.LoadFromFile(home.Path()), EBildeckException);
  // A pipe is refused at once instead of waiting for a writer; a huge sparse file
  // before a byte of it is read.
  ASSERT_EQ(::mkfifo(home.File("rohr.set").c_str(), 0600), 0);
  TBildeck pipe;
  EXPECT_THROW(pipe.LoadFromFile(home.File("rohr.set")), EBildeckException);
  // The file grows to 64 GiB without occupying that space. Its start is still a valid pack and
  // trailing bytes are ignored, so only the check of the size can refuse it. The off_t operand
  // keeps the shift from overflowing an int.
  ASSERT_EQ(::truncate(home.File("a.set").c_str(), off_t{64} << 30), 0);
  TBildeck huge;
  try {
    huge.LoadFromFile(home.File("a.set"));
    FAIL();
  } catch (const EBildeckException& e) {
    EXPECT_NE(std::string(e.what()).find("kann kein Bildeck sein"), std::string::npos) << e.what();
  }
}

TEST(BildeckFile, TheCipherKeyIsASetting) {
  test::TempHome home;
  const std::string pack = ThreeZeros().Bytes("").Enciphered(2, "ABCDEFGHIJKLMNOP");
  // The temporary stream is closed at the end of this statement, so the whole pack is on disk
  // before it is loaded.
  std::ofstream(home.File("k.set"), std::ios::binary) << pack;
  TBildeck withDefault;
  EXPECT_THROW(withDefault.LoadFromFile(home.File("k.set")), EBildeckException);
  WriteSetting("bildeckschluessel", "ABCDEFGHIJKLMNOP");
  // Each change of the setting is followed by a new TBildeck, so the test holds whether the key is
  // read on construction or on loading.
  TBildeck withSetting;
  EXPECT_NO_THROW(withSetting.LoadFromFile(home.File("k.set")));
  WriteSetting("bildeckschluessel", "short");
  TBildeck badKey;
  try {
    badKey.LoadFromFile(home.File("k.set"));
    FAIL();
  } catch (const EBildeckException& e) {
    // A key of the wrong length gets its own message instead of the format error that a wrong key
    // would lead to.
    EXPECT_STREQ(e.what(), "Fehler in LoadFromFile: Der Bildeck-Schlüssel muss 16 Zeichen lang sein");
  }
}

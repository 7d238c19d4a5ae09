// The content signature: packs changed behind the "hash" header's back are noticed,
// packs without the entry are left to the older check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/Settings.h"
#include "packs/Bildeck.h"
#include "packs/BildeckWriter.h"
#include "packs/ContentSignature.h"
#include "packs/PackHash.h"
#include "packs/SigningKey.h"
#include "support/PackTables.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"

using namespace wimmelo;

namespace {

const TSigningKey& MakerKey() {
  // Made on the first call and kept for the whole run, so packs signed in one place can be checked
  // against the same key elsewhere. A fresh key on each call would make every check fail.
  static const TSigningKey key = TSigningKey::Generate();
  return key;
}
// The order matters: modulus, RSA exponent, content key. All three are strings, so the compiler
// would not notice two of them being exchanged.
TPublicKey PublicOf(const TSigningKey& k) { return {k.Modulus, k.PublicExponent, k.ContentPublicKey}; }

// Two terms with a picture (packed), a recording (stored) and a sound each; signed
// as the pack tool signs.
TBildeckWriter TermPack(const TSigningKey& key, bool enciphered = true) {
  // The tests count on this layout. Header fields: one name, four per term and one hash make 10.
  // Directories: two per term make 4. Files: two per term take the indices 0 to 3, which leaves
  // index 4 for the signature entry. Adding anything here shifts the numbers in the expected texts
  // below.
  TBildeckWriter w;
  w.AddHeaderField("name", "Tiere");
  for (const char* term : {"Adler", "Affe"}) {
    const int32_t d = w.AddDirectory(term);
    w.AddHeaderField("begriff", term, d);
    // The filler is the term's second letter, "d" for Adler and "f" for Affe, so the two pictures
    // differ in content.
    w.AddFile(std::string(term) + ".svd", d, std::string(3000, term[1]) + term, TPacking::Packed);
    w.AddFile(AnsiLowerCase(term) + " w1.mp3", d, std::string("ID3 recording of ") + term, TPacking::Stored);
    const int32_t u = w.AddDirectory("a-1", d);
    w.AddHeaderField("laut", "a", u);
    w.AddHeaderField("position", "1", u);
    w.AddHeaderField("typ", "1", u);
  }
  // The order of the two signatures counts. ContentHash is taken while there is no hash field yet,
  // and the content signature comes last because its manifest counts the hash among the 10 header
  // fields. A field added after it would make the pack invalid.
  w.AddHeaderField("hash", key.Sign(TSigningKey::SignedText("Tiere", w.ContentHash())));
  AddContentSignature(w, key, enciphered);
  return w;
}

struct Loaded {
  TBildeck pack;
  explicit Loaded(const std::string& path) { pack.LoadFromFile(path); }
};

// Each problem ends with a newline, so one search text can span two neighbouring problems, as the
// "term header changed" case does.
std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

class ContentSignatureTest : public ::testing::Test {
 protected:
  // Each test starts from its own freshly signed pack, so a test may overwrite path_ without
  // disturbing the others.
  void SetUp() override {
    path_ = home_.File("tiere.set");
    TermPack(MakerKey()).SaveToFile(path_, true);
  }
  test::TempHome home_;
  test::ScriptedPrompt prompt_;
  std::string path_;
};

}  // namespace

TEST_F(ContentSignatureTest, ASignedPackIsValidAndKeepsWhatOlderReadersSee) {
  Loaded l(path_);
  const TContentCheckResult r = CheckContentSignature(l.pack, MakerKey().ContentPublicKey);
  EXPECT_EQ(r.Result, TContentCheck::Valid) << Joined(r.Problems);
  // EvaluatePack gives the verdict of both checks together and hands its messages back in the
  // outcome, whereas CheckContentSignature looks at the new entry alone.
  const TPackCheckOutcome o = EvaluatePack(l.pack, path_, PublicOf(MakerKey()));
  EXPECT_EQ(o.Result, TPackCheck::Accepted);
  EXPECT_TRUE(o.Messages.empty());
  // One more pack-level file, stored, after all others; headers and terms as before.
  const TFileEntry& entry = l.pack.Files().back();
  EXPECT_EQ(entry.Name, kContentSignatureFile);
  EXPECT_EQ(entry.DirIndex, -1);
  EXPECT_EQ(entry.Packed, 0);
  // Index -1 means the pack level, for directories as for files. The new entry must not show up as
  // a further term here.
  EXPECT_EQ(l.pack.GetDirNames(-1), (std::vector<std::string>{"Adler", "Affe"}));
  EXPECT_EQ(l.pack.Headers().back().Name, "hash");
  const std::string text = l.pack.GetFileData(static_cast<int32_t>(l.pack.Files().size() - 1)).ToString();
  // rfind with start position 0 can match only at the very beginning, so this asks whether the
  // text starts with the format line followed by the signer's public key.
  EXPECT_EQ(text.rfind("wimmelo-inhalt 1\nschluessel " + MakerKey().ContentPublicKey + "\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nkopffelder 10 "), std::string::npos);
  EXPECT_NE(text.find("\nordner 4 "), std::string::npos);
  EXPECT_NE(text.find("\ndatei 3 "), std::string::npos);
  EXPECT_EQ(text.find("\ndatei 4 "), std::string::npos);  // the entry itself
}

TEST_F(ContentSignatureTest, RefusesEveryChangeThatTheHashHeaderMisses) {
  struct Case {
    const char* what;
    // The strings a and b are handed to the change function as they are; changes that need fewer
    // names leave the rest empty.
    void (*change)(test::PackTables&, const std::string&, const std::string&);
    std::string a, b;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"recording swapped", test::SwapFiles, "adler w1.mp3", "affe w1.mp3", "file 1 (Adler/adler w1.mp3) was changed"},
      {"picture changed by one byte", test::ChangeOneByte, "Affe.svd", "", "file 2 (Affe/Affe.svd) was changed"},
      {"pair table added", test::AddPairTable, "", "", "file 5 (minimalpaare.txt) is not covered by the signature"},
      {"term header changed", test::ChangeTermHeader, "Affe", "", "the header fields (10) were changed\nthe directories (4) were changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read anew for each case, so the changes do not add up and path_ keeps the intact pack.
    test::PackTables t = test::PackTables::Read(path_);
    c.change(t, c.a, c.b);
    // The changed pack gets a folder of its own so that it can keep the name tiere.set, which the
    // expected dialog text quotes.
    const std::string changed = home_.File("changed/tiere.set");
    std::filesystem::create_directories(home_.File("changed"));
    t.Write(changed);
    Loaded l(changed);
    // The older check alone is fooled by each of them.
    EXPECT_EQ(EvaluatePackHash(l.pack, changed, PublicOf(MakerKey())).Result, TPackCheck::Accepted);
    const TContentCheckResult r = CheckContentSignature(l.pack, MakerKey().ContentPublicKey);
    EXPECT_EQ(r.Result, TContentCheck::Invalid);
    // Looked for as a part of the list, since one change may cause more problems than the one
    // named in the case.
    EXPECT_NE(Joined(r.Problems).find(c.problem), std::string::npos) << Joined(r.Problems);
    const TPackCheckOutcome o = EvaluatePack(l.pack, changed, PublicOf(MakerKey()));
    EXPECT_EQ(o.Result, TPackCheck::Defective);
    ASSERT_EQ(o.Messages.size(), 1u);
    EXPECT_TRUE(o.Messages[0].Dialog);
    EXPECT_EQ(o.Messages[0].Text, "Das Bildeck \"tiere.set\" ist defekt.\r\n\r\nDieses Bildeck kann nicht verwendet werden.");
  }
}

TEST_F(ContentSignatureTest, RefusesForgedDamagedOrForeignEntries) {
  struct Case {
    const char* what;
    void (*spoil)(test::PackTables&, const std::string& publicKey);
    const char* problem;
  };
  const std::vector<Case> cases = {
      {"manifest made to fit a changed picture, old signature kept",
       [](test::PackTables& t, const std::string& key) {
         // The picture is changed first, and the old signature line is cut out before the entry is
         // overwritten. The tables are then written and loaded again because ContentManifest works
         // on a loaded pack. The new manifest thus fits the changed picture, and only the
         // signature over it is wrong. substr(1) drops the newline that was found along with the
         // signature line.
         test::ChangeOneByte(t, "Adler.svd", "");
         test::PackTables::File& e = t.FileNamed(kContentSignatureFile);
         const std::string sig = e.stored.substr(e.stored.rfind("\nsignatur "));
         const std::string path = std::filesystem::temp_directory_path() / "forged.set";
         t.Write(path);
         TBildeck p;
         p.LoadFromFile(path);
         e.stored = ContentManifest(p, key) + sig.substr(1);
         // The size has to follow the stored bytes; otherwise the entry would be wrong in its
         // length as well and the case would no longer test the signature alone.
         e.size = static_cast<int64_t>(e.stored.size());
       },
       "does not match its manifest"},
      {"entry cut short",
       [](test::PackTables& t, const std::string&) {
         test::PackTables::File& e = t.FileNamed(kContentSignatureFile);
         e.stored.resize(e.stored.size() / 2);
         e.size = static_cast<int64_t>(e.stored.size());
       },
       "inhalt.sig is damaged"},
      {"signed with another maker's key",
       [](test::PackTables& t, const std::string&) {
         // Only the signature entry is taken over from the pack made with the second key. The
         // manifest names its signer's key, which is how the entry is recognised as foreign.
         static const TSigningKey other = TSigningKey::Generate();
         TBildeckWriter w = TermPack(other);
         const std::string path = std::filesystem::temp_directory_path() / "other.set";
         w.SaveToFile(path, true);
         t.FileNamed(kContentSignatureFile) = test::PackTables::Read(path).FileNamed(kContentSignatureFile);
       },
       "signed with another content key"},
      {"a second entry at pack level",
       [](test::PackTables& t, const std::string&) { t.files.push_back(t.FileNamed(kContentSignatureFile)); },
       "file 5 (inhalt.sig) is not covered by the signature"},
      {"a file removed",
       [](test::PackTables& t, const std::string&) {
         // The manifest lists files 0 to 3. Once one is gone, three are left at 0 to 2, so the
         // problem names index 3 although the file at index 1 was taken out.
         t.files.erase(t.files.begin() + 1);  // the entry moves up to index 3
       },
       "file 3 was removed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::PackTables t = test::PackTables::Read(path_);
    c.spoil(t, MakerKey().ContentPublicKey);
    const std::string changed = home_.File("spoilt.set");
    t.Write(changed);
    Loaded l(changed);
    const TContentCheckResult r = CheckContentSignature(l.pack, MakerKey().ContentPublicKey);
    EXPECT_EQ(r.Result, TContentCheck::Invalid);
    EXPECT_NE(Joined(r.Problems).find(c.problem), std::string::npos) << Joined(r.Problems);
  }
}

TEST_F(ContentSignatureTest, PacksWithoutTheEntryAreLeftToTheHashHeader) {
  test::PackTables t = test::PackTables::Read(path_);
  // The signature entry is the last file, so pop_back removes exactly that one. The recordings are
  // swapped as well, to show that the verdict then rests on the hash header, which does not cover
  // them.
  t.files.pop_back();  // as the pack was before content signatures
  test::SwapFiles(t, "adler w1.mp3", "affe w1.mp3");
  t.Write(path_);
  Loaded l(path_);
  EXPECT_EQ(CheckContentSignature(l.pack, MakerKey().ContentPublicKey).Result, TContentCheck::Absent);
  EXPECT_EQ(EvaluatePack(l.pack, path_, PublicOf(MakerKey())).Result, TPackCheck::Accepted);
}

TEST_F(ContentSignatureTest, SignsThePlainLayoutAndAfreshOnEverySigning) {
  const std::string plain = home_.File("plain.set");
  // The layout given when signing and the one given when saving are kept the same, here plain both
  // times and further down enciphered both times.
  TBildeckWriter w = TermPack(MakerKey(), false);
  w.SaveToFile(plain, false);
  Loaded p(plain);
  EXPECT_FALSE(p.pack.Enciphered());
  EXPECT_EQ(CheckContentSignature(p.pack, MakerKey().ContentPublicKey).Result, TContentCheck::Valid);
  // Signing again replaces the entry instead of adding a second one.
  AddContentSignature(w, MakerKey(), true);
  w.SaveToFile(plain, true);
  Loaded e(plain);
  int entries = 0;
  for (const TFileEntry& f : e.pack.Files()) entries += f.Name == kContentSignatureFile ? 1 : 0;
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(CheckContentSignature(e.pack, MakerKey().ContentPublicKey).Result, TContentCheck::Valid);
}

TEST_F(ContentSignatureTest, TrustsTheBuildsKeyOrTheSetting) {
  const TSigningKey dev = TSigningKey::LoadFromFile(WIMMELO_TEST_SIGNING_KEY);
  ASSERT_TRUE(dev.HasContentKey());
  // The configure step derived the built-in half from the seed; OpenSSL agrees.
  EXPECT_EQ(BuiltInContentKey(), dev.ContentPublicKey);
  // No setting has been written at this point, so the trusted key is the built-in one.
  EXPECT_EQ(TrustedContentKey(), BuiltInContentKey());
  EXPECT_EQ(TrustedPublicKey().Content, BuiltInContentKey());
  TermPack(dev).SaveToFile(path_, true);
  {
    Loaded l(path_);
    EXPECT_EQ(CheckContentSignature(l.pack, TrustedContentKey()).Result, TContentCheck::Valid);
  }
  std::string upper = MakerKey().ContentPublicKey;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // The key is written in capitals with blanks around it and must come back in its original
  // spelling, so that a key typed or pasted by hand still compares equal.
  ASSERT_TRUE(WriteSetting(kTrustedContentKeySetting, " " + upper + " "));
  EXPECT_EQ(TrustedContentKey(), MakerKey().ContentPublicKey);
  Loaded l(path_);
  // The file is the same one that was valid above. The setting replaces the built-in key instead
  // of adding a second trusted one.
  EXPECT_EQ(CheckContentSignature(l.pack, TrustedContentKey()).Result, TContentCheck::Invalid);
}

TEST(ContentKey, TravelsInTheKeyFileAndRefusesHalvesThatDoNotBelongTogether) {
  test::TempHome home;
  const std::string file = home.File("k.key");
  MakerKey().SaveToFile(file);
  const TSigningKey back = TSigningKey::LoadFromFile(file);
  EXPECT_EQ(back.ContentPrivateKey, MakerKey().ContentPrivateKey);
  EXPECT_EQ(back.ContentPublicKey, MakerKey().ContentPublicKey);
  // An Ed25519 signature has 64 bytes, which makes 128 hex digits.
  EXPECT_EQ(back.SignContent("x").size(), 128u);

  // The private half comes from one pair and the public half from another. Signing has to throw
  // here, because a signature made this way could not be verified with the key it names.
  TSigningKey mixed = MakerKey();
  mixed.ContentPublicKey = TSigningKey::LoadFromFile(WIMMELO_TEST_SIGNING_KEY).ContentPublicKey;
  EXPECT_THROW(mixed.SignContent("x"), ESigningError);
  TSigningKey rsaOnly = MakerKey();
  rsaOnly.ContentPrivateKey.clear();
  rsaOnly.ContentPublicKey.clear();
  TBildeckWriter w;
  EXPECT_THROW(AddContentSignature(w, rsaOnly, true), ESigningError);

  // The stream is a temporary that is destroyed at the end of this statement, so the file is
  // flushed and closed before it is loaded below.
  std::ofstream(home.File("bad.key")) << MakerKey().ToText() << "ed25519public=xyz\n";
  EXPECT_THROW(TSigningKey::LoadFromFile(home.File("bad.key")), ESigningError);
}

// The configure step's key script: a development key file from before content
// signatures gets a content key (its RSA half kept), whose public half in the
// generated header is the one OpenSSL derives from the seed.
TEST(ContentKey, ConfigureGivesAnOldDevelopmentKeyItsContentKey) {
  test::TempHome home;
  TSigningKey old = MakerKey();
  old.ContentPrivateKey.clear();
  old.ContentPublicKey.clear();
  const std::string key = home.File("signing.key"), header = home.File("gen/packs/TrustedKey.h");
  old.SaveToFile(key);
  const std::string script = std::string("/usr/bin/python3 ") + WIMMELO_KEYGEN_SCRIPT;
  // Without --create a key file without the content key is refused.
  EXPECT_NE(std::system((script + " --key " + key + " --header " + header + " 2>/dev/null").c_str()), 0);
  ASSERT_EQ(std::system((script + " --create --key " + key + " --header " + header).c_str()), 0);
  const TSigningKey now = TSigningKey::LoadFromFile(key);
  EXPECT_EQ(now.Modulus, old.Modulus);
  EXPECT_EQ(now.PrivateExponent, old.PrivateExponent);
  ASSERT_TRUE(now.HasContentKey());
  EXPECT_EQ(now.SignContent("x").size(), 128u);  // refuses halves that do not belong together
  std::ifstream in(header);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("kContentKey = \"" + now.ContentPublicKey + "\""), std::string::npos) << text;
  // Only the public half may get into the generated header; the seed stays in the key file.
  EXPECT_EQ(text.find(now.ContentPrivateKey), std::string::npos);
  // Run again, nothing changes.
  ASSERT_EQ(std::system((script + " --create --key " + key + " --header " + header).c_str()), 0);
  // A second run that made a new content key would leave packs signed after the first run without
  // a matching trusted key.
  EXPECT_EQ(TSigningKey::LoadFromFile(key).ContentPrivateKey, now.ContentPrivateKey);
}

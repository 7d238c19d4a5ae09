/*
 * Checks how the signed "hash" header decides whether a pack is accepted, and which messages the
 * user sees on the way. Fixture builds a small pack, signs its name and digest with a key shared
 * by the suite, and puts the result into the header. The pack is then written to memory, loaded
 * into a TBildeck with the same cipher key and given to CheckPackHash, while a ScriptedPrompt
 * created beforehand collects the messages. The remaining tests cover which key is trusted, the
 * markers around the signature, and the making, saving and loading of keys.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/Settings.h"
#include "packs/Bildeck.h"
#include "packs/BildeckWriter.h"
#include "packs/PackHash.h"
#include "packs/SigningKey.h"
#include "rsa/rsa.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"

using namespace wimmelo;

namespace {

const std::string kDecryptError = "Fehler beim Entschlüsseln des Passworts";

// One key for the whole suite: generating keys is the slow part.
const TSigningKey& TestKey() {
  static const TSigningKey key = TSigningKey::Generate();
  return key;
}
TPublicKey PublicOf(const TSigningKey& k) { return {k.Modulus, k.PublicExponent, k.ContentPublicKey}; }

// A small signed pack, as tables in a writer, so that cases can change it afterwards.
struct Fixture {
  std::string name = "Tiere";
  std::string term = "Hund";
  std::string laut = "h";
  std::string deep = "x";
  std::string data = "svd";
  std::string hash;  // the "hash" field; empty = no field
  bool hasName = true;

  // Builds the tables anew from the fields on each call. A field changed after Sign therefore
  // gives a pack whose hash still belongs to the old content.
  TBildeckWriter Writer() const {
    TBildeckWriter w;
    w.SetCipherKey("6047310682514960");
    if (hasName) w.AddHeaderField("name", name);
    const int32_t t = w.AddDirectory("Hund");
    w.AddHeaderField("begriff", term, t);
    const int32_t s = w.AddDirectory("s1", t);
    w.AddHeaderField("laut", laut, s);
    w.AddHeaderField("position", "1", s);
    // This level and the file below lie outside the digest: the cases that change "deep" or "data"
    // after signing are still accepted.
    const int32_t third = w.AddDirectory("tief", s);
    w.AddHeaderField("x", deep, third);
    w.AddFile("Hund.svd", t, data);
    if (!hash.empty()) w.AddHeaderField("hash", hash);
    return w;
  }
  // With an empty text the regular form of name and digest is signed; otherwise the given text is
  // signed as it stands. The old hash is cleared first so that the digest is that of a pack
  // without the field.
  void Sign(const std::string& text = "") {
    hash.clear();
    const TBildeckWriter w = Writer();
    hash = TestKey().Sign(text.empty() ? TSigningKey::SignedText(name, w.ContentHash()) : text);
  }
  std::string Digest() const {
    // Works on a copy, so an existing signature stays in place while the digest is taken without
    // it, just as in Sign.
    Fixture copy = *this;
    copy.hash.clear();
    return copy.Writer().ContentHash();
  }
};

struct CheckCase {
  const char* what;
  std::function<void(Fixture&)> change;  // applied after signing
  TPackCheck want;
  std::vector<std::string> messages;  // ShowMessage texts in order
  bool defectDialog;
};

}  // namespace

TEST(CheckPackHash, FollowsTheSignedHeader) {
  // The dialog names only the file, although the check is given a path with folders.
  const std::string defect = "Das Bildeck \"tiere.set\" ist defekt.\r\n\r\nDieses Bildeck kann nicht verwendet werden.";
  // The name is compared before the digest. The mismatch message shows the header's name and then
  // the signed one in brackets: "Tierchen (Tiere)". Without a hash the signed name is empty, hence
  // "Tiere ()". If the header's name is missing too, empty equals empty, the name passes and the
  // digest fails, so that case ends as Defective rather than Mismatch.
  const std::vector<CheckCase> cases = {
      {"signed and unchanged", [](Fixture&) {}, TPackCheck::Accepted, {}, false},
      {"a picture changed", [](Fixture& f) { f.data = "other"; }, TPackCheck::Accepted, {}, false},
      {"third level changed", [](Fixture& f) { f.deep = "y"; }, TPackCheck::Accepted, {}, false},
      {"blanks around the signature", [](Fixture& f) { f.hash = "  " + f.hash + "\t "; }, TPackCheck::Accepted, {}, false},
      {"term text changed", [](Fixture& f) { f.term = "Hunde"; }, TPackCheck::Defective, {}, true},
      {"sound text changed", [](Fixture& f) { f.laut = "H"; }, TPackCheck::Defective, {}, true},
      {"name changed", [](Fixture& f) { f.name = "Tierchen"; }, TPackCheck::Mismatch,
       {"Mit dem Bildeck Tierchen (Tiere) passt etwas nicht"}, false},
      {"name differs in case only", [](Fixture& f) { f.name = "tiere"; }, TPackCheck::Mismatch,
       {"Mit dem Bildeck tiere (Tiere) passt etwas nicht"}, false},
      {"no hash field", [](Fixture& f) { f.hash.clear(); }, TPackCheck::Mismatch,
       {kDecryptError, kDecryptError, "Mit dem Bildeck Tiere () passt etwas nicht"}, false},
      {"no hash and no name", [](Fixture& f) { f.hash.clear(); f.hasName = false; }, TPackCheck::Defective,
       {kDecryptError, kDecryptError}, true},
      {"no closing marker", [](Fixture& f) { f.hash = f.hash.substr(0, f.hash.size() - 2); }, TPackCheck::Mismatch,
       {kDecryptError, "Mit dem Bildeck Tiere () passt etwas nicht"}, false},
      // Shown as an error, yet the steps go on and still find the signature.
      {"text before the opening marker", [](Fixture& f) { f.hash = "x" + f.hash; }, TPackCheck::Accepted,
       {kDecryptError}, false},
  };
  for (const CheckCase& c : cases) {
    Fixture f;
    f.Sign();
    // The change comes after signing and before writing; the other way round the signature would
    // cover it.
    c.change(f);
    TBildeck pack;
    pack.SetCipherKey("6047310682514960");
    pack.LoadFromBytes(f.Writer().Write(true));
    test::ScriptedPrompt prompt;
    EXPECT_EQ(CheckPackHash(pack, "/some/folder/tiere.set", PublicOf(TestKey())), c.want) << c.what;
    EXPECT_EQ(prompt.Messages(), c.messages) << c.what;
    if (c.defectDialog) {
      ASSERT_EQ(prompt.Dialogs().size(), 1u) << c.what;
      EXPECT_EQ(prompt.Dialogs()[0], defect);
      EXPECT_EQ(prompt.Calls().back().captions, std::vector<std::string>{"OK"});
    } else {
      EXPECT_TRUE(prompt.Dialogs().empty()) << c.what;
    }
  }
}

TEST(CheckPackHash, ComparesTheDigestWithoutCaseOrBlanksAndIgnoresLaterFields) {
  // These are functions because the digest is known only once a fixture exists. They vary what
  // follows the name: the regular form, small letters with blanks, further fields at the end, and
  // no closing bar.
  const std::vector<std::function<std::string(const Fixture&)>> texts = {
      [](const Fixture& f) { return "Tiere|" + f.Digest() + "|"; },
      [](const Fixture& f) {
        std::string lower = f.Digest();
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return "Tiere| " + lower + " |";
      },
      [](const Fixture& f) { return "Tiere|" + f.Digest() + "|more|fields"; },
      [](const Fixture& f) { return "Tiere|" + f.Digest(); },
  };
  for (const auto& text : texts) {
    Fixture f;
    f.Sign(text(f));
    TBildeck pack;
    pack.SetCipherKey("6047310682514960");
    pack.LoadFromBytes(f.Writer().Write(true));
    test::ScriptedPrompt prompt;
    EXPECT_EQ(CheckPackHash(pack, "tiere.set", PublicOf(TestKey())), TPackCheck::Accepted) << text(f);
    EXPECT_TRUE(prompt.Calls().empty());
  }
}

TEST(CheckPackHash, TrustsTheBuiltInKeyOrTheSettings) {
  test::TempHome home;
  Fixture f;
  f.Sign();
  TBildeck pack;
  pack.SetCipherKey("6047310682514960");
  pack.LoadFromBytes(f.Writer().Write(true));
  test::ScriptedPrompt prompt;
  EXPECT_EQ(TrustedPublicKey().Modulus, BuiltInPublicKey().Modulus);
  EXPECT_EQ(BuiltInPublicKey().Modulus.size(), 154u);
  EXPECT_EQ(BuiltInPublicKey().Exponent.size(), 47u);
  EXPECT_EQ(CheckPackHash(pack, "tiere.set"), TPackCheck::Mismatch);  // signed with another key
  // Modulus and exponent are separate settings, and both are needed. The same loaded pack that was
  // just refused is then accepted, so the settings are read at each check.
  WriteSetting(kTrustedModulusSetting, TestKey().Modulus);
  WriteSetting(kTrustedExponentSetting, TestKey().PublicExponent);
  EXPECT_EQ(CheckPackHash(pack, "tiere.set"), TPackCheck::Accepted);
}

TEST(CheckPackHash, AcceptsPacksSignedWithTheBuildsKey) {
  test::TempHome home;
  const TSigningKey key = TSigningKey::LoadFromFile(WIMMELO_TEST_SIGNING_KEY);
  EXPECT_EQ(key.Modulus, BuiltInPublicKey().Modulus);
  Fixture f;
  // Fixture's Sign always uses the suite's key, so the field is added by hand here. The writer has
  // no hash yet when its digest is taken.
  TBildeckWriter w = f.Writer();
  w.AddHeaderField("hash", key.Sign(TSigningKey::SignedText("Tiere", w.ContentHash())));
  TBildeck pack;
  pack.SetCipherKey("6047310682514960");
  pack.LoadFromBytes(w.Write(true));
  test::ScriptedPrompt prompt;
  EXPECT_EQ(CheckPackHash(pack, "tiere.set"), TPackCheck::Accepted);
}

TEST(DecryptPackHash, KeepsTheSecondDashOfTheOpeningMarker) {
  test::ScriptedPrompt prompt;
  const std::string sig = TestKey().Sign("Tiere|abc|");
  EXPECT_EQ(DecryptPackHash(sig, PublicOf(TestKey())), "Tiere|abc|");
  EXPECT_TRUE(prompt.Calls().empty());
  // "-" + hex: the dash that stays is skipped by Decrypt like any non-hex character.
  const std::string hex = sig.substr(2, sig.size() - 4);
  EXPECT_EQ(std::string(Decrypt(TestKey().Modulus.c_str(), TestKey().PublicExponent.c_str(), ("-" + hex).c_str())),
            "Tiere|abc|");
}

TEST(SigningKey, MakesKeysOfTheFixedSizesAndRefusesUnsignableTexts) {
  const TSigningKey& k = TestKey();
  EXPECT_EQ(k.Modulus.size(), 154u);
  EXPECT_EQ(k.PublicExponent.size(), 47u);
  EXPECT_TRUE(k.HasPrivateHalf());
  EXPECT_THROW(k.Sign("Quark|x|"), ESigningError);          // Q is not in the table
  EXPECT_THROW(k.Sign("K\xE4se|x|"), ESigningError);        // nor umlauts
  // 80 characters still fit and 90 do not; the exact limit in between is not fixed by this test.
  EXPECT_THROW(k.Sign(std::string(90, 'a')), ESigningError);  // too long for the modulus
  EXPECT_NO_THROW(k.Sign(std::string(80, 'a')));
  TSigningKey pub = k;
  pub.PrivateExponent.clear();
  EXPECT_THROW(pub.Sign("a"), ESigningError);
}

TEST(SigningKey, SavesLoadsAndNeverOverwrites) {
  test::TempHome home;
  const std::string path = home.File("k.key");
  TestKey().SaveToFile(path);
  const TSigningKey back = TSigningKey::LoadFromFile(path);
  EXPECT_EQ(back.Modulus, TestKey().Modulus);
  EXPECT_EQ(back.PrivateExponent, TestKey().PrivateExponent);
  // Saving to an existing path has to fail, since overwriting a key file would lose its private
  // half for good.
  EXPECT_THROW(TestKey().SaveToFile(path), ESigningError);
  EXPECT_THROW(TSigningKey::LoadFromFile(home.File("none.key")), ESigningError);
}

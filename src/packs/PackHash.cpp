/*
 * Judges a pack by decrypting its "hash" header with the public key and comparing the name and
 * digest inside with the pack's own. The Evaluate functions collect a result and messages without
 * showing anything, and ShowPackCheck displays them later through the current prompt. EvaluatePack
 * also takes in the content signature, whereas CheckPackHash goes by the header alone.
 */
#include "packs/PackHash.h"

#include "common/Cp1252.h"
#include "common/Prompt.h"
#include "common/Settings.h"
#include "packs/Bildeck.h"
#include "packs/ContentSignature.h"
#include "packs/TrustedKey.h"
#include "rsa/rsa.h"

namespace wimmelo {
namespace {

const char* const kDecryptError = "Fehler beim Entschlüsseln des Passworts";
const char* const kDecryptCaption = "Allgemeiner Fehler";

// The file name without its folder (either kind of separator).
std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ShowPackMessage(const TPackCheckMessage& m) {
  // Dialog is tested first, so a caption on a dialog message is not shown.
  if (m.Dialog) CurrentPrompt().ShowDialog(m.Text, {"OK"});
  else if (!m.Caption.empty()) CurrentPrompt().ShowMessageBox(m.Text, m.Caption, MessageIcon::Error);
  else CurrentPrompt().ShowMessage(m.Text);
}

}  // namespace

// The braces fill TPublicKey by position, and all its fields are strings, so reordering them would
// mix up the keys without a compile error.
TPublicKey BuiltInPublicKey() { return {trusted_key::kModulus, trusted_key::kExponent, BuiltInContentKey()}; }

TPublicKey TrustedPublicKey() {
  TPublicKey key = BuiltInPublicKey();
  const std::string modulus = ReadSetting(kTrustedModulusSetting);
  const std::string exponent = ReadSetting(kTrustedExponentSetting);
  if (!modulus.empty()) key.Modulus = modulus;
  if (!exponent.empty()) key.Exponent = exponent;
  key.Content = TrustedContentKey();
  return key;
}

std::string DecryptPackHashQuietly(const std::string& signedText, const TPublicKey& key,
                                   std::vector<TPackCheckMessage>& messages) {
  std::string t = TrimAnsi(signedText);
  const auto first = t.find("--");
  // For "--AB--" a is 1 and the text from there is "-AB--"; the closing marker is then found at 3,
  // which leaves "-AB". A text without any marker adds two messages, one here and one below.
  const std::size_t a = first == std::string::npos ? 0 : first + 1;  // 1-based, 0 = none
  if (a != 1) messages.push_back({kDecryptError, false, kDecryptCaption});
  // From position a + 1 on: with a = 1 the second "-" stays; Decrypt skips it.
  t = t.substr(a);
  const auto c = t.find("--");
  if (c == std::string::npos) {
    messages.push_back({kDecryptError, false, kDecryptCaption});
    t.clear();
  } else {
    t = TrimAnsi(t.substr(0, c));
  }
  const char* plain = Decrypt(key.Modulus.c_str(), key.Exponent.c_str(), t.c_str());
  // A null result becomes an empty text, which leaves both fields empty in EvaluatePackHash.
  return plain ? std::string(plain) : std::string();
}

std::string DecryptPackHash(const std::string& signedText, const TPublicKey& key) {
  std::vector<TPackCheckMessage> messages;
  std::string plain = DecryptPackHashQuietly(signedText, key, messages);
  for (const TPackCheckMessage& m : messages) ShowPackMessage(m);
  return plain;
}

std::string DecryptPackHash(const std::string& signedText) { return DecryptPackHash(signedText, TrustedPublicKey()); }

TPackCheckOutcome EvaluatePackHash(const TBildeck& pack, const std::string& filePath, const TPublicKey& key) {
  TPackCheckOutcome out;
  const std::string name = pack.GetHeaderValue("name", -1);
  const std::string digest = AnsiLowerCase(pack.GetContentHash());
  const std::string plain = DecryptPackHashQuietly(pack.GetHeaderValue("hash", -1), key, out.Messages);

  std::string field1, field2;
  // "Zoo|ab12|" gives "Zoo" and "ab12". Without a bar both fields stay empty; without a second bar
  // the rest of the text is the digest.
  const auto bar = plain.find('|');
  if (bar != std::string::npos) {
    field1 = plain.substr(0, bar);
    const auto bar2 = plain.find('|', bar + 1);
    field2 = plain.substr(bar + 1, bar2 == std::string::npos ? std::string::npos : bar2 - bar - 1);
  }
  // The name is judged first, so a pack wrong in both respects is a Mismatch. It must match byte
  // for byte, while the digests are compared without regard to case or surrounding blanks.
  if (name != field1) {
    out.Messages.push_back(
        {"Mit dem Bildeck " + Cp1252ToUtf8(name) + " (" + Cp1252ToUtf8(field1) + ") passt etwas nicht", false, ""});
    out.Result = TPackCheck::Mismatch;
  } else if (TrimAnsi(AnsiLowerCase(field2)) != TrimAnsi(digest)) {
    out.Messages.push_back(DefectiveMessage(filePath));
    out.Result = TPackCheck::Defective;
  } else {
    out.Result = TPackCheck::Accepted;
  }
  return out;
}

TPackCheckMessage DefectiveMessage(const std::string& filePath) {
  return {"Das Bildeck \"" + BaseName(filePath) + "\" ist defekt.\r\n\r\nDieses Bildeck kann nicht verwendet werden.",
          true, ""};
}

TPackCheckOutcome EvaluatePack(const TBildeck& pack, const std::string& filePath, const TPublicKey& key) {
  TPackCheckOutcome out = EvaluatePackHash(pack, filePath, key);
  // A pack already rejected is spared the digesting of all its files and a second message. Absent
  // passes here just as Valid does, and the detailed Problems are not handed on.
  if (out.Result == TPackCheck::Accepted &&
      CheckContentSignature(pack, key.Content).Result == TContentCheck::Invalid) {
    out.Messages.push_back(DefectiveMessage(filePath));
    out.Result = TPackCheck::Defective;
  }
  return out;
}

TPackCheck ShowPackCheck(const TPackCheckOutcome& outcome) {
  // Even an accepted pack can have messages: text in front of the opening "--" is reported, but
  // the evaluation goes on.
  for (const TPackCheckMessage& m : outcome.Messages) {
    ShowPackMessage(m);
  }
  return outcome.Result;
}

TPackCheck CheckPackHash(const TBildeck& pack, const std::string& filePath, const TPublicKey& key) {
  return ShowPackCheck(EvaluatePackHash(pack, filePath, key));
}

TPackCheck CheckPackHash(const TBildeck& pack, const std::string& filePath) {
  return CheckPackHash(pack, filePath, TrustedPublicKey());
}

const char* PackCheckName(TPackCheck result) {
  switch (result) {
    case TPackCheck::Accepted: return "accepted";
    case TPackCheck::Mismatch: return "mismatch";
    case TPackCheck::Defective: return "defective";
  }
  // A value outside the enumerators counts as a rejection.
  return "defective";
}

}  // namespace wimmelo

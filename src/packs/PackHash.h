#pragma once
// The authenticity check of a pack: its pack-level "hash" header is a signature of
// "name|digest|"; read with the trusted public key it must give the pack's own
// "name" header and GetContentHash.
#include <string>
#include <vector>

namespace wimmelo {

class TBildeck;

enum class TPackCheck { Accepted, Mismatch, Defective };

// The public keys packs are checked with: decimal modulus and exponent, and the
// content key (64 hex digits, see ContentSignature.h).
struct TPublicKey {
  std::string Modulus;
  std::string Exponent;
  std::string Content;
};

// Program settings that replace the built-in public key (each one on its own).
inline constexpr const char* kTrustedModulusSetting = "pruefmodul";
inline constexpr const char* kTrustedExponentSetting = "pruefexponent";

// The built-in keys (the public halves of the keys this build signs with).
TPublicKey BuiltInPublicKey();
// The built-in keys with the settings applied.
TPublicKey TrustedPublicKey();

// The plain text of a signed header. A text that does not start with "--" or has no
// closing "--" shows "Fehler beim Entschlüsseln des Passworts" and goes on (without a
// closing marker the signature is empty).
std::string DecryptPackHash(const std::string& signedText, const TPublicKey& key);
std::string DecryptPackHash(const std::string& signedText);

// Checks a loaded pack; `filePath` only names it in the messages. A mismatch of the
// name is shown as a plain message, a changed digest in the message dialog ("OK").
TPackCheck CheckPackHash(const TBildeck& pack, const std::string& filePath, const TPublicKey& key);
TPackCheck CheckPackHash(const TBildeck& pack, const std::string& filePath);

// The check in two halves, so that the work can be done ahead (on any thread) and
// shown later in its place. The first half reads only the pack and the key and
// shows nothing; the second shows what the check would have shown, in order.
struct TPackCheckMessage {
  std::string Text;     // UTF-8
  bool Dialog = false;  // the message dialog with "OK"; otherwise a plain message
  std::string Caption;  // a plain message with this caption and the error icon; "" the plain box
};
struct TPackCheckOutcome {
  TPackCheck Result = TPackCheck::Defective;
  std::vector<TPackCheckMessage> Messages;
};
// DecryptPackHash with its messages appended to `messages` instead of shown.
std::string DecryptPackHashQuietly(const std::string& signedText, const TPublicKey& key,
                                   std::vector<TPackCheckMessage>& messages);
TPackCheckOutcome EvaluatePackHash(const TBildeck& pack, const std::string& filePath, const TPublicKey& key);
// EvaluatePackHash, and for a pack it accepts the content signature too: a pack
// whose signed content does not match is defective, with that message. A pack
// without a content signature is judged by the "hash" header alone.
TPackCheckOutcome EvaluatePack(const TBildeck& pack, const std::string& filePath, const TPublicKey& key);
// The defective pack's message for the file at `filePath`.
TPackCheckMessage DefectiveMessage(const std::string& filePath);
// Shows the messages through CurrentPrompt(); returns the result.
TPackCheck ShowPackCheck(const TPackCheckOutcome& outcome);

const char* PackCheckName(TPackCheck result);  // "accepted", "mismatch", "defective"

}  // namespace wimmelo

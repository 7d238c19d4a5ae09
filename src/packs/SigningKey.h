#pragma once
// A pack maker's RSA key pair and the signing of a pack's "hash" header.
//
// Key file (text, one "name=decimal" per line, "#" starts a comment):
//   modulus=<154 decimal digits>
//   publicexponent=<47 decimal digits>
//   privateexponent=<decimal>      (absent in a file that holds only the public half)
//   ed25519private=<64 hex digits> (the content key's 32-byte seed; absent likewise)
//   ed25519public=<64 hex digits>  (the content key's public half)
//
// Signature of a text: the text's characters as 6-bit values of the rsa character
// table, read as one number m (first character most significant), raised to the
// private exponent modulo the modulus, written as "--" + upper-case hex + "--".
// Decrypt in librsa with the public half gives the text back. The content key signs
// the content manifest of a pack (see ContentSignature.h) with Ed25519.
#include <string>

#include "common/Errors.h"

namespace wimmelo {

WIMMELO_DECLARE_EXCEPTION(ESigningError, EWimmeloError);

// Lower-case hexadecimal of bytes, and back (false for odd lengths or other characters).
std::string HexOf(const unsigned char* bytes, std::size_t n);
bool BytesOfHex(const std::string& hex, std::string& out);

class TSigningKey {
 public:
  static constexpr std::size_t kModulusDigits = 154;
  static constexpr std::size_t kExponentDigits = 47;

  std::string Modulus;          // decimal
  std::string PublicExponent;   // decimal
  std::string PrivateExponent;  // decimal; empty for a public key
  std::string ContentPrivateKey;  // 64 lower-case hex digits (Ed25519 seed); may be empty
  std::string ContentPublicKey;   // 64 lower-case hex digits; may be empty in old key files

  // A new pair with a 154-digit modulus and a 47-digit prime public exponent, and a
  // new content key pair.
  static TSigningKey Generate();
  // Throws ESigningError naming the file and the problem.
  static TSigningKey LoadFromFile(const std::string& path);
  // Creates the file (never overwrites one), readable by its owner only.
  void SaveToFile(const std::string& path) const;
  std::string ToText() const;

  bool HasPrivateHalf() const { return !PrivateExponent.empty(); }
  bool HasContentKey() const { return !ContentPrivateKey.empty() && !ContentPublicKey.empty(); }

  // "--HEX--" for `text`. Throws ESigningError when the text has a character outside
  // the table, when its number is not below the modulus, or without a private half.
  std::string Sign(const std::string& text) const;

  // The Ed25519 signature of `message` as 128 lower-case hex digits. Throws
  // ESigningError without a content key pair.
  std::string SignContent(const std::string& message) const;

  // The text a pack's signature covers: name + "|" + digest + "|".
  static std::string SignedText(const std::string& packName, const std::string& digest);
};

}  // namespace wimmelo

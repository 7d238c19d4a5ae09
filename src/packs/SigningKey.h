#pragma once
// A pack maker's RSA key pair and the signing of a pack's "hash" header.
//
// Key file (text, one "name=decimal" per line, "#" starts a comment):
//   modulus=<154 decimal digits>
//   publicexponent=<47 decimal digits>
//   privateexponent=<decimal>      (absent in a file that holds only the public half)
//
// Signature of a text: the text's characters as 6-bit values of the rsa character
// table, read as one number m (first character most significant), raised to the
// private exponent modulo the modulus, written as "--" + upper-case hex + "--".
// Decrypt in librsa with the public half gives the text back.
#include <string>

#include "common/Errors.h"

namespace wimmelo {

WIMMELO_DECLARE_EXCEPTION(ESigningError, EWimmeloError);

class TSigningKey {
 public:
  static constexpr std::size_t kModulusDigits = 154;
  static constexpr std::size_t kExponentDigits = 47;

  std::string Modulus;          // decimal
  std::string PublicExponent;   // decimal
  std::string PrivateExponent;  // decimal; empty for a public key

  // A new pair with a 154-digit modulus and a 47-digit prime public exponent.
  static TSigningKey Generate();
  // Throws ESigningError naming the file and the problem.
  static TSigningKey LoadFromFile(const std::string& path);
  // Creates the file (never overwrites one), readable by its owner only.
  void SaveToFile(const std::string& path) const;
  std::string ToText() const;

  bool HasPrivateHalf() const { return !PrivateExponent.empty(); }

  // "--HEX--" for `text`. Throws ESigningError when the text has a character outside
  // the table, when its number is not below the modulus, or without a private half.
  std::string Sign(const std::string& text) const;

  // The text a pack's signature covers: name + "|" + digest + "|".
  static std::string SignedText(const std::string& packName, const std::string& digest);
};

}  // namespace wimmelo

/*
 * Creates, loads, saves and uses a pack maker's two key pairs: an RSA pair kept as decimal text
 * for the short header signature, and an Ed25519 pair kept as hex for the content signature. The
 * key object holds plain strings, and each signing call turns them into OpenSSL objects that live
 * only for that call. Sign packs a short text into one number and raises it to the private
 * exponent, while SignContent signs a message of any length. HexOf and BytesOfHex also serve the
 * content check.
 */
#include "packs/SigningKey.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/Datei.h"
#include "rsa/CharTable.h"

namespace wimmelo {
namespace {

struct BnDeleter {
  // Overwrites the number before freeing it, since primes and private exponents are held in these
  // objects.
  void operator()(BIGNUM* b) const { BN_clear_free(b); }
};
struct CtxDeleter {
  void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnDeleter>;
using BnCtx = std::unique_ptr<BN_CTX, CtxDeleter>;

Bn NewBn() {
  Bn b(BN_new());
  if (!b) throw ESigningError("out of memory");
  return b;
}

Bn FromDecimal(const std::string& text) {
  BIGNUM* b = nullptr;
  // BN_dec2bn returns how many characters it used, so "12x" gives 2 against a size of 3 and is
  // refused instead of being read as 12.
  if (text.empty() || BN_dec2bn(&b, text.c_str()) != static_cast<int>(text.size()))
    throw ESigningError("not a decimal number: " + text.substr(0, 20));
  return Bn(b);
}

std::string ToDecimal(const BIGNUM* b) {
  char* s = BN_bn2dec(b);
  if (!s) throw ESigningError("out of memory");
  std::string out(s);
  OPENSSL_free(s);
  return out;
}

void Check(int ok, const char* what) {
  // Fits OpenSSL calls that report success as exactly 1; zero and negative results both throw.
  if (ok != 1) throw ESigningError(std::string("OpenSSL: ") + what + " failed");
}

bool IsDecimal(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

bool IsHex64(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct PkeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

void NewContentKey(TSigningKey& key) {
  std::unique_ptr<EVP_PKEY, PkeyDeleter> pkey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
  if (!pkey) throw ESigningError("OpenSSL: Ed25519 key generation failed");
  unsigned char raw[32];
  std::size_t len = sizeof raw;
  Check(EVP_PKEY_get_raw_private_key(pkey.get(), raw, &len), "EVP_PKEY_get_raw_private_key");
  key.ContentPrivateKey = HexOf(raw, len);
  // Wipes the raw private half; OPENSSL_cleanse is not optimised away as a plain memset might be.
  // The hex copy in the key object remains.
  OPENSSL_cleanse(raw, sizeof raw);
  // The length is both input and output, so the buffer's size has to be set again before the
  // second call.
  len = sizeof raw;
  Check(EVP_PKEY_get_raw_public_key(pkey.get(), raw, &len), "EVP_PKEY_get_raw_public_key");
  key.ContentPublicKey = HexOf(raw, len);
}

}  // namespace

std::string HexOf(const unsigned char* bytes, std::size_t n) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out(2 * n, '0');
  for (std::size_t i = 0; i < n; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  return out;
}

// The output is usable only after true: a bad digit is found when part of it is already written.
// Empty text succeeds with an empty result, so a caller that needs a certain length must check it.
bool BytesOfHex(const std::string& hex, std::string& out) {
  if (hex.size() % 2 != 0) return false;
  out.assign(hex.size() / 2, '\0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = hex[2 * i + static_cast<std::size_t>(k)];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return false;
      // The first digit is the high half: "3f" gives 3 * 16 + 15 = 63.
      v = v * 16 + d;
    }
    out[i] = static_cast<char>(v);
  }
  return true;
}

TSigningKey TSigningKey::Generate() {
  BnCtx ctx(BN_CTX_new());
  if (!ctx) throw ESigningError("out of memory");
  Bn p = NewBn(), q = NewBn(), n = NewBn(), p1 = NewBn(), q1 = NewBn(), phi = NewBn(), e = NewBn(),
     d = NewBn(), g = NewBn(), low = NewBn(), span = NewBn();
  for (;;) {
    // Two 255-bit primes with their top two bits set: the product has 510 bits,
    // which is always a 154-digit number.
    Check(BN_generate_prime_ex(p.get(), 255, 0, nullptr, nullptr, nullptr), "BN_generate_prime_ex");
    Check(BN_generate_prime_ex(q.get(), 255, 0, nullptr, nullptr, nullptr), "BN_generate_prime_ex");
    // With equal primes (p-1)(q-1) would not be the totient of n, and the exponents would not undo
    // each other.
    if (BN_cmp(p.get(), q.get()) == 0) continue;
    Check(BN_mul(n.get(), p.get(), q.get(), ctx.get()), "BN_mul");
    // The product lies between 2^509, about 1.7 * 10^153, and 2^510, about 3.4 * 10^153.
    // LoadFromFile demands the same number of digits.
    if (ToDecimal(n.get()).size() != kModulusDigits) continue;
    Check(BN_sub(p1.get(), p.get(), BN_value_one()), "BN_sub");
    Check(BN_sub(q1.get(), q.get(), BN_value_one()), "BN_sub");
    Check(BN_mul(phi.get(), p1.get(), q1.get(), ctx.get()), "BN_mul");
    break;
  }
  // A prime public exponent of 47 digits: 10^46 + random below 9 * 10^46.
  Bn ten = FromDecimal("10");
  Bn exp46 = FromDecimal("46");
  Check(BN_exp(low.get(), ten.get(), exp46.get(), ctx.get()), "BN_exp");
  Bn nine = FromDecimal("9");
  Check(BN_mul(span.get(), low.get(), nine.get(), ctx.get()), "BN_mul");
  for (;;) {
    // The draw is 0 to 9 * 10^46 - 1, so the sum lies from 10^46 to 10^47 - 1. Setting the lowest
    // bit makes it odd without adding a digit, because the largest sum is odd already.
    Check(BN_rand_range(e.get(), span.get()), "BN_rand_range");
    Check(BN_add(e.get(), e.get(), low.get()), "BN_add");
    Check(BN_set_bit(e.get(), 0), "BN_set_bit");
    if (ToDecimal(e.get()).size() != kExponentDigits) continue;
    if (BN_check_prime(e.get(), ctx.get(), nullptr) != 1) continue;
    // A prime e can still divide phi, and then it has no inverse. Testing this first leads to a
    // new draw instead of the exception below.
    Check(BN_gcd(g.get(), e.get(), phi.get(), ctx.get()), "BN_gcd");
    if (!BN_is_one(g.get())) continue;
    // Chooses d so that e * d leaves 1 modulo phi. In small numbers: p = 5 and q = 11 give phi =
    // 40, and e = 3 gives d = 27, since 81 = 2 * 40 + 1.
    if (!BN_mod_inverse(d.get(), e.get(), phi.get(), ctx.get())) throw ESigningError("BN_mod_inverse failed");
    break;
  }
  TSigningKey key;
  key.Modulus = ToDecimal(n.get());
  key.PublicExponent = ToDecimal(e.get());
  key.PrivateExponent = ToDecimal(d.get());
  NewContentKey(key);
  return key;
}

TSigningKey TSigningKey::LoadFromFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw ESigningError("cannot read key file " + path + ": " + std::strerror(errno));
  TSigningKey key;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos) throw ESigningError(path + ":" + std::to_string(lineNo) + ": line without '='");
    const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
    if (name == "ed25519private" || name == "ed25519public") {
      // Either case is accepted but stored in lower case, because SignContent compares the public
      // half with HexOf's output as text.
      if (!IsHex64(value))
        throw ESigningError(path + ":" + std::to_string(lineNo) + ": " + name + " is not 64 hexadecimal digits");
      (name == "ed25519private" ? key.ContentPrivateKey : key.ContentPublicKey) = Lower(value);
      continue;
    }
    // Unknown names are passed over, yet their values must be decimal too. A new field with other
    // content needs its own branch above this test, as the hex fields have.
    if (!IsDecimal(value))
      throw ESigningError(path + ":" + std::to_string(lineNo) + ": " + name + " is not a decimal number");
    if (name == "modulus") key.Modulus = value;
    else if (name == "publicexponent") key.PublicExponent = value;
    else if (name == "privateexponent") key.PrivateExponent = value;
  }
  // Only the public RSA half is required. A file without the private exponent or content key still
  // loads, and the lack shows when Sign or SignContent is called.
  if (key.Modulus.size() != kModulusDigits || key.PublicExponent.size() != kExponentDigits)
    throw ESigningError(path + ": a key needs a modulus of 154 and a public exponent of 47 decimal digits");
  return key;
}

std::string TSigningKey::ToText() const {
  std::string text = "# Wimmelo pack signing key. Private: keep it out of repositories and programs.\n";
  text += "modulus=" + Modulus + "\npublicexponent=" + PublicExponent + "\n";
  // Missing parts are left out, since LoadFromFile refuses a line with an empty value.
  if (HasPrivateHalf()) text += "privateexponent=" + PrivateExponent + "\n";
  if (!ContentPrivateKey.empty()) text += "ed25519private=" + ContentPrivateKey + "\n";
  if (!ContentPublicKey.empty()) text += "ed25519public=" + ContentPublicKey + "\n";
  return text;
}

void TSigningKey::SaveToFile(const std::string& path) const {
  std::error_code ec;
  platform::TDatei file = platform::TDatei::NeuAnlegen(path, /*privat=*/true, ec);
  if (ec) throw ESigningError("cannot create key file " + path + ": " + ec.message());
  const std::string text = ToText();
  const bool ok = !file.SchreibenGanz(text.data(), text.size());
  // Closes even after a failed write, so the file is closed before it is deleted, and checks the
  // result because a write error may surface only now.
  const bool closed = !file.Schliessen();
  if (!ok || !closed) {
    platform::Loeschen(path);
    throw ESigningError("cannot write key file " + path);
  }
}

std::string TSigningKey::SignContent(const std::string& message) const {
  if (!HasContentKey())
    throw ESigningError("the key has no content key (ed25519private=, ed25519public=); make one with "
                        "wimmelo-pack keygen");
  std::string seed;
  if (!BytesOfHex(ContentPrivateKey, seed)) throw ESigningError("the content key is not hexadecimal");
  std::unique_ptr<EVP_PKEY, PkeyDeleter> pkey(EVP_PKEY_new_raw_private_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(seed.data()), seed.size()));
  // OpenSSL has its own copy by now. Wiping before the null test covers the failure path too.
  OPENSSL_cleanse(seed.data(), seed.size());
  if (!pkey) throw ESigningError("OpenSSL: the content key is not an Ed25519 key");
  unsigned char raw[32];
  std::size_t len = sizeof raw;
  Check(EVP_PKEY_get_raw_public_key(pkey.get(), raw, &len), "EVP_PKEY_get_raw_public_key");
  // The public half is derived anew from the private one. With unrelated halves the manifest would
  // name a key that cannot verify its signature.
  if (HexOf(raw, len) != ContentPublicKey)
    throw ESigningError("the content key's two halves do not belong together");
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  if (!ctx) throw ESigningError("out of memory");
  Check(EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()), "EVP_DigestSignInit");
  unsigned char sig[64];
  std::size_t sigLen = sizeof sig;
  Check(EVP_DigestSign(ctx.get(), sig, &sigLen, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()),
        "EVP_DigestSign");
  return HexOf(sig, sigLen);
}

std::string TSigningKey::SignedText(const std::string& packName, const std::string& digest) {
  // EvaluatePackHash splits at the bars, so the name must not contain one; the closing bar ends
  // the digest.
  return packName + "|" + digest + "|";
}

std::string TSigningKey::Sign(const std::string& text) const {
  if (!HasPrivateHalf()) throw ESigningError("the key has no private exponent");
  BnCtx ctx(BN_CTX_new());
  if (!ctx) throw ESigningError("out of memory");
  Bn n = FromDecimal(Modulus), d = FromDecimal(PrivateExponent), m = NewBn(), s = NewBn();
  BN_zero(m.get());
  for (char ch : text) {
    const int v = CharTable::ValueOf(ch);
    // 0 marks a character without a code; printable ones are shown as they are, others by their
    // byte number.
    if (v == 0) {
      const unsigned char u = static_cast<unsigned char>(ch);
      const std::string shown = u >= 32 && u < 127 ? std::string(1, ch) : "byte " + std::to_string(u);
      throw ESigningError("cannot sign \"" + text + "\": the character '" + shown +
                          "' is not in the signature alphabet (digits, letters without Q X Y in upper "
                          "case, blank, '-', '|')");
    }
    // Each character takes six bits, the first one ending up highest: values 1, 2 and 3 give (1 *
    // 64 + 2) * 64 + 3 = 4227.
    Check(BN_lshift(m.get(), m.get(), 6), "BN_lshift");
    Check(BN_add_word(m.get(), static_cast<BN_ULONG>(v)), "BN_add_word");
  }
  // A number not below n would come back reduced modulo n, and the text would be lost. A 510-bit
  // modulus has room for about 85 characters.
  if (BN_cmp(m.get(), n.get()) >= 0)
    throw ESigningError("cannot sign \"" + text + "\": the text is too long for the key (at most about " +
                        std::to_string(BN_num_bits(n.get()) / 6) + " characters)");
  Check(BN_mod_exp(s.get(), m.get(), d.get(), n.get(), ctx.get()), "BN_mod_exp");
  char* hex = BN_bn2hex(s.get());
  if (!hex) throw ESigningError("out of memory");
  // DecryptPackHashQuietly looks for these markers to find where the signature begins and ends.
  std::string out = std::string("--") + hex + "--";
  OPENSSL_free(hex);
  return out;
}

}  // namespace wimmelo

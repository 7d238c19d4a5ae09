/*
 * Turns a 16-byte key into a counter-mode key stream and XORs it over a buffer in place. The start
 * counter is derived from the key alone through EncryptBlock, so Apply needs no other input, and
 * running it twice with one key restores the bytes. The self-test runs the same EncryptBlock
 * against a published vector.
 */
#include "packs/PackCipher.h"

#include <openssl/evp.h>

#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "common/Prompt.h"
#include "common/Settings.h"

namespace wimmelo {
namespace {

struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

CipherCtx NewCtx() {
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw std::runtime_error("EVP_CIPHER_CTX_new failed");
  return ctx;
}

// One AES-128 block in ECB mode.
void EncryptBlock(const uint8_t key[16], const uint8_t in[16], uint8_t out[16]) {
  CipherCtx ctx = NewCtx();
  int len = 0;
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 || EVP_EncryptUpdate(ctx.get(), out, &len, in, 16) != 1 ||
      len != 16)
    throw std::runtime_error("AES block encryption failed");
}

}  // namespace

std::string TPackCipher::CurrentKey() {
  std::string key = ReadSetting(kKeySetting);
  return key.empty() ? std::string(kDefaultKey) : key;
}

void TPackCipher::Apply(const std::string& key, uint8_t* data, std::size_t size) {
  // Checked before the raw pointer goes to OpenSSL, which reads 16 bytes from it whatever the
  // string's length.
  if (key.size() != 16) throw std::invalid_argument("Der Bildeck-Schlüssel muss 16 Zeichen lang sein");
  const auto* k = reinterpret_cast<const uint8_t*>(key.data());
  uint8_t zero[16] = {};
  uint8_t counter[16];
  EncryptBlock(k, zero, counter);
  CipherCtx ctx = NewCtx();
  // EVP's CTR mode increments the whole 16-byte block big-endian, as the format needs.
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ctr(), nullptr, k, counter) != 1)
    throw std::runtime_error("AES-CTR set-up failed");
  while (size > 0) {
    // EVP takes the length as int. The context carries the counter and unused key stream over, so
    // chunks of 1073741823 bytes need not end on a block boundary.
    const int chunk = size > static_cast<std::size_t>(INT_MAX / 2) ? INT_MAX / 2 : static_cast<int>(size);
    int len = 0;
    if (EVP_EncryptUpdate(ctx.get(), data, &len, data, chunk) != 1 || len != chunk)
      throw std::runtime_error("AES-CTR failed");
    data += chunk;
    size -= static_cast<std::size_t>(chunk);
  }
}

bool TPackCipher::SelfTest() {
  // FIPS-197, appendix C.1.
  static const uint8_t key[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                  0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};
  static const uint8_t plain[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                    0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  static const uint8_t expected[16] = {0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30,
                                       0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a};
  // An exception from OpenSSL counts as a failed test instead of leaving the function.
  try {
    uint8_t out[16];
    EncryptBlock(key, plain, out);
    return std::memcmp(out, expected, 16) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

void TPackCipher::SelfTestOnce() {
  static std::once_flag once;
  // Concurrent first callers wait here until the test is done; a failed test returns normally too,
  // so it is not repeated.
  std::call_once(once, [] {
    if (!SelfTest()) CurrentPrompt().ShowMessage("selftest failed");
  });
}

}  // namespace wimmelo

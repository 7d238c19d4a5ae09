#pragma once
// An independent minimal pack writer for tests: builds table streams field by field
// and enciphers them with its own counter-mode loop over single AES blocks, so that
// the reader is checked against the format rather than against our own writer.
#include <openssl/evp.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace wimmelo::test {

class RawPack {
 public:
  RawPack& I64(int64_t v) {
    auto u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i, u >>= 8) s_ += static_cast<char>(u & 0xFF);
    return *this;
  }
  RawPack& U64(uint64_t u) { return I64(static_cast<int64_t>(u)); }
  RawPack& Str(const std::string& t) {
    I64(static_cast<int64_t>(t.size()));
    s_ += t;
    return *this;
  }
  RawPack& Bytes(const std::string& b) {
    s_ += b;
    return *this;
  }
  const std::string& Stream() const { return s_; }

  // "RVBIDE", the version, then the stream enciphered.
  std::string Enciphered(int64_t version = 2, const std::string& key = "6047310682514960") const {
    RawPack head;
    head.Bytes("RVBIDE").I64(version);
    return head.Stream() + Ctr(s_, key);
  }

  static std::string Ctr(const std::string& in, const std::string& key) {
    unsigned char counter[16] = {};
    Block(key, counter, counter);  // C0 = E(K, 0)
    std::string out = in;
    for (std::size_t off = 0; off < out.size(); off += 16) {
      unsigned char ks[16];
      Block(key, counter, ks);
      for (std::size_t i = 0; i < 16 && off + i < out.size(); ++i) out[off + i] = static_cast<char>(out[off + i] ^ ks[i]);
      for (int b = 15; b >= 0; --b)
        if (++counter[b] != 0) break;
    }
    return out;
  }

 private:
  static void Block(const std::string& key, const unsigned char in[16], unsigned char out[16]) {
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    int len = 0;
    unsigned char tmp[16];
    const bool ok = EVP_EncryptInit_ex(c, EVP_aes_128_ecb(), nullptr,
                                       reinterpret_cast<const unsigned char*>(key.data()), nullptr) == 1 &&
                    EVP_CIPHER_CTX_set_padding(c, 0) == 1 && EVP_EncryptUpdate(c, tmp, &len, in, 16) == 1;
    EVP_CIPHER_CTX_free(c);
    if (!ok) throw std::runtime_error("AES");
    for (int i = 0; i < 16; ++i) out[i] = tmp[i];
  }
  std::string s_;
};

}  // namespace wimmelo::test

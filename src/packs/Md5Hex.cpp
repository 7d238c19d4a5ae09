/*
 * Digests a byte range in one OpenSSL call and spells the result as hexadecimal text.
 */
#include "packs/Md5Hex.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace wimmelo {

std::string MD5Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr) != 1 || len != 16)
    throw std::runtime_error("MD5 failed");
  static const char* const kHex = "0123456789ABCDEF";
  std::string out(32, '0');
  for (unsigned int i = 0; i < 16; ++i) {
    // Byte 0x3A gives '3' from its upper four bits, then 'A' from its lower.
    out[2 * i] = kHex[digest[i] >> 4];
    out[2 * i + 1] = kHex[digest[i] & 15];
  }
  return out;
}

}  // namespace wimmelo

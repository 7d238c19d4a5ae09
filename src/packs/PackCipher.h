#pragma once
// The pack body cipher: AES-128 in counter mode, the initial counter being the
// encryption of a zero block under the key (no IV is stored in the file).
#include <cstddef>
#include <cstdint>
#include <string>

namespace wimmelo {

class TPackCipher {
 public:
  // The key as stored in the format's files; a setting may replace it.
  static constexpr const char* kDefaultKey = "6047310682514960";
  // Name of the program setting that replaces the default key.
  static constexpr const char* kKeySetting = "bildeckschluessel";

  // The key in effect: the setting, or the default when the setting is empty.
  static std::string CurrentKey();

  // Enciphers or deciphers (the same operation) `size` bytes in place, as one
  // stream from the start. The key must be 16 bytes; otherwise throws
  // std::invalid_argument. OpenSSL failures throw std::runtime_error.
  static void Apply(const std::string& key, uint8_t* data, std::size_t size);

  // The known-answer test of the block cipher, run once per process before the
  // first use; a failure is shown as "selftest failed" and work goes on.
  static void SelfTestOnce();
  static bool SelfTest();
};

}  // namespace wimmelo

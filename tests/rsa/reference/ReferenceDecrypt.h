#pragma once
// The earlier digit-by-digit Decrypt, for comparing results only.
#include <string>

namespace wimmelo::rsa_reference {

// The text Decrypt gave for these arguments (null pointers count as empty texts).
std::string ReferenceDecrypt(const char* modulus, const char* exponent, const char* cipher);

}  // namespace wimmelo::rsa_reference

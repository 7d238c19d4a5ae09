#pragma once
#include <string>
#include <string_view>

namespace wimmelo {

// MD5 (RFC 1321) of `bytes` as 32 upper-case hexadecimal digits, in digest order.
std::string MD5Hex(std::string_view bytes);

}  // namespace wimmelo

// Built into the Windows test only. The library as the program binds it: Decrypt found by its ordinal 1 is the function
// exported under its name, and it answers through that entry.
#include <gtest/gtest.h>

#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

using DecryptFn = const char* (*)(const char*, const char*, const char*);

#if defined(_WIN32)
TEST(RsaLibrary, decryptIsOrdinalOne) {
  HMODULE lib = LoadLibraryA("rsa.dll");
  ASSERT_NE(lib, nullptr);
  const auto byOrdinal = reinterpret_cast<DecryptFn>(reinterpret_cast<void*>(GetProcAddress(lib, MAKEINTRESOURCEA(1))));
  const auto byName = reinterpret_cast<DecryptFn>(reinterpret_cast<void*>(GetProcAddress(lib, "Decrypt")));
  ASSERT_NE(byOrdinal, nullptr);
  EXPECT_EQ(byOrdinal, byName);
  // 2^10 mod 1000 = 24: binary 11000, padded to 011000, one group of value 24 -> "n".
  EXPECT_EQ(std::string(byOrdinal("1000", "10", "2")), "n");
  FreeLibrary(lib);
}
#endif

}  // namespace

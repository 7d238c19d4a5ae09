// Decrypt against the earlier digit-by-digit implementation, byte for byte: the worked
// cases, hostile texts and random inputs of the sizes the pack check uses.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reference/ReferenceDecrypt.h"
#include "rsa/rsa.h"

namespace {

using wimmelo::rsa_reference::ReferenceDecrypt;

struct Input {
  std::string modulus, exponent, cipher;
};

void ExpectSame(const char* n, const char* e, const char* c) {
  const std::string expected = ReferenceDecrypt(n, e, c);
  EXPECT_EQ(std::string(Decrypt(n, e, c)), expected)
      << "n=" << (n ? n : "(null)") << " e=" << (e ? e : "(null)") << " c=" << (c ? c : "(null)");
}

class Random {
 public:
  explicit Random(uint64_t seed) : rng_(seed) {}
  size_t Between(size_t lo, size_t hi) { return std::uniform_int_distribution<size_t>(lo, hi)(rng_); }
  std::string Decimal(size_t digits) {
    std::string s(1, static_cast<char>('1' + Between(0, 8)));
    while (s.size() < digits) s.push_back(static_cast<char>('0' + Between(0, 9)));
    return s;
  }
  std::string Hex(size_t digits) {
    std::string s;
    for (size_t i = 0; i < digits; ++i) s.push_back("0123456789ABCDEF"[Between(0, 15)]);
    return s;
  }
  std::string Bytes(size_t count) {
    std::string s;
    for (size_t i = 0; i < count; ++i) s.push_back(static_cast<char>(Between(1, 255)));
    return s;
  }

 private:
  std::mt19937_64 rng_;
};

TEST(DecryptReference, HostileAndEdgeInputs) {
  const std::string n154 = "6322420029946264487370910371381829868128092424241513214778798411528340961323326643971960694"
                           "664467971205885906598242002371162578890018392662791017419842137";
  const std::string e47 = "63228899494206510875206613041882073236961632637";
  const std::string c128 = std::string(128, 'F');
  const std::vector<Input> inputs = {
      {"77", "7", "2"}, {"1000", "1", "1F"}, {"1000", "1", "-1F"}, {"1000", "1", "1f"},
      {"1000", "1", "3F"}, {"1000", "1", "40"}, {"100000", "1", "CE5"},
      // exponent 0, empty or of zeros
      {"77", "0", "2"}, {"77", "", "2"}, {"77", "000", "2"}, {n154, "0", c128},
      // modulus 0, 1, empty, of zeros
      {"0", "3", "2"}, {"", "3", "2"}, {"000", "3", "2"}, {"1", "5", "2"}, {"1", "0", "2"},
      {"01", e47, c128}, {"0", e47, "2"}, {"0", e47, "1"}, {"0", "12", "FFFF"},
      // cipher at, above, far above the modulus; empty; without hexadecimal digits
      {"77", "1", "4D"}, {"77", "1", "4E"}, {"77", "7", "4F"}, {n154, e47, std::string(400, 'F')},
      {n154, e47, ""}, {"77", "7", "xyz- "}, {"", "", ""},
      // characters outside the digits in modulus and exponent
      {"7A", "65537", "1234567890ABCDEF"}, {"\xff\xfe", "3", "1234567890ABCDEF"},
      {"1000003", ":", "ABC"}, {"1000003", ";", "ABC"}, {"12 34", "5-7", "ABC"},
      {"\x01\x02\x03", "\x7f", "ABCDEF"}, {n154 + "x", e47 + "/", c128}, {"x" + n154, e47, c128},
      // moduli with the factors 2 or 5, and ones around the limb boundaries
      {"10", e47, c128}, {"2", e47, c128}, {"5", e47, c128}, {"999999999", e47, c128},
      {"1000000000", e47, c128}, {"1000000001", e47, c128}, {"1000000000000000000", e47, c128},
      {std::string(154, '9'), e47, c128}, {"1" + std::string(153, '0'), e47, c128},
      {"1" + std::string(152, '0') + "1", e47, c128}, {n154.substr(0, 153) + "0", e47, c128},
      {n154.substr(0, 153) + "5", e47, c128}, {"4" + std::string(200, '0'), "3", c128},
      // long cipher, exponent and modulus
      {"77", "7", std::string(3000, 'E')}, {n154, std::string(300, '7'), c128},
      {std::string(400, '3') + "7", "65537", std::string(1200, 'C')}};
  for (const Input& in : inputs) ExpectSame(in.modulus.c_str(), in.exponent.c_str(), in.cipher.c_str());
  ExpectSame(nullptr, nullptr, nullptr);
  ExpectSame("77", "7", nullptr);
  ExpectSame(nullptr, "3", "2");
  ExpectSame("77", nullptr, "2");
}

TEST(DecryptReference, RandomHostileTexts) {
  Random rnd(1234);
  for (int i = 0; i < 300; ++i) {
    std::string n = rnd.Between(0, 3) == 0 ? rnd.Bytes(rnd.Between(0, 40)) : rnd.Decimal(rnd.Between(1, 160));
    std::string e = rnd.Between(0, 3) == 0 ? rnd.Bytes(rnd.Between(0, 8)) : rnd.Decimal(rnd.Between(1, 47));
    for (std::string* s : {&n, &e}) {
      for (char& ch : *s) {
        if (rnd.Between(0, 9) == 0) ch = static_cast<char>(rnd.Between(1, 255));
      }
    }
    const std::string c = rnd.Between(0, 4) == 0 ? rnd.Bytes(rnd.Between(0, 140)) : rnd.Hex(rnd.Between(0, 140));
    ExpectSame(n.c_str(), e.c_str(), c.c_str());
  }
}

// Ten thousand inputs of the pack check's sizes (154-digit modulus, 47-digit exponent,
// 128 hexadecimal digits), split in parts that run side by side.
class DecryptRandomPackSizes : public ::testing::TestWithParam<int> {};

TEST_P(DecryptRandomPackSizes, AgreeWithTheReference) {
  constexpr int kPerPart = 1000;
  Random rnd(20261221 + static_cast<uint64_t>(GetParam()));
  for (int i = 0; i < kPerPart; ++i) {
    std::string n = rnd.Decimal(154);
    // Mostly moduli as a key has them (odd, not ending in 5); some of every kind.
    if (i % 4 != 0) n.back() = "1379"[rnd.Between(0, 3)];
    const std::string e = rnd.Decimal(47);
    const std::string c = rnd.Hex(128);
    const std::string expected = ReferenceDecrypt(n.c_str(), e.c_str(), c.c_str());
    ASSERT_EQ(std::string(Decrypt(n.c_str(), e.c_str(), c.c_str())), expected) << "n=" << n << " e=" << e << " c=" << c;
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, DecryptRandomPackSizes, ::testing::Range(0, 10));

}  // namespace

// Decrypt against hand-worked cases, against OpenSSL's big numbers, on a real key pair,
// on nonsense input and from several threads.
#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "rsa/CharTable.h"
#include "rsa/rsa.h"

namespace {

// The table as agreed with the pack signer, written out once more so that a slip in
// either copy shows.
const std::string kTable = "0123456789abcdefghijklmnopqrstuvwxyz| ABCDEFGHIJKLMNOPRSTUVWZ-";

// One deleter for both OpenSSL types: the overload is chosen by the pointer, so Bn and BnCtx
// release their objects on every way out of a test.
struct BnFree {
  void operator()(BIGNUM* b) const { BN_free(b); }
  void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;
using BnCtx = std::unique_ptr<BN_CTX, BnFree>;

// BN_new gives a number with the value zero.
Bn NewBn() { return Bn(BN_new()); }

// BN_dec2bn allocates the number only if the pointer starts as null; the result then belongs to
// the returned Bn. It stops at the first character that is not a digit, so callers pass plain
// decimal text with at least one digit.
Bn FromDec(const std::string& s) {
  BIGNUM* b = nullptr;
  BN_dec2bn(&b, s.c_str());
  return Bn(b);
}

// Filters before converting, as Decrypt is expected to: "-1F" counts as 1F and a lower-case f is
// dropped. BN_hex2bn alone would take the minus as a sign and accept lower case.
Bn FromHexText(const std::string& cipher) {
  std::string hex;
  for (char ch : cipher) {
    if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F')) hex.push_back(ch);
  }
  // Without any digit BN_hex2bn would leave the pointer null, so zero is returned explicitly.
  if (hex.empty()) return Bn(BN_new());
  BIGNUM* b = nullptr;
  BN_hex2bn(&b, hex.c_str());
  return Bn(b);
}

// The text is allocated by OpenSSL and must be released with OPENSSL_free, so it is copied first.
std::string ToDec(const BIGNUM* b) {
  char* s = BN_bn2dec(b);
  std::string out(s);
  OPENSSL_free(s);
  return out;
}

// m's 6-bit groups from the most significant, through the table.
std::string TextOf(const BIGNUM* m) {
  // Zero has no bits; the max still gives it one group, which then yields no character. For m = 64
  // there are 7 bits, so (7 + 5) / 6 = 2 groups: 000001 gives "0" and 000000 gives nothing.
  const int bits = std::max(1, BN_num_bits(m));
  const int groups = (bits + 5) / 6;
  std::string text;
  for (int g = groups - 1; g >= 0; --g) {
    int v = 0;
    // Bits above the top of m read as 0, which fills up the first group.
    for (int b = 5; b >= 0; --b) v = v * 2 + (BN_is_bit_set(m, g * 6 + b) ? 1 : 0);
    // Groups of 0 and 63 have no table entry and vanish without a placeholder. CE5 is 110011
    // 100101, that is 51 and 37, so "M|".
    if (v >= 1 && v <= 62) text.push_back(kTable[static_cast<size_t>(v - 1)]);
  }
  return text;
}

// Works out cipher^e mod n with OpenSSL, independently of Decrypt. The modulus must not be zero,
// since BN_mod_exp has no result for it; the zero case has its own test with BN_exp.
std::string Expected(const std::string& n, const std::string& e, const std::string& cipher) {
  BnCtx ctx(BN_CTX_new());
  Bn m = NewBn();
  BN_mod_exp(m.get(), FromHexText(cipher).get(), FromDec(e).get(), FromDec(n).get(), ctx.get());
  return TextOf(m.get());
}

// A fixed seed repeats the same inputs on every run with the same standard library, so a failure
// can be reproduced. Another library may draw other numbers, as the distribution is not fixed by
// the standard.
class Numbers {
 public:
  explicit Numbers(uint64_t seed) : rng_(seed) {}
  size_t Between(size_t lo, size_t hi) { return std::uniform_int_distribution<size_t>(lo, hi)(rng_); }
  std::string Decimal(size_t digits) {
    // The first digit is 1 to 9, so the number really has the length asked for.
    std::string s(1, static_cast<char>('1' + Between(0, 8)));
    while (s.size() < digits) s.push_back(static_cast<char>('0' + Between(0, 9)));
    return s;
  }
  // Upper-case hex with some characters that Decrypt must skip.
  std::string Cipher(size_t digits) {
    static const std::string kJunk = "-abcdefxyz |";
    std::string s;
    for (size_t i = 0; i < digits; ++i) {
      // About one position in ten gets an extra character in front. The number of valid digits
      // stays at the count asked for, while the text may grow longer.
      if (Between(0, 9) == 0) s.push_back(kJunk[Between(0, kJunk.size() - 1)]);
      s.push_back("0123456789ABCDEF"[Between(0, 15)]);
    }
    return s;
  }

 private:
  std::mt19937_64 rng_;
};

TEST(CharTable, MatchesTheAgreedTable) {
  ASSERT_EQ(wimmelo::CharTable::kEntries, kTable);
  for (int v = 1; v <= 62; ++v) {
    EXPECT_EQ(wimmelo::CharTable::CharOf(v), kTable[static_cast<size_t>(v - 1)]);
    EXPECT_EQ(wimmelo::CharTable::ValueOf(kTable[static_cast<size_t>(v - 1)]), v);
  }
  EXPECT_EQ(wimmelo::CharTable::CharOf(0), '\0');
  EXPECT_EQ(wimmelo::CharTable::CharOf(63), '\0');
  // The length 7 is given so that the closing zero byte is tested too. Q, X and Y are the capitals
  // missing from the table.
  for (char ch : std::string("QXY_.\t\0", 7)) EXPECT_EQ(wimmelo::CharTable::ValueOf(ch), 0) << int(ch);
}

struct Case {
  const char* what;
  const char* modulus;
  const char* exponent;
  const char* cipher;
  std::string result;
};

// GoogleTest finds this by argument lookup and prints the case's description instead of the raw
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class DecryptCases : public ::testing::TestWithParam<Case> {};

// The rows below can be followed by hand. For 4F the cipher is 79, which is 2 modulo 77; 2^7 is
// 128, less 77 is 51, and entry 51 is "M".
TEST_P(DecryptCases, GivesTheWorkedResult) {
  const Case& c = GetParam();
  EXPECT_EQ(std::string(Decrypt(c.modulus, c.exponent, c.cipher)), c.result) << c.what;
}

// Table entries: 1 "0", 8 "7", 31 "u", 37 "|", 51 "M".
INSTANTIATE_TEST_SUITE_P(Worked, DecryptCases, ::testing::Values(
    Case{"2^7 mod 77 = 51", "77", "7", "2", "M"},
    Case{"1F = 31", "1000", "1", "1F", "u"},
    Case{"-1F is 1F", "1000", "1", "-1F", "u"},
    Case{"lower-case f skipped", "1000", "1", "1f", "0"},
    Case{"m = 63 gives nothing", "1000", "1", "3F", ""},
    Case{"m = 64 is 000001 000000", "1000", "1", "40", "0"},
    Case{"two groups 51, 37", "100000", "1", "CE5", "M|"},
    Case{"exponent 0 gives m = 1", "77", "0", "2", "0"},
    Case{"exponent 0 leaves 1 unreduced", "1", "0", "2", "0"},
    Case{"modulus 1", "1", "5", "2", ""},
    Case{"no hex digit is 0", "77", "7", "xyz- ", ""},
    Case{"cipher equal to modulus", "77", "1", "4D", ""},
    Case{"cipher above modulus", "77", "1", "4E", "0"},
    Case{"cipher reduced first", "77", "7", "4F", "M"},
    Case{"leading zeros of the modulus", "0077", "7", "2", "M"},
    Case{"leading zeros of the exponent", "77", "007", "2", "M"},
    Case{"leading zeros of the cipher", "77", "7", "0002", "M"},
    Case{"exponent of zeros", "77", "000", "2", "0"},
    Case{"zero modulus: plain power 2^3", "0", "3", "2", "7"},
    Case{"empty modulus: plain power", "", "3", "2", "7"},
    Case{"zero modulus, huge power", "0", "12345678901234567890123456789012345678901234567", "2", ""},
    Case{"zero modulus, base 1", "0", "12345678901234567890123456789012345678901234567", "1", "0"},
    Case{"empty exponent counts as 0", "77", "", "2", "0"}));

TEST(Decrypt, NullPointersCountAsEmptyTexts) {
  // Exponent 0 gives 1 before any reduction, and entry 1 is "0".
  EXPECT_EQ(std::string(Decrypt(nullptr, nullptr, nullptr)), "0");
  EXPECT_EQ(std::string(Decrypt("77", "7", nullptr)), "");
  // A null modulus acts like zero, so nothing is reduced: 2^3 is 8, and entry 8 is "7".
  EXPECT_EQ(std::string(Decrypt(nullptr, "3", "2")), "7");
}

// Digits beyond 9 keep their weight in the modulus; in the exponent they go through the
// halving and the odd test on the last digit exactly as written.
TEST(Decrypt, DigitsOutsideZeroToNineAreDeterministic) {
  const std::string c = "1234567890ABCDEF";
  EXPECT_EQ(std::string(Decrypt("7A", "65537", c.c_str())), Decrypt("135", "65537", c.c_str()));
  // Each byte counts as its code less 48: 255 gives 207 and 254 gives 206, so 207 * 10 + 206 =
  // 2276.
  EXPECT_EQ(std::string(Decrypt("\xff\xfe", "3", c.c_str())), Decrypt("2276", "3", c.c_str()));
  // ":" is 10 and halves like 10; ";" is 11, fails the odd test and halves to 5: both act as 10.
  EXPECT_EQ(std::string(Decrypt("1000003", ":", c.c_str())), Decrypt("1000003", "10", c.c_str()));
  EXPECT_EQ(std::string(Decrypt("1000003", ";", c.c_str())), Decrypt("1000003", "10", c.c_str()));

  Numbers rnd(7);
  for (int i = 0; i < 30; ++i) {
    std::string n = rnd.Decimal(rnd.Between(1, 160));
    std::string e = rnd.Decimal(rnd.Between(1, 50));
    for (std::string* s : {&n, &e}) {
      for (char& ch : *s) {
        // The range starts at 1 because a zero byte would end the C string early.
        if (rnd.Between(0, 4) == 0) ch = static_cast<char>(rnd.Between(1, 255));
      }
    }
    const std::string cipher = rnd.Cipher(rnd.Between(0, 140));
    // Copied before the second call, so two results are compared and not one buffer with itself.
    // OpenSSL cannot serve as the reference here, because its parser stops at the first character
    // that is not a digit.
    const std::string first = Decrypt(n.c_str(), e.c_str(), cipher.c_str());
    EXPECT_EQ(first, Decrypt(n.c_str(), e.c_str(), cipher.c_str()));
    for (char ch : first) EXPECT_NE(kTable.find(ch), std::string::npos);
  }
}

TEST(Decrypt, AgreesWithOpenSsl) {
  Numbers rnd(20240601);
  for (int i = 0; i < 300; ++i) {
    // The first 200 rounds mix all lengths up to the full size; the last 100 use the full 154 and
    // 47 digits.
    const std::string n = rnd.Decimal(i < 200 ? rnd.Between(1, 154) : 154);
    const std::string e = rnd.Decimal(i < 200 ? rnd.Between(1, 47) : 47);
    const std::string c = rnd.Cipher(rnd.Between(0, 140));
    ASSERT_EQ(std::string(Decrypt(n.c_str(), e.c_str(), c.c_str())), Expected(n, e, c))
        << "n=" << n << " e=" << e << " c=" << c;
  }
}

// Moduli whose leading digits sit on the boundaries of the quotient estimate, and a
// modulus long enough for the wide-digit path.
TEST(Decrypt, AgreesWithOpenSslOnAwkwardModuli) {
  Numbers rnd(99);
  const std::vector<std::string> moduli = {
      "1" + std::string(153, '0'), std::string(154, '9'), "1" + std::string(152, '0') + "1",
      "10000000099999999" + std::string(137, '9'), "99999999900000000" + std::string(137, '0'),
      "2", "10", "999999999", "1000000000", "1000000001", "12345678910"};
  for (const std::string& n : moduli) {
    for (int i = 0; i < 6; ++i) {
      const std::string e = rnd.Decimal(rnd.Between(1, 47));
      // The first round takes a base above the modulus. A decimal digit needs about 0.83
      // hexadecimal digits, so for 154 digits the formula gives 128 + 1 = 129 times F, or 516 bits
      // against at most 512.
      const std::string c = i == 0 ? std::string(n.size() * 5 / 6 + 1, 'F') : rnd.Cipher(rnd.Between(1, 140));
      ASSERT_EQ(std::string(Decrypt(n.c_str(), e.c_str(), c.c_str())), Expected(n, e, c))
          << "n=" << n << " e=" << e << " c=" << c;
    }
  }
  // 3000 hexadecimal digits are 12000 bits, more than the roughly 10300 of this modulus, so the
  // cipher has to be reduced here as well.
  const std::string wide = rnd.Decimal(3100);
  const std::string c = rnd.Cipher(3000);
  EXPECT_EQ(std::string(Decrypt(wide.c_str(), "65537", c.c_str())), Expected(wide, "65537", c));
  // A long cipher is reduced as it is read.
  const std::string longCipher = rnd.Cipher(20000);
  EXPECT_EQ(std::string(Decrypt("77", "7", longCipher.c_str())), Expected("77", "7", longCipher));
}

TEST(Decrypt, ZeroModulusGivesThePlainPower) {
  BnCtx ctx(BN_CTX_new());
  Numbers rnd(5);
  for (int i = 0; i < 20; ++i) {
    // Small on purpose, since nothing is reduced: 30 hexadecimal digits to the power of 60 already
    // give up to 7200 bits.
    const std::string e = std::to_string(rnd.Between(1, 60));
    const std::string c = rnd.Cipher(rnd.Between(1, 30));
    Bn m = NewBn();
    BN_exp(m.get(), FromHexText(c).get(), FromDec(e).get(), ctx.get());
    EXPECT_EQ(std::string(Decrypt("0", e.c_str(), c.c_str())), TextOf(m.get())) << e << " " << c;
  }
}

// A key pair as the pack signer has one: the signed text comes back through Decrypt.
class KeyPair : public ::testing::Test {
 protected:
  void SetUp() override {
    BnCtx ctx(BN_CTX_new());
    Bn p = NewBn(), q = NewBn(), n = NewBn();
    // Draws again until the product has exactly 154 digits: 2^512 is about 1.34 * 10^154, so two
    // 256-bit primes can also give 155. Equal primes are refused because (p - 1)(q - 1) would then
    // not be the right phi.
    do {
      ASSERT_EQ(BN_generate_prime_ex(p.get(), 256, 0, nullptr, nullptr, nullptr), 1);
      ASSERT_EQ(BN_generate_prime_ex(q.get(), 256, 0, nullptr, nullptr, nullptr), 1);
      BN_mul(n.get(), p.get(), q.get(), ctx.get());
    } while (ToDec(n.get()).size() != 154 || BN_cmp(p.get(), q.get()) == 0);
    Bn phi = NewBn(), p1 = NewBn(), q1 = NewBn(), gcd = NewBn();
    BN_sub(p1.get(), p.get(), BN_value_one());
    BN_sub(q1.get(), q.get(), BN_value_one());
    BN_mul(phi.get(), p1.get(), q1.get(), ctx.get());
    Numbers rnd(4711);
    Bn e;
    do {
      std::string digits = rnd.Decimal(47);
      // Forces the last digit to 1, 3, 5, 7 or 9. phi is even, so an even exponent could not have
      // an inverse; the loop repeats until the two share no factor.
      digits.back() = static_cast<char>('1' + 2 * rnd.Between(0, 4));
      e = FromDec(digits);
      BN_gcd(gcd.get(), e.get(), phi.get(), ctx.get());
    } while (!BN_is_one(gcd.get()));
    // With null as its first argument BN_mod_inverse allocates the result, which d_ then owns. It
    // returns null if there is no inverse.
    d_.reset(BN_mod_inverse(nullptr, e.get(), phi.get(), ctx.get()));
    ASSERT_TRUE(d_);
    modulus_ = ToDec(n.get());
    exponent_ = ToDec(e.get());
    ASSERT_EQ(exponent_.size(), 47u);
    // Moved last, because the modulus text above is still read from n.
    n_ = std::move(n);
  }

  // The text as a number, 6 bits per character, first character most significant,
  // signed with d and written as upper-case hex.
  std::string Sign(const std::string& text) {
    BnCtx ctx(BN_CTX_new());
    Bn m = NewBn(), s = NewBn();
    BN_zero(m.get());
    for (char ch : text) {
      const int v = wimmelo::CharTable::ValueOf(ch);
      // A character outside the table has the value 0 and would be missing from the decrypted
      // text.
      EXPECT_NE(v, 0) << ch;
      // Shifting by 6 makes room for the next character: "0|" has the values 1 and 37 and becomes
      // 1 * 64 + 37 = 101.
      BN_lshift(m.get(), m.get(), 6);
      BN_add_word(m.get(), static_cast<BN_ULONG>(v));
    }
    // The text must be smaller than the modulus, or the power would return just its remainder.
    EXPECT_LT(BN_cmp(m.get(), n_.get()), 0);
    BN_mod_exp(s.get(), m.get(), d_.get(), n_.get(), ctx.get());
    // BN_bn2hex writes upper case, which matters because Decrypt skips lower-case letters.
    char* hex = BN_bn2hex(s.get());
    std::string out(hex);
    OPENSSL_free(hex);
    return out;
  }

  Bn n_, d_;
  std::string modulus_, exponent_;
};

TEST_F(KeyPair, SignedTextComesBack) {
  for (const std::string& text : {std::string("Tiere|0123456789abcdef0123456789abcdef|"),
                                 std::string("Laute und Bilder|9f86d081884c7d659a2feaa0c55ad015|Extra")}) {
    // The pack header hands over the signature after the second "-" of its opening marker.
    const std::string cipher = "-" + Sign(text);
    EXPECT_EQ(std::string(Decrypt(modulus_.c_str(), exponent_.c_str(), cipher.c_str())), text);
  }
  // 60 characters take 360 bits and fit below the modulus. This leaves out just the last two
  // entries, "Z" and "-".
  const std::string all(wimmelo::CharTable::kEntries.substr(0, 60));
  EXPECT_EQ(std::string(Decrypt(modulus_.c_str(), exponent_.c_str(), Sign(all).c_str())), all);
}

TEST(Decrypt, ThreadsGetTheirOwnResults) {
  constexpr int kThreads = 8;
  Numbers rnd(31337);
  struct Job {
    std::string n, e, c, expected;
  };
  std::vector<Job> jobs;
  for (int i = 0; i < kThreads; ++i) {
    Job j{rnd.Decimal(154), rnd.Decimal(47), rnd.Cipher(128), ""};
    j.expected = Expected(j.n, j.e, j.c);
    jobs.push_back(j);
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 12; ++round) {
        // Each thread starts at a different job and moves on every round, so in 12 rounds it meets
        // all 8 and calls with changing inputs overlap.
        const Job& j = jobs[static_cast<size_t>((t + round) % kThreads)];
        // Threads just count mismatches in an atomic; the check itself happens on the main thread
        // after the joins.
        if (Decrypt(j.n.c_str(), j.e.c_str(), j.c.c_str()) != j.expected) ++wrong;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);

  // A result stays put while another thread calls.
  const char* mine = Decrypt(jobs[0].n.c_str(), jobs[0].e.c_str(), jobs[0].c.c_str());
  // The pointer from the call above is kept uncopied on purpose: if all threads shared one result
  // buffer, this call would overwrite it and the comparison after the join would fail.
  std::thread other([&] { Decrypt(jobs[1].n.c_str(), jobs[1].e.c_str(), jobs[1].c.c_str()); });
  other.join();
  EXPECT_EQ(std::string(mine), jobs[0].expected);
}

}  // namespace

// The earlier Decrypt, one decimal digit per element, kept unchanged as the reference the
// faster one is compared with: m = c^e mod n on decimal text through the 6-bit table.
#include "ReferenceDecrypt.h"

#include <cstdint>
#include <string>
#include <vector>

#include "ReferenceDecimalArithmetic.h"

namespace wimmelo::rsa_reference {
namespace {

// Entries 1..62 of the character table; entry v is kTable[v - 1]. Agreed with the pack
// signer, which maps text back through the inverse:
//   1-10 "0123456789", 11-36 "a".."z", 37 "|", 38 " ", 39-61 the capitals without
//   Q, X and Y, 62 "-"; 0 and 63 stand for nothing.
// The same table is in CharTable.h; this library links against nothing, so it has its own.
constexpr char kTable[] = "0123456789abcdefghijklmnopqrstuvwxyz| ABCDEFGHIJKLMNOPRSTUVWZ-";
static_assert(sizeof(kTable) == 63);

// A power without a modulus larger than this many digits gives the empty text.
constexpr uint64_t kMaxUnreducedDigits = 20000;

using Digits = std::vector<uint8_t>;  // least significant first

// A digit is the character's code with bits 4 and 5 cleared: "0".."9" give 0..9, other
// characters give values up to 207, which the arithmetic treats as weights of their place.
Digits ReadDecimal(const char* text) {
  Digits big;  // most significant first, as written
  if (text != nullptr) {
    for (const char* p = text; *p != '\0'; ++p) big.push_back(static_cast<uint8_t>(*p) & 0xCF);
  }
  return big;
}

// The value of the written digits (out-of-range digits counted with their weight), in
// normal form; an empty text is zero.
Digits Normalise(const Digits& mostFirst) {
  Digits out;
  out.reserve(mostFirst.size() + 3);
  uint32_t carry = 0;
  for (size_t i = mostFirst.size(); i-- > 0;) {
    const uint32_t v = mostFirst[i] + carry;
    out.push_back(static_cast<uint8_t>(v % 10));
    carry = v / 10;
  }
  while (carry != 0) {
    out.push_back(static_cast<uint8_t>(carry % 10));
    carry /= 10;
  }
  out.resize(TrimmedLength(out.data(), out.size()));
  if (out.empty()) out.push_back(0);
  return out;
}

bool IsZero(const Digits& d) { return d.size() == 1 && d[0] == 0; }

// The odd tests of the right-to-left power, in order: the exponent is halved digit by
// digit from the most significant (carry 5 from an odd digit), normalised, and tested
// on its last digit being 1, 3, 5, 7 or 9, exactly as written, also for digits beyond 9.
// An empty exponent counts as zero.
std::vector<bool> ExponentBits(Digits e) {
  std::vector<bool> bits;
  if (e.empty()) return bits;
  for (;;) {
    if (e.size() == 1 && e[0] == 0) break;
    const uint8_t last = e.back();
    bits.push_back(last == 1 || last == 3 || last == 5 || last == 7 || last == 9);
    uint8_t carry = 0;
    for (uint8_t& d : e) {
      const uint8_t odd = d & 1;
      d = static_cast<uint8_t>(carry + d / 2);
      carry = odd ? 5 : 0;
    }
    size_t lead = 0;
    while (lead + 1 < e.size() && e[lead] == 0) ++lead;
    e.erase(e.begin(), e.begin() + static_cast<std::ptrdiff_t>(lead));
  }
  return bits;
}

// The hexadecimal digits of the cipher, most significant first, without leading zeros.
std::vector<uint8_t> ReadHex(const char* text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::vector<uint8_t> nibbles;
  if (text == nullptr) return nibbles;
  for (const char* p = text; *p != '\0'; ++p) {
    for (uint8_t v = 0; v < 16; ++v) {
      if (*p == kHex[v]) {
        if (v != 0 || !nibbles.empty()) nibbles.push_back(v);
        break;
      }
    }
  }
  return nibbles;
}

// number := number * 16^count + value; number has len digits, its buffer enough room.
// Returns the new length.
template <typename D>
size_t MultiplyAdd(D* number, size_t len, uint32_t factor, uint32_t value) {
  uint64_t carry = value;
  for (size_t i = 0; i < len; ++i) {
    const uint64_t v = static_cast<uint64_t>(number[i]) * factor + carry;
    number[i] = static_cast<D>(v % 10);
    carry = v / 10;
  }
  while (carry != 0) {
    number[len++] = static_cast<D>(carry % 10);
    carry /= 10;
  }
  return TrimmedLength(number, len);
}

// Seven hexadecimal digits at a time keep every step within 64 bits.
constexpr size_t kNibblesPerStep = 7;

template <typename D, typename Fn>
void ForEachHexChunk(const std::vector<uint8_t>& nibbles, Fn fn) {
  for (size_t i = 0; i < nibbles.size(); i += kNibblesPerStep) {
    const size_t end = std::min(nibbles.size(), i + kNibblesPerStep);
    uint32_t value = 0;
    uint32_t factor = 1;
    for (size_t j = i; j < end; ++j) {
      value = value * 16 + nibbles[j];
      factor *= 16;
    }
    fn(factor, value);
  }
}

// The text of m (digits least significant first): its 6-bit groups from the most
// significant, which is what padding the bit text in front to a multiple of 6 and
// cutting it from the left gives. Zero is one group 0 and yields nothing.
template <typename D>
std::string ToText(std::vector<D> m, size_t len) {
  std::vector<uint8_t> groups;  // least significant first
  constexpr uint64_t kChunkBits = 30;
  while (!(len == 1 && m[0] == 0)) {
    uint64_t rest = 0;
    for (size_t i = len; i-- > 0;) {
      const uint64_t v = rest * 10 + static_cast<uint64_t>(m[i]);
      m[i] = static_cast<D>(v >> kChunkBits);
      rest = v & ((uint64_t{1} << kChunkBits) - 1);
    }
    len = TrimmedLength(m.data(), len);
    for (uint64_t g = 0; g < kChunkBits / 6; ++g) {
      groups.push_back(static_cast<uint8_t>(rest & 63));
      rest >>= 6;
    }
  }
  while (groups.size() > 1 && groups.back() == 0) groups.pop_back();
  std::string text;
  for (size_t i = groups.size(); i-- > 0;) {
    const uint8_t v = groups[i];
    if (v >= 1 && v <= 62) text.push_back(kTable[v - 1]);
  }
  return text;
}

// c^e mod n for n >= 1 by the right-to-left binary method. Reducing c first and leaving
// out the squaring after the last odd test change no result.
template <typename D>
std::string PowMod(const Digits& n, const std::vector<uint8_t>& nibbles, const std::vector<bool>& bits) {
  const Modulus<D> mod(n);
  const size_t len = mod.Length();
  const size_t stride = mod.Stride();

  std::vector<D> work(mod.WorkSize(2 * len + kNibblesPerStep * 2));
  std::vector<D> a(len + kBlock, 0);
  std::vector<D> r(len + kBlock, 0);
  std::vector<D> table(10 * stride, 0);

  // a := c mod n, taking in the cipher's digits a few at a time.
  size_t lenA = 1;
  work[0] = 0;
  ForEachHexChunk<D>(nibbles, [&](uint32_t factor, uint32_t value) {
    lenA = MultiplyAdd(work.data(), lenA, factor, value);
    lenA = mod.Reduce(work.data(), lenA);
  });
  std::copy(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(lenA), a.begin());

  size_t lastOdd = 0;
  for (size_t i = 0; i < bits.size(); ++i) {
    if (bits[i]) lastOdd = i;
  }
  bool rIsOne = true;
  size_t lenR = 1;
  for (size_t i = 0; i <= lastOdd; ++i) {
    BuildMultiples(a.data(), lenA, table.data(), stride);
    if (bits[i]) {
      if (rIsOne) {
        std::copy(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(lenA), r.begin());
        lenR = lenA;
        rIsOne = false;
      } else {
        lenR = mod.Reduce(work.data(), Multiply(table.data(), stride, lenA, r.data(), lenR, work.data()));
        std::copy(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(lenR), r.begin());
      }
    }
    if (i == lastOdd) break;
    lenA = mod.Reduce(work.data(), Multiply(table.data(), stride, lenA, a.data(), lenA, work.data()));
    std::copy(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(lenA), a.begin());
  }
  return ToText(std::move(r), lenR);
}

// Without a modulus the schoolbook remainder leaves every number as it is, so m is the
// plain power; it is only computed while it stays within kMaxUnreducedDigits.
std::string PlainPower(const std::vector<uint8_t>& nibbles, const std::vector<bool>& bits) {
  using D = int32_t;
  // Without leading zeros, more hexadecimal digits than this make more decimal digits.
  if (nibbles.size() > kMaxUnreducedDigits) return std::string();
  std::vector<D> c(nibbles.size() * 2 + 16, 0);
  size_t lenC = 1;
  ForEachHexChunk<D>(nibbles, [&](uint32_t factor, uint32_t value) { lenC = MultiplyAdd(c.data(), lenC, factor, value); });
  if (lenC == 1 && c[0] <= 1) return ToText(std::move(c), lenC);

  uint64_t power = 0;
  for (size_t i = bits.size(); i-- > 0;) {
    if (power > kMaxUnreducedDigits) return std::string();
    power = power * 2 + (bits[i] ? 1 : 0);
  }
  if (power * lenC > kMaxUnreducedDigits) return std::string();

  const size_t cap = power * lenC + 2 * kBlock;
  std::vector<D> a(cap, 0), r(cap, 0), work(2 * cap + kBlock, 0), table;
  std::copy(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(lenC), a.begin());
  size_t lenA = lenC;
  size_t lenR = 1;
  bool rIsOne = true;
  while (power != 0) {
    const size_t stride = Padded(lenA + 1);
    table.assign(10 * stride, 0);
    BuildMultiples(a.data(), lenA, table.data(), stride);
    if (power & 1) {
      if (rIsOne) {
        std::copy(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(lenA), r.begin());
        lenR = lenA;
        rIsOne = false;
      } else {
        lenR = Multiply(table.data(), stride, lenA, r.data(), lenR, work.data());
        std::copy(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(lenR), r.begin());
      }
    }
    power >>= 1;
    if (power == 0) break;
    lenA = Multiply(table.data(), stride, lenA, a.data(), lenA, work.data());
    std::copy(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(lenA), a.begin());
  }
  return ToText(std::move(r), lenR);
}

std::string Compute(const char* modulus, const char* exponent, const char* cipher) {
  const Digits n = Normalise(ReadDecimal(modulus));
  const std::vector<bool> bits = ExponentBits(ReadDecimal(exponent));
  bool anyOdd = false;
  for (bool b : bits) anyOdd = anyOdd || b;
  // No odd test passed: r stays 1 and is never reduced.
  if (!anyOdd) return std::string(1, kTable[0]);

  const std::vector<uint8_t> nibbles = ReadHex(cipher);
  if (IsZero(n)) return PlainPower(nibbles, bits);
  // 16-bit digits hold every intermediate value up to this length of the modulus.
  if (n.size() <= 3000) return PowMod<int16_t>(n, nibbles, bits);
  return PowMod<int32_t>(n, nibbles, bits);
}

}  // namespace
}  // namespace wimmelo::rsa_reference

std::string wimmelo::rsa_reference::ReferenceDecrypt(const char* modulus, const char* exponent, const char* cipher) {
  return Compute(modulus, exponent, cipher);
}

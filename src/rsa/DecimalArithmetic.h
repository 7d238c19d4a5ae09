#pragma once
// Schoolbook decimal products for the unreduced power of Decrypt (a zero modulus): numbers
// are digit buffers, one digit per element, least significant digit first so that carries
// run forwards through memory. Products add rows of a multiples table 1a..9a, summed
// column-wise and carried once. The buffers are sized once per call by the caller;
// nothing here allocates. Powers modulo n use the nine-digit limbs of LimbArithmetic.h.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wimmelo::rsa_impl {

// Digit loops run in fixed blocks so that the compiler turns them into vector code;
// rows are padded with zeros to whole blocks.
inline constexpr size_t kBlock = 16;
inline constexpr size_t Padded(size_t n) { return (n + kBlock - 1) / kBlock * kBlock; }

template <typename D>
inline void AddBlocks(D* __restrict dst, const D* __restrict src, size_t count) {
  for (size_t i = 0; i < count; i += kBlock) {
    for (size_t k = 0; k < kBlock; ++k) dst[i + k] = static_cast<D>(dst[i + k] + src[i + k]);
  }
}

// Length without leading zeros; zero keeps its single digit.
template <typename D>
inline size_t TrimmedLength(const D* digits, size_t len) {
  while (len > 1 && digits[len - 1] == 0) --len;
  return len == 0 ? 1 : len;
}

// Fills rows 0..9 of table (row k at k * stride) with k * a, each row len + 1 digits
// wide and zero-padded to stride. a holds digits 0..9.
template <typename D>
void BuildMultiples(const D* a, size_t len, D* table, size_t stride) {
  std::fill(table, table + 10 * stride, D{0});
  uint32_t carry[10] = {};
  for (size_t i = 0; i < len; ++i) {
    const uint32_t d = static_cast<uint32_t>(a[i]);
    for (uint32_t k = 1; k <= 9; ++k) {
      const uint32_t v = k * d + carry[k];  // at most 9 * 9 + 8
      carry[k] = (v * 205) >> 11;            // v / 10 for v below 1029
      table[k * stride + i] = static_cast<D>(v - 10 * carry[k]);
    }
  }
  for (uint32_t k = 1; k <= 9; ++k) table[k * stride + len] = static_cast<D>(carry[k]);
}

// acc := a * b, where table holds the multiples of a (lenA digits, stride >= Padded(lenA + 1))
// and b has digits 0..9. acc needs lenB - 1 + Padded(lenA + 1) elements and at least
// lenA + lenB. Returns the product's length. D must hold 9 * lenB.
template <typename D>
size_t Multiply(const D* table, size_t stride, size_t lenA, const D* b, size_t lenB, D* acc) {
  const size_t rowLen = Padded(lenA + 1);
  const size_t total = std::max(lenA + lenB, lenB - 1 + rowLen);
  std::fill(acc, acc + total, D{0});
  for (size_t j = 0; j < lenB; ++j) {
    if (b[j] != 0) AddBlocks(acc + j, table + static_cast<size_t>(b[j]) * stride, rowLen);
  }
  uint32_t carry = 0;
  const size_t len = lenA + lenB;
  for (size_t i = 0; i < len; ++i) {
    const uint32_t v = static_cast<uint32_t>(acc[i]) + carry;
    acc[i] = static_cast<D>(v % 10);
    carry = v / 10;
  }
  assert(carry == 0);
  return TrimmedLength(acc, len);
}

}  // namespace wimmelo::rsa_impl

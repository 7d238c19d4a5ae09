#pragma once
// Schoolbook decimal arithmetic for Decrypt: numbers are digit buffers, one digit per
// element, least significant digit first so that carries run forwards through memory.
// Products add rows of a multiples table 1a..9a; remainders subtract rows of the table
// 1n..9n from a running remainder that takes in one more digit per step. The buffers
// are sized once per call by the caller; nothing here allocates.
//
// Speed comes from delaying carries, never from changing what is computed: products are
// summed column-wise and carried once, and the running remainder is kept with unsettled
// digits (below 0 after a subtraction) while the multiple to subtract is still chosen
// exactly, so every result is the same number the digit-by-digit method gives.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wimmelo::rsa_reference {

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

template <typename D>
inline void SubBlocks(D* __restrict dst, const D* __restrict src, size_t count) {
  for (size_t i = 0; i < count; i += kBlock) {
    for (size_t k = 0; k < kBlock; ++k) dst[i + k] = static_cast<D>(dst[i + k] - src[i + k]);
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

// Remainders modulo one fixed n >= 1, whose multiples table is built once.
template <typename D>
class Modulus {
 public:
  // n: digits 0..9, least significant first, no leading zeros, not zero.
  explicit Modulus(const std::vector<uint8_t>& n)
      : len_(n.size()), stride_(Padded(n.size() + 1)), table_(10 * stride_) {
    std::vector<D> digits(n.begin(), n.end());
    BuildMultiples(digits.data(), len_, table_.data(), stride_);
    top_ = std::min<size_t>(len_, 9);
    for (size_t i = 0; i < top_; ++i) head_ = head_ * 10 + n[len_ - 1 - i];
    // The digits below the head are unknown to the estimate: they move the remainder by
    // less than slack_ units of the head's last place and n by less than one.
    const bool inexact = len_ > top_;
    slack_ = inexact ? static_cast<double>(len_ + 1) : 0.0;
    invLow_ = (1.0 / static_cast<double>(head_ + (inexact ? 1 : 0))) * (1.0 - 1e-12);
    invHigh_ = (1.0 / static_cast<double>(head_)) * (1.0 + 1e-12);
  }

  size_t Length() const { return len_; }
  size_t Stride() const { return stride_; }
  // Elements a buffer of a lenP-digit number needs for Reduce.
  size_t WorkSize(size_t lenP) const { return std::max(lenP, len_) + stride_ + kBlock; }

  // p := p mod n in place. p holds lenP digits 0..9 (its buffer WorkSize(lenP) elements).
  // Returns the remainder's length. D must hold -9 * Length().
  size_t Reduce(D* p, size_t lenP) const {
    if (lenP < len_) return lenP;
    // Running remainder: the digits p[s .. s+len-1] plus `top`, the value of everything
    // above them, which has taken in the digits that left the window.
    size_t s = lenP - len_;
    int64_t top = 0;
    for (;;) {
      const int k = Quotient(p + s, top);
      if (k != 0) {
        const D* row = table_.data() + static_cast<size_t>(k) * stride_;
        // The row's top digit lands on p[s+len], already folded into top.
        SubBlocks(p + s, row, stride_);
        top -= row[len_];
      }
      if (s == 0) break;
      --s;
      top = top * 10 + p[s + len_];
    }
    const int64_t carry = Settle(p, len_);
    (void)carry;
    assert(carry + top == 0);
    return TrimmedLength(p, len_);
  }

 private:
  // The largest k in 0..9 with k * n not above the running remainder (below 10 n).
  int Quotient(D* w, int64_t& top) const {
    int64_t head = top;
    for (size_t i = 1; i <= top_; ++i) head = head * 10 + w[len_ - i];
    const double h = static_cast<double>(head);
    const int low = std::max(0, static_cast<int>(std::floor((h - slack_) * invLow_)));
    const int high = std::min(9, static_cast<int>(std::floor((h + slack_) * invHigh_)));
    if (low == high) return low;
    // Too close to call from the leading digits: settle the window and compare.
    top += Settle(w, len_);
    for (int k = 9; k >= 1; --k) {
      if (!Above(table_.data() + static_cast<size_t>(k) * stride_, w, top)) return k;
    }
    return 0;
  }

  // Whether the row (len + 1 digits) is greater than top * 10^len + w.
  bool Above(const D* row, const D* w, int64_t top) const {
    if (row[len_] != top) return row[len_] > top;
    for (size_t i = len_; i-- > 0;) {
      if (row[i] != w[i]) return row[i] > w[i];
    }
    return false;
  }

  // Brings w[0..len-1] into 0..9 keeping its value; returns the carry out of the top.
  static int64_t Settle(D* w, size_t len) {
    int64_t carry = 0;
    for (size_t i = 0; i < len; ++i) {
      const int64_t v = w[i] + carry;
      int64_t q = v / 10;
      if (v % 10 < 0) --q;
      w[i] = static_cast<D>(v - 10 * q);
      carry = q;
    }
    return carry;
  }

  size_t len_;
  size_t stride_;
  std::vector<D> table_;
  size_t top_ = 0;
  int64_t head_ = 0;
  double slack_ = 0;
  double invLow_ = 0;
  double invHigh_ = 0;
};

}  // namespace wimmelo::rsa_reference

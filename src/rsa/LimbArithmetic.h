#pragma once
// Decimal arithmetic in limbs of nine digits (base 10^9) for the modular power of Decrypt.
// Numbers are limb buffers, least significant limb first, each limb 0..10^9 - 1.
//
// Products are summed into 64-bit columns without carrying: a limb product is below
// 10^18 and a column takes sixteen of them before it could overflow, so carries run once
// every sixteen rows instead of once per limb product. A power modulo an n without the
// factors 2 and 5 uses Montgomery's reduction in this base (one multiple of n per limb,
// no quotient digits); any other n uses long division with a quotient limb estimated
// from the two leading limbs. Both give exactly the remainder, so the result is the
// same number the digit-by-digit method gives.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wimmelo::rsa_impl::limbs {

inline constexpr uint32_t kBase = 1000000000;
inline constexpr size_t kDigitsPerLimb = 9;
// Columns take this many unsettled limb products (each below 10^18) on top of a limb
// and a carry before they are settled: 16 * 10^18 + 2 * 10^18 < 2^64.
inline constexpr int kUnsettledRows = 16;

using Limbs = std::vector<uint32_t>;

// Length without leading zero limbs; zero keeps one limb.
inline size_t Trimmed(const uint32_t* x, size_t len) {
  while (len > 1 && x[len - 1] == 0) --len;
  return len == 0 ? 1 : len;
}

// Decimal digits 0..9, least significant first, to limbs (trimmed).
inline Limbs FromDigits(const std::vector<uint8_t>& digits) {
  Limbs out((digits.size() + kDigitsPerLimb - 1) / kDigitsPerLimb + 1, 0);
  for (size_t i = digits.size(); i-- > 0;) {
    uint32_t& limb = out[i / kDigitsPerLimb];
    limb = limb * 10 + digits[i];
  }
  out.resize(Trimmed(out.data(), out.size()));
  return out;
}

// Limbs to decimal digits 0..9 of type D, least significant first, without leading zeros.
template <typename D>
std::vector<D> ToDigits(const uint32_t* x, size_t len) {
  std::vector<D> out(len * kDigitsPerLimb, 0);
  for (size_t i = 0; i < len; ++i) {
    uint32_t limb = x[i];
    for (size_t k = 0; k < kDigitsPerLimb; ++k) {
      out[i * kDigitsPerLimb + k] = static_cast<D>(limb % 10);
      limb /= 10;
    }
  }
  size_t n = out.size();
  while (n > 1 && out[n - 1] == 0) --n;
  out.resize(std::max<size_t>(n, 1));
  return out;
}

// Brings columns t[from..to-1] into 0..10^9 - 1, carrying into t[to].
inline void Settle(uint64_t* t, size_t from, size_t to) {
  for (size_t p = from; p < to; ++p) {
    t[p + 1] += t[p] / kBase;
    t[p] %= kBase;
  }
}

// t[0 .. la+lb] := a * b in columns, settled; t needs la + lb + 1 elements.
inline void ProductColumns(const uint32_t* a, size_t la, const uint32_t* b, size_t lb, uint64_t* t) {
  std::fill(t, t + la + lb + 1, uint64_t{0});
  int unsettled = 0;
  for (size_t i = 0; i < la; ++i) {
    const uint64_t ai = a[i];
    if (ai == 0) continue;
    uint64_t* __restrict ti = t + i;
    for (size_t j = 0; j < lb; ++j) ti[j] += ai * b[j];
    if (++unsettled == kUnsettledRows) {
      Settle(t, 0, i + lb);
      unsettled = 0;
    }
  }
  Settle(t, 0, la + lb);
}

// t[0 .. 2 la] := a * a in columns, settled: the cross products once, then doubled.
inline void SquareColumns(const uint32_t* a, size_t la, uint64_t* t) {
  const size_t len = 2 * la;
  std::fill(t, t + len + 1, uint64_t{0});
  int unsettled = 0;
  for (size_t i = 0; i + 1 < la; ++i) {
    const uint64_t ai = a[i];
    if (ai == 0) continue;
    uint64_t* __restrict ti = t + 2 * i + 1;
    const uint32_t* __restrict bj = a + i + 1;
    const size_t count = la - i - 1;
    for (size_t j = 0; j < count; ++j) ti[j] += ai * bj[j];
    if (++unsettled == kUnsettledRows) {
      Settle(t, 0, len);
      unsettled = 0;
    }
  }
  Settle(t, 0, len);
  // Doubling settled columns leaves each below 2 * 10^9; the squares then add below 10^18.
  for (size_t p = 0; p < len; ++p) t[p] *= 2;
  for (size_t i = 0; i < la; ++i) t[2 * i] += static_cast<uint64_t>(a[i]) * a[i];
  Settle(t, 0, len);
}

// Whether x (len limbs, top possibly zero) is at least y (len limbs).
inline bool AtLeast(const uint32_t* x, const uint32_t* y, size_t len) {
  for (size_t i = len; i-- > 0;) {
    if (x[i] != y[i]) return x[i] > y[i];
  }
  return true;
}

// x := x - y over len limbs; x >= y.
inline void SubtractInPlace(uint32_t* x, const uint32_t* y, size_t len) {
  int64_t borrow = 0;
  for (size_t i = 0; i < len; ++i) {
    int64_t v = static_cast<int64_t>(x[i]) - y[i] - borrow;
    borrow = v < 0 ? 1 : 0;
    if (v < 0) v += kBase;
    x[i] = static_cast<uint32_t>(v);
  }
}

// Remainders modulo a fixed n >= 1 by long division in base 10^9.
class Divisor {
 public:
  // n: trimmed limbs, not zero.
  explicit Divisor(const Limbs& n) : k_(n.size()), n_(n) {
    // Scale so that the top limb is at least half the base; the quotient estimate from
    // the two leading limbs is then at most two too large.
    scale_ = kBase / (static_cast<uint64_t>(n.back()) + 1);
    v_.assign(k_, 0);
    uint64_t carry = 0;
    for (size_t i = 0; i < k_; ++i) {
      const uint64_t p = static_cast<uint64_t>(n[i]) * scale_ + carry;
      v_[i] = static_cast<uint32_t>(p % kBase);
      carry = p / kBase;
    }
    assert(carry == 0);
  }

  size_t Length() const { return k_; }
  const Limbs& Value() const { return n_; }

  // x mod n as k limbs (x: len limbs, any length).
  Limbs Remainder(const uint32_t* x, size_t len) const {
    Limbs r(k_, 0);
    if (k_ == 1) {
      uint64_t rest = 0;
      for (size_t i = len; i-- > 0;) rest = (rest * kBase + x[i]) % n_[0];
      r[0] = static_cast<uint32_t>(rest);
      return r;
    }
    len = Trimmed(x, len);
    if (len < k_ || (len == k_ && !AtLeast(x, n_.data(), k_))) {
      std::copy(x, x + len, r.begin());
      return r;
    }
    // u := x * scale, one limb longer.
    std::vector<uint32_t> u(len + 1, 0);
    uint64_t carry = 0;
    for (size_t i = 0; i < len; ++i) {
      const uint64_t p = static_cast<uint64_t>(x[i]) * scale_ + carry;
      u[i] = static_cast<uint32_t>(p % kBase);
      carry = p / kBase;
    }
    u[len] = static_cast<uint32_t>(carry);
    const uint64_t vTop = v_[k_ - 1];
    const uint64_t vNext = v_[k_ - 2];
    for (size_t j = len - k_ + 1; j-- > 0;) {
      const uint64_t head = static_cast<uint64_t>(u[j + k_]) * kBase + u[j + k_ - 1];
      uint64_t q = head / vTop;
      uint64_t rest = head % vTop;
      while (q >= kBase || q * vNext > rest * kBase + u[j + k_ - 2]) {
        --q;
        rest += vTop;
        if (rest >= kBase) break;
      }
      // u[j .. j+k] -= q * v
      int64_t borrow = 0;
      uint64_t mulCarry = 0;
      for (size_t i = 0; i < k_; ++i) {
        const uint64_t p = q * v_[i] + mulCarry;
        mulCarry = p / kBase;
        int64_t d = static_cast<int64_t>(u[i + j]) - static_cast<int64_t>(p % kBase) - borrow;
        borrow = d < 0 ? 1 : 0;
        if (d < 0) d += kBase;
        u[i + j] = static_cast<uint32_t>(d);
      }
      int64_t d = static_cast<int64_t>(u[j + k_]) - static_cast<int64_t>(mulCarry) - borrow;
      if (d < 0) {
        // q was one too large: add v back.
        d += kBase;
        uint64_t c = 0;
        for (size_t i = 0; i < k_; ++i) {
          const uint64_t s = static_cast<uint64_t>(u[i + j]) + v_[i] + c;
          u[i + j] = static_cast<uint32_t>(s % kBase);
          c = s / kBase;
        }
        d = (d + static_cast<int64_t>(c)) % kBase;
      }
      u[j + k_] = static_cast<uint32_t>(d);
    }
    // The remainder is u[0 .. k-1] / scale exactly.
    uint64_t rest = 0;
    for (size_t i = k_; i-- > 0;) {
      const uint64_t cur = rest * kBase + u[i];
      r[i] = static_cast<uint32_t>(cur / scale_);
      rest = cur % scale_;
    }
    assert(rest == 0);
    return r;
  }

 private:
  size_t k_;
  Limbs n_;
  Limbs v_;
  uint64_t scale_ = 1;
};

// Products modulo a fixed n: Montgomery's form (x * 10^(9k) mod n) when n has neither
// factor 2 nor 5, plain products and long division otherwise. All operands and results
// are k limbs below n.
class ModularProducts {
 public:
  explicit ModularProducts(const Divisor& n)
      : div_(n), k_(n.Length()), n_(n.Value()), t_(2 * k_ + 2, 0) {
    montgomery_ = n_[0] % 2 != 0 && n_[0] % 5 != 0;
    if (!montgomery_) return;
    // -1/n mod 10^9 by Newton's step x := x (2 - n x), doubling the correct digits from one.
    const uint64_t n0 = n_[0];
    uint64_t x = 1;
    while ((n0 * x) % 10 != 1) x += 2;
    for (int i = 0; i < 4; ++i) {
      const uint64_t nx = (n0 * x) % kBase;
      x = (x * ((2 + kBase - nx) % kBase)) % kBase;
    }
    assert((n0 * x) % kBase == 1);
    nInv_ = (kBase - x) % kBase;
    // 10^(18k) mod n brings a number into the form with one product.
    Limbs r2(2 * k_ + 1, 0);
    r2[2 * k_] = 1;
    rSquared_ = div_.Remainder(r2.data(), r2.size());
  }

  // x (k limbs below n) in the working form.
  Limbs Enter(const Limbs& x) {
    if (!montgomery_) return x;
    Limbs out(k_);
    Multiply(x.data(), rSquared_.data(), out.data());
    return out;
  }

  // Back from the working form.
  Limbs Leave(const Limbs& x) {
    if (!montgomery_) return x;
    Limbs one(k_, 0);
    one[0] = 1;
    Limbs out(k_);
    Multiply(x.data(), one.data(), out.data());
    return out;
  }

  // out := a * b (in the working form); out may be a or b.
  void Multiply(const uint32_t* a, const uint32_t* b, uint32_t* out) {
    if (a == b) {
      SquareColumns(a, k_, t_.data());
    } else {
      ProductColumns(a, k_, b, k_, t_.data());
    }
    Finish(out);
  }

 private:
  void Finish(uint32_t* out) {
    uint64_t* t = t_.data();
    const size_t len = 2 * k_;
    if (!montgomery_) {
      std::vector<uint32_t> p(len);
      for (size_t i = 0; i < len; ++i) p[i] = static_cast<uint32_t>(t[i]);
      const Limbs r = div_.Remainder(p.data(), len);
      std::copy(r.begin(), r.end(), out);
      return;
    }
    // Add the multiple of n that clears the lowest limb, k times; the columns above keep
    // the sum divided by 10^(9k).
    t[len + 1] = 0;
    const uint32_t* __restrict n = n_.data();
    int unsettled = 0;
    for (size_t i = 0; i < k_; ++i) {
      const uint64_t m = ((t[i] % kBase) * nInv_) % kBase;
      uint64_t* __restrict ti = t + i;
      for (size_t j = 0; j < k_; ++j) ti[j] += m * n[j];
      t[i + 1] += t[i] / kBase;
      t[i] = 0;
      if (++unsettled == kUnsettledRows - 1) {
        Settle(t, i + 1, len);
        unsettled = 0;
      }
    }
    Settle(t, k_, len);
    // The quotient is below 2n: one subtraction at most.
    std::vector<uint32_t>& q = scratch_;
    q.assign(k_ + 1, 0);
    for (size_t i = 0; i <= k_; ++i) q[i] = static_cast<uint32_t>(t[k_ + i]);
    bool reduce = q[k_] != 0 || AtLeast(q.data(), n, k_);
    if (reduce) {
      int64_t borrow = 0;
      for (size_t i = 0; i < k_; ++i) {
        int64_t v = static_cast<int64_t>(q[i]) - n[i] - borrow;
        borrow = v < 0 ? 1 : 0;
        if (v < 0) v += kBase;
        q[i] = static_cast<uint32_t>(v);
      }
    }
    std::copy(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(k_), out);
  }

  const Divisor& div_;
  size_t k_;
  Limbs n_;
  std::vector<uint64_t> t_;
  std::vector<uint32_t> scratch_;
  bool montgomery_ = false;
  uint64_t nInv_ = 0;
  Limbs rSquared_;
};

}  // namespace wimmelo::rsa_impl::limbs

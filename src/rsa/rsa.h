#pragma once
// librsa: the public-key operation with which the packs' signed headers are read.
//
// Decrypt(modulus, exponent, cipher) computes m = c^e mod n on decimal text and
// returns m as text through the 6-bit character table below.
//   modulus, exponent: decimal digits, one digit per character (the character code
//                      with bits 4 and 5 cleared, so "0".."9" give 0..9)
//   cipher:            upper-case hexadecimal; every character outside
//                      "0123456789ABCDEF" (lower case, "-", blanks) is skipped
// m is written in binary, padded with 0 bits in front to a multiple of 6 and cut into
// 6-bit groups from the left; group value v appends table entry v, 0 and 63 add nothing.
//
// Character table (shared with the pack signer, which uses the inverse mapping):
//   entry 0      unused
//   entries 1-10  "0123456789"
//   entries 11-36 "abcdefghijklmnopqrstuvwxyz"
//   entry 37     "|"
//   entry 38     " " (blank)
//   entries 39-61 "ABCDEFGHIJKLMNOPRSTUVWZ" (the capitals without Q, X and Y)
//   entry 62     "-"
//   entry 63     unused
// (rsa/CharTable.h has the same table for C++ users.)
//
// There is no error result: an exponent of 0 (or empty) gives m = 1, i.e. "0"; a cipher
// without hexadecimal digits is 0. Digits outside 0-9 in modulus or exponent give a
// meaningless but deterministic result: in the modulus each keeps its value as the weight
// of its place, in the exponent it goes through the halving and the odd test on the last
// digit as written. Leading zeros change nothing. A null pointer counts as an empty text.
// A zero (or empty) modulus leaves the power unreduced, as the schoolbook remainder by
// zero does; when the cipher's decimal digit count times e exceeds 20000, the result is
// the empty text instead. Time grows with the square of the modulus' length.
//
// Ownership and threads: the returned text lives in a buffer of the calling thread that
// the library owns. Copy it at once and never free it; it stays valid until the same
// thread calls Decrypt again. The library keeps no other state, so several threads may
// call Decrypt at the same time.
#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define RSA_API __declspec(dllexport)
#else
#define RSA_API __attribute__((visibility("default")))
#endif

RSA_API const char* Decrypt(const char* modulus, const char* exponent, const char* cipher);

#ifdef __cplusplus
}
#endif

#pragma once
// The print codes: the nine animals of the game-end window and the empty
// collection picture, with the pictures shown and printed for each.
#include <cstdint>
#include <string>

namespace wimmelo {

inline constexpr int32_t kErstesTier = 99986;     // sparrow
inline constexpr int32_t kLetztesTier = 99994;    // kangaroo
inline constexpr int32_t kSammelbild = 99995;     // the empty collection picture

struct TDruckcode {
  int32_t Code;
  const char* Vorschau;  // preview picture of the game-end window (Windows-1252); "" for none
  const char* Druck;     // printed picture (Windows-1252)
  const char* Meldung;   // UTF-8, shown when the printed picture is missing
};

// The entry of a print code; null for an unknown code.
const TDruckcode* Druckcode(int32_t code);

}  // namespace wimmelo

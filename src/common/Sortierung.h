#pragma once
// The order of lists a person reads: German collation, so that "Bär" comes before
// "Butter" and "Känguru" before "Kuh", and upper and lower case side by side.
#include <QString>

namespace wimmelo {

// < 0, 0 or > 0 as `a` sorts before, with or after `b` (case-insensitive, German).
int DeutschVergleichen(const QString& a, const QString& b);

}  // namespace wimmelo

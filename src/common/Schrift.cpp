/*
 * Builds fonts from one shared base of families, style hint and weight, sized in pixels or points.
 */
#include "common/Schrift.h"

#include <algorithm>

namespace wimmelo {

QStringList SchriftFamilien() {
  return {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")};
}

namespace {

QFont Grundschrift(bool fett) {
  QFont f;
  f.setFamilies(SchriftFamilien());
  f.setStyleHint(QFont::SansSerif);
  f.setBold(fett);
  return f;
}

}  // namespace

QFont Schrift(double pixel, bool fett) {
  QFont f = Grundschrift(fett);
  // The cast drops the fraction: 12.9 gives 12, and 0.4 gives 0, which is raised to 1.
  f.setPixelSize(std::max(1, static_cast<int>(pixel)));
  return f;
}

QFont SchriftPunkte(double punkte, bool fett) {
  QFont f = Grundschrift(fett);
  f.setPointSizeF(std::max(1.0, punkte));
  return f;
}

}  // namespace wimmelo

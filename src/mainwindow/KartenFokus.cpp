#include "mainwindow/KartenFokus.h"

#include <cstdlib>
#include <limits>

namespace wimmelo {

int32_t NaechstesZiel(const std::vector<TFokusZiel>& ziele, int32_t aktuell, TRichtung richtung) {
  if (ziele.empty()) return -1;
  const TFokusZiel* von = nullptr;
  for (const TFokusZiel& z : ziele)
    if (z.Id == aktuell) von = &z;
  if (!von) return ziele.front().Id;

  // Twice the centre, to stay in whole numbers.
  const long vx = von->Links + von->Rechts, vy = von->Oben + von->Unten;
  int32_t best = aktuell;
  long bestKosten = std::numeric_limits<long>::max();
  for (const TFokusZiel& z : ziele) {
    if (z.Id == aktuell) continue;
    const long dx = (z.Links + z.Rechts) - vx, dy = (z.Oben + z.Unten) - vy;
    long weg = 0, quer = 0;
    switch (richtung) {
      case TRichtung::Rechts: weg = dx; quer = dy; break;
      case TRichtung::Links: weg = -dx; quer = dy; break;
      case TRichtung::Unten: weg = dy; quer = dx; break;
      case TRichtung::Oben: weg = -dy; quer = dx; break;
    }
    if (weg <= 0) continue;
    // Sideways distance weighs more, so a neighbour in the same row or column wins.
    const long kosten = weg + 3 * std::labs(quer);
    if (kosten < bestKosten) {
      bestKosten = kosten;
      best = z.Id;
    }
  }
  return best;
}

}  // namespace wimmelo

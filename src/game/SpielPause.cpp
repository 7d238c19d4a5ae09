// The screen of a held game (holding and going on are steps of the round's table).
#include <algorithm>

#include "common/Cp1252.h"
#include "game/Spiel.h"

namespace wimmelo {

void TSpiel::DrawPause() {
  const int W = backBuffer_.width(), H = backBuffer_.height();
  const std::string text = Utf8ToCp1252(kPauseStatus);
  // Large and calm, and the whole line within the width.
  const int h = std::max(4, std::min(W / (static_cast<int>(text.size()) + 4), H / 8));
  Schreibe(text, backBuffer_, W / 2, H / 2, 18 * h, 36 * h);
}

}  // namespace wimmelo

#pragma once
// Keyboard play on the board: which target the focus frame moves to when an
// arrow key is pressed. No widgets: the targets are rectangles of the board.
#include <cstdint>
#include <vector>

namespace wimmelo {

enum class TRichtung { Links, Rechts, Oben, Unten };

// A target of the focus frame: a visible card (Id = its board index) or the
// repeat button; edges in back-buffer pixels, all four belonging to it.
struct TFokusZiel {
  int32_t Id = -1;
  int Links = 0, Oben = 0, Rechts = 0, Unten = 0;
};

// The Id of the target the frame moves to from `aktuell` in `richtung`: the
// nearest whose centre lies that way, preferring the same row or column. With
// `aktuell` not among the targets, the first target; with no target -1. When
// nothing lies that way, `aktuell` stays.
int32_t NaechstesZiel(const std::vector<TFokusZiel>& ziele, int32_t aktuell, TRichtung richtung);

}  // namespace wimmelo

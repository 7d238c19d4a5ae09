#pragma once
// One picture over one printed page: drawn into a bitmap of the page's shape
// with a small margin, and that bitmap stretched over the whole page.
#include <QSize>

class QPainter;

namespace wimmelo {

class TSVGObject;

// The bitmap for a page of w100 × h100 units: 2500 pixels along the longer
// side, the other side in proportion (truncated). Empty for a page without area.
QSize SeitenbildGroesse(int w100, int h100);

// Draws `bild` (none: a white page) on a page canvas whose page runs from
// x = 0 to w100 and from y = 0 down to y = -h100 (y grows upwards). The picture
// is fitted into the bitmap with a margin of 30 pixels on every side. Throws
// EWimmeloError when the bitmap cannot be made.
void BildAufSeite(TSVGObject* bild, QPainter& canvas, int w100, int h100);

}  // namespace wimmelo

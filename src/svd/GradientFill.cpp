#include "svd/GradientFill.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace wimmelo {
namespace {

// Solid rows y0..y1-1, columns x0..x1-1, clipped to the image.
void FillRows(QImage& image, int x0, int y0, int x1, int y1, QRgb colour) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, image.width());
  y1 = std::min(y1, image.height());
  if (x0 >= x1 || y0 >= y1) return;
  const bool rgb32 = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32 ||
                     image.format() == QImage::Format_ARGB32_Premultiplied;
  if (!rgb32) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) image.setPixel(x, y, colour);
    return;
  }
  const QRgb value = 0xFF000000u | colour;
  // One row is filled pixel by pixel; the others are copies of it, which the C
  // library writes many pixels at a time (the fill loop is not vectorised at -O2).
  const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * sizeof(QRgb);
  uchar* const bits = image.bits();  // detaches once, not per row
  const qsizetype stride = image.bytesPerLine();
  auto* first = reinterpret_cast<QRgb*>(bits + y0 * stride) + x0;
  std::fill(first, first + (x1 - x0), value);
  for (int y = y0 + 1; y < y1; ++y) std::memcpy(reinterpret_cast<QRgb*>(bits + y * stride) + x0, first, bytes);
}

int Channel(int a, int b, int n, int i) {
  if (n < 2) return a;
  return static_cast<int>(a + static_cast<double>(b - a) / (n - 1) * i);
}

// One half: n bands from colour a (at y0) to colour b (at y1).
void FillPart(QImage& image, int left, int right, int y0, int y1, const QColor& a, const QColor& b, int n) {
  const double span = y1 - y0;
  for (int i = 0; i < n; ++i) {
    const int r = Channel(a.red(), b.red(), n, i);
    const int g = Channel(a.green(), b.green(), n, i);
    const int bl = Channel(a.blue(), b.blue(), n, i);
    const int ya = static_cast<int>(y0 + i * span / n);
    const int yb = static_cast<int>(y0 + (i + 1) * span / n);
    FillRows(image, left, ya, right, yb, qRgb(r, g, bl));
  }
}

}  // namespace

void GradientFill(QImage& image, int left, int top, int right, int bottom,
                  const QColor& c1, const QColor& c2, const QColor& c3, int n) {
  if (image.isNull() || right <= left || bottom <= top || n < 1) return;
  const int m = static_cast<int>(top + (bottom - top) / 2.0);
  FillPart(image, left, right, top, m, c1, c2, n);
  const int lower = bottom - static_cast<int>((bottom - top) / 2.0) - 1;
  FillPart(image, left, right, lower, bottom, c2, c3, n);
}

}  // namespace wimmelo

#pragma once
// The background of the game area and of the picture previews: a two-part vertical
// gradient made of solid bands (c1 at the top, c2 in the middle, c3 at the bottom).
#include <QColor>
#include <QImage>

namespace wimmelo {

// Fills the rectangle left..right-1 × top..bottom-1 of `image` (clipped to the image)
// with n bands per half. Does nothing on a null image or an empty rectangle.
void GradientFill(QImage& image, int left, int top, int right, int bottom,
                  const QColor& c1, const QColor& c2, const QColor& c3, int n = 128);

}  // namespace wimmelo

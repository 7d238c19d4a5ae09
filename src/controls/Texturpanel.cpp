#include "controls/Texturpanel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace wimmelo {

TTexturpanel::TTexturpanel(QWidget* parent) : QWidget(parent) {
  // The painting covers every pixel: no background erase, no flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TTexturpanel::SetTexturbild(const QImage& bild) {
  textur_ = bild.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  update();
}

void TTexturpanel::SetRand(bool rand) {
  rand_ = rand;
  update();
}

void TTexturpanel::SetRanddicke(int dicke) {
  randdicke_ = (dicke >= 1 && dicke <= 30) ? dicke : 1;
  update();
}

void TTexturpanel::SetRandFarbe(const QColor& farbe) {
  randFarbe_ = farbe;
  update();
}

void TTexturpanel::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

QImage TTexturpanel::Render() const {
  const int W = width(), H = height();
  QImage img(std::max(W, 1), std::max(H, 1), QImage::Format_RGB32);
  img.fill(palette().color(QPalette::Window));
  QPainter p(&img);

  // Neighbouring tiles overlap by one pixel; a one-pixel texture still advances.
  const int w = textur_.width(), h = textur_.height();
  if (w > 0 && h > 0) {
    const int stepX = std::max(1, w - 1), stepY = std::max(1, h - 1);
    for (int y = 0; y <= H; y += stepY)
      for (int x = 0; x <= W; x += stepX) p.drawImage(x, y, textur_);
  }

  // An outline of the panel's rectangle with a pen of the border width centred on
  // it: the inner half of the pen (rounded up) lies inside the panel.
  if (rand_) {
    const int t = std::min((randdicke_ + 1) / 2, std::max(1, std::min(W, H)));
    p.fillRect(0, 0, W, t, randFarbe_);
    p.fillRect(0, H - t, W, t, randFarbe_);
    p.fillRect(0, 0, t, H, randFarbe_);
    p.fillRect(W - t, 0, t, H, randFarbe_);
  }

  if (!caption_.isEmpty()) {
    const QFontMetrics fm(font());
    const int x = W / 2 - fm.horizontalAdvance(caption_) / 2;
    const int y = H / 2 - fm.height() / 2;
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(x, y + fm.ascent(), caption_);
  }
  p.end();
  return img;
}

void TTexturpanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Render());
}

void TTexturpanel::mousePressEvent(QMouseEvent* event) { klick_.Druck(event); }

void TTexturpanel::mouseReleaseEvent(QMouseEvent* event) {
  if (klick_.Loslassen(event, this)) emit clicked();
}

void TTexturpanel::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

void TTexturpanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  emit resized();
}

}  // namespace wimmelo

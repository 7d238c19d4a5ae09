#include "controls/Float.h"

#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "controls/Texturpanel.h"

namespace wimmelo {

TFloat::TFloat(QWidget* parent) : QWidget(parent) {
  resize(17, 17);
  // In a layout it keeps the width of its content.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Reachable with Tab (the toolbar's keyboard path); a mouse click does not focus it.
  setFocusPolicy(Qt::TabFocus);
}

void TFloat::SetBitmap(const QImage& bild) {
  bitmap_ = bild.copy();
  UpdateWidth();
  repaint();
}

void TFloat::SetBitmapInactive(const QImage& bild) {
  bitmapInactive_ = bild.copy();
  repaint();
}

void TFloat::SetCaption1(const QString& text) {
  caption1_ = text;
  UpdateWidth();
  update();
}

void TFloat::SetCaption2(const QString& text) {
  caption2_ = text;
  UpdateWidth();
  update();
}

void TFloat::SetRand(bool rand) {
  rand_ = rand;
  update();
}

void TFloat::SetTexturpanel(TTexturpanel* panel) {
  texturpanel_ = panel;
  update();
}

int TFloat::ContentWidth() const {
  const QFontMetrics fm(font());
  int w = std::max(fm.horizontalAdvance(caption1_), fm.horizontalAdvance(caption2_));
  if (bitmap_.width() > w) w = bitmap_.width();
  return w + 12;
}

void TFloat::UpdateWidth() {
  const int w = ContentWidth();
  if (w == width()) return;
  resize(w, height());
  updateGeometry();
}

QSize TFloat::sizeHint() const { return QSize(ContentWidth(), height()); }

void TFloat::Click() {
  // Beneath an open box the owner's handler decides: it waits for a box that is
  // closing, or refuses with a sign; a click dropped here would be lost unseen.
  if (!isEnabled()) return;
  const QPointer<TFloat> selbst(this);
  emit clicked();
  // The command may have run a window of its own: the mouse left meanwhile without
  // a leave event reaching this button, whose frame would otherwise stay.
  if (selbst && rand_ && !rect().contains(mapFromGlobal(QCursor::pos()))) SetRand(false);
}

QImage TFloat::Render() const {
  const int W = std::max(width(), 1), H = std::max(height(), 1);
  const bool frame = FrameShown();
  const int d = frame ? 2 : 0;

  QImage work(W, H, QImage::Format_RGB32);
  work.fill(Qt::white);
  QPainter p(&work);
  if (frame) {
    p.setBrush(Qt::white);
    p.setPen(QColor(0, 0, 0));
    p.drawRoundedRect(QRect(1, 1, W - 2, H - 2), 5, 5);
    p.setPen(QColor(128, 128, 128));
    p.drawRoundedRect(QRect(2, 2, W - 4, H - 4), 5, 5);
    p.setPen(QColor(192, 192, 192));
    p.drawRoundedRect(QRect(3, 3, W - 6, H - 6), 5, 5);
  }

  const QFontMetrics fm(font());
  const int h1 = caption1_.isEmpty() ? 0 : fm.height();
  const int h2 = caption2_.isEmpty() ? 0 : fm.height();
  p.setFont(font());
  p.setPen(palette().color(QPalette::WindowText));
  if (!caption1_.isEmpty())
    p.drawText(W / 2 - fm.horizontalAdvance(caption1_) / 2 + d, H - h1 - h2 - 4 + d + fm.ascent(), caption1_);
  if (!caption2_.isEmpty())
    p.drawText(W / 2 - fm.horizontalAdvance(caption2_) / 2 + d, H - h2 - 4 + d + fm.ascent(), caption2_);

  // Both sizes come from Bitmap, whichever picture is shown.
  const QImage& quelle = (bitmapInactive_.width() == 0 || frame) ? bitmap_ : bitmapInactive_;
  const int bw = bitmap_.width(), bh = bitmap_.height();
  if (bw > 0 && bh > 0 && !quelle.isNull())
    p.drawImage(QPoint(W / 2 - bw / 2 + 1 + d, 7 + d), quelle, QRect(0, 0, bw, bh));
  p.end();

  // White is the transparent colour; a disabled button is blended half with the
  // highlight colour.
  QImage out(W, H, QImage::Format_ARGB32);
  const QColor hl = palette().color(QPalette::Active, QPalette::Highlight);
  const bool tint = !isEnabled();
  for (int y = 0; y < H; ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(work.constScanLine(y));
    QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < W; ++x) {
      const QRgb c = src[x];
      if ((c & 0xFFFFFF) == 0xFFFFFF) {
        dst[x] = 0;
      } else if (tint) {
        dst[x] = qRgb((qRed(c) + hl.red()) / 2, (qGreen(c) + hl.green()) / 2, (qBlue(c) + hl.blue()) / 2);
      } else {
        dst[x] = c | 0xFF000000u;
      }
    }
  }
  return out;
}

void TFloat::paintEvent(QPaintEvent*) {
  // The width is part of every paint: a caller's resize does not outlast it.
  UpdateWidth();
  QPainter p(this);
  p.drawImage(0, 0, Render());
}

void TFloat::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (!isEnabled()) return;
  rand_ = true;
  repaint();
}

void TFloat::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (!isEnabled()) return;
  rand_ = false;
  update();
}

void TFloat::mousePressEvent(QMouseEvent* event) { klick_.Druck(event); }

void TFloat::mouseReleaseEvent(QMouseEvent* event) {
  if (klick_.Loslassen(event, this)) Click();
}

void TFloat::keyPressEvent(QKeyEvent* event) {
  if (!TKlick::IstKlickTaste(event)) return QWidget::keyPressEvent(event);
  event->accept();
  if (!event->isAutoRepeat()) Click();
}

void TFloat::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void TFloat::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void TFloat::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  switch (event->type()) {
    case QEvent::EnabledChange:
      // A button disabled under the mouse would otherwise keep its frame until the
      // mouse comes back.
      if (!isEnabled()) rand_ = false;
      update();
      break;
    case QEvent::FontChange:
      UpdateWidth();
      update();
      break;
    case QEvent::PaletteChange:
      update();
      break;
    default:
      break;
  }
}

}  // namespace wimmelo

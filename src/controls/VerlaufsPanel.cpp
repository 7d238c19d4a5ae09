/*
 * Paints 32 overlapping bands of blended colour and a centred caption into an image that
 * paintEvent copies to the widget. The setters only store a value and ask for a new paint, so the
 * picture is always built afresh from the current size, colours, font and palette. Mouse events go
 * through klick_, which decides whether a release counts as a click.
 */
#include "controls/VerlaufsPanel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace wimmelo {

namespace {
// Nearest integer, a half going to the even neighbour.
int Nearest(double x) { return static_cast<int>(std::nearbyint(x)); }

// One colour channel of band i. From 0 to 255, band 16 gives 127.5, rounded to 128, and band 31
// gives 247: the last band stops one step short of the end colour. The clamp keeps the channel
// valid for an i outside 0 to 31.
int Kanal(int von, int bis, int i) {
  return std::clamp(Nearest(static_cast<double>(bis - von) / 32.0 * i + von), 0, 255);
}
}  // namespace

TVerlaufsPanel::TVerlaufsPanel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  QFont f(QStringLiteral("Arial Rounded MT Bold"));
  f.setPointSize(36);
  setFont(f);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, QColor(192, 192, 192));
  setPalette(pal);
}

void TVerlaufsPanel::SetVerlaufsStyle(TVerlaufsStyle style) {
  style_ = style;
  update();
}

void TVerlaufsPanel::SetColorFrom(const QColor& farbe) {
  if (farbe == from_) return;
  from_ = farbe;
  // Paints at once, where update would wait for the event loop; an unchanged colour costs no
  // painting.
  repaint();
}

void TVerlaufsPanel::SetColorTo(const QColor& farbe) {
  if (farbe == to_) return;
  to_ = farbe;
  repaint();
}

void TVerlaufsPanel::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

QColor TVerlaufsPanel::BandFarbe(int i) const {
  return QColor(Kanal(from_.red(), to_.red(), i), Kanal(from_.green(), to_.green(), i),
                Kanal(from_.blue(), to_.blue(), i));
}

QImage TVerlaufsPanel::Render() const {
  // A panel without width or height still gets a one-pixel image, since a painter cannot work on
  // an empty one.
  const int W = std::max(width(), 1), H = std::max(height(), 1);
  QImage img(W, H, QImage::Format_RGB32);
  img.fill(from_);
  QPainter p(&img);
  // Each band is one sixteenth deep and overlaps the next by half.
  for (int i = 0; i < 32; ++i) {
    // Ascending order matters: each band covers the second half of the one before. At H = 100,
    // band 0 fills rows 0 to 5 and band 1 rows 3 to 8, leaving three rows of band 0. Band 31 would
    // end at 103 and is clipped by the image.
    if (style_ == TVerlaufsStyle::vpsHorizontal) {
      const int y0 = static_cast<int>(H / 32.0 * i);
      const int y1 = static_cast<int>(H / 32.0 * i + H / 16.0);
      p.fillRect(QRect(0, y0, W, y1 - y0), BandFarbe(i));
    } else {
      const int x0 = static_cast<int>(W / 32.0 * i);
      const int x1 = static_cast<int>(W / 32.0 * i + W / 16.0);
      p.fillRect(QRect(x0, 0, x1 - x0, H), BandFarbe(i));
    }
  }
  if (!caption_.isEmpty()) {
    const QFontMetrics fm(font());
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(W / 2 - fm.horizontalAdvance(caption_) / 2, H / 2 - fm.height() / 2 + fm.ascent(), caption_);
  }
  p.end();
  return img;
}

void TVerlaufsPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Render());
}

void TVerlaufsPanel::mousePressEvent(QMouseEvent* event) { klick_.Druck(event); }

void TVerlaufsPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (klick_.Loslassen(event, this)) emit clicked();
}

}  // namespace wimmelo

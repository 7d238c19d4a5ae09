/*
 * Turns a QLabel into a link that works with mouse and keyboard. Mouse events go through TKlick
 * and key events through its key test; both end in Click, which opens the URL, emits clicked() or
 * reports an error. The hand cursor is built from a picture once and then shared, while the hover
 * effect changes the font and with it the label's size.
 */
#include "controls/HyperLink.h"

#include <QBitmap>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QUrl>

#include "Assets.h"
#include "common/Prompt.h"

namespace wimmelo {

namespace {

// Black and white pixels of the artwork become the cursor's black and white, the
// transparent ones its transparent part.
QCursor MakeHandCursor() {
  const QImage bild = AssetImage(QStringLiteral("cursor_hand")).convertToFormat(QImage::Format_ARGB32);
  // Without the artwork the system's own pointing hand is used.
  if (bild.isNull()) return QCursor(Qt::PointingHandCursor);
  QImage bits(bild.size(), QImage::Format_MonoLSB);
  QImage maske(bild.size(), QImage::Format_MonoLSB);
  bits.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  maske.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  bits.fill(0);
  maske.fill(0);
  for (int y = 0; y < bild.height(); ++y)
    for (int x = 0; x < bild.width(); ++x) {
      const QRgb c = bild.pixel(x, y);
      // Mostly transparent pixels keep 0 in both bitmaps, which QCursor shows as transparent. Mask
      // 1 with bit 1 gives black, mask 1 with bit 0 white.
      if (qAlpha(c) < 128) continue;
      maske.setPixel(x, y, 1);
      if (qGray(c) < 128) bits.setPixel(x, y, 1);
    }
  return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(maske), 9, 2);
}

}  // namespace

THyperLink::THyperLink(QWidget* parent) : THyperLink(QString(), parent) {}

THyperLink::THyperLink(const QString& text, QWidget* parent) : QLabel(text, parent) {
  // A caption is never markup: an address with "<" or "&" shows as it is.
  setTextFormat(Qt::PlainText);
  QFont f = font();
  f.setBold(true);
  f.setUnderline(true);
  setFont(f);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
  setPalette(pal);
  setAutoFillBackground(false);
  setCursor(HandCursor());
  // Tab reaches the link, but a mouse click does not move the focus to it.
  setFocusPolicy(Qt::TabFocus);
}

QCursor THyperLink::HandCursor() {
  // Built at the first call, since a cursor needs the running QGuiApplication.
  static const QCursor cursor = MakeHandCursor();
  return cursor;
}

void THyperLink::SetURL(const QString& url) { url_ = url; }

void THyperLink::Click() {
  if (UnterModalemFenster(this)) return;
  if (url_.isEmpty()) {
    if (isSignalConnected(QMetaMethod::fromSignal(&THyperLink::clicked)))
      emit clicked();
    else
      CurrentPrompt().ShowMessageBox("Keine URL angegeben!", "Fehler", MessageIcon::Error);
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromUserInput(url_)))
    CurrentPrompt().ShowMessageBox("Konnte keinen Internet-Browser finden!", "Fehler!", MessageIcon::Error);
}

void THyperLink::SetItalic(bool italic) {
  QFont f = font();
  // Skips the font change and the new layout when nothing changes.
  if (f.italic() == italic) return;
  f.setItalic(italic);
  setFont(f);
  // Italic letters can differ in width, so the label is fitted again; otherwise the caption might
  // be cut off.
  if (!text().isEmpty()) adjustSize();
}

void THyperLink::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  SetItalic(true);
}

void THyperLink::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  SetItalic(false);
}

void THyperLink::mousePressEvent(QMouseEvent* event) { klick_.Druck(event); }

void THyperLink::mouseReleaseEvent(QMouseEvent* event) {
  if (klick_.Loslassen(event, this)) Click();
}

void THyperLink::keyPressEvent(QKeyEvent* event) {
  if (!TKlick::IstKlickTaste(event)) return QLabel::keyPressEvent(event);
  event->accept();
  // A key held down clicks once; its repeats are swallowed.
  if (!event->isAutoRepeat()) Click();
}

void THyperLink::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  QStylePainter p(this);
  QStyleOptionFocusRect opt;
  opt.initFrom(this);
  p.drawPrimitive(QStyle::PE_FrameFocusRect, opt);
}

}  // namespace wimmelo

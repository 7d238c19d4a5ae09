/*
 * Paints the game's picture and turns mouse and key presses into calls on the game. Ziele()
 * derives the reachable rectangles anew from the game's hit areas on each call, and painting, key
 * moves, synthetic clicks and the accessibility classes all go by that list. Two fields hold the
 * keyboard state: fokus_ is the id the frame stands on, tastatur_ whether the frame is shown.
 * Keyboard activation ends in the same game call as a mouse press, so the game decides what a
 * click means in one place.
 */
#include "mainwindow/PaintBox.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <algorithm>

#include "mainwindow/PaintBoxAccessible.h"

namespace wimmelo {

TPaintBox::TPaintBox(TSpiel& spiel, QWidget* parent) : QWidget(parent), spiel_(spiel) {
  setObjectName("PaintBox1");
  // The back buffer covers every pixel: nothing to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(1, 1);
  InstallPaintBoxAccessibility();
}

// The accessible children are filed under this box's address, so they have to go before the
// address can be used again.
TPaintBox::~TPaintBox() { TPaintBoxAccessible::Vergessen(this); }

// The order matters: ratings, then cards by board index, then the repeat button. The first entry
// is where the frame starts, and a position in this list is also the child index that screen
// readers get. Empty card fields are left out, so positions shift when cards vanish while ids stay
// the same.
std::vector<TFokusZiel> TPaintBox::Ziele() const {
  // What the last drawing put where: the very places a click is tested against.
  const TTrefferflaechen& f = spiel_.Flaechen();
  const auto ziel = [](int32_t id, const TRectF& r) {
    return TFokusZiel{id, static_cast<int>(r.Left), static_cast<int>(r.Top), static_cast<int>(r.Left + r.Width),
                      static_cast<int>(r.Top + r.Height)};
  };
  std::vector<TFokusZiel> ziele;
  for (const TBewertungsKnopf& k : f.BewertungKnoepfe)
    ziele.push_back(ziel(kBewertung + static_cast<int32_t>(k.Bewertung), k.Rechteck));
  for (size_t i = 0; i < f.Karten.size(); ++i) {
    const TKartenfeld& k = f.Karten[i];
    if (!k.Leer()) ziele.push_back({static_cast<int32_t>(i), k.Links, k.Oben, k.Rechts, k.Unten});
  }
  if (f.Wiederholen) ziele.push_back(ziel(kWiederholen, *f.Wiederholen));
  return ziele;
}

// Looks the id up in the current targets, so an id that has gone, or -1, does nothing. Edges 100
// and 199 give a click at 149.
void TPaintBox::ZielKlicken(int32_t id, TMausTaste taste) {
  for (const TFokusZiel& z : Ziele()) {
    if (z.Id != id) continue;
    spiel_.PaintBox1MouseDown(taste, (z.Links + z.Rechts) / 2, (z.Oben + z.Unten) / 2);
    return;
  }
}

void TPaintBox::Neugezeichnet() {
  update();
  const size_t n = Ziele().size();
  // Assistive technology is told to read the children again only when the number of targets
  // differs from the last redraw, not on every repaint.
  if (n != letzteZielzahl_) {
    letzteZielzahl_ = n;
    if (QAccessible::isActive()) {
      QAccessibleEvent ev(this, QAccessible::ObjectReorder);
      QAccessible::updateAccessibility(&ev);
    }
  }
}

void TPaintBox::StatusGeaendert() {
  if (QAccessible::isActive()) {
    // The accessible name of the board is the status text, so a new status is announced as a
    // changed name.
    QAccessibleEvent ev(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&ev);
  }
}

void TPaintBox::SetPegel(double dbfs) {
  pegel_ = dbfs;
  update();
}

void TPaintBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QImage& bild = spiel_.BackBuffer();
  // Qt erases nothing beneath an opaque widget, so while there is no picture yet the area has to
  // be filled here.
  if (bild.isNull()) p.fillRect(rect(), QColor(100, 160, 180));
  else p.drawImage(0, 0, bild);
  const TTrefferflaechen& f = spiel_.Flaechen();
  if (f.Bildschirm == TBildschirm::Bewertung && f.BewertungBild && pegel_ > -120.0) {
    // Drawn over the board, not into it: it moves twenty times a second.
    const TRectF& b = *f.BewertungBild;
    // The bar is a fortieth of the box wide but at least 8 pixels (1280 gives 32, 200 gives 8) and
    // stands one bar width to the right of the picture.
    const int w = std::max(8, width() / 40);
    const QRect rahmen(static_cast<int>(b.Left + b.Width) + w, static_cast<int>(b.Top), w,
                       static_cast<int>(b.Height));
    // Maps -60 to 0 dBFS onto an empty to a full bar, clamping what lies outside. At -30 the share
    // is 0.5, so a frame 200 high gets a fill of 100.
    const double anteil = std::clamp((pegel_ + 60.0) / 60.0, 0.0, 1.0);
    const int h = static_cast<int>(rahmen.height() * anteil);
    p.fillRect(rahmen, QColor(40, 40, 60));
    // bottom() is the last row inside the frame, hence the + 1: with rows 0 to 199 and a fill of
    // 100, the green covers rows 100 to 199.
    p.fillRect(QRect(rahmen.left(), rahmen.bottom() - h + 1, rahmen.width(), h), QColor(80, 220, 80));
  }
  if (!tastatur_) return;
  for (const TFokusZiel& z : Ziele()) {
    if (z.Id != fokus_) continue;
    // A thick frame in two colours, visible on light cards and on the blue ground.
    const QRect r(QPoint(z.Links - 6, z.Oben - 6), QPoint(z.Rechts + 6, z.Unten + 6));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRoundedRect(r, 8, 8);
    // The narrower orange line runs over the middle of the white one and leaves about 2 pixels of
    // white on either side.
    p.setPen(QPen(QColor(255, 140, 0), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRoundedRect(r, 8, 8);
  }
}

void TPaintBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (OnGroesse) OnGroesse(width(), height());
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
  TMausTaste taste = TMausTaste::Links;
  if (event->button() == Qt::RightButton) taste = TMausTaste::Rechts;
  else if (event->button() == Qt::MiddleButton) taste = TMausTaste::Mitte;
  // The mouse hides the frame but leaves fokus_ alone, so the next arrow key brings the frame back
  // at its old place.
  if (tastatur_) {
    tastatur_ = false;
    update();
  }
  const QPoint pos = event->position().toPoint();
  spiel_.PaintBox1MouseDown(taste, pos.x(), pos.y());
}

void TPaintBox::keyPressEvent(QKeyEvent* event) {
  // A held game knows one key of its own: the space bar lets it go on.
  const TBildschirm bildschirm = spiel_.Flaechen().Bildschirm;
  if (bildschirm == TBildschirm::Pause) {
    // Other keys go to the base class, which leaves them unhandled so that the parent can have
    // them; the return keeps them from moving the frame while the game is held.
    if (event->key() == Qt::Key_Space) spiel_.Fortsetzen();
    else QWidget::keyPressEvent(event);
    return;
  }
  if (bildschirm == TBildschirm::Bewertung) {
    switch (event->key()) {
      case Qt::Key_1: spiel_.Bewerten(TBewertung::Richtig); return;
      case Qt::Key_2: spiel_.Bewerten(TBewertung::Ungenau); return;
      case Qt::Key_3: spiel_.Bewerten(TBewertung::Falsch); return;
      case Qt::Key_0: spiel_.Bewerten(TBewertung::Nicht); return;
      // Keys other than the four digits carry on below, so the rating buttons can also be reached
      // with the arrows and pressed with Enter.
      default: break;
    }
  }
  const std::vector<TFokusZiel> ziele = Ziele();
  auto bewegen = [&](TRichtung r) {
    // The first key only shows the frame where it is.
    bool bekannt = false;
    for (const TFokusZiel& z : ziele) bekannt = bekannt || z.Id == fokus_;
    // The target may have vanished since the last key; the frame then starts again at the first
    // one, or at -1 when there is none.
    if (!bekannt) fokus_ = ziele.empty() ? -1 : ziele.front().Id;
    else if (tastatur_) fokus_ = NaechstesZiel(ziele, fokus_, r);
    tastatur_ = true;
    update();
    if (QAccessible::isActive()) {
      for (size_t i = 0; i < ziele.size(); ++i) {
        if (ziele[i].Id != fokus_) continue;
        QAccessibleEvent ev(this, QAccessible::Focus);
        // Child numbers are positions in Ziele(), the same order in which
        // TPaintBoxAccessible::child counts.
        ev.setChild(static_cast<int>(i));
        QAccessible::updateAccessibility(&ev);
      }
    }
  };
  switch (event->key()) {
    case Qt::Key_Left: bewegen(TRichtung::Links); return;
    case Qt::Key_Right: bewegen(TRichtung::Rechts); return;
    case Qt::Key_Up: bewegen(TRichtung::Oben); return;
    case Qt::Key_Down: bewegen(TRichtung::Unten); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // Without a visible frame the key is swallowed, so nothing is clicked that the player cannot
      // see marked.
      if (tastatur_) ZielKlicken(fokus_, TMausTaste::Links);
      return;
    case Qt::Key_Menu:
      if (tastatur_) ZielKlicken(fokus_, TMausTaste::Rechts);
      return;
    default: QWidget::keyPressEvent(event);
  }
}

void TPaintBox::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // Focus gone to another control (Tab, a click on the toolbar): one frame on the
  // screen, that control's. A question box or a menu over the board keeps it.
  const Qt::FocusReason grund = event->reason();
  if (grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason && grund != Qt::MenuBarFocusReason)
    tastatur_ = false;
  update();
}

}  // namespace wimmelo

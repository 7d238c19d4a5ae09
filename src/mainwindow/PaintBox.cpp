/*
 * Shows the game's back buffer and turns mouse presses and keys into clicks on the game. No
 * rectangle is stored here: painting, keys and the accessible children ask Ziele() for the current
 * targets each time, because cards come and go with the game's state. What lasts between events is
 * the id of the framed target, whether the frame shows, and the last announced number of targets.
 * Keyboard clicks run through ZielKlicken and end in the same game call as a mouse press.
 */
#include "mainwindow/PaintBox.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include "mainwindow/PaintBoxAccessible.h"

namespace wimmelo {

TPaintBox::TPaintBox(TSpiel& spiel, QWidget* parent) : QWidget(parent), spiel_(spiel) {
  setObjectName("PaintBox1");
  // The back buffer covers every pixel: nothing to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Tab and a mouse click both give the box the focus; without a focus policy no arrow key would
  // arrive here.
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(1, 1);
  InstallPaintBoxAccessibility();
}

// The accessible children hold a bare pointer to this box and are filed under its address, so they
// have to go before that address can be reused.
TPaintBox::~TPaintBox() { TPaintBoxAccessible::Vergessen(this); }

std::vector<TFokusZiel> TPaintBox::Ziele() const {
  std::vector<TFokusZiel> ziele;
  const Zustand z = spiel_.GetZustand();
  // Only the board shows cards; the welcome and question screens have none.
  const bool brett = z != Zustand::Programmstart && z != Zustand::SpielVorbei && z != Zustand::FrageLaeuft &&
                     z != Zustand::ZielwortLaeuft && z != Zustand::NeueRunde &&
                     z != Zustand::AufgabensoundGestartet && z != Zustand::AufgabensoundLaeuft &&
                     z != Zustand::FrageStellen;
  if (!brett) return ziele;
  for (size_t i = 0; i < spiel_.Spielfeld.size(); ++i) {
    const TKarte& k = spiel_.Spielfeld[i];
    // Edges are inclusive: Rechts == Links is still one pixel wide, and only Rechts < Links means
    // an empty rectangle.
    if (!k.Sichtbar || k.Rechts < k.Links) continue;
    // The Id is the board index, not the position in this list, so it stays the same when an
    // earlier card disappears.
    ziele.push_back({static_cast<int32_t>(i), k.Links, k.Oben, k.Rechts, k.Unten});
  }
  if (spiel_.WiederholenSichtbar()) {
    const TRectF& r = spiel_.WiederholenRechteck();
    ziele.push_back({kWiederholen, static_cast<int>(r.Left), static_cast<int>(r.Top),
                     static_cast<int>(r.Left + r.Width), static_cast<int>(r.Top + r.Height)});
  }
  return ziele;
}

// Looks the target up afresh, so an id whose card has vanished meanwhile clicks nothing. The
// centre is whole-numbered: edges 10 and 21 give 15.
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
  if (n != letzteZielzahl_) {
    // Kept up to date even while no assistive technology is active, so that a later start compares
    // with the current board.
    letzteZielzahl_ = n;
    if (QAccessible::isActive()) {
      QAccessibleEvent ev(this, QAccessible::ObjectReorder);
      QAccessible::updateAccessibility(&ev);
    }
  }
}

void TPaintBox::StatusGeaendert() {
  if (QAccessible::isActive()) {
    QAccessibleEvent ev(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&ev);
  }
}

void TPaintBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QImage& bild = spiel_.BackBuffer();
  // WA_OpaquePaintEvent stops Qt from erasing, so the box must be filled here even before there is
  // a back buffer.
  if (bild.isNull()) p.fillRect(rect(), QColor(100, 160, 180));
  else p.drawImage(0, 0, bild);
  if (!tastatur_) return;
  for (const TFokusZiel& z : Ziele()) {
    if (z.Id != fokus_) continue;
    // A thick frame in two colours, visible on light cards and on the blue ground.
    const QRect r(QPoint(z.Links - 6, z.Oben - 6), QPoint(z.Rechts + 6, z.Unten + 6));
    p.setRenderHint(QPainter::Antialiasing);
    // White 9 wide lies under orange 5 wide on the same path, which leaves a white rim of 2 on
    // either side.
    p.setPen(QPen(QColor(255, 255, 255), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRoundedRect(r, 8, 8);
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
  if (tastatur_) {
    // Only the frame goes; fokus_ stays, so the next arrow key shows it at the old target instead
    // of moving on.
    tastatur_ = false;
    update();
  }
  const QPoint pos = event->position().toPoint();
  spiel_.PaintBox1MouseDown(taste, pos.x(), pos.y());
}

void TPaintBox::keyPressEvent(QKeyEvent* event) {
  // A held game knows one key of its own: the space bar lets it go on.
  if (spiel_.Angehalten()) {
    if (event->key() == Qt::Key_Space) spiel_.Fortsetzen();
    else QWidget::keyPressEvent(event);
    return;
  }
  // One list serves the whole key press, so the position reported below belongs to the target
  // chosen here.
  const std::vector<TFokusZiel> ziele = Ziele();
  auto bewegen = [&](TRichtung r) {
    // The first key only shows the frame where it is.
    bool bekannt = false;
    for (const TFokusZiel& z : ziele) bekannt = bekannt || z.Id == fokus_;
    // At the start fokus_ is -1, so the first arrow key picks the first target and the second one
    // moves. The same happens when the framed card has left the board.
    if (!bekannt) fokus_ = ziele.empty() ? -1 : ziele.front().Id;
    else if (tastatur_) fokus_ = NaechstesZiel(ziele, fokus_, r);
    tastatur_ = true;
    update();
    if (QAccessible::isActive()) {
      for (size_t i = 0; i < ziele.size(); ++i) {
        if (ziele[i].Id != fokus_) continue;
        QAccessibleEvent ev(this, QAccessible::Focus);
        // Children are numbered by list position: with cards 0, 2 and 5 visible, id 5 is child 2.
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
      // Without a visible frame the key does nothing, so no card is clicked that the player cannot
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

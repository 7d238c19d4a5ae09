#pragma once
// What the own controls count as a click: the left button pressed and released over
// the control, or Space/Enter while it has the keyboard focus.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace wimmelo {

// True while a modal window of the program is open that `quelle` is not part of: a
// command from beneath it (an accessibility press, a timer, a stray event) must wait,
// or it would open its window under the one that waits for an answer.
inline bool UnterModalemFenster(const QWidget* quelle) {
  const QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return false;
  return !quelle || (quelle != modal && !modal->isAncestorOf(quelle));
}

class TKlick {
 public:
  // Accepted, so that the release comes back to this control and not to its parent.
  void Druck(QMouseEvent* event) {
    gedrueckt_ = event->button() == Qt::LeftButton;
    event->accept();
  }
  // True when this release completes a click inside `w`.
  bool Loslassen(QMouseEvent* event, const QWidget* w) {
    const bool klick =
        gedrueckt_ && event->button() == Qt::LeftButton && w->rect().contains(event->position().toPoint());
    gedrueckt_ = false;
    event->accept();
    return klick;
  }
  // Space, Return and Enter click the focused control.
  static bool IstKlickTaste(const QKeyEvent* event) {
    const int k = event->key();
    return k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter;
  }

 private:
  bool gedrueckt_ = false;
};

}  // namespace wimmelo

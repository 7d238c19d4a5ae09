#pragma once
// What the own controls count as a click: the left button pressed and released over
// the control, or Space/Enter while it has the keyboard focus.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace wimmelo {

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

#pragma once
// Counts the paints a widget receives, for tests of when something is drawn.
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace wimmelo::test {

class Maler : public QObject {
 public:
  explicit Maler(QWidget* w) { w->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace wimmelo::test

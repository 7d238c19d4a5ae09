#pragma once
// Whether a window serves on a small screen (1024 × 600, netbooks, school tablets):
// fitted into that area, it lies wholly inside, and every control that shows can be
// reached, on the window itself or by scrolling the area that holds it.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/Bildschirmmitte.h"

namespace wimmelo::test {

inline const QRect kKleinerBildschirm(0, 0, 1024, 600);

// The window is fitted with Einpassen (as every window opens), shown, and checked.
inline void ErwartePasstAuf(QWidget* fenster, const QRect& frei = kKleinerBildschirm) {
  Einpassen(fenster, frei);
  if (!fenster->isVisible()) fenster->show();
  QApplication::processEvents();
  SCOPED_TRACE(fenster->objectName().toStdString());
  EXPECT_TRUE(frei.contains(fenster->frameGeometry()))
      << fenster->frameGeometry().width() << " x " << fenster->frameGeometry().height();
  for (QWidget* w : fenster->findChildren<QWidget*>()) {
    const bool bedienbar = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                           qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
                           qobject_cast<QPlainTextEdit*>(w);
    if (!bedienbar || !w->isVisible() || w->window() != fenster) continue;
    // Inside a scroll area: scrolled to, it must show (a part of it at least).
    QScrollArea* rolle = nullptr;
    for (QWidget* p = w->parentWidget(); p && p != fenster; p = p->parentWidget())
      if (auto* s = qobject_cast<QScrollArea*>(p)) rolle = s;
    if (rolle) rolle->ensureWidgetVisible(w, 0, 0);
    const QRect ort(w->mapTo(fenster, QPoint(0, 0)), w->size());
    QRect sichtbar = fenster->rect();
    if (rolle) sichtbar &= QRect(rolle->viewport()->mapTo(fenster, QPoint(0, 0)), rolle->viewport()->size());
    const QRect teil = ort & sichtbar;
    EXPECT_TRUE(teil.height() >= std::min(ort.height(), 12) && teil.width() >= std::min(ort.width(), 12))
        << w->metaObject()->className() << " " << w->objectName().toStdString() << " "
        << w->accessibleName().toStdString() << " at " << ort.x() << "," << ort.y() << " " << ort.width() << "x"
        << ort.height() << " not reachable";
    if (rolle) {
      rolle->verticalScrollBar()->setValue(0);
      rolle->horizontalScrollBar()->setValue(0);
    }
  }
}

}  // namespace wimmelo::test

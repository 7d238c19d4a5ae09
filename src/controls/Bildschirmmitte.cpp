/*
 * Centres a window on the free area of its screen.
 */
#include "controls/Bildschirmmitte.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace wimmelo {

void Zentrieren(QWidget* fenster) {
  const QScreen* s = fenster->screen() ? fenster->screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  // move() places the frame's corner, so the frame's rectangle is centred, not the inner area.
  QRect r = fenster->frameGeometry();
  r.moveCenter(s->availableGeometry().center());
  fenster->move(r.topLeft());
}

}  // namespace wimmelo

#include "controls/Bildschirmmitte.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace wimmelo {
namespace {

constexpr int kRahmenBreite = 8;
constexpr int kRahmenHoehe = 38;

}  // namespace

void Einpassen(QWidget* fenster, const QRect& frei) {
  const QRect rahmen = fenster->frameGeometry();
  const QRect innen = fenster->geometry();
  // What the frame adds around the client area; before the first show the window
  // system has not said yet, so room for a usual title bar and border is kept.
  const bool bekannt = fenster->isVisible() || rahmen != innen;
  const int dx = bekannt ? std::max(0, rahmen.width() - innen.width()) : kRahmenBreite;
  const int dy = bekannt ? std::max(0, rahmen.height() - innen.height()) : kRahmenHoehe;
  const int breite = std::max(fenster->minimumWidth(), std::min(innen.width(), frei.width() - dx));
  const int hoehe = std::max(fenster->minimumHeight(), std::min(innen.height(), frei.height() - dy));
  if (breite != innen.width() || hoehe != innen.height()) fenster->resize(breite, hoehe);
  QRect r = fenster->frameGeometry();
  if (!bekannt) r.adjust(-kRahmenBreite / 2, -(kRahmenHoehe - kRahmenBreite / 2), kRahmenBreite / 2, kRahmenBreite / 2);
  r.moveCenter(frei.center());
  // A window still larger than the area keeps its top left corner (title bar, first
  // controls) on the screen.
  if (r.top() < frei.top()) r.moveTop(frei.top());
  if (r.left() < frei.left()) r.moveLeft(frei.left());
  // The position of a window is its frame's.
  fenster->move(r.topLeft());
}

void Zentrieren(QWidget* fenster) {
  const QScreen* s = fenster->screen() ? fenster->screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  Einpassen(fenster, s->availableGeometry());
}

}  // namespace wimmelo

#pragma once
// The common look of the set-up windows: Tahoma (or its nearest match), a light
// friendly background, 16-pixel headings, and a bright START button.
#include <QString>

#include "common/Schrift.h"

class QDialog;
class QLabel;
class QPushButton;

namespace wimmelo {

// Font, background and button style of a set-up window.
void WendeFensterStilAn(QDialog* fenster);
// A label with 16-pixel-high text in the headings' colour.
QLabel* Ueberschrift(const QString& text, QLabel* label);
// The big main button of a window (START!).
void MachHauptknopf(QPushButton* knopf);

}  // namespace wimmelo

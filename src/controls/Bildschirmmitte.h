#pragma once
// Where the program's windows open: in the middle of the screen.
class QWidget;

namespace wimmelo {

// Moves the window, frame included, to the middle of the free area (without panels)
// of its screen, or of the primary screen while it has none; nothing without a screen.
void Zentrieren(QWidget* fenster);

}  // namespace wimmelo

#pragma once
// Where the program's windows open: in the middle of the screen, and no larger
// than it (small screens of netbooks and school tablets).
class QRect;
class QWidget;

namespace wimmelo {

// Makes the window, frame included, no larger than `frei` where its minimum size
// allows (its layout or scroll area takes the rest), and moves it to the middle.
void Einpassen(QWidget* fenster, const QRect& frei);

// Einpassen into the free area (without panels) of the window's screen, or of the
// primary screen while it has none; nothing without a screen.
void Zentrieren(QWidget* fenster);

}  // namespace wimmelo

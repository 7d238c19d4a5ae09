#pragma once
// The game area: shows the game's back buffer, hands clicks to the game, and lets
// the board be played with the keyboard (arrow keys move a focus frame over the
// visible cards and the repeat button; Enter or Space is a left click, the menu
// key a right click).
#include <QWidget>
#include <functional>

#include "mainwindow/KartenFokus.h"
#include "game/Spiel.h"

namespace wimmelo {

class TPaintBox : public QWidget {
  Q_OBJECT
 public:
  // Id of the repeat button among the focus targets.
  static constexpr int32_t kWiederholen = 1000;

  // `spiel` must outlive the paint box.
  TPaintBox(TSpiel& spiel, QWidget* parent = nullptr);
  ~TPaintBox() override;

  // Called with the new client size (FormResize).
  std::function<void(int, int)> OnGroesse;

  // The focus targets of the last drawing: visible cards in board order, then the
  // repeat button while it is shown.
  std::vector<TFokusZiel> Ziele() const;
  int32_t Fokus() const { return fokus_; }
  bool FokusRahmenSichtbar() const { return tastatur_; }
  // What a click in the middle of target `id` does (Enter, Space, the menu key,
  // and the press action of the board's accessible children).
  void ZielKlicken(int32_t id, TMausTaste taste);
  // The back buffer was redrawn: repaint and tell assistive technology.
  void Neugezeichnet();
  void StatusGeaendert();
  TSpiel& Spiel() const { return spiel_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  TSpiel& spiel_;
  int32_t fokus_ = -1;
  bool tastatur_ = false;
  size_t letzteZielzahl_ = 0;
};

// Registers the accessibility factory of the game area (once per process).
void InstallPaintBoxAccessibility();

}  // namespace wimmelo

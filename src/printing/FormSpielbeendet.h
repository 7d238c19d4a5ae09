#pragma once
// The game-end window "Gut gemacht!": one 800 × 600 picture (our background
// artwork with the current animal drawn into its frame) whose painted buttons
// step through the nine animals, send the shown one to the print window, or
// close without choosing.
#include <QDialog>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "Assets.h"

namespace wimmelo {

class IBilderpool;

// What a click on the picture at (x, y) means; both bounds of every
// rectangle belong to it.
enum class TSpielendeKlick { Nichts, Links, Rechts, Drucken, Nichtsaussuchen };
TSpielendeKlick SpielendeKlick(int x, int y);
// The painted buttons' rectangles (inclusive bounds as QRect: left, top, width, height).
QRect SpielendeKnopf(TSpielendeKlick k);

// The shown picture; receives the clicks and the keys of the painted buttons.
class TSpielendeBild : public QWidget {
  Q_OBJECT
 public:
  explicit TSpielendeBild(QWidget* parent = nullptr);
  void Anzeigen(const QImage& bild);
  const QImage& Bild() const { return bild_; }
  std::function<void(int x, int y)> MouseDown;
  std::function<void(TSpielendeKlick)> Knopf;  // keyboard and accessibility

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  QImage bild_;
};

class TformSpielbeendet : public QDialog {
  Q_OBJECT
 public:
  // `pool` must outlive the window. `drucken` opens the print window modally
  // with a print code (TformDrucken::Execute).
  TformSpielbeendet(IBilderpool& pool, std::function<void(int32_t)> drucken, QWidget* parent = nullptr);
  ~TformSpielbeendet() override;

  // Sets the client area to 800 × 600, centres the window and shows it modally.
  void Execute();
  // Execute without the modal loop: size, centre, show.
  void Anzeigen();

  void Image2MouseDown(int x, int y);
  void TierZeichnen();
  void PufferAnzeigen();

  int32_t TierNr() const { return tierNr_; }
  const QImage& Puffer() const { return puffer_; }
  TSpielendeBild* Image2() const { return image2_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void FormShow();
  void FormClose();
  void Knopf(TSpielendeKlick k);
  void Zentrieren();

  IBilderpool& pool_;
  std::function<void(int32_t)> drucken_;
  TAssetBild image1_;  // background, decoded when the window first draws
  TSpielendeBild* image2_;
  QImage puffer_;
  int32_t tierNr_ = 0;
  bool oeffnet_ = false;  // Execute or Anzeigen is showing the window for a game
};

}  // namespace wimmelo

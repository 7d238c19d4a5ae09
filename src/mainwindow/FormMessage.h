#pragma once
// The program's themed message dialog: a borderless window in the shape of its
// picture, the message, and a row of buttons made anew for every call.
#include <QDialog>
#include <QImage>
#include <QRegion>
#include <QStringList>
#include <vector>

#include "Assets.h"

class QLabel;
class QPushButton;

namespace wimmelo {

class TformMessage : public QDialog {
  Q_OBJECT
 public:
  explicit TformMessage(QWidget* parent = nullptr);

  // Shows `text` with one button per caption (at least one), centred on `owner`
  // (the screen when null) and kept on the screen. Modal. Returns the index of the
  // pressed button (0 = first caption), or -1 when closed otherwise (Escape).
  int ShowDialog(const QString& text, const QStringList& captions, QWidget* owner);
  // The steps of ShowDialog before the modal loop: buttons, place, text.
  void Vorbereiten(const QString& text, const QStringList& captions, QWidget* owner);

  int Ergebnis() const { return ergebnis_; }
  const std::vector<QPushButton*>& Buttons() const { return buttons_; }
  QLabel* Label1() const { return label1_; }

  // The union of one-pixel-high rectangles over every maximal run of pixels that
  // are not pure white, row by row.
  static QRegion RegionAusMaske(const QImage& maske);

 protected:
  void showEvent(QShowEvent* event) override;  // FormShow: the window's shape
  void paintEvent(QPaintEvent* event) override;

 private:
  void ButtonClick();

  TAssetBild image1_;  // background, 600 × 285
  TAssetBild image2_;  // shape mask, 600 × 285
  QLabel* label1_;
  std::vector<QPushButton*> buttons_;
  int ergebnis_ = -1;
};

}  // namespace wimmelo

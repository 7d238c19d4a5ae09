#pragma once
// The program's themed message dialog: a borderless window in the shape of its
// picture, the message, and a row of buttons made anew for every call.
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QRegion>
#include <QStringList>
#include <vector>

#include "Assets.h"

class QPushButton;

namespace wimmelo {

// The message of the dialog. It keeps the whole text (for reading aloud) but lays it
// out itself: wrapped at word boundaries and, for words wider than a line, anywhere;
// at the largest size from its font down to a floor that fits its box; and, should
// even the floor not fit, cut after the last whole line with "…".
class TNachrichtLabel : public QLabel {
 public:
  using QLabel::QLabel;
  static constexpr int kMindestPixel = 9;

  // Lays the current text out again for the font and size the label has now.
  void Einpassen();
  // Where the laid-out text lies, in the label's coordinates.
  QRect TextRect() const { return textRect_; }
  // The pixel size the text is shown at.
  int Pixel() const { return pixel_; }
  // Whether the text had to be cut at the floor size.
  bool Gekuerzt() const { return gekuerzt_; }
  void SetGrundschrift(const QFont& f) { grund_ = f; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Zeile {
    QString text;
    QPointF grundlinie;
  };
  QFont grund_;
  QFont satz_;
  std::vector<Zeile> zeilen_;
  QRect textRect_;
  int pixel_ = 0;
  bool gekuerzt_ = false;
};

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
  TNachrichtLabel* Label1() const { return label1_; }
  // The face the message starts from (bold, 13 pixels); the buttons take its family.
  void SetSchrift(const QFont& f);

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
  TNachrichtLabel* label1_;
  QFont schrift_;
  std::vector<QPushButton*> buttons_;
  int ergebnis_ = -1;
};

}  // namespace wimmelo

#pragma once
// A panel painted with a tiled texture picture, an optional border and a centred
// caption: the main window's toolbar strip.
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include "controls/Klick.h"

namespace wimmelo {

class TTexturpanel : public QWidget {
  Q_OBJECT

 public:
  explicit TTexturpanel(QWidget* parent = nullptr);

  // The texture is a copy: later changes of the caller's picture are not seen until
  // it is set again. A null picture leaves the panel untextured.
  void SetTexturbild(const QImage& bild);
  const QImage& Texturbild() const { return textur_; }

  bool Rand() const { return rand_; }
  void SetRand(bool rand);
  // Border width in pixels, 1 to 30; any other value is stored as 1.
  int Randdicke() const { return randdicke_; }
  void SetRanddicke(int dicke);
  QColor RandFarbe() const { return randFarbe_; }
  void SetRandFarbe(const QColor& farbe);
  // Drawn centred in the widget's font and foreground colour.
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);

  // The picture the panel shows at its current size (what paintEvent copies).
  QImage Render() const;

 signals:
  void clicked();
  void doubleClicked();
  void resized();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QImage textur_;
  bool rand_ = false;
  int randdicke_ = 1;
  QColor randFarbe_ = Qt::black;
  QString caption_;
  TKlick klick_;
};

}  // namespace wimmelo

#pragma once
// A flat toolbar button: a picture above one or two caption lines, a frame with
// curved corners while the mouse is over it (or it has the keyboard focus), a tinted
// look when disabled. White parts of the button are transparent: the strip behind it
// shows through.
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "controls/Klick.h"
#include "controls/Texturpanel.h"

namespace wimmelo {

class TFloat : public QWidget {
  Q_OBJECT

 public:
  // A new button is 17 × 17; its width follows its content (see ContentWidth).
  explicit TFloat(QWidget* parent = nullptr);

  // Shown while the mouse is over the button, and always when BitmapInactive is empty.
  // Setting a picture copies it and paints at once.
  void SetBitmap(const QImage& bild);
  const QImage& Bitmap() const { return bitmap_; }
  // Shown while the mouse is not over the button; a 0 × 0 picture means none.
  void SetBitmapInactive(const QImage& bild);
  const QImage& BitmapInactive() const { return bitmapInactive_; }

  void SetCaption1(const QString& text);
  QString Caption1() const { return caption1_; }
  void SetCaption2(const QString& text);
  QString Caption2() const { return caption2_; }

  // True while the mouse is over the button: the frame is drawn and the content
  // moves 2 pixels right and down.
  bool Rand() const { return rand_; }
  void SetRand(bool rand);

  // The strip the button sits on; only kept, it takes no part in the drawing.
  void SetTexturpanel(TTexturpanel* panel);
  TTexturpanel* Texturpanel() const { return texturpanel_; }

  // The width the button takes: the wider of the two caption lines and Bitmap, + 12.
  int ContentWidth() const;

  // What a click does: emits clicked() while the button is enabled.
  void Click();

  // The picture the button shows (transparent where white, tinted when disabled).
  QImage Render() const;

  QSize sizeHint() const override;

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void UpdateWidth();
  bool FrameShown() const { return rand_ || hasFocus(); }

  QImage bitmap_;
  QImage bitmapInactive_;
  QString caption1_;
  QString caption2_;
  bool rand_ = false;
  TKlick klick_;
  QPointer<TTexturpanel> texturpanel_;
};

}  // namespace wimmelo

#pragma once
// A panel filled with a 32-band colour gradient and a centred caption: the
// background of the progress window.
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include "controls/Klick.h"

namespace wimmelo {

// vpsHorizontal: horizontal bands, the colour changing from top to bottom;
// vpsVertical: vertical bands, changing from left to right.
enum class TVerlaufsStyle { vpsHorizontal, vpsVertical };

class TVerlaufsPanel : public QWidget {
  Q_OBJECT

 public:
  // Black to black, horizontal bands; caption font "Arial Rounded MT Bold" 36 points
  // (its fontconfig match), silver (192, 192, 192) as the foreground colour.
  explicit TVerlaufsPanel(QWidget* parent = nullptr);

  TVerlaufsStyle VerlaufsStyle() const { return style_; }
  void SetVerlaufsStyle(TVerlaufsStyle style);
  QColor ColorFrom() const { return from_; }
  void SetColorFrom(const QColor& farbe);
  QColor ColorTo() const { return to_; }
  void SetColorTo(const QColor& farbe);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);

  // The colour of band i (0 … 31): i/32 of the way from ColorFrom to ColorTo.
  QColor BandFarbe(int i) const;

  // The picture the panel shows at its current size (what paintEvent copies).
  QImage Render() const;

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TVerlaufsStyle style_ = TVerlaufsStyle::vpsHorizontal;
  QColor from_ = Qt::black;
  QColor to_ = Qt::black;
  QString caption_;
  TKlick klick_;
};

}  // namespace wimmelo

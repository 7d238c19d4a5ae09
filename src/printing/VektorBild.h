#pragma once
// A picture of the pool as vector paths for printing: the SVD picture drawn by
// its own cairo renderer into an SVG document, which Qt's SVG renderer replays
// onto any QPainter as paths. A PDF or a printer thus gets curves, not pixels.
#include <QByteArray>
#include <QRectF>
#include <memory>

class QPainter;
class QSvgRenderer;

namespace wimmelo {

class TSVGObject;

class TVektorBild {
 public:
  // Draws `bild` (left alone: a copy is drawn). Throws ESVGObjectException when
  // the picture cannot be drawn; a picture without area gives an empty one.
  explicit TVektorBild(const TSVGObject& bild);
  ~TVektorBild();
  TVektorBild(const TVektorBild&) = delete;
  TVektorBild& operator=(const TVektorBild&) = delete;

  bool Leer() const;
  // The picture fitted into `box` with its shape kept, centred; nothing when empty.
  void Malen(QPainter& p, const QRectF& box) const;
  // The SVG document cairo wrote.
  const QByteArray& Svg() const { return svg_; }

 private:
  QByteArray svg_;
  QRectF platz_;  // where the picture lies in the document
  std::unique_ptr<QSvgRenderer> renderer_;
};

}  // namespace wimmelo

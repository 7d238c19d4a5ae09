#include "printing/BildAufSeite.h"

#include <QImage>
#include <QPainter>

#include "common/Errors.h"
#include "svd/SVGObject.h"

namespace wimmelo {

namespace {
constexpr int kLangeSeite = 2500;
constexpr int kRand = 30;
}  // namespace

QSize SeitenbildGroesse(int w100, int h100) {
  if (w100 <= 0 || h100 <= 0) return {};
  if (w100 >= h100) return {kLangeSeite, static_cast<int>(static_cast<double>(h100) / w100 * kLangeSeite)};
  return {static_cast<int>(static_cast<double>(w100) / h100 * kLangeSeite), kLangeSeite};
}

void BildAufSeite(TSVGObject* bild, QPainter& canvas, int w100, int h100) {
  const QSize groesse = SeitenbildGroesse(w100, h100);
  if (groesse.isEmpty()) return;
  QImage bitmap(groesse, QImage::Format_RGB32);
  if (bitmap.isNull()) throw EWimmeloError("Das Seitenbild konnte nicht angelegt werden.");
  bitmap.fill(Qt::white);
  if (bild)
    bild->PaintSVG_to_bitmap(kRand, kRand, bitmap.width() - 2 * kRand, bitmap.height() - 2 * kRand, bitmap);
  // The page's y axis grows upwards: flipped, the bitmap's first row lands on
  // the page's top edge (y = 0) and its last on the bottom edge (y = -h100).
  canvas.save();
  canvas.setRenderHint(QPainter::SmoothPixmapTransform);
  canvas.scale(1, -1);
  canvas.drawImage(QRectF(0, 0, w100, h100), bitmap);
  canvas.restore();
}

}  // namespace wimmelo

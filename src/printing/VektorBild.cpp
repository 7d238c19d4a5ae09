/*
 * Turns a pool picture into an SVG document held in memory and replays it onto a QPainter. The
 * constructor fits a copy into a square page, lets cairo stream the document into svg_ and loads
 * it into the Qt renderer, with platz_ as the view box. Malen then only scales and centres;
 * without a loaded renderer it paints nothing.
 */
#include "printing/VektorBild.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <QPainter>
#include <QSvgRenderer>
#include <memory>

#include "svd/SVGObject.h"

namespace wimmelo {

namespace {

// The document's side in points; the picture is fitted into it.
constexpr double kSeite = 1000.0;

cairo_status_t Anhaengen(void* ziel, const unsigned char* daten, unsigned int laenge) {
  static_cast<QByteArray*>(ziel)->append(reinterpret_cast<const char*>(daten), static_cast<qsizetype>(laenge));
  return CAIRO_STATUS_SUCCESS;
}

struct SurfaceLoeschen {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextLoeschen {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

}  // namespace

TVektorBild::TVektorBild(const TSVGObject& vorlage) {
  TSVGObject bild = vorlage;  // fitting changes the transform; the pool's stays
  const TExtents e = bild.getExtents();
  if (e.MaxX - e.MinX <= 0 || e.MaxY - e.MinY <= 0) return;
  bild.CalcToFitBox(0, 0, kSeite, kSeite);
  const TRectF r = bild.PlacedRect();
  platz_ = QRectF(r.Left, r.Top, r.Width, r.Height);
  {
    std::unique_ptr<cairo_surface_t, SurfaceLoeschen> surface(
        cairo_svg_surface_create_for_stream(&Anhaengen, &svg_, kSeite, kSeite));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
      throw ESVGObjectException(std::string("Fehler in PaintSVG: ") +
                                cairo_status_to_string(cairo_surface_status(surface.get())));
    std::unique_ptr<cairo_t, ContextLoeschen> cr(cairo_create(surface.get()));
    // As on the screen: holes in shapes are left open.
    cairo_set_fill_rule(cr.get(), CAIRO_FILL_RULE_EVEN_ODD);
    bild.PaintSVG(cr.get());
    // The context must go and the surface be finished before svg_ is read, because cairo writes
    // the end of the document only then.
    cr.reset();
    cairo_surface_finish(surface.get());
  }
  renderer_ = std::make_unique<QSvgRenderer>(svg_);
  if (!renderer_->isValid()) {
    renderer_.reset();
    return;
  }
  renderer_->setAspectRatioMode(Qt::KeepAspectRatio);
  renderer_->setViewBox(platz_);
}

// Defined here, where QSvgRenderer is a complete type, as the unique_ptr needs for deleting it.
TVektorBild::~TVektorBild() = default;

bool TVektorBild::Leer() const { return !renderer_ || platz_.isEmpty(); }

void TVektorBild::Malen(QPainter& p, const QRectF& box) const {
  if (Leer() || box.isEmpty()) return;
  // A place of 1000 × 500 in a 200 × 200 box gives the factor 0.2 and a picture of 200 × 100.
  const double s = std::min(box.width() / platz_.width(), box.height() / platz_.height());
  QRectF ziel(0, 0, platz_.width() * s, platz_.height() * s);
  ziel.moveCenter(box.center());
  renderer_->render(&p, ziel);
}

}  // namespace wimmelo

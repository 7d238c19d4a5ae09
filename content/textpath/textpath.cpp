// Turns one line of text into SVG path data, so that pictures can carry words
// although the picture format has no text. Output: "x0 y0 x1 y1" ink extents on
// the first line, the path data on the second (origin at the text's baseline start).
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct PathDeleter {
  void operator()(cairo_path_t* p) const { cairo_path_destroy(p); }
};

void Usage() {
  std::fprintf(stderr, "usage: wimmelo-textpath FAMILY bold|normal SIZE TEXT\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    Usage();
    return 2;
  }
  const std::string family = argv[1];
  const bool bold = std::string(argv[2]) == "bold";
  const double size = std::atof(argv[3]);
  const std::string text = argv[4];
  if (size <= 0) {
    Usage();
    return 2;
  }
  // A recording surface keeps the glyph outlines unhinted and independent of any pixel grid.
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr));
  std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr.get(), options);
  cairo_font_options_destroy(options);
  cairo_select_font_face(cr.get(), family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr.get(), size);
  cairo_move_to(cr.get(), 0, 0);
  cairo_text_path(cr.get(), text.c_str());
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  cairo_fill_extents(cr.get(), &x0, &y0, &x1, &y1);
  std::unique_ptr<cairo_path_t, PathDeleter> path(cairo_copy_path(cr.get()));
  if (path->status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "wimmelo-textpath: %s\n", cairo_status_to_string(path->status));
    return 1;
  }
  std::printf("%.3f %.3f %.3f %.3f\n", x0, y0, x1, y1);
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t* d = &path->data[i];
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO:
        std::printf("M%.3f %.3f", d[1].point.x, d[1].point.y);
        break;
      case CAIRO_PATH_LINE_TO:
        std::printf("L%.3f %.3f", d[1].point.x, d[1].point.y);
        break;
      case CAIRO_PATH_CURVE_TO:
        std::printf("C%.3f %.3f %.3f %.3f %.3f %.3f", d[1].point.x, d[1].point.y, d[2].point.x,
                    d[2].point.y, d[3].point.x, d[3].point.y);
        break;
      case CAIRO_PATH_CLOSE_PATH:
        std::printf("Z");
        break;
    }
  }
  std::printf("\n");
  return 0;
}

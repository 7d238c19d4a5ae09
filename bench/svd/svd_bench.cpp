// Loading and drawing an SVD picture against librsvg drawing its SVG source,
// measured in the same run; and drawing a word with Text_To_Existing_Bitmap.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <QImage>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "svd/SVGObject.h"

namespace {

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::string& Svd() {
  static const std::string bytes = ReadFile(WIMMELO_BENCH_SVD);
  return bytes;
}
const std::string& Svg() {
  static const std::string bytes = ReadFile(WIMMELO_BENCH_SVG);
  return bytes;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// One iteration: our load and draw, then librsvg's parse and render of the
// source at the same size into a surface of the same kind. The iteration time
// is ours (wall clock); the counters give both and their ratio. The third
// argument is the number of threads that may share our drawing (librsvg: one).
void BM_LoadAndDraw_VsLibrsvg(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  wimmelo::TSVGObject::SetMaxDrawingThreads(static_cast<int>(state.range(2)));
  QImage ours(w, h, QImage::Format_RGB32);
  ours.fill(0xFFFFFFFFu);
  cairo_surface_t* theirs = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(theirs);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  double oursTotal = 0, theirsTotal = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    wimmelo::TSVGObject svg;
    svg.LoadFromStream(Svd());
    svg.PaintSVG_to_bitmap(w, h, ours);
    benchmark::DoNotOptimize(ours.constBits());
    const auto t1 = std::chrono::steady_clock::now();
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(Svg().data()), Svg().size(), &error);
    if (!handle) {
      state.SkipWithError("librsvg cannot read the SVG");
      break;
    }
    const RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
    rsvg_handle_render_document(handle, cr, &viewport, &error);
    g_object_unref(handle);
    cairo_surface_flush(theirs);
    const auto t2 = std::chrono::steady_clock::now();
    oursTotal += Seconds(t0, t1);
    theirsTotal += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["svd_ms"] = oursTotal / n * 1e3;
  state.counters["librsvg_ms"] = theirsTotal / n * 1e3;
  state.counters["ratio"] = theirsTotal > 0 ? oursTotal / theirsTotal : 0;
  cairo_destroy(cr);
  cairo_surface_destroy(theirs);
  wimmelo::TSVGObject::SetMaxDrawingThreads(4);
}
BENCHMARK(BM_LoadAndDraw_VsLibrsvg)
    ->ArgNames({"w", "h", "threads"})
    ->Args({256, 256, 4})
    ->Args({1920, 1080, 4})
    ->Args({256, 256, 1})
    ->Args({1920, 1080, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The word under a 125-pixel card, as the board draws it (font height 3.6 x 125).
void BM_TextToExistingBitmap(benchmark::State& state) {
  QImage card(125, 125, QImage::Format_RGB32);
  card.fill(0xFFFFFFFFu);
  wimmelo::TSVGObject svg;
  for (auto _ : state) {
    svg.Text_To_Existing_Bitmap("Schmetterling", card, 62, 114, 225, 450);
    benchmark::DoNotOptimize(card.constBits());
  }
}
BENCHMARK(BM_TextToExistingBitmap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

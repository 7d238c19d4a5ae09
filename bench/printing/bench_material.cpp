// A page of six picture cards written as a PDF page — the pictures turned into
// paths and painted, the words as text — against the reward's page of one picture
// drawn through its 2500-pixel bitmap, in the same run. The counters give both
// times and their ratio; a page of cards is meant to take well under 2 s.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "common/Random.h"
#include "printing/BildAufSeite.h"
#include "printing/MaterialMaler.h"
#include "svd/SVGObject.h"

namespace wimmelo {
namespace {

std::shared_ptr<TSVGObject> Bild() {
  std::ifstream in(WIMMELO_BENCH_SVD, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " WIMMELO_BENCH_SVD);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto bild = std::make_shared<TSVGObject>();
  bild->LoadFromStream(bytes);
  return bild;
}

double Sekunden(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void BM_SechsKarten_VsBelohnungsseite(benchmark::State& state) {
  const std::shared_ptr<TSVGObject> bild = Bild();
  TMaterialDaten daten;
  for (const char* w : {"Sonne", "Salat", "Sofa", "Seil", "Sack", "Socke"}) daten.Woerter.push_back({0, w, bild});
  TMaterialEinstellung e;
  StdRandom zufall(1);
  const std::vector<TMaterialSeite> seiten = MaterialSeiten(daten.Umfang(), e, false, zufall);
  double unsere = 0, belohnung = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    {
      // A fresh painter: the pictures are turned into paths anew, as at a first print.
      TMaterialMaler maler(daten, e);
      QBuffer puffer;
      puffer.open(QIODevice::WriteOnly);
      QPdfWriter pdf(&puffer);
      pdf.setResolution(600);
      pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
      QPainter p(&pdf);
      const QSizeF mm = pdf.pageLayout().paintRect(QPageLayout::Millimeter).size();
      p.scale(pdf.width() / mm.width(), pdf.height() / mm.height());
      maler.Seite(p, mm, seiten.front());
      p.end();
      benchmark::DoNotOptimize(puffer.data().size());
    }
    const auto t1 = std::chrono::steady_clock::now();
    {
      QBuffer puffer;
      puffer.open(QIODevice::WriteOnly);
      QPdfWriter pdf(&puffer);
      pdf.setResolution(600);
      pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
      QPainter p(&pdf);
      const QSizeF mm = pdf.pageLayout().paintRect(QPageLayout::Millimeter).size();
      // The reward's page space: hundredths of a millimetre, y growing upwards.
      p.scale(pdf.width() / (mm.width() * 100), -pdf.height() / (mm.height() * 100));
      BildAufSeite(bild.get(), p, static_cast<int>(mm.width() * 100), static_cast<int>(mm.height() * 100));
      p.end();
      benchmark::DoNotOptimize(puffer.data().size());
    }
    const auto t2 = std::chrono::steady_clock::now();
    unsere += Sekunden(t0, t1);
    belohnung += Sekunden(t1, t2);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["karten_ms"] = 1000 * unsere / n;
  state.counters["belohnung_ms"] = 1000 * belohnung / n;
  state.counters["verhaeltnis"] = belohnung > 0 ? unsere / belohnung : 0;
}
BENCHMARK(BM_SechsKarten_VsBelohnungsseite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace wimmelo

int main(int argc, char** argv) {
  // Fonts for the words; no window is shown.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

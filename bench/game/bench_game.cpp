// DrawGame of a full board against drawing its pictures with librsvg, and start-up
// against merely reading the pack files. Ratios are printed at the end of the run.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>

#include "Fixtures.h"
#include "support/SpielZugang.h"
#include "common/Cp1252.h"
#include "game/BildeckVorbereitung.h"
#include "packs/Bildeck.h"
#include "packs/ContentSignature.h"
#include "packs/PackHash.h"
#include "svd/GradientFill.h"

namespace wimmelo {
namespace {

// --- Pictures: the same random blobs as SVD and as SVG -------------------------

struct Bild {
  std::string svd, svg;
};

using test::Float64;
using test::Int32;

// `paths` closed blobs of six cubic curves each, filled, in a 100 × 100 area —
// about the make-up of a clip-art picture.
Bild ErzeugeBild(unsigned seed, int paths = 40) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  Bild b;
  Int32(b.svd, 1);
  Int32(b.svd, paths);  // one style per path
  std::vector<uint32_t> farben;
  for (int i = 0; i < paths; ++i) {
    const uint32_t c = rng() & 0x00FFFFFF;
    farben.push_back(c);
    Int32(b.svd, 1);
    b.svd.push_back(1);
    Int32(b.svd, static_cast<int32_t>(c));
  }
  Int32(b.svd, paths);
  b.svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\" width=\"100\" height=\"100\">";
  char buf[128];
  for (int i = 0; i < paths; ++i) {
    const double cx = 15 + 70 * u(rng), cy = 15 + 70 * u(rng), r = 5 + 10 * u(rng);
    b.svd.push_back(1);
    Int32(b.svd, 1);
    Int32(b.svd, i);
    Int32(b.svd, 0);
    Int32(b.svd, 3);
    // Absolute move to the first point, six relative curves around the centre, close.
    std::vector<std::pair<double, double>> pts;
    for (int k = 0; k <= 6; ++k) {
      const double a = k * M_PI / 3, rr = r * (0.7 + 0.6 * u(rng));
      pts.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    pts.back() = pts.front();
    b.svd.push_back(1);
    Int32(b.svd, 2);
    Float64(b.svd, pts[0].first);
    Float64(b.svd, pts[0].second);
    const uint32_t c = farben[i];
    std::snprintf(buf, sizeof buf, "<path fill=\"#%02x%02x%02x\" fill-rule=\"evenodd\" d=\"M%.3f %.3f", c & 0xFF,
                  (c >> 8) & 0xFF, (c >> 16) & 0xFF, pts[0].first, pts[0].second);
    b.svg += buf;
    std::vector<double> werte;
    for (int k = 0; k < 6; ++k) {
      const double dx = pts[k + 1].first - pts[k].first, dy = pts[k + 1].second - pts[k].second;
      const double v[6] = {dx / 3 - dy / 4, dy / 3 + dx / 4, 2 * dx / 3 - dy / 4, 2 * dy / 3 + dx / 4, dx, dy};
      b.svg += " c";
      for (double x : v) {
        werte.push_back(x);
        std::snprintf(buf, sizeof buf, " %.3f", x);
        b.svg += buf;
      }
    }
    b.svg += " z\"/>";
    b.svd.push_back(3);
    Int32(b.svd, static_cast<int32_t>(werte.size()));
    for (double x : werte) Float64(b.svd, x);
    b.svd.push_back(4);
    Int32(b.svd, 0);
  }
  b.svg += "</svg>";
  return b;
}

// --- Shared set-up ---------------------------------------------------------------

// The 15 pictures of the board as SVD (for the game) and SVG (for librsvg).
std::vector<Bild> SynthetischeBilder() {
  std::vector<Bild> v;
  for (int i = 0; i < 15; ++i) v.push_back(ErzeugeBild(1000 + i));
  return v;
}

std::string Lies(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// The content build's own pictures: the first 15 terms of the pack "Tiere" with their
// SVD as staged for the pack and their Twemoji source. Empty without a content build.
std::vector<Bild> ContentBilder() {
  const QString work = qEnvironmentVariableIsSet("WIMMELO_CONTENT_WORK")
                           ? qEnvironmentVariable("WIMMELO_CONTENT_WORK")
                           : QStringLiteral(WIMMELO_BENCH_CONTENT_WORK);
  QFile table(QStringLiteral(WIMMELO_BENCH_BEGRIFFE));
  std::vector<Bild> v;
  if (!table.open(QIODevice::ReadOnly)) return v;
  while (!table.atEnd() && v.size() < 15) {
    const QString line = QString::fromUtf8(table.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QStringList cols = line.split('|');
    if (cols.size() < 3 || cols[1].trimmed() != "Tiere") continue;
    const QString begriff = cols[0].trimmed();
    const QString codepoint = cols[2].trimmed().split(' ').front();
    Bild b{Lies(work + "/stage/tiere/" + begriff + "/" + begriff + ".svd"), Lies(work + "/twemoji/" + codepoint + ".svg")};
    if (!b.svd.empty() && !b.svg.empty()) v.push_back(std::move(b));
  }
  if (v.size() < 15) v.clear();
  return v;
}

struct Brett {
  explicit Brett(std::vector<Bild> quelle) : bilder(std::move(quelle)) {
    if (bilder.empty()) return;
    TBildeckWriter w;
    w.AddHeaderField("name", "Bench");
    for (size_t i = 0; i < bilder.size(); ++i) {
      const std::string begriff = "Begriff" + std::to_string(i);
      const int32_t d = w.AddDirectory(begriff);
      w.AddHeaderField("begriff", begriff, d);
      w.AddFile(begriff + ".svd", d, bilder[i].svd);
      const int32_t l = w.AddDirectory("laut", d);
      w.AddHeaderField("laut", "b", l);
      w.AddHeaderField("position", "1", l);
      w.AddHeaderField("typ", "1", l);
    }
    // A term whose recordings bring the pack to the size of a content pack (about
    // 1.2 MB): a pack is read and deciphered as a whole to take one picture out.
    std::mt19937 rng(7);
    std::string aufnahme(1200 * 1024, '\0');
    for (char& ch : aufnahme) ch = static_cast<char>(rng());
    const int32_t f = w.AddDirectory("Fuellung");
    w.AddHeaderField("begriff", "Fuellung", f);
    w.AddFile("fuellung w1.mp3", f, aufnahme, TPacking::Stored);
    const int32_t fl = w.AddDirectory("laut", f);
    w.AddHeaderField("laut", "x", fl);
    w.AddHeaderField("position", "1", fl);
    w.AddHeaderField("typ", "1", fl);
    test::SigniereUndSpeichere(w, "Bench", u.Bildecks() + "/bench.set");
    test::SchreibeSystemBildeck(u.Bildecks() + "/system.set", {true, false, false, ""});
    u.Starten(1920, 1080);
    TSpielAuswahl a;
    a.Kartenzahl = 15;
    a.Runden = 10;
    a.Laute = {u.LautNr("b")};
    u.spiel->SpielStarten(a);
    u.spiel->NeueRunde();
    TSpielZugang::SetZustand(*u.spiel, Zustand::WarteAufKlick);
    u.spiel->DrawGame();  // loads every picture
    // The board's order is shuffled: each card gets the handle of its own picture.
    for (const TKarte& k : u.spiel->Spielfeld) {
      const Bild& b = bilder[std::stoul(k.Begriff.substr(7))];
      handles.push_back(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(b.svg.data()), b.svg.size(), nullptr));
    }
  }
  ~Brett() {
    for (RsvgHandle* h : handles)
      if (h) g_object_unref(h);
  }
  bool Bereit() const { return !bilder.empty() && handles.size() == 15; }
  std::vector<Bild> bilder;
  test::SpielUmgebung u;
  std::vector<RsvgHandle*> handles;
};

Brett& Synthetisch() {
  static Brett b(SynthetischeBilder());
  return b;
}
Brett& Twemoji() {
  static Brett b(ContentBilder());
  return b;
}

void DrawGame(benchmark::State& state, Brett& b, const char* png) {
  if (!b.Bereit()) {
    state.SkipWithError("no content build (its stage and twemoji folders) to take the pictures from");
    return;
  }
  b.u.spiel->BackBuffer().save(png);  // to look at
  for (auto _ : state) {
    b.u.spiel->DrawGame();
    benchmark::DoNotOptimize(b.u.spiel->BackBuffer().constBits());
  }
}

// The reference: the background and the same 15 pictures drawn by librsvg into the
// boxes the board gives them.
void Reference(benchmark::State& state, Brett& b) {
  if (!b.Bereit()) {
    state.SkipWithError("no content build (its stage and twemoji folders) to take the pictures from");
    return;
  }
  QImage img(1920, 1080, QImage::Format_RGB32);
  const auto& feld = b.u.spiel->Flaechen().Karten;
  for (auto _ : state) {
    GradientFill(img, 0, 0, img.width(), img.height(), QColor(100, 160, 180), QColor(140, 160, 220),
                 QColor(100, 180, 240), 128);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(img.bits(), CAIRO_FORMAT_RGB24, img.width(),
                                                                   img.height(), img.bytesPerLine());
    cairo_t* cr = cairo_create(surface);
    for (size_t i = 0; i < feld.size(); ++i) {
      const int s = feld[i].Rechts - feld[i].Links;
      RsvgRectangle box{double(feld[i].Links + 5), double(feld[i].Oben + 5), double(s - 10), double(s - 10)};
      rsvg_handle_render_document(b.handles[i], cr, &box, nullptr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    benchmark::DoNotOptimize(img.constBits());
  }
}

void BM_DrawGame15At1920x1080(benchmark::State& state) { DrawGame(state, Synthetisch(), WIMMELO_BENCH_BOARD_PNG); }
void BM_ReferenceGradientPlusRsvg(benchmark::State& state) { Reference(state, Synthetisch()); }
void BM_DrawGame15Twemoji(benchmark::State& state) { DrawGame(state, Twemoji(), WIMMELO_BENCH_TWEMOJI_PNG); }
// The same with every card face drawn on the calling thread, one after the other.
void BM_DrawGame15TwemojiCardsInTurn(benchmark::State& state) {
  TSpiel::SetMaxKartenThreads(1);
  DrawGame(state, Twemoji(), WIMMELO_BENCH_TWEMOJI_PNG);
  TSpiel::SetMaxKartenThreads(0);
}
void BM_ReferenceTwemoji(benchmark::State& state) { Reference(state, Twemoji()); }

// The board of a new round: its pictures not loaded yet, so DrawGame takes them out of
// the pack first. Against DrawGame with the pictures already loaded.
void DrawGameNewPictures(benchmark::State& state, Brett& b) {
  if (!b.Bereit()) {
    state.SkipWithError("no content build (its stage and twemoji folders) to take the pictures from");
    return;
  }
  for (auto _ : state) {
    for (const TKarte& k : b.u.spiel->Spielfeld) {
      TKarte& p = TSpielZugang::PoolEintrag(*b.u.spiel, k.KartenIndex);
      p.Bild.reset();
      p.BildVersucht = false;
    }
    b.u.spiel->DrawGame();
    benchmark::DoNotOptimize(b.u.spiel->BackBuffer().constBits());
  }
  for (const TKarte& k : b.u.spiel->Spielfeld)
    if (!b.u.spiel->Pool().Eintrag(k.KartenIndex)->Bild) state.SkipWithError("a picture is missing");
}
void BM_DrawGame15NewPictures(benchmark::State& state) { DrawGameNewPictures(state, Synthetisch()); }
void BM_DrawGame15TwemojiNewPictures(benchmark::State& state) { DrawGameNewPictures(state, Twemoji()); }

// --- Start-up: 20 and 50 packs of 100 terms --------------------------------------

struct Packs {
  explicit Packs(int anzahl) {
    for (int p = 0; p < anzahl; ++p) {
      TBildeckWriter w;
      const std::string name = "Pack" + std::to_string(p);
      w.AddHeaderField("name", name);
      for (int t = 0; t < 100; ++t) {
        const std::string begriff = "Wort" + std::to_string(p) + "_" + std::to_string(t);
        const int32_t d = w.AddDirectory(begriff);
        w.AddHeaderField("begriff", begriff, d);
        w.AddFile(begriff + ".svd", d, ErzeugeBild(p * 100 + t, 20).svd);
        for (const char* s : {" w1.mp3", " w2.mp3", " m1.mp3", " m2.mp3"})
          w.AddFile(AnsiLowerCase(begriff + s), d, test::TonMp3(), TPacking::Stored);
        for (int l = 0; l < 3; ++l) {
          const int32_t ud = w.AddDirectory("laut" + std::to_string(l), d);
          w.AddHeaderField("laut", std::string(1, static_cast<char>('a' + (t + l) % 26)), ud);
          w.AddHeaderField("position", std::to_string(1 + l), ud);
          w.AddHeaderField("typ", "1", ud);
        }
      }
      const std::string pfad = u.Bildecks() + "/" + name + ".set";
      test::SigniereUndSpeichere(w, name, pfad, true);
      pfade.push_back(pfad);
    }
    test::SchreibeSystemBildeck(u.Bildecks() + "/system.set", {true, false, false, ""});
    u.Starten();
  }
  test::SpielUmgebung u;
  std::vector<std::string> pfade;
};

Packs& ThePacks(int anzahl = 20) {
  static std::map<int, std::unique_ptr<Packs>> all;
  auto& p = all[anzahl];
  if (!p) p = std::make_unique<Packs>(anzahl);
  return *p;
}

void BM_ReadAndDecipherPacks(benchmark::State& state) {
  Packs& p = ThePacks(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const auto& pfad : p.pfade) {
      TBildeck b;
      b.LoadFromFile(pfad);
      benchmark::DoNotOptimize(b.Files().size());
    }
  }
}

void BM_ReadAndHashPacks(benchmark::State& state) {
  Packs& p = ThePacks();
  for (auto _ : state) {
    for (const auto& pfad : p.pfade) {
      TBildeck b;
      b.LoadFromFile(pfad);
      benchmark::DoNotOptimize(b.GetContentHash());
    }
  }
}

void BM_ReadAndCheckPacks(benchmark::State& state) {
  Packs& p = ThePacks();
  const TPublicKey key = TrustedPublicKey();
  for (auto _ : state) {
    for (const auto& pfad : p.pfade) {
      TBildeck b;
      b.LoadFromFile(pfad);
      benchmark::DoNotOptimize(CheckPackHash(b, pfad, key));
    }
  }
}

void BM_ReadAndCheckContentPacks(benchmark::State& state) {
  Packs& p = ThePacks();
  const std::string key = TrustedContentKey();
  for (auto _ : state) {
    for (const auto& pfad : p.pfade) {
      TBildeck b;
      b.LoadFromFile(pfad);
      if (CheckContentSignature(b, key).Result != TContentCheck::Valid) state.SkipWithError("content check failed");
    }
  }
}

// The process on the first two of its CPUs while this lives, as on a school's two-core
// machine; threads started meanwhile inherit it. The earlier mask comes back after.
class ZweiKerne {
 public:
  ZweiKerne() {
    CPU_ZERO(&alt_);
    sched_getaffinity(0, sizeof alt_, &alt_);
    cpu_set_t neu;
    CPU_ZERO(&neu);
    int n = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && n < 2; ++cpu) {
      if (CPU_ISSET(cpu, &alt_)) {
        CPU_SET(cpu, &neu);
        ++n;
      }
    }
    Setze(neu);
  }
  ~ZweiKerne() { Setze(alt_); }
  ZweiKerne(const ZweiKerne&) = delete;
  ZweiKerne& operator=(const ZweiKerne&) = delete;

 private:
  static void Setze(const cpu_set_t& maske) {
    for (const QString& tid : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      sched_setaffinity(tid.toInt(), sizeof maske, &maske);
  }
  cpu_set_t alt_;
};

void BM_ReadAndDecipherPacksOnTwoCores(benchmark::State& state) {
  ZweiKerne zwei;
  BM_ReadAndDecipherPacks(state);
}

void BM_Karteninitialisieren(benchmark::State& state) {
  const int anzahl = static_cast<int>(state.range(0));
  Packs& p = ThePacks(anzahl);
  // The second argument: the most preparing threads (0: start-up's own limit).
  TBildeckVorbereitung::SetMaxThreads(static_cast<unsigned>(state.range(1)));
  for (auto _ : state) {
    p.u.spiel->Karteninitialisieren();
    if (p.u.spiel->Pool().Groesse() != 100u * static_cast<std::size_t>(anzahl) + 30) state.SkipWithError("pool incomplete");
  }
  TBildeckVorbereitung::SetMaxThreads(0);
  if (!p.u.prompt.Calls().empty()) state.SkipWithError(p.u.prompt.Calls().front().text.c_str());
}

void BM_KarteninitialisierenOnTwoCores(benchmark::State& state) {
  ZweiKerne zwei;
  BM_Karteninitialisieren(state);
}

// CPU time of the whole process: the drawing's band threads count too.
BENCHMARK(BM_DrawGame15At1920x1080)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime();
BENCHMARK(BM_ReferenceGradientPlusRsvg)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime();
BENCHMARK(BM_DrawGame15Twemoji)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime();
BENCHMARK(BM_DrawGame15TwemojiCardsInTurn)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime();
BENCHMARK(BM_ReferenceTwemoji)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime();
BENCHMARK(BM_DrawGame15NewPictures)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime();
BENCHMARK(BM_DrawGame15TwemojiNewPictures)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime();
// Start-up and its reference also in CPU time of the whole process (the preparing
// threads count), and once more with the process on two cores.
BENCHMARK(BM_ReadAndDecipherPacks)
    ->Arg(20)
    ->Arg(50)
    ->ArgName("packs")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ReadAndDecipherPacksOnTwoCores)
    ->Arg(20)
    ->ArgName("packs")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ReadAndHashPacks)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReadAndCheckPacks)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReadAndCheckContentPacks)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Karteninitialisieren)
    ->Args({20, 0})
    ->Args({50, 0})
    ->Args({50, 8})
    ->ArgNames({"packs", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_KarteninitialisierenOnTwoCores)
    ->Args({20, 0})
    ->ArgNames({"packs", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->MeasureProcessCPUTime();

// Keeps each benchmark's time per iteration so that the ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
        // The fastest repetition: the machine is shared, noise only ever adds time.
        const double t = r.real_accumulated_time / static_cast<double>(r.iterations);
        const double c = r.cpu_accumulated_time / static_cast<double>(r.iterations);
        const std::string name =
            r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
        if (!seconds.count(name) || t < seconds[name]) seconds[name] = t;
        if (!cpu.count(name) || c < cpu[name]) cpu[name] = c;
      }
  }
  std::map<std::string, double> seconds;
  std::map<std::string, double> cpu;  // likewise, CPU time
};

}  // namespace
}  // namespace wimmelo

int main(int argc, char** argv) {
  setlocale(LC_ALL, "C.UTF-8");
  benchmark::Initialize(&argc, argv);
  if (const char* t = std::getenv("BENCH_THREADS")) wimmelo::TSVGObject::SetMaxDrawingThreads(std::atoi(t));
  wimmelo::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& s = reporter.seconds;
  auto ratio = [&](const char* a, const char* b, const char* what) {
    if (s.count(a) && s.count(b) && s[b] > 0)
      std::printf("%-58s %.2fx\n", what, s[a] / s[b]);
  };
  std::printf("\n");
  ratio("BM_DrawGame15At1920x1080", "BM_ReferenceGradientPlusRsvg",
        "DrawGame / (GradientFill + librsvg of the 15 pictures):");
  if (s.count("BM_DrawGame15At1920x1080"))
    std::printf("%-58s %.1f\n", "DrawGame frames per second:", 1.0 / s["BM_DrawGame15At1920x1080"]);
  ratio("BM_DrawGame15Twemoji", "BM_ReferenceTwemoji", "Twemoji board: DrawGame / (GradientFill + librsvg):");
  // On a machine that others keep busy, real time mostly tells how often the run
  // was set aside; the CPU time of all threads tells the work.
  auto& c = reporter.cpu;
  auto cpuRatio = [&](const char* a, const char* b, const char* what) {
    if (c.count(a) && c.count(b) && c[b] > 0) std::printf("%-58s %.2fx\n", what, c[a] / c[b]);
  };
  cpuRatio("BM_DrawGame15At1920x1080", "BM_ReferenceGradientPlusRsvg", "DrawGame / reference in CPU time of all threads:");
  cpuRatio("BM_DrawGame15Twemoji", "BM_ReferenceTwemoji", "Twemoji board: the same in CPU time of all threads:");
  ratio("BM_DrawGame15TwemojiCardsInTurn", "BM_ReferenceTwemoji", "Twemoji board, cards in turn / reference:");
  ratio("BM_DrawGame15NewPictures", "BM_DrawGame15At1920x1080",
        "New round's pictures + DrawGame / DrawGame (goal <= 1.5x):");
  cpuRatio("BM_DrawGame15NewPictures", "BM_DrawGame15At1920x1080", "  the same in CPU time of the process:");
  ratio("BM_DrawGame15TwemojiNewPictures", "BM_DrawGame15Twemoji", "Twemoji board: the same (goal <= 1.5x):");
  cpuRatio("BM_DrawGame15TwemojiNewPictures", "BM_DrawGame15Twemoji", "  the same in CPU time of the process:");
  if (s.count("BM_DrawGame15Twemoji"))
    std::printf("%-58s %.1f\n", "Twemoji board: DrawGame frames per second:", 1.0 / s["BM_DrawGame15Twemoji"]);
  ratio("BM_Karteninitialisieren/packs:20/threads:0", "BM_ReadAndDecipherPacks/packs:20",
        "Karteninitialisieren 20 x 100 / reading and deciphering:");
  ratio("BM_Karteninitialisieren/packs:50/threads:0", "BM_ReadAndDecipherPacks/packs:50",
        "Karteninitialisieren 50 x 100 / reading and deciphering:");
  ratio("BM_Karteninitialisieren/packs:50/threads:8", "BM_ReadAndDecipherPacks/packs:50",
        "  the same with up to 8 preparing threads:");
  ratio("BM_KarteninitialisierenOnTwoCores/packs:20/threads:0", "BM_ReadAndDecipherPacksOnTwoCores/packs:20",
        "  the same on two cores (goal <= 1.6x):");
  cpuRatio("BM_Karteninitialisieren/packs:20/threads:0", "BM_ReadAndDecipherPacks/packs:20",
           "  20 x 100 in process CPU time / reading (goal <= 2x):");
  cpuRatio("BM_KarteninitialisierenOnTwoCores/packs:20/threads:0", "BM_ReadAndDecipherPacksOnTwoCores/packs:20",
           "  the same on two cores:");
  cpuRatio("BM_Karteninitialisieren/packs:50/threads:0", "BM_ReadAndDecipherPacks/packs:50",
           "  50 x 100 in process CPU time / reading:");
  ratio("BM_ReadAndHashPacks", "BM_ReadAndDecipherPacks/packs:20", "  reading + content hash / reading (20):");
  ratio("BM_ReadAndCheckPacks", "BM_ReadAndDecipherPacks/packs:20",
        "  reading + hash + signature check / reading (20):");
  ratio("BM_ReadAndCheckContentPacks", "BM_ReadAndDecipherPacks/packs:20",
        "  reading + content signature check / reading (goal <= 1.1x):");
  benchmark::Shutdown();
  return 0;
}

// DrawGame of a full board (its pictures from several packs) against drawing its
// pictures with librsvg, and start-up as a process of its own against a process that
// only reads and deciphers the same packs, both on two cores in CPU time. Ratios are
// printed at the end of the run, the start-up goals last.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "Fixtures.h"
#include "support/SpielZugang.h"
#include "common/Cp1252.h"
#include "packs/Bildeck.h"
#include "packs/ContentSignature.h"
#include "packs/PackCipher.h"
#include "packs/PackHash.h"
#include "svd/GradientFill.h"

namespace wimmelo {
namespace {

// --- Pictures: the same random blobs as SVD and as SVG -------------------------

struct Bild {
  // The same picture in both encodings: svd goes into the pack the game reads, svg to librsvg.
  std::string svd, svg;
};

using test::Float64;
using test::Int32;

// `paths` closed blobs of six cubic curves each, filled, in a 100 × 100 area —
// about the make-up of a clip-art picture.
Bild ErzeugeBild(unsigned seed, int paths = 40) {
  // A fixed seed gives the same picture on every run. The colours are drawn before the shapes, so
  // a change to the order or number of draws changes all the pictures.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  Bild b;
  Int32(b.svd, 1);
  Int32(b.svd, paths);  // one style per path
  std::vector<uint32_t> farben;
  for (int i = 0; i < paths; ++i) {
    // Red is in the low byte: c = 0x112233 becomes the SVG colour #332211 below. SVD and SVG must
    // agree on this, or the two boards differ.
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
    // Centres lie in 15..85 and radii in 5..15. With the factor of up to 1.3 below, a corner can
    // be 19.5 from its centre, so some blobs reach a little beyond the 100 × 100 area.
    const double cx = 15 + 70 * u(rng), cy = 15 + 70 * u(rng), r = 5 + 10 * u(rng);
    b.svd.push_back(1);
    Int32(b.svd, 1);
    Int32(b.svd, i);
    Int32(b.svd, 0);
    Int32(b.svd, 3);
    // Absolute move to the first point, six relative curves around the centre, close.
    std::vector<std::pair<double, double>> pts;
    for (int k = 0; k <= 6; ++k) {
      // Corners are 60 degrees apart, at 0.7 to 1.3 times the radius, which makes the blob
      // irregular.
      const double a = k * M_PI / 3, rr = r * (0.7 + 0.6 * u(rng));
      pts.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    // The seventh corner is back at the first one's angle but drew a radius of its own.
    // Overwriting it makes the sixth curve end exactly where the path began.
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
      // Both control points lie beside the chord, at one and two thirds of its length, moved
      // sideways by a quarter of it. For dx = 12, dy = 0 they are (4, 3) and (8, 3), and the curve
      // ends at (12, 0).
      const double v[6] = {dx / 3 - dy / 4, dy / 3 + dx / 4, 2 * dx / 3 - dy / 4, 2 * dy / 3 + dx / 4, dx, dy};
      b.svg += " c";
      for (double x : v) {
        // The SVD keeps the full double, the SVG text three decimals; the pictures differ by no
        // more than this rounding.
        werte.push_back(x);
        std::snprintf(buf, sizeof buf, " %.3f", x);
        b.svg += buf;
      }
    }
    b.svg += " z\"/>";
    b.svd.push_back(3);
    // The count is of numbers, not of curves: six curves of six numbers give 36.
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
  // Seeds 1000 to 1014 give fifteen different pictures.
  for (int i = 0; i < 15; ++i) v.push_back(ErzeugeBild(1000 + i));
  return v;
}

// A file that cannot be opened gives an empty string, which ContentBilder takes as a missing
// picture.
std::string Lies(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// The content build's own pictures: the first 15 terms of the pack "Tiere" with their
// SVD as staged for the pack and their Twemoji source. Empty without a content build.
std::vector<Bild> ContentBilder() {
  // The environment variable, when set, goes before the folder compiled in.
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
    // A row such as "Hund|Tiere|1f415 fe0f" leads to stage/tiere/Hund/Hund.svd and
    // twemoji/1f415.svg: of several code points the first names the file.
    const QString codepoint = cols[2].trimmed().split(' ').front();
    Bild b{Lies(work + "/stage/tiere/" + begriff + "/" + begriff + ".svd"), Lies(work + "/twemoji/" + codepoint + ".svg")};
    // A term lacking either file does not count, so a later row takes its place.
    if (!b.svd.empty() && !b.svg.empty()) v.push_back(std::move(b));
  }
  // All or nothing: with fewer than 15 pictures the board stays empty and its benchmarks report an
  // error instead of timing a smaller board.
  if (v.size() < 15) v.clear();
  return v;
}

// The board's 15 terms spread over five packs of three, as a board of a game over
// several packs has them; each pack brought to the size of a content pack (about
// 1.2 MB) by a term with a long recording, since a pack is read and deciphered as a
// whole to take a picture out of it.
constexpr int kBrettPacks = 5;

struct Brett {
  explicit Brett(std::vector<Bild> quelle) : bilder(std::move(quelle)) {
    if (bilder.empty()) return;
    const std::size_t proPack = (bilder.size() + kBrettPacks - 1) / kBrettPacks;
    std::mt19937 rng(7);
    for (int p = 0; p < kBrettPacks; ++p) {
      TBildeckWriter w;
      const std::string name = "Bench" + std::to_string(p);
      w.AddHeaderField("name", name);
      for (std::size_t i = p * proPack; i < std::min(bilder.size(), (p + 1) * proPack); ++i) {
        const std::string begriff = "Begriff" + std::to_string(i);
        const int32_t d = w.AddDirectory(begriff);
        w.AddHeaderField("begriff", begriff, d);
        w.AddFile(begriff + ".svd", d, bilder[i].svd);
        const int32_t l = w.AddDirectory("laut", d);
        w.AddHeaderField("laut", "b", l);
        w.AddHeaderField("position", "1", l);
        w.AddHeaderField("typ", "1", l);
      }
      std::string aufnahme(1200 * 1024, '\0');
      for (char& ch : aufnahme) ch = static_cast<char>(rng());
      const std::string fuellung = "Fuellung" + std::to_string(p);
      const int32_t f = w.AddDirectory(fuellung);
      w.AddHeaderField("begriff", fuellung, f);
      w.AddFile(fuellung + ".svd", f, test::SvdRechteck(0x00808080));
      w.AddFile(AnsiLowerCase(fuellung) + " w1.mp3", f, aufnahme, TPacking::Stored);
      const int32_t fl = w.AddDirectory("laut", f);
      w.AddHeaderField("laut", "x", fl);
      w.AddHeaderField("position", "1", fl);
      w.AddHeaderField("typ", "1", fl);
      test::SigniereUndSpeichere(w, name, u.Bildecks() + "/" + AnsiLowerCase(name) + ".set");
    }
    test::SchreibeSystemBildeck(u.Bildecks() + "/system.set", {true, false, false, ""});
    u.Starten(1920, 1080);
    TSpielKonfiguration a;
    a.Kartenzahl = 15;
    a.Runden = 10;
    a.Laute = {u.LautNr("b")};
    u.spiel->SpielStarten(a);
    u.spiel->NeueRunde();
    TSpielZugang::SetZustand(*u.spiel, Zustand::WarteAufKlick);
    u.spiel->DrawGame();  // loads every picture
    // The board's order is shuffled: each card gets the handle of its own picture.
    std::set<int32_t> packs;
    for (const TKarte& k : u.spiel->Spielfeld()) {
      packs.insert(u.spiel->Pool().Eintraege()[static_cast<std::size_t>(k.KartenIndex)].BildeckNr);
      const Bild& b = bilder[std::stoul(k.Begriff.substr(7))];
      handles.push_back(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(b.svg.data()), b.svg.size(), nullptr));
    }
    packsAufDemBrett = packs.size();
    if (!u.prompt.Calls().empty()) std::fprintf(stderr, "board set-up: %s\n", u.prompt.Calls().front().text.c_str());
    if (!Bereit())
      std::fprintf(stderr, "board set-up: %zu cards from %zu packs\n", handles.size(), packsAufDemBrett);
  }
  ~Brett() {
    for (RsvgHandle* h : handles)
      if (h) g_object_unref(h);
  }
  bool Bereit() const { return !bilder.empty() && handles.size() == 15 && packsAufDemBrett == kBrettPacks; }
  std::vector<Bild> bilder;
  test::SpielUmgebung u;
  std::vector<RsvgHandle*> handles;
  std::size_t packsAufDemBrett = 0;
};

void NichtBereit(benchmark::State& state, const Brett& b) {
  state.SkipWithError(b.bilder.empty() ? "no content build (its stage and twemoji folders) to take the pictures from"
                                       : "the board was not set up (see standard error)");
}

// Built on the first call and kept until the process ends, so DrawGame and Reference measure the
// same board. The benchmarks fetch it before their timed loop, which leaves the set-up out of the
// figures.
Brett& Synthetisch() {
  static Brett b(SynthetischeBilder());
  return b;
}
// An empty board is kept as well: without a content build every Twemoji benchmark finds Bereit()
// false.
Brett& Twemoji() {
  static Brett b(ContentBilder());
  return b;
}

void DrawGame(benchmark::State& state, Brett& b, const char* png) {
  if (!b.Bereit()) return NichtBereit(state, b);
  b.u.spiel->BackBuffer().save(png);  // to look at
  for (auto _ : state) {
    b.u.spiel->DrawGame();
    benchmark::DoNotOptimize(b.u.spiel->BackBuffer().constBits());
  }
}

// The reference: the background and the same 15 pictures drawn by librsvg into the
// boxes the board gives them.
void Reference(benchmark::State& state, Brett& b) {
  if (!b.Bereit()) return NichtBereit(state, b);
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
  // The limit is static and would carry over into the benchmarks that follow, hence the 0 after
  // the run.
  TSpiel::SetMaxKartenThreads(1);
  DrawGame(state, Twemoji(), WIMMELO_BENCH_TWEMOJI_PNG);
  TSpiel::SetMaxKartenThreads(0);
}
void BM_ReferenceTwemoji(benchmark::State& state) { Reference(state, Twemoji()); }

// The board of a new round: its pictures not loaded yet, so DrawGame takes them out of
// the pack first. Against DrawGame with the pictures already loaded.
void DrawGameNewPictures(benchmark::State& state, Brett& b) {
  if (!b.Bereit()) return NichtBereit(state, b);
  for (auto _ : state) {
    for (const TKarte& k : b.u.spiel->Spielfeld()) {
      TKarte& p = TSpielZugang::PoolEintrag(*b.u.spiel, k.KartenIndex);
      p.Bild.reset();
      p.BildVersucht = false;
    }
    b.u.spiel->DrawGame();
    benchmark::DoNotOptimize(b.u.spiel->BackBuffer().constBits());
  }
  for (const TKarte& k : b.u.spiel->Spielfeld())
    if (!b.u.spiel->Pool().Eintrag(k.KartenIndex)->Bild) state.SkipWithError("a picture is missing");
}
void BM_DrawGame15NewPictures(benchmark::State& state) { DrawGameNewPictures(state, Synthetisch()); }
void BM_DrawGame15TwemojiNewPictures(benchmark::State& state) { DrawGameNewPictures(state, Twemoji()); }

// --- Child processes -----------------------------------------------------------------

struct TLauf {
  int status = -1;          // exit status; -1 when the child did not end by itself
  double cpu = 0;           // user + system seconds of the child, all its threads
  double wand = 0;          // wall seconds from spawn to its end
  std::string aus, fehler;  // its standard output and standard error
};

std::string LiesAlles(int fd) {
  std::string s;
  char buf[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
  return s;
}

// An unnamed file for a child's output (a pipe could fill up while we wait).
int AusgabeDatei() {
  std::string vorlage = QDir::tempPath().toStdString() + "/bench_game_XXXXXX";
  const int fd = mkostemp(vorlage.data(), O_CLOEXEC);
  if (fd >= 0) unlink(vorlage.c_str());
  return fd;
}

// Runs args[0] with `env` and `eingabe` on its standard input and waits for it. With
// `zweiKerne` the child runs on the first two CPUs this thread may use, as on a
// school's two-core machine (the mask is the spawning thread's, which the child
// inherits; the thread's own comes back at once). CPU time comes from wait4, so
// everything the child does counts: its loading, its threads, its exit.
TLauf Ausfuehren(const std::vector<std::string>& args, const std::vector<std::string>& env, bool zweiKerne,
                 const std::string& eingabe = {}) {
  TLauf l;
  int ein[2];
  if (pipe2(ein, O_CLOEXEC) != 0) return l;
  const int aus = AusgabeDatei(), fehler = AusgabeDatei();
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, ein[0], 0);
  posix_spawn_file_actions_adddup2(&fa, aus, 1);
  posix_spawn_file_actions_adddup2(&fa, fehler, 2);
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  cpu_set_t alt;
  CPU_ZERO(&alt);
  const bool gepinnt = zweiKerne && sched_getaffinity(0, sizeof alt, &alt) == 0;
  if (gepinnt) {
    cpu_set_t zwei;
    CPU_ZERO(&zwei);
    for (int cpu = 0, n = 0; cpu < CPU_SETSIZE && n < 2; ++cpu)
      if (CPU_ISSET(cpu, &alt)) {
        CPU_SET(cpu, &zwei);
        ++n;
      }
    sched_setaffinity(0, sizeof zwei, &zwei);
  }
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  if (gepinnt) sched_setaffinity(0, sizeof alt, &alt);
  posix_spawn_file_actions_destroy(&fa);
  close(ein[0]);
  if (rc == 0 && !eingabe.empty() && write(ein[1], eingabe.data(), eingabe.size()) < 0) {
    // the child ended without reading: its status tells
  }
  close(ein[1]);
  if (rc == 0) {
    int st = 0;
    rusage ru{};
    while (wait4(pid, &st, 0, &ru) < 0 && errno == EINTR) {
    }
    l.wand = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    l.cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
            static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
    l.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    l.aus = LiesAlles(aus);
    l.fehler = LiesAlles(fehler);
  } else {
    l.fehler = std::string(args[0]) + ": " + std::strerror(rc);
  }
  close(aus);
  close(fehler);
  return l;
}

// The home of the started processes (HOME, XDG folders, temporary folder), set in main.
std::string& StartHeim() {
  static std::string heim;
  return heim;
}

// This process's environment with the started processes' home in place of its own.
std::vector<std::string> StartUmgebung() {
  const std::string& h = StartHeim();
  const std::vector<std::string> eigene = {
      "HOME=" + h,          "XDG_CONFIG_HOME=" + h + "/config", "XDG_DATA_HOME=" + h + "/data",
      "XDG_CACHE_HOME=" + h + "/cache", "XDG_RUNTIME_DIR=" + h + "/runtime", "TMPDIR=" + h + "/tmp",
      "QT_QPA_PLATFORM=offscreen"};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string s = *e;
    const std::string name = s.substr(0, s.find('='));
    bool ersetzt = false;
    for (const std::string& x : eigene) ersetzt = ersetzt || x.compare(0, name.size() + 1, name + "=") == 0;
    if (!ersetzt) env.push_back(s);
  }
  env.insert(env.end(), eigene.begin(), eigene.end());
  return env;
}

// --- Start-up sets: real packs made by the pack tool, kept in the build folder ------

struct TPackSatz {
  std::string ordner;              // a program folder: the packs are in ordner/bildecks
  std::vector<std::string> pfade;  // its term packs (system.set beside them)
  std::size_t eintraege = 0;       // the picture pool a start builds from them
  std::string fehler;              // why the set could not be made
  std::string Bildecks() const { return ordner + "/bildecks"; }
};

bool Schreibe(const std::string& pfad, const std::string& bytes) {
  QDir().mkpath(QFileInfo(QString::fromStdString(pfad)).absolutePath());
  QFile f(QString::fromStdString(pfad));
  return f.open(QIODevice::WriteOnly) && f.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                                             static_cast<qint64>(bytes.size());
}

// The source folder of a term pack: `begriffe` terms with a picture of 20 blobs,
// four recordings and three sounds each.
void TermPackQuelle(const std::string& q, int p, int begriffe) {
  Schreibe(q + "/.fields", "name=Pack" + std::to_string(p) + "\n");
  for (int t = 0; t < begriffe; ++t) {
    const std::string begriff = "Wort" + std::to_string(p) + "_" + std::to_string(t);
    const std::string d = q + "/" + begriff;
    Schreibe(d + "/.fields", "begriff=" + begriff + "\n");
    Schreibe(d + "/" + begriff + ".svd", ErzeugeBild(static_cast<unsigned>(p * 1000 + t), 20).svd);
    for (const char* s : {" w1.mp3", " w2.mp3", " m1.mp3", " m2.mp3"})
      Schreibe(d + "/" + AnsiLowerCase(begriff + s), test::TonMp3());
    for (int l = 0; l < 3; ++l)
      Schreibe(d + "/laut" + std::to_string(l) + "/.fields",
               "laut=" + std::string(1, static_cast<char>('a' + (t + l) % 26)) + "\nposition=" +
                   std::to_string(1 + l) + "\ntyp=1\n");
  }
}

// The system pack: the fixed pictures, the rewards and the system recordings.
void SystemPackQuelle(const std::string& q) {
  Schreibe(q + "/.fields", "name=System\n");
  const std::string kp = q + "/Kartenpaare/";
  for (const char* n : {"logopairs", "star_grau", "star_gruen", "star_rot", "herzlichwillkommen", "woverstecktsich",
                        "wiederholen", "krone", "halskette", "belohnung", "k\xC3\xA4nguru", "kakadu", "katze", "spatz",
                        "zebra", "kalb", "cham\xC3\xA4leon", "fasan", "dachs", "vbk\xC3\xA4nguru", "vbkakadu",
                        "vbkatze", "vbspatz", "vbzebra", "vbkalb", "vbcham\xC3\xA4leon", "vbfasan", "vbdachs",
                        "schwert"})
    Schreibe(kp + n + ".svd", ErzeugeBild(std::hash<std::string>{}(n) & 0xFFFF, 20).svd);
  for (const char* n : {"aufgabensound", "woverstecktsichdasbild_w", "woverstecktsichdasbild_m",
                        "woverstecktsichdiesesbild_w", "woverstecktsichdiesesbild_m", "gut", "schlecht",
                        "tuschfertig"})
    Schreibe(kp + n + ".mp3", test::TonMp3());
  Schreibe(q + "/urkunde/urkunde.svd", ErzeugeBild(99, 20).svd);
}

std::string DateiStempel(const char* pfad) {
  const QFileInfo i(pfad);
  return std::to_string(i.size()) + "@" + std::to_string(i.lastModified().toMSecsSinceEpoch());
}

// `packs` term packs of `begriffe` terms and the system pack (none of either for 0),
// built by the pack tool once and signed with this build's key. A set is made again
// when its layout or the key changes.
TPackSatz MacheSatz(int packs, int begriffe) {
  TPackSatz s;
  s.ordner = std::string(WIMMELO_BENCH_START_SETS) + "/" + std::to_string(packs) + "x" + std::to_string(begriffe);
  for (int p = 0; p < packs; ++p) s.pfade.push_back(s.Bildecks() + "/pack" + std::to_string(p) + ".set");
  s.eintraege = packs == 0 ? 0 : static_cast<std::size_t>(packs) * static_cast<std::size_t>(begriffe) + 30;
  const std::string stempel = "3 " + std::to_string(packs) + " " + std::to_string(begriffe) + " " +
                              DateiStempel(WIMMELO_TEST_SIGNING_KEY);
  const QString stempelPfad = QString::fromStdString(s.ordner + "/fertig");
  if (Lies(stempelPfad) == stempel) return s;
  QDir(QString::fromStdString(s.ordner)).removeRecursively();
  QDir().mkpath(QString::fromStdString(s.Bildecks()));
  if (packs == 0) {
    Schreibe(stempelPfad.toStdString(), stempel);
    return s;
  }
  std::fprintf(stderr, "Making %d packs of %d terms with the pack tool (once) ...\n", packs, begriffe);
  const std::string quellen = s.ordner + "/quellen";
  std::atomic<int> naechster{-1};
  std::mutex m;
  auto arbeite = [&] {
    for (int p; (p = naechster++) < packs;) {
      const std::string q = quellen + "/" + std::to_string(p + 1);
      std::string ziel;
      if (p < 0) {
        SystemPackQuelle(q);
        ziel = s.Bildecks() + "/system.set";
      } else {
        TermPackQuelle(q, p, begriffe);
        ziel = s.pfade[static_cast<std::size_t>(p)];
      }
      const TLauf l = Ausfuehren({WIMMELO_BENCH_PACK_TOOL, "build", q, ziel, "--key", WIMMELO_TEST_SIGNING_KEY},
                                 StartUmgebung(), false);
      QDir(QString::fromStdString(q)).removeRecursively();
      if (l.status != 0) {
        std::lock_guard<std::mutex> lock(m);
        s.fehler = "pack tool: " + l.fehler;
      }
    }
  };
  std::vector<std::thread> arbeiter;
  for (int i = 0; i < 4; ++i) arbeiter.emplace_back(arbeite);
  for (std::thread& t : arbeiter) t.join();
  QDir(QString::fromStdString(quellen)).removeRecursively();
  if (s.fehler.empty()) Schreibe(stempelPfad.toStdString(), stempel);
  return s;
}

// The sets: none (an empty pack folder), 20 × 100 terms, and many small packs for
// the scale.
constexpr int kVielePacks = 1000;
constexpr int kVieleBegriffe = 10;
const TPackSatz& Satz(int packs) {
  static std::map<int, TPackSatz> alle;
  auto it = alle.find(packs);
  if (it == alle.end()) it = alle.emplace(packs, MacheSatz(packs, packs == kVielePacks ? kVieleBegriffe : 100)).first;
  return it->second;
}

// --- Start-up against reading and deciphering, each a fresh process on two cores --

// Reads and deciphers every pack of the set in a process of its own.
void BM_FrischLesen(benchmark::State& state) {
  const TPackSatz& s = Satz(static_cast<int>(state.range(0)));
  if (!s.fehler.empty()) return state.SkipWithError(s.fehler.c_str());
  const std::string schluessel = TPackCipher::CurrentKey();
  double wand = 0;
  for (auto _ : state) {
    const TLauf l = Ausfuehren({WIMMELO_BENCH_FRISCH_LESEN, s.Bildecks()}, StartUmgebung(), true, schluessel);
    if (l.status != 0 || std::atoi(l.aus.c_str()) != static_cast<int>(s.pfade.size()) + 1)
      return state.SkipWithError(("read+decipher failed: " + l.fehler).c_str());
    state.SetIterationTime(l.cpu);
    wand += l.wand;
  }
  state.counters["wall_ms"] = 1000 * wand / static_cast<double>(state.iterations());
}

TLauf Start(const TPackSatz& s, const std::string& db) {
  return Ausfuehren({WIMMELO_BENCH_START_PROZESS, s.ordner, db}, StartUmgebung(), true);
}

bool StartGut(benchmark::State& state, const TPackSatz& s, const TLauf& l) {
  if (l.status != 0) {
    state.SkipWithError(("start-up failed (" + std::to_string(l.status) + "): " + l.fehler).c_str());
    return false;
  }
  if (std::strtoul(l.aus.c_str(), nullptr, 10) != s.eintraege) {
    state.SkipWithError(("picture pool incomplete: " + l.aus).c_str());
    return false;
  }
  return true;
}

void Anfassen(const TPackSatz& s) {
  for (const std::string& p : s.pfade) utimensat(AT_FDCWD, p.c_str(), nullptr, 0);
  utimensat(AT_FDCWD, (s.Bildecks() + "/system.set").c_str(), nullptr, 0);
}

void DatenbankWeg(const std::string& db) {
  for (const char* ende : {"", "-journal", "-wal", "-shm"}) std::remove((db + ende).c_str());
}

enum class TFall { AllePacksNeu, ErsterStart, Unveraendert };

// One start per iteration, its CPU time the figure. Before the first, one start that
// is not counted brings the database to where the case begins.
void StartMessen(benchmark::State& state, int packs, TFall fall) {
  const TPackSatz& s = Satz(packs);
  if (!s.fehler.empty()) return state.SkipWithError(s.fehler.c_str());
  const std::string db = StartHeim() + "/db-" + std::to_string(packs) + "-" + std::to_string(static_cast<int>(fall)) +
                         ".db";
  if (fall != TFall::ErsterStart && !StartGut(state, s, Start(s, db))) return;
  double wand = 0;
  for (auto _ : state) {
    // Outside the figure, which is the child's alone.
    if (fall == TFall::AllePacksNeu) Anfassen(s);
    if (fall == TFall::ErsterStart) DatenbankWeg(db);
    const TLauf l = Start(s, db);
    if (!StartGut(state, s, l)) return;
    state.SetIterationTime(l.cpu);
    wand += l.wand;
  }
  state.counters["wall_ms"] = 1000 * wand / static_cast<double>(state.iterations());
}

// Every pack changed since the last start (touched: a new modification and change time).
void BM_StartAllePacksNeu(benchmark::State& state) {
  StartMessen(state, static_cast<int>(state.range(0)), TFall::AllePacksNeu);
}
// The first start, on an empty database.
void BM_StartErsterStart(benchmark::State& state) {
  StartMessen(state, static_cast<int>(state.range(0)), TFall::ErsterStart);
}
// A second start with nothing changed.
void BM_StartUnveraendert(benchmark::State& state) {
  StartMessen(state, static_cast<int>(state.range(0)), TFall::Unveraendert);
}
// A start with an empty pack folder.
void BM_StartOhnePacks(benchmark::State& state) { StartMessen(state, 0, TFall::Unveraendert); }

// --- In the process: what a pack costs beyond reading and deciphering it ----------

// In this process: each pack read into a fresh buffer and deciphered in one EVP pass.
void BM_ReadAndDecipher(benchmark::State& state) {
  const TPackSatz& s = Satz(20);
  if (!s.fehler.empty()) return state.SkipWithError(s.fehler.c_str());
  const std::string key = TPackCipher::CurrentKey();
  for (auto _ : state) {
    for (const auto& pfad : s.pfade) {
      const int fd = open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
      struct stat st{};
      if (fd < 0 || fstat(fd, &st) != 0) return state.SkipWithError("pack missing");
      const auto size = static_cast<std::size_t>(st.st_size);
      std::unique_ptr<uint8_t[]> buf(new uint8_t[size]);
      std::size_t got = 0;
      for (ssize_t n; got < size && (n = read(fd, buf.get() + got, size - got)) > 0;) got += static_cast<std::size_t>(n);
      close(fd);
      if (got != size || size < 14) return state.SkipWithError("pack short");
      TPackCipher::Apply(key, buf.get() + 14, size - 14);
      benchmark::DoNotOptimize(buf[size - 1]);
    }
  }
}

// LoadFromFile reads, deciphers and builds the tables.
void BM_LoadFromFile(benchmark::State& state) {
  const TPackSatz& s = Satz(20);
  if (!s.fehler.empty()) return state.SkipWithError(s.fehler.c_str());
  for (auto _ : state) {
    for (const auto& pfad : s.pfade) {
      TBildeck b;
      b.LoadFromFile(pfad);
      benchmark::DoNotOptimize(b.Files().size());
    }
  }
}

void BM_LoadAndHashPacks(benchmark::State& state) {
  const TPackSatz& s = Satz(20);
  if (!s.fehler.empty()) return state.SkipWithError(s.fehler.c_str());
  for (auto _ : state) {
    for (const auto& pfad : s.pfade) {
      TBildeck b;
      b.LoadFromFile(pfad);
      benchmark::DoNotOptimize(b.GetContentHash());
    }
  }
}

void BM_LoadAndCheckPacks(benchmark::State& state) {
  const TPackSatz& s = Satz(20);
  if (!s.fehler.empty()) return state.SkipWithError(s.fehler.c_str());
  const TPublicKey key = TrustedPublicKey();
  for (auto _ : state) {
    for (const auto& pfad : s.pfade) {
      TBildeck b;
      b.LoadFromFile(pfad);
      benchmark::DoNotOptimize(CheckPackHash(b, pfad, key));
    }
  }
}

void BM_LoadAndCheckContentPacks(benchmark::State& state) {
  const TPackSatz& s = Satz(20);
  if (!s.fehler.empty()) return state.SkipWithError(s.fehler.c_str());
  const std::string key = TrustedContentKey();
  for (auto _ : state) {
    for (const auto& pfad : s.pfade) {
      TBildeck b;
      b.LoadFromFile(pfad);
      if (CheckContentSignature(b, key).Result != TContentCheck::Valid) state.SkipWithError("content check failed");
    }
  }
}

// CPU time of the whole process: the drawing's band threads count too.
BENCHMARK(BM_DrawGame15At1920x1080)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime();
BENCHMARK(BM_ReferenceGradientPlusRsvg)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime();
BENCHMARK(BM_DrawGame15Twemoji)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime();
BENCHMARK(BM_DrawGame15TwemojiCardsInTurn)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime();
BENCHMARK(BM_ReferenceTwemoji)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime();
BENCHMARK(BM_DrawGame15NewPictures)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime();
BENCHMARK(BM_DrawGame15TwemojiNewPictures)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime();
BENCHMARK(BM_ReadAndDecipher)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_LoadAndHashPacks)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_LoadAndCheckPacks)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_LoadAndCheckContentPacks)->Unit(benchmark::kMillisecond)->Repetitions(5);
// Start-up and its reference as child processes on two cores; "Time" is the child's
// CPU time (all its threads), "wall_ms" its wall time; the CPU column is this
// process's own and means nothing here.
BENCHMARK(BM_FrischLesen)->Arg(20)->ArgName("packs")->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(5)->Repetitions(3);
BENCHMARK(BM_StartOhnePacks)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Repetitions(3);
BENCHMARK(BM_StartAllePacksNeu)->Arg(20)->ArgName("packs")->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(3)->Repetitions(3);
BENCHMARK(BM_StartErsterStart)->Arg(20)->ArgName("packs")->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(3)->Repetitions(3);
BENCHMARK(BM_StartUnveraendert)->Arg(20)->ArgName("packs")->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(3)->Repetitions(3);
BENCHMARK(BM_FrischLesen)->Arg(kVielePacks)->ArgName("packs")->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(3)->Repetitions(2);
BENCHMARK(BM_StartErsterStart)->Arg(kVielePacks)->ArgName("packs")->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(1)->Repetitions(2);
BENCHMARK(BM_StartUnveraendert)->Arg(kVielePacks)->ArgName("packs")->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(1)->Repetitions(3);

// Keeps each benchmark's time per iteration so that the ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // The base class prints the usual table first. Means and other aggregates are passed over, as
  // are runs without iterations, which would divide by zero. The accumulated times are sums in
  // seconds: 3 s over 150 iterations give 0.02.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
        // The fastest repetition: the machine is shared, noise only ever adds time.
        const double t = r.real_accumulated_time / static_cast<double>(r.iterations);
        const double c = r.cpu_accumulated_time / static_cast<double>(r.iterations);
        // The full benchmark name would also carry the repetitions and the kind of timing;
        // function and arguments are enough to look it up.
        const std::string name =
            r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
        if (!seconds.count(name) || t < seconds[name]) seconds[name] = t;
        // The minimum is taken separately, so it may come from another repetition than the fastest
        // real time.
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
  // A child that ends before reading its input must not end this process.
  std::signal(SIGPIPE, SIG_IGN);
  // One private home for the whole run: this process's settings (the keys) and the
  // started processes' database and settings. Static, made before the boards' homes
  // (which lie in its temporary folder), so that it goes after them.
  static wimmelo::test::TempHome heim;
  wimmelo::StartHeim() = heim.Path();
  {
    const wimmelo::TLauf l = wimmelo::Ausfuehren({WIMMELO_BENCH_START_PROZESS, "--einstellen"},
                                                 wimmelo::StartUmgebung(), false);
    if (l.status != 0) std::fprintf(stderr, "start_prozess --einstellen failed: %s\n", l.fehler.c_str());
  }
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
  ratio("BM_LoadFromFile", "BM_ReadAndDecipher", "LoadFromFile / (read + one EVP pass), in this process (20):");
  ratio("BM_LoadAndCheckContentPacks", "BM_ReadAndDecipher", "  LoadFromFile + content check / (read + one EVP pass):");
  ratio("BM_LoadAndHashPacks", "BM_LoadFromFile", "  LoadFromFile + content hash / LoadFromFile (20):");
  ratio("BM_LoadAndCheckPacks", "BM_LoadFromFile", "  LoadFromFile + hash + signature check / LoadFromFile:");
  ratio("BM_LoadAndCheckContentPacks", "BM_LoadFromFile",
        "  LoadFromFile + content signature check / LoadFromFile (goal <= 1.1x):");

  // Start-up: fresh processes on two cores, CPU time of all their threads.
  const std::string n = std::to_string(wimmelo::kVielePacks);
  const std::string frisch20 = "BM_FrischLesen/packs:20";
  const std::string neu20 = "BM_StartAllePacksNeu/packs:20";
  const std::string erst20 = "BM_StartErsterStart/packs:20";
  const std::string gleich20 = "BM_StartUnveraendert/packs:20";
  const std::string ohne = "BM_StartOhnePacks";
  const std::string frischN = "BM_FrischLesen/packs:" + n;
  const std::string erstN = "BM_StartErsterStart/packs:" + n;
  const std::string gleichN = "BM_StartUnveraendert/packs:" + n;
  auto hat = [&](const std::string& k) { return s.count(k) && s[k] > 0; };
  auto quote = [&](const std::string& a, const std::string& b) {
    char buf[32];
    if (hat(a) && hat(b)) std::snprintf(buf, sizeof buf, "%.2fx", s[a] / s[b]);
    else std::snprintf(buf, sizeof buf, "n/a");
    return std::string(buf);
  };
  std::printf("\nStart-up, each a fresh process pinned to two cores, CPU time of all its threads:\n");
  for (const auto& [name, was] : std::vector<std::pair<std::string, std::string>>{
           {frisch20, "fresh read+decipher, 20 x 100 terms"},
           {ohne, "start-up without packs (empty pack folder)"},
           {neu20, "start-up, 20 packs, every pack changed (touched)"},
           {erst20, "start-up, 20 packs, first start (empty database)"},
           {gleich20, "start-up, 20 packs, unchanged (second start)"},
           {frischN, "fresh read+decipher, " + n + " x " + std::to_string(wimmelo::kVieleBegriffe) + " terms"},
           {erstN, "start-up, " + n + " packs, first start (empty database)"},
           {gleichN, "start-up, " + n + " packs, unchanged (second start)"}})
    if (hat(name)) std::printf("  %-56s %8.1f ms\n", (was + ":").c_str(), 1000 * s[name]);
  // What the packs cost a start: its CPU time less that of a start without packs
  // (the program's own start, the windows, the database), against the process that
  // only reads and deciphers them (its own start included).
  auto anteil = [&](const std::string& start, const std::string& frisch) {
    char buf[32];
    if (hat(start) && hat(ohne) && hat(frisch)) std::snprintf(buf, sizeof buf, "%.2fx", (s[start] - s[ohne]) / s[frisch]);
    else std::snprintf(buf, sizeof buf, "n/a");
    return std::string(buf);
  };
  std::printf("%-58s %s\n", "whole start, packs changed / fresh read+decipher (20):", quote(neu20, frisch20).c_str());
  std::printf("%-58s %s\n", "whole start, packs unchanged / fresh read+decipher (20):", quote(gleich20, frisch20).c_str());
  std::printf("%-58s %s\n", "first start less start without packs / fresh (20):", anteil(erst20, frisch20).c_str());
  std::printf("(\"start-up changed packs\" and the first start at %s packs below: the packs' share, a start's\n"
              " CPU time less that of a start without packs; \"unchanged / without packs\": whole starts)\n",
              n.c_str());
  if (hat(gleichN))
    std::printf("unchanged start CPU seconds at %s packs (goal <= 0.25 s): %.3f s\n", n.c_str(), s[gleichN]);
  else
    std::printf("unchanged start CPU seconds at %s packs (goal <= 0.25 s): n/a\n", n.c_str());
  std::printf("first start at %s packs / fresh read+decipher, CPU, two cores (goal <= 1.5x): %s\n", n.c_str(),
              anteil(erstN, frischN).c_str());
  std::printf("start-up changed packs / fresh read+decipher, CPU, two cores: %s\n", anteil(neu20, frisch20).c_str());
  std::printf("start-up unchanged packs / start-up without packs, CPU: %s\n", quote(gleich20, ohne).c_str());
  benchmark::Shutdown();
  return 0;
}

#include "svd/SVGObject.h"

#include <QIODevice>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <istream>
#include <iterator>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "common/Cp1252.h"
#include "common/Prompt.h"
#include "platform/Schriftart.h"

namespace wimmelo {
namespace {

// ---- reading -------------------------------------------------------------

// Reads the little-endian fields of an SVD picture. Every count is checked
// against the bytes that remain before anything is sized by it, so that a
// damaged picture is refused instead of exhausting memory. The field names for
// the messages are only put together when something is wrong.
class SvdReader {
 public:
  explicit SvdReader(std::string_view bytes) : bytes_(bytes) {}

  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return bytes_.size() - pos_; }

  template <class What>
  std::uint8_t Byte(const What& what) {
    if (Remaining() < 1) Truncated(what());
    return static_cast<std::uint8_t>(bytes_[pos_++]);
  }

  template <class What>
  std::int32_t Int32(const What& what) {
    if (Remaining() < 4) Truncated(what());
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes_[pos_ + i]);
    pos_ += 4;
    return static_cast<std::int32_t>(v);
  }

  // Reads a count whose entries take at least bytesEach bytes each.
  template <class What>
  std::size_t Count(const What& what, std::size_t bytesEach) {
    const std::int32_t n = Int32(what);
    if (n < 0)
      throw ESVGObjectException("Fehler in LoadFromStream: " + what() + " ist negativ (" +
                                std::to_string(n) + ").");
    const std::size_t need = static_cast<std::size_t>(n) * bytesEach;
    if (need > Remaining())
      throw ESVGObjectException("Fehler in LoadFromStream: " + what() + " (" + std::to_string(n) +
                                ") braucht mindestens " + std::to_string(need) +
                                " Bytes, die Bilddatei hat danach nur noch " + std::to_string(Remaining()) +
                                ".");
    return static_cast<std::size_t>(n);
  }

  template <class What>
  intarray Numbers(const What& what) {
    const std::size_t n = Count(what, 8);
    intarray values(n);
    for (double& d : values) {
      std::uint64_t v = 0;
      for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes_[pos_ + i]);
      pos_ += 8;
      std::memcpy(&d, &v, sizeof d);
    }
    return values;
  }

 private:
  [[noreturn]] void Truncated(const std::string& what) const {
    throw ESVGObjectException("Fehler in LoadFromStream: Die Bilddatei endet nach " +
                              std::to_string(bytes_.size()) + " Bytes, es fehlt " + what + ".");
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
};

std::string Num(std::size_t i) { return std::to_string(i); }

// ---- cairo handles ------------------------------------------------------

// Banded drawing: from this many pixels of box, with bands of at least this many rows.
// Below it a band's share of the rasterising no longer pays for handing it over;
// the cards of a full-HD board (about 265 px) are above it and gain from four bands.
constexpr long long kBandMinArea = 256 * 256;
constexpr int kBandMinRows = 64;
std::atomic<int> g_maxBands{4};
thread_local bool t_onThisThread = false;

// How long a worker stays awake for the next picture, and how long the caller
// waits actively for the other bands before it sleeps.
constexpr std::chrono::microseconds kWorkerSpin{500};
constexpr std::chrono::microseconds kCallerSpin{1000};

// The threads that draw the other bands of a large picture. They are started
// once and then wait for work, as a board draws a dozen such pictures a frame
// and starting threads for each would cost more than the bands save. One
// drawing uses the pool at a time; a drawing that finds it busy goes on alone.
class BandPool {
 public:
  // The process's pool, started on first use; null once it has been shut down at exit.
  static BandPool* Get() {
    if (closed_.load(std::memory_order_acquire)) return nullptr;
    // Destroyed at exit like any static: the destructor stops and joins the
    // workers, which by then only ever wait.
    static BandPool pool;
    return &pool;
  }

  BandPool(const BandPool&) = delete;
  BandPool& operator=(const BandPool&) = delete;

  ~BandPool() {
    closed_.store(true, std::memory_order_release);
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      posted_.fetch_add(1, std::memory_order_release);
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // Held for the whole of one banded drawing; empty when another drawing has the pool.
  std::unique_lock<std::mutex> TryTake() { return std::unique_lock(taken_, std::try_to_lock); }

  // Starts workers until there are `wanted` (fewer when the system refuses a
  // thread: the caller's thread then draws those bands). Only under TryTake.
  int Workers(int wanted) {
    while (static_cast<int>(threads_.size()) < wanted && !refused_) {
      try {
        threads_.emplace_back([this] { Serve(); });
      } catch (const std::system_error&) {
        refused_ = true;
      }
    }
    return static_cast<int>(threads_.size());
  }

  // Runs band(0) on the caller's thread and bands 1 .. bands - 1 on the workers
  // and, when it is done first, on the caller's thread too; returns when every
  // band is done. `band` handles its own exceptions. Only under TryTake.
  void Run(int bands, const std::function<void(int)>& band) {
    Job job{bands, 1, 0, &band};
    int asleep = 0;
    {
      std::lock_guard lock(mutex_);
      job_ = &job;
      posted_.fetch_add(1, std::memory_order_release);
      asleep = asleep_;
    }
    // Workers still spinning from the last picture see the job without a wake-up.
    if (asleep > 0 && bands - 1 >= asleep)
      work_.notify_all();
    else
      for (int b = 1; b < std::min(bands, asleep + 1); ++b) work_.notify_one();
    Call(band, 0);
    std::unique_lock lock(mutex_);
    while (job.next < bands) {
      const int b = job.next++;
      lock.unlock();
      Call(band, b);
      lock.lock();
      job.finished.fetch_add(1, std::memory_order_relaxed);
      ++job.done;
    }
    if (job.done < bands - 1) {
      lock.unlock();
      Spin([&] { return job.finished.load(std::memory_order_relaxed) == bands - 1; }, kCallerSpin);
      lock.lock();
    }
    done_.wait(lock, [&] { return job.done == bands - 1; });
    job_ = nullptr;
  }

 private:
  struct Job {
    int bands;
    int next;  // the next band nobody has taken
    int done;  // bands other than 0 that are finished
    const std::function<void(int)>* band;
    std::atomic<int> finished{0};  // done, for the caller to watch without the lock
  };

  // Waits actively for a little while: waking a sleeping thread takes tens of
  // microseconds, a fair part of a board card's drawing.
  template <class Ready>
  static bool Spin(const Ready& ready, std::chrono::microseconds limit) {
    if (limit.count() <= 0) return ready();
    const auto until = std::chrono::steady_clock::now() + limit;
    for (unsigned i = 1;; ++i) {
      if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
      if (i % 64 == 0 && std::chrono::steady_clock::now() >= until) return ready();
    }
  }

  BandPool() = default;

  static void Call(const std::function<void(int)>& band, int b) {
    try {
      band(b);
    } catch (...) {
      // Nothing may leave a worker; the drawing reports its failures itself.
    }
  }

  void Serve() {
    const auto ready = [this] { return stop_ || (job_ != nullptr && job_->next < job_->bands); };
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!ready()) {
        // Pictures of a board come one after the other: stay awake for the next.
        const unsigned seen = posted_.load(std::memory_order_relaxed);
        lock.unlock();
        Spin([&] { return posted_.load(std::memory_order_acquire) != seen; }, kWorkerSpin);
        lock.lock();
        ++asleep_;
        work_.wait(lock, ready);
        --asleep_;
      }
      if (stop_) return;
      Job& job = *job_;
      const int b = job.next++;
      lock.unlock();
      Call(*job.band, b);
      lock.lock();
      job.finished.fetch_add(1, std::memory_order_relaxed);
      // The caller leaves Run, and job ends, only after this, under the lock.
      if (++job.done == job.bands - 1) done_.notify_one();
    }
  }

  static inline std::atomic<bool> closed_{false};
  std::mutex taken_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  Job* job_ = nullptr;
  std::atomic<unsigned> posted_{0};  // jobs so far (and the stop), for spinning workers
  int asleep_ = 0;                   // workers waiting on work_
  bool stop_ = false;
  bool refused_ = false;
  std::vector<std::thread> threads_;
};

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct FontFaceDeleter {
  void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;
using FontFacePtr = std::unique_ptr<cairo_font_face_t, FontFaceDeleter>;

Pixels PixelsOf(QImage& bitmap) {
  if (bitmap.isNull()) return {};
  return {bitmap.bits(), bitmap.width(), bitmap.height(), static_cast<int>(bitmap.bytesPerLine())};
}

// A cairo image surface over the pixels of an RGB32 bitmap: one unit per
// pixel, drawing lands directly in the QImage.
SurfacePtr SurfaceOn(QImage& bitmap) {
  SurfacePtr surface;
  if (bitmap.isNull())
    surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 0, 0));
  else
    surface.reset(cairo_image_surface_create_for_data(bitmap.bits(), CAIRO_FORMAT_RGB24, bitmap.width(),
                                                      bitmap.height(),
                                                      static_cast<int>(bitmap.bytesPerLine())));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw ESVGObjectException(std::string("Zeichenfläche: ") +
                              cairo_status_to_string(cairo_surface_status(surface.get())));
  return surface;
}

// cairo leaves the unused top byte of RGB24 pixels as it likes; QImage's RGB32
// promises 0xFF there, and Qt's blits copy it into the target.
// It runs over every pixel of the box, so four pixels go at a time (the compiler
// does not vectorise the plain loop at -O2).
void MakeOpaque(const Pixels& px, int firstRow, int endRow) {
  if (px.bits == nullptr) return;
  using Four = std::uint32_t __attribute__((vector_size(16)));
  constexpr Four kAlpha = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
  for (int y = firstRow; y < endRow; ++y) {
    unsigned char* line = px.bits + static_cast<std::ptrdiff_t>(y) * px.stride;
    int x = 0;
    for (; x + 4 <= px.width; x += 4) {
      Four v;
      std::memcpy(&v, line + 4 * x, sizeof v);
      v |= kAlpha;
      std::memcpy(line + 4 * x, &v, sizeof v);
    }
    for (; x < px.width; ++x) reinterpret_cast<std::uint32_t*>(line)[x] |= 0xFF000000u;
  }
}

void SetColour(cairo_t* cr, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  cairo_set_source_rgb(cr, (v & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, ((v >> 16) & 0xFF) / 255.0);
}

// The typeface of the text line, found once.
FontFacePtr VerdanaFace() {
  static cairo_font_face_t* const face = platform::CairoSchriftart("Verdana");
  return FontFacePtr(cairo_font_face_reference(face));
}

void CheckStatus(cairo_t* cr) {
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) throw ESVGObjectException(cairo_status_to_string(cairo_status(cr)));
}

}  // namespace

// ---- loading ------------------------------------------------------------

TSVGObject::~TSVGObject() = default;

std::size_t TSVGObject::LoadFromStream(std::string_view bytes) {
  SvdReader in(bytes);
  const std::int32_t version = in.Int32([] { return std::string("die Version"); });
  if (version != 1)
    throw ESVGObjectException("Version " + std::to_string(version) + " von SVG/SVD kann nicht gelesen werden.");

  // Smallest possible sizes: a style 4 bytes, a property 5, a path 13, an element 5.
  std::vector<TStyle> styles(in.Count([] { return std::string("die Anzahl der Stile"); }, 4));
  for (std::size_t s = 0; s < styles.size(); ++s) {
    const auto where = [s](const char* what) { return std::string(what) + " von Stil " + Num(s); };
    styles[s].Properties.resize(in.Count([&] { return where("die Anzahl der Eigenschaften"); }, 5));
    for (TStyleProperty& p : styles[s].Properties) {
      p.Key = in.Byte([&] { return where("eine Eigenschaft"); });
      p.Value = in.Int32([&] { return where("eine Eigenschaft"); });
    }
  }

  std::vector<TPath> paths(in.Count([] { return std::string("die Anzahl der Pfade"); }, 13));
  for (std::size_t i = 0; i < paths.size(); ++i) {
    TPath& path = paths[i];
    const auto where = [i](const char* what) { return std::string(what) + " von Pfad " + Num(i); };
    path.Kind = in.Byte([&] { return where("die Art"); });
    path.StyleIndexes.resize(in.Count([&] { return where("die Anzahl der Stilindizes"); }, 4));
    for (std::int32_t& s : path.StyleIndexes) s = in.Int32([&] { return where("ein Stilindex"); });
    path.Points = in.Numbers([&] { return where("die Anzahl der Punktzahlen"); });
    path.SubPaths.resize(in.Count([&] { return where("die Anzahl der Elemente"); }, 5));
    for (std::size_t e = 0; e < path.SubPaths.size(); ++e) {
      const auto element = [i, e](const char* what) {
        return std::string(what) + " von Element " + Num(e) + " in Pfad " + Num(i);
      };
      path.SubPaths[e].Command = in.Byte([&] { return element("der Befehl"); });
      path.SubPaths[e].Values = in.Numbers([&] { return element("die Anzahl der Zahlen"); });
    }
  }

  tables_ = std::make_shared<const Tables>(Tables{std::move(styles), std::move(paths)});
  return in.Position();
}

void TSVGObject::LoadFromStream(std::istream& in) {
  const std::istream::pos_type start = in.tellg();
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t used = bytes.size();
  try {
    used = LoadFromStream(std::string_view(bytes));
  } catch (...) {
    used = 0;
    if (start != std::istream::pos_type(-1)) {
      in.clear();
      in.seekg(start);
    }
    throw;
  }
  if (start != std::istream::pos_type(-1) && used < bytes.size()) {
    in.clear();
    in.seekg(start + static_cast<std::streamoff>(used));
  }
}

void TSVGObject::LoadFromStream(QIODevice& in) {
  const qint64 start = in.isSequential() ? -1 : in.pos();
  const QByteArray bytes = in.readAll();
  std::size_t used = 0;
  try {
    used = LoadFromStream(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  } catch (...) {
    if (start >= 0) in.seek(start);
    throw;
  }
  if (start >= 0) in.seek(start + static_cast<qint64>(used));
}

void TSVGObject::DoDebug(const std::string& text) const {
  if (OnDebug) OnDebug(text);
}

// ---- geometry -----------------------------------------------------------

void TSVGObject::ResetExtents() { extents_ = {99999.0, 99999.0, -99999.0, -99999.0}; }

void TSVGObject::UpdateExtents() {
  if (cur_.X < extents_.MinX) extents_.MinX = cur_.X;
  if (cur_.X > extents_.MaxX) extents_.MaxX = cur_.X;
  if (cur_.Y < extents_.MinY) extents_.MinY = cur_.Y;
  if (cur_.Y > extents_.MaxY) extents_.MaxY = cur_.Y;
}

void TSVGObject::DoPathCommand(int pathIndex, int command, bool draw, cairo_t* cr, const intarray& values) {
  (void)pathIndex;  // the command does not depend on its path; kept for the call's shape
  try {
    RunPathCommand(command, draw && cr != nullptr, cr, values);
  } catch (const std::exception& e) {
    DoDebug("*** Exception: " + ExceptionClassName(e) + "/" + e.what());
  }
}

void TSVGObject::RunPathCommand(int command, bool draw, cairo_t* cr, const intarray& v) {
  // Only whole groups count: a pair for moves and lines, six numbers for curves.
  const std::size_t pairs = v.size() / 2;
  switch (command) {
    case kMoveAbs:
      if (v.size() < 2)
        throw ESVGObjectException("Absolute Bewegung mit " + Num(v.size()) + " statt 2 Zahlen");
      cur_ = {v[0], v[1]};
      start_ = cur_;
      UpdateExtents();
      if (draw) {
        cairo_new_path(cr);
        cairo_move_to(cr, TX(cur_.X), TY(cur_.Y));
      }
      break;
    case kMoveRel:
      for (std::size_t i = 0; i < pairs; ++i) {
        cur_.X += v[2 * i];
        cur_.Y += v[2 * i + 1];
        UpdateExtents();
        if (draw) {
          cairo_new_sub_path(cr);
          cairo_move_to(cr, TX(cur_.X), TY(cur_.Y));
        }
      }
      if (pairs > 0) start_ = cur_;
      break;
    case kCurveRel:
      for (std::size_t i = 0; i + 6 <= v.size(); i += 6) {
        const double x1 = cur_.X + v[i], y1 = cur_.Y + v[i + 1];
        const double x2 = cur_.X + v[i + 2], y2 = cur_.Y + v[i + 3];
        cur_.X += v[i + 4];
        cur_.Y += v[i + 5];
        UpdateExtents();
        if (draw) cairo_curve_to(cr, TX(x1), TY(y1), TX(x2), TY(y2), TX(cur_.X), TY(cur_.Y));
      }
      break;
    case kClose:
      cur_ = start_;
      UpdateExtents();
      if (draw) cairo_new_sub_path(cr);
      break;
    case kLineRel:
      for (std::size_t i = 0; i < pairs; ++i) {
        cur_.X += v[2 * i];
        cur_.Y += v[2 * i + 1];
        UpdateExtents();
        if (draw) cairo_line_to(cr, TX(cur_.X), TY(cur_.Y));
      }
      break;
    case kPointListCommand:
      if (draw)
        for (std::size_t i = 0; i < pairs; ++i) {
          if (i == 0)
            cairo_move_to(cr, TX(v[0]), TY(v[1]));
          else
            cairo_line_to(cr, TX(v[2 * i]), TY(v[2 * i + 1]));
        }
      break;
    default:
      break;  // 0 and codes above 5 carry no meaning
  }
}

TExtents TSVGObject::getExtents() {
  ResetExtents();
  // Every walk starts from the origin, so that measuring and drawing agree even
  // for a picture whose first path does not begin with an absolute move.
  cur_ = start_ = TPointF{};
  try {
    const std::vector<TPath>& paths = tables_->paths;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      if (OnDebug) DoDebug("NUMMER: " + Num(i));
      const TPath& path = paths[i];
      if (path.Kind != kElementPath) continue;
      for (const TSubPath& e : path.SubPaths)
        DoPathCommand(static_cast<int>(i), e.Command, false, nullptr, e.Values);
    }
  } catch (const std::exception& e) {
    const std::string text = "*** Exception in getExtents: " + ExceptionClassName(e) + "/" + e.what();
    DoDebug(text);
    CurrentPrompt().ShowMessage(text);
  }
  return extents_;
}

void TSVGObject::CalcToFitBox(double left, double top, double width, double height) {
  try {
    const TExtents ext = getExtents();
    const double w = ext.MaxX - ext.MinX;
    const double h = ext.MaxY - ext.MinY;
    // Dividing by a zero extent has no sensible scale; nor have overflowing extents.
    if (w == 0.0 || h == 0.0 || !std::isfinite(w) || !std::isfinite(h))
      throw ESVGObjectException("Das Bild hat die Breite " + std::to_string(w) + " und die Höhe " +
                                std::to_string(h) + " und kann nicht eingepasst werden");
    const double scale = std::min(width / w, height / h);
    if (!std::isfinite(scale))
      throw ESVGObjectException("Das Bild ist zu klein, um eingepasst zu werden (Maßstab " +
                                std::to_string(scale) + ")");
    const double W = w * scale;
    const double H = h * scale;
    transform_.ScaleX = transform_.ScaleY = scale;
    transform_.OffsetX = left - ext.MinX * scale + (width - W) / 2;
    transform_.OffsetY = top - ext.MinY * scale + (height - H) / 2;
    placed_ = {left + (width - W) / 2, top + (height - H) / 2, W, H};
  } catch (const std::exception& e) {
    CurrentPrompt().ShowMessage("*** Exception in CalcToFitBox: " + ExceptionClassName(e) + "/" + e.what());
  }
}

// ---- drawing ------------------------------------------------------------

void TSVGObject::PaintPath(cairo_t* cr, int index) {
  const TPath& path = tables_->paths[static_cast<std::size_t>(index)];
  const std::vector<TStyle>& styles = tables_->styles;
  if (OnDebug) DoDebug("NUMMER: " + Num(static_cast<std::size_t>(index)));
  cairo_set_line_width(cr, 3.0);

  if (path.Kind == kPointList) {
    DoPathCommand(index, kPointListCommand, true, cr, path.Points);
    DoPathCommand(index, kClose, true, cr, {});
  } else if (path.Kind == kElementPath) {
    for (const TSubPath& e : path.SubPaths) {
      if (OnDebug) DoDebug("TYP: " + Num(e.Command));
      DoPathCommand(index, e.Command, true, cr, e.Values);
    }
    DoPathCommand(index, kClose, true, cr, {});
  }

  const auto styleAt = [&](std::int32_t s) -> const TStyle& {
    if (s < 0 || static_cast<std::size_t>(s) >= styles.size())
      throw ESVGObjectException("Pfad " + Num(static_cast<std::size_t>(index)) + " nennt den Stil " +
                                std::to_string(s) + ", die Stiltabelle hat " + Num(styles.size()) +
                                " Einträge");
    return styles[static_cast<std::size_t>(s)];
  };

  bool fill = true;
  for (std::int32_t s : path.StyleIndexes)
    for (const TStyleProperty& p : styleAt(s).Properties) {
      if (p.Key == 1) {
        SetColour(cr, p.Value);
        if (p.Value == -1) fill = false;
      } else if (p.Key == 6) {
        // No gradient table is ever read from SVD data.
        throw ESVGObjectException("Pfad " + Num(static_cast<std::size_t>(index)) + " nennt den Verlauf " +
                                  std::to_string(p.Value) + ", das Bild hat keine Verläufe");
      }
    }
  // A path without elements draws nothing of its own; filling would paint the
  // geometry that an earlier closed path left behind.
  const bool hasGeometry = path.Kind == kPointList || !path.SubPaths.empty();
  if (fill && hasGeometry) cairo_fill_preserve(cr);

  for (std::int32_t s : path.StyleIndexes)
    for (const TStyleProperty& p : styleAt(s).Properties) {
      if (p.Key == 3)
        cairo_set_line_width(cr, p.Value / 5.0);
      else if (p.Key == 2)
        SetColour(cr, p.Value);
    }

  // Closed paths are never stroked and keep their geometry for the next path.
  if (!path.SubPaths.empty() && path.SubPaths.back().Command != kClose) {
    cairo_stroke(cr);
    cairo_fill(cr);
  }
}

void TSVGObject::PaintSVG(cairo_t* cr) {
  try {
    ResetExtents();
    cur_ = start_ = TPointF{};
    for (std::size_t i = 0; i < tables_->paths.size(); ++i) PaintPath(cr, static_cast<int>(i));
  } catch (const std::exception& e) {
    throw ESVGObjectException(RoutineErrorText("PaintSVG", e));
  }
}

// Draws the whole picture, clipped to the rows [firstRow, endRow) of the pixels;
// user space stays the bitmap's pixel grid. Throws what PaintSVG throws.
void TSVGObject::PaintRows(const Pixels& px, int firstRow, int endRow) {
  SurfacePtr surface;
  if (px.bits == nullptr || endRow <= firstRow) {
    surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 0, 0));
  } else {
    surface.reset(cairo_image_surface_create_for_data(px.bits + static_cast<std::ptrdiff_t>(firstRow) * px.stride,
                                                      CAIRO_FORMAT_RGB24, px.width, endRow - firstRow, px.stride));
    cairo_surface_set_device_offset(surface.get(), 0, -firstRow);
  }
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw ESVGObjectException(std::string("Zeichenfläche: ") +
                              cairo_status_to_string(cairo_surface_status(surface.get())));
  ContextPtr cr(cairo_create(surface.get()));
  cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_fill_rule(cr.get(), CAIRO_FILL_RULE_EVEN_ODD);
  const auto finish = [&] {
    cr.reset();
    cairo_surface_flush(surface.get());
    surface.reset();
    MakeOpaque(px, firstRow, endRow);
  };
  try {
    PaintSVG(cr.get());
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TSVGObject::PaintInto(int left, int top, int width, int height, QImage& bitmap) {
  try {
    if (bitmap.format() != QImage::Format_RGB32) bitmap.convertTo(QImage::Format_RGB32);
    // Taken once here: the bands must not touch the QImage object itself.
    const Pixels px = PixelsOf(bitmap);
    CalcToFitBox(left, top, width, height);

    // A large picture is drawn in horizontal bands, one thread each: cairo's
    // rasterising is most of the time and each band only rasterises its rows.
    // Every band runs the same commands, so the result is that of one pass;
    // only this thread's band reports to OnDebug.
    const int rows = bitmap.height();
    const long long boxTop = std::clamp<long long>(top, 0, rows);
    const long long boxEnd = std::clamp<long long>(static_cast<long long>(top) + std::max(height, 0), 0, rows);
    const long long area = std::clamp<long long>(width, 0, bitmap.width()) * (boxEnd - boxTop);
    const int maxBands = t_onThisThread ? 1 : g_maxBands.load();
    const long long hardware = std::max(1u, std::thread::hardware_concurrency());
    int bands = area >= kBandMinArea && maxBands > 1
                    ? static_cast<int>(std::min<long long>({maxBands, (boxEnd - boxTop) / kBandMinRows, hardware}))
                    : 1;
    BandPool* pool = bands > 1 ? BandPool::Get() : nullptr;
    std::unique_lock<std::mutex> taken;
    if (pool != nullptr) taken = pool->TryTake();
    if (taken.owns_lock())
      bands = std::min(bands, 1 + pool->Workers(static_cast<int>(std::min<long long>(maxBands, hardware)) - 1));
    if (!taken.owns_lock() || bands <= 1) {
      PaintRows(px, 0, rows);
      return;
    }
    std::vector<int> edges(static_cast<std::size_t>(bands) + 1);
    for (int b = 0; b <= bands; ++b)
      edges[static_cast<std::size_t>(b)] = static_cast<int>(boxTop + (boxEnd - boxTop) * b / bands);
    edges.front() = 0;
    edges.back() = rows;
    // Each other band walks the paths with its own current point; the copies are
    // made here, before this thread's band moves this object's point.
    std::vector<TSVGObject> copies(static_cast<std::size_t>(bands) - 1, *this);
    for (TSVGObject& c : copies) c.OnDebug = nullptr;
    std::exception_ptr failure;
    const std::function<void(int)> drawBand = [&](int b) {
      const auto i = static_cast<std::size_t>(b);
      if (b == 0) {
        try {
          PaintRows(px, edges[0], edges[1]);
        } catch (...) {
          failure = std::current_exception();
        }
      } else {
        // The same failure reaches band 0.
        copies[i - 1].PaintRows(px, edges[i], edges[i + 1]);
      }
    };
    pool->Run(bands, drawBand);
    taken.unlock();
    if (failure) std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    DoDebug("*** Exception in PaintSVG_to_bitmap: " + ExceptionClassName(e) + "/" + e.what());
  }
}

void TSVGObject::SetMaxDrawingThreads(int threads) { g_maxBands = std::max(1, threads); }

TSVGObject::TOnThisThread::TOnThisThread() : previous_(t_onThisThread) { t_onThisThread = true; }
TSVGObject::TOnThisThread::~TOnThisThread() { t_onThisThread = previous_; }

void TSVGObject::PaintSVG_to_bitmap(int width, int height, QImage& bitmap) {
  PaintInto(0, 0, width, height, bitmap);
}

void TSVGObject::PaintSVG_to_bitmap(int left, int top, int width, int height, QImage& bitmap) {
  PaintInto(left, top, width, height, bitmap);
}

// ---- text ---------------------------------------------------------------

void TSVGObject::Text_To_Existing_Bitmap(std::string_view text, QImage& bitmap, int centreX, int centreY,
                                         int fontWidth, int fontHeight) {
  (void)fontWidth;  // the typeface's own proportions decide the width
  int position = 0;
  try {
    position = 1;
    if (bitmap.format() != QImage::Format_RGB32) bitmap.convertTo(QImage::Format_RGB32);
    position = 2;
    SurfacePtr surface = SurfaceOn(bitmap);
    position = 3;
    ContextPtr cr(cairo_create(surface.get()));
    position = 4;
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_DEFAULT);
    position = 5;
    cairo_set_fill_rule(cr.get(), CAIRO_FILL_RULE_EVEN_ODD);
    position = 8;
    // A Windows font description of this height was realised at 1/32 of it.
    const double glyphSize = std::abs(static_cast<double>(fontHeight)) / 32.0;
    position = 11;
    FontFacePtr face = VerdanaFace();
    position = 12;
    if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS)
      throw ESVGObjectException(std::string("Schrift Verdana: ") +
                                cairo_status_to_string(cairo_font_face_status(face.get())));
    position = 13;
    cairo_set_font_face(cr.get(), face.get());
    cairo_set_font_size(cr.get(), glyphSize);
    position = 14;
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_DEFAULT);
    position = 16;
    const std::string utf8 = Cp1252ToUtf8(text);
    cairo_text_extents_t extents;
    cairo_text_extents(cr.get(), utf8.c_str(), &extents);
    CheckStatus(cr.get());
    position = 17;
    cairo_move_to(cr.get(), centreX - extents.width / 2, centreY + extents.height / 2);
    position = 18;
    cairo_text_path(cr.get(), utf8.c_str());
    position = 19;
    cairo_clip(cr.get());
    position = 20;
    cairo_stroke(cr.get());
    position = 21;
    cairo_paint_with_alpha(cr.get(), 1.0);
    CheckStatus(cr.get());
    position = 22;
    face.reset();
    position = 23;
    cr.reset();
    position = 24;
    cairo_surface_flush(surface.get());
    surface.reset();
    MakeOpaque(PixelsOf(bitmap), 0, bitmap.height());
  } catch (const std::exception& e) {
    DoDebug("*** Exception in Text_To_Existing_Bitmap: " + ExceptionClassName(e) + "/" + e.what());
    CurrentPrompt().ShowMessage("Fehler in Text_To_Existing_Bitmap: " + std::string(e.what()) +
                                " - position: " + std::to_string(position));
  }
}

}  // namespace wimmelo

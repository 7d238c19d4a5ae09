#include "game/MediaPlayer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <pulse/simple.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "game/Mp3Decoder.h"
#include "game/Mp3Dauer.h"

namespace wimmelo {

namespace {

// The sound server is asked to hold kPufferMs ahead. kNachlaufMs of silence
// follow each recording: it fills the server's start-up buffer for the
// shortest ones, and stopping the stream after the end only ever cuts silence.
constexpr int kPufferMs = 100;
constexpr int kNachlaufMs = 150;
constexpr int kHappenMs = 20;  // written at a time, so that a stop is noticed soon
// The stream stays from one recording to the next (a new one takes a moment to
// start); after this long without a recording it goes, so that the sound card
// may sleep.
constexpr int kLeerlaufMs = 5000;

}  // namespace

// What the two threads share, and the sound server connection of the player's thread.
struct QtMediaPlayer::Shared {
  std::mutex mutex;
  uint64_t requested = 0;  // the newest playback asked for
  uint64_t ended = 0;      // the newest playback seen through to its end
  uint64_t closed = 0;     // the newest playback stopped by Close
  bool ohneTon = false;    // the last playback found no sound output
  bool quit = false;
  QThread* thread = nullptr;
  QObject* worker = nullptr;  // lives on thread

  // Thread only.
  QTimer* leerlauf = nullptr;
  pa_simple* pa = nullptr;
  pa_sample_spec spec{};
};

namespace {

using Shared = QtMediaPlayer::Shared;

// Nanoseconds of a monotonic clock: whole milliseconds are taken of differences
// only, so that "at least n ms" holds exactly.
int64_t MonotonNs() {
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return timer.nsecsElapsed();
}

// Runs `f` on the player's thread, after what was handed over before.
template <class F>
void OnThread(const std::shared_ptr<Shared>& s, F&& f) {
  QMetaObject::invokeMethod(s->worker, std::forward<F>(f), Qt::QueuedConnection);
}

void Ended(Shared& s, uint64_t g) {
  std::lock_guard lock(s.mutex);
  if (g > s.ended) s.ended = g;
}

// A newer playback was asked for, this one was closed, or the player goes.
bool Abgebrochen(Shared& s, uint64_t g) {
  std::lock_guard lock(s.mutex);
  return s.quit || s.requested != g || s.closed >= g;
}

void Trennen(Shared& s) {
  if (s.pa) pa_simple_free(s.pa);
  s.pa = nullptr;
}

// The stream for `spec`, kept from one recording to the next while the format
// stays; null without a sound server.
pa_simple* Stream(Shared& s, const pa_sample_spec& spec) {
  if (s.pa && (s.spec.format != spec.format || s.spec.rate != spec.rate || s.spec.channels != spec.channels)) Trennen(s);
  if (s.pa) return s.pa;
  pa_buffer_attr attr;
  attr.maxlength = uint32_t(-1);
  attr.tlength = uint32_t(pa_usec_to_bytes(pa_usec_t(kPufferMs) * 1000, &spec));
  attr.prebuf = uint32_t(-1);
  attr.minreq = uint32_t(-1);
  attr.fragsize = uint32_t(-1);
  int fehler = 0;
  s.pa = pa_simple_new(nullptr, "Wimmelo", PA_STREAM_PLAYBACK, nullptr, "Wiedergabe", &spec, nullptr, &attr, &fehler);
  s.spec = spec;
  return s.pa;
}

// Waits up to `ms`, or less when the playback is given up; false then.
bool Warte(Shared& s, uint64_t g, int64_t ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    if (Abgebrochen(s, g)) return false;
    QThread::msleep(unsigned(std::clamp<int64_t>(ms - t.elapsed(), 1, 10)));
  }
  return !Abgebrochen(s, g);
}

// Hands the samples to the sound server and waits until the last of them has
// been played (the server's latency tells how long that is). False when the
// playback was given up; `ohneTon` when there was no sound to be had.
bool Ausspielen(Shared& s, uint64_t g, const TMp3Pcm& pcm, bool& ohneTon) {
  pa_sample_spec spec;
  spec.format = PA_SAMPLE_S16LE;
  spec.rate = uint32_t(pcm.SampleRate);
  spec.channels = uint8_t(pcm.Kanaele);
  pa_simple* pa = Stream(s, spec);
  ohneTon = pa == nullptr;
  if (!pa) return true;
  std::vector<int16_t> daten = pcm.Samples;
  daten.resize(daten.size() + std::size_t(pcm.SampleRate) * std::size_t(pcm.Kanaele) * kNachlaufMs / 1000, 0);
  const std::size_t happen = std::size_t(pcm.SampleRate) * std::size_t(pcm.Kanaele) * kHappenMs / 1000;
  int fehler = 0;
  for (std::size_t ab = 0; ab < daten.size(); ab += happen) {
    if (Abgebrochen(s, g)) {
      pa_simple_flush(pa, &fehler);
      return false;
    }
    const std::size_t n = std::min(happen, daten.size() - ab);
    if (pa_simple_write(pa, daten.data() + ab, n * 2, &fehler) < 0) {
      Trennen(s);  // the server went away: the recording's length alone
      ohneTon = true;
      return true;
    }
  }
  // What is still to be played beyond the silence behind the recording.
  const pa_usec_t nachlauf = pa_usec_t(kNachlaufMs) * 1000;
  for (;;) {
    if (Abgebrochen(s, g)) {
      pa_simple_flush(pa, &fehler);
      return false;
    }
    const pa_usec_t latenz = pa_simple_get_latency(pa, &fehler);
    if (latenz == pa_usec_t(-1)) {
      Trennen(s);
      ohneTon = true;
      return true;
    }
    if (latenz <= nachlauf) return true;
    QThread::msleep(unsigned(std::clamp<pa_usec_t>((latenz - nachlauf) / 1000, 1, 10)));
  }
}

void Abspielen(Shared& s, uint64_t g, const std::string& pfad);

void Starten(Shared& s, uint64_t g, const std::string& pfad) {
  if (Abgebrochen(s, g)) return;
  if (s.leerlauf) s.leerlauf->stop();
  Abspielen(s, g, pfad);
  if (s.leerlauf) s.leerlauf->start();
}

void Abspielen(Shared& s, uint64_t g, const std::string& pfad) {
  QElapsedTimer seit;
  seit.start();
  TMp3Pcm pcm;
  std::string fehler;
  if (!DecodeMp3(pfad, pcm, fehler)) {
    Ended(s, g);  // nothing to hear: the game goes on at once, as after an unplayable file
    return;
  }
  bool ohneTon = false;
  const bool ausgespielt = Ausspielen(s, g, pcm, ohneTon);
  {
    std::lock_guard lock(s.mutex);
    s.ohneTon = ohneTon;
  }
  if (!ausgespielt) return;
  // Without sound, and in any case: the recording's length has passed.
  if (!Warte(s, g, pcm.DauerMs() - seit.elapsed())) return;
  Ended(s, g);
}

}  // namespace

QtMediaPlayer::QtMediaPlayer() : shared_(std::make_shared<Shared>()) {
  MonotonNs();
  shared_->thread = new QThread;
  shared_->thread->setObjectName(QStringLiteral("Wiedergabe"));
  shared_->worker = new QObject;
  shared_->worker->moveToThread(shared_->thread);
  QObject::connect(shared_->thread, &QThread::finished, shared_->worker, &QObject::deleteLater);
  shared_->thread->start();
  OnThread(shared_, [s = shared_] {
    s->leerlauf = new QTimer(s->worker);
    s->leerlauf->setSingleShot(true);
    s->leerlauf->setInterval(kLeerlaufMs);
    QObject::connect(s->leerlauf, &QTimer::timeout, s->worker, [p = s.get()] { Trennen(*p); });
  });
}

QtMediaPlayer::~QtMediaPlayer() {
  Shared& s = *shared_;
  {
    std::lock_guard lock(s.mutex);
    s.quit = true;  // ends a playback under way at its next step
  }
  OnThread(shared_, [p = shared_] {
    delete p->leerlauf;  // ends the connection that holds on to the shared state
    p->leerlauf = nullptr;
    Trennen(*p);
  });
  s.thread->quit();
  if (s.thread->wait(5000)) {
    delete s.thread;
  }
  // Otherwise the thread hangs inside the sound system: it and what it holds
  // stay until the process ends, rather than freezing the window now.
}

QObject* QtMediaPlayer::Worker() const { return shared_->worker; }

bool QtMediaPlayer::Open(const std::string& path) {
  const QString file = QString::fromStdString(path);
  if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
  path_ = path;
  hasMedia_ = true;
  return true;
}

bool QtMediaPlayer::Play() {
  if (!hasMedia_) return false;
  lengthMs_ = Mp3DateiDauerMs(path_);
  startNs_ = MonotonNs();
  playing_ = true;
  const uint64_t g = ++generation_;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->requested = g;
  }
  OnThread(shared_, [s = shared_, g, pfad = path_] {
    {
      std::lock_guard lock(s->mutex);
      if (s->requested != g) return;  // a newer playback was asked for meanwhile
    }
    Starten(*s, g, pfad);
  });
  return true;
}

void QtMediaPlayer::Close() {
  hasMedia_ = false;
  if (!playing_) return;
  playing_ = false;
  // The player's thread notices it between two steps; the next Play replaces it anyway.
  std::lock_guard lock(shared_->mutex);
  shared_->closed = std::max(shared_->closed, generation_);
}

bool QtMediaPlayer::IsStopped() const {
  if (!playing_) return true;
  const int64_t vergangen = (MonotonNs() - startNs_) / 1000000;
  bool ende;
  {
    std::lock_guard lock(shared_->mutex);
    ende = shared_->ended >= generation_;
  }
  if (ende && vergangen >= lengthMs_ * 9 / 10) return true;
  return vergangen >= (lengthMs_ > 0 ? lengthMs_ + 5000 : 60000);
}

bool QtMediaPlayer::OhneTon() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->ohneTon;
}

bool ImmediatePlayer::Open(const std::string& path) {
  if (path.empty() || !QFileInfo(QString::fromStdString(path)).isFile()) return false;
  current_ = path;
  return true;
}

bool ImmediatePlayer::Play() {
  if (current_.empty()) return false;
  last_ = current_;
  ++plays_;
  return true;
}

}  // namespace wimmelo

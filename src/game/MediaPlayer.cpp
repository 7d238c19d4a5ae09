#include "game/MediaPlayer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "game/AudioOut.h"
#include "game/Mp3Decoder.h"
#include "game/Mp3Dauer.h"

namespace wimmelo {

namespace {

// kNachlaufMs of silence follow each recording: it fills the output's start-up
// buffer for the shortest ones, and stopping the stream after the end only
// ever cuts silence.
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
  std::function<void()> endeSehen;  // posts to the window's thread; cleared when the player goes

  // Thread only.
  QTimer* leerlauf = nullptr;
  std::unique_ptr<TAudioWahl> ausgabe;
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
  if (s.endeSehen) s.endeSehen();
}

// A newer playback was asked for, this one was closed, or the player goes.
bool Abgebrochen(Shared& s, uint64_t g) {
  std::lock_guard lock(s.mutex);
  return s.quit || s.requested != g || s.closed >= g;
}

void Trennen(Shared& s) {
  if (s.ausgabe) s.ausgabe->Close();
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

// Hands the samples to the sound output and waits until the last of them has
// been played (the output's latency tells how long that is). False when the
// playback was given up; `ohneTon` when there was no sound to be had.
bool Ausspielen(Shared& s, uint64_t g, const TMp3Pcm& pcm, bool& ohneTon) {
  if (!s.ausgabe) s.ausgabe = std::make_unique<TAudioWahl>();
  IAudioOut& out = s.ausgabe->Open(pcm.SampleRate, pcm.Kanaele);
  ohneTon = s.ausgabe->Ohne();
  std::vector<int16_t> daten = pcm.Samples;
  daten.resize(daten.size() + std::size_t(pcm.SampleRate) * std::size_t(pcm.Kanaele) * kNachlaufMs / 1000, 0);
  const std::size_t happen = std::size_t(pcm.SampleRate) * std::size_t(pcm.Kanaele) * kHappenMs / 1000;
  for (std::size_t ab = 0; ab < daten.size(); ab += happen) {
    if (Abgebrochen(s, g)) {
      out.Flush();
      return false;
    }
    const std::size_t n = std::min(happen, daten.size() - ab);
    if (!out.Write(daten.data() + ab, n)) {
      s.ausgabe->Verloren();  // the output went away: the recording's length alone
      ohneTon = true;
      return true;
    }
  }
  // What is still to be played beyond the silence behind the recording.
  const int64_t nachlauf = int64_t(kNachlaufMs) * 1000;
  for (;;) {
    if (Abgebrochen(s, g)) {
      out.Flush();
      return false;
    }
    const int64_t latenz = out.LatenzUs();
    if (latenz < 0) {
      s.ausgabe->Verloren();
      ohneTon = true;
      return true;
    }
    if (latenz <= nachlauf) return true;
    QThread::msleep(unsigned(std::clamp<int64_t>((latenz - nachlauf) / 1000, 1, 10)));
  }
}

// A file's path, or the bytes of one held in memory.
struct Quelle {
  std::string pfad;
  std::shared_ptr<const std::string> bytes;
};

void Abspielen(Shared& s, uint64_t g, const Quelle& q);

void Starten(Shared& s, uint64_t g, const Quelle& q) {
  if (Abgebrochen(s, g)) return;
  if (s.leerlauf) s.leerlauf->stop();
  Abspielen(s, g, q);
  if (s.leerlauf) s.leerlauf->start();
}

void Abspielen(Shared& s, uint64_t g, const Quelle& q) {
  QElapsedTimer seit;
  seit.start();
  TMp3Pcm pcm;
  std::string fehler;
  if (!(q.bytes ? DecodeMp3Bytes(*q.bytes, pcm, fehler) : DecodeMp3(q.pfad, pcm, fehler))) {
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

QtMediaPlayer::QtMediaPlayer() : shared_(std::make_shared<Shared>()), gui_(std::make_unique<QObject>()) {
  MonotonNs();
  wache_ = new QTimer(gui_.get());
  wache_->setSingleShot(true);
  QObject::connect(wache_, &QTimer::timeout, gui_.get(), [this] { Pruefen(); });
  spaeter_ = new QTimer(gui_.get());
  spaeter_->setSingleShot(true);
  QObject::connect(spaeter_, &QTimer::timeout, gui_.get(), [this] { Pruefen(); });
  shared_->endeSehen = [this, gui = gui_.get()] {
    QMetaObject::invokeMethod(gui, [this] { Pruefen(); }, Qt::QueuedConnection);
  };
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
    s.endeSehen = nullptr;
  }
  gui_.reset();  // with it what was posted to it
  OnThread(shared_, [p = shared_] {
    delete p->leerlauf;  // ends the connection that holds on to the shared state
    p->leerlauf = nullptr;
    p->ausgabe.reset();  // the outputs go on the thread that used them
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
  bytes_.reset();
  hasMedia_ = true;
  return true;
}

bool QtMediaPlayer::OpenBytes(std::string bytes) {
  if (bytes.empty()) return false;
  path_.clear();
  bytes_ = std::make_shared<const std::string>(std::move(bytes));
  hasMedia_ = true;
  return true;
}

bool QtMediaPlayer::Play() {
  if (!hasMedia_) return false;
  lengthMs_ = bytes_ ? Mp3DauerMs(*bytes_) : Mp3DateiDauerMs(path_);
  startNs_ = MonotonNs();
  playing_ = true;
  gemeldet_ = false;
  spaeter_->stop();
  wache_->start(int(lengthMs_ > 0 ? lengthMs_ + 5000 : 60000) + 1);
  const uint64_t g = ++generation_;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->requested = g;
  }
  OnThread(shared_, [s = shared_, g, q = Quelle{path_, bytes_}] {
    {
      std::lock_guard lock(s->mutex);
      if (s->requested != g) return;  // a newer playback was asked for meanwhile
    }
    Starten(*s, g, q);
  });
  return true;
}

void QtMediaPlayer::Close() {
  hasMedia_ = false;
  bytes_.reset();
  if (!playing_) return;
  playing_ = false;
  gemeldet_ = true;
  wache_->stop();
  spaeter_->stop();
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

void QtMediaPlayer::Pruefen() {
  if (gemeldet_ || !playing_) return;
  if (IsStopped()) {
    gemeldet_ = true;
    wache_->stop();
    spaeter_->stop();
    MeldeEnde();
    return;
  }
  bool ende;
  {
    std::lock_guard lock(shared_->mutex);
    ende = shared_->ended >= generation_;
  }
  if (!ende) return;  // the thread tells again, or the guard comes
  const int64_t vergangen = (MonotonNs() - startNs_) / 1000000;
  spaeter_->start(int(std::max<int64_t>(1, lengthMs_ * 9 / 10 - vergangen + 1)));
}

bool QtMediaPlayer::OhneTon() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->ohneTon;
}

ImmediatePlayer::ImmediatePlayer() : gui_(std::make_unique<QObject>()) {}
ImmediatePlayer::~ImmediatePlayer() = default;

bool ImmediatePlayer::Open(const std::string& path) {
  if (path.empty() || !QFileInfo(QString::fromStdString(path)).isFile()) return false;
  current_ = path;
  currentBytes_.clear();
  hasMedia_ = true;
  return true;
}

bool ImmediatePlayer::OpenBytes(std::string bytes) {
  if (bytes.empty()) return false;
  current_.clear();
  currentBytes_ = std::move(bytes);
  hasMedia_ = true;
  return true;
}

void ImmediatePlayer::Close() {
  current_.clear();
  currentBytes_.clear();
  hasMedia_ = false;
  ++epoch_;
}

bool ImmediatePlayer::Play() {
  if (!hasMedia_) return false;
  last_ = current_;
  lastBytes_ = currentBytes_;
  ++plays_;
  QMetaObject::invokeMethod(gui_.get(), [this, e = ++epoch_] {
    if (e == epoch_) MeldeEnde();
  }, Qt::QueuedConnection);
  return true;
}

}  // namespace wimmelo

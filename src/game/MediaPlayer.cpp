#include "game/MediaPlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <mutex>

#include "game/Mp3Decoder.h"
#include "game/Mp3Dauer.h"

namespace wimmelo {

namespace {

// Silence behind every recording: more than the sound server buffers ahead
// (the sink is asked for kPufferMs), so that stopping the stream after the end
// only ever cuts silence.
constexpr int kPufferMs = 100;
constexpr int kNachlaufMs = 250;

}  // namespace

// What the player's thread tells the window's thread, and the playback the
// player's thread is on.
struct QtMediaPlayer::Shared {
  std::mutex mutex;
  uint64_t requested = 0;  // the newest playback asked for
  uint64_t ended = 0;      // the newest playback seen through to its end
  QThread* thread = nullptr;
  QObject* worker = nullptr;  // lives on thread

  // Thread only.
  uint64_t current = 0;
  QAudioSink* sink = nullptr;
  QBuffer* daten = nullptr;
  QTimer* uhr = nullptr;     // the recording's length since its start
  bool ausgespielt = false;  // every sample handed over (or no device to hand them to)
  bool zeitUm = false;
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

// The playback is over once its samples are out and its time has passed: a
// sink that gives up early (the server went away) still lasts the recording's length.
void PruefeEnde(Shared& s) {
  if (s.ausgespielt && s.zeitUm) Ended(s, s.current);
}

void Anhalten(Shared& s) {
  s.uhr->stop();
  if (s.sink) {
    QObject::disconnect(s.sink, nullptr, s.worker, nullptr);
    s.sink->stop();
    // Destroyed only once the next sink has started: one destroyed right before
    // the next was opened now and then left that one silent (Qt 6.4's PulseAudio sink).
    s.sink->deleteLater();
    s.sink = nullptr;
  }
  if (s.daten) s.daten->deleteLater();
  s.daten = nullptr;
}

void Starten(const std::shared_ptr<Shared>& sp, uint64_t g, const std::string& pfad) {
  Shared& s = *sp;
  Anhalten(s);
  s.current = g;
  s.ausgespielt = false;
  s.zeitUm = false;
  TMp3Pcm pcm;
  std::string fehler;
  if (!DecodeMp3(pfad, pcm, fehler)) {
    Ended(s, g);  // nothing to hear: the game goes on at once, as after an unplayable file
    return;
  }
  s.uhr->start(int(pcm.DauerMs()));

  QAudioFormat format;
  format.setSampleRate(pcm.SampleRate);
  format.setChannelCount(pcm.Kanaele);
  format.setSampleFormat(QAudioFormat::Int16);
  const QAudioDevice geraet = QMediaDevices::defaultAudioOutput();
  if (geraet.isNull() || !geraet.isFormatSupported(format)) {
    s.ausgespielt = true;  // no sound to be had: the recording's length alone
    return;
  }
  QByteArray bytes(reinterpret_cast<const char*>(pcm.Samples.data()), qsizetype(pcm.Samples.size() * 2));
  bytes.append(QByteArray(format.bytesForDuration(qint64(kNachlaufMs) * 1000), '\0'));
  s.daten = new QBuffer;
  s.daten->setData(bytes);
  s.daten->open(QIODevice::ReadOnly);
  s.sink = new QAudioSink(geraet, format, s.worker);
  s.sink->setBufferSize(format.bytesForDuration(qint64(kPufferMs) * 1000));
  QObject::connect(s.sink, &QAudioSink::stateChanged, s.worker, [sp, g](QAudio::State state) {
    Shared& t = *sp;
    if (t.current != g || !t.sink) return;
    // Idle with the buffer read to its end is the end of the samples; a stop
    // with an error is a device that went away.
    const bool ende = (state == QAudio::IdleState && t.daten && t.daten->atEnd()) ||
                      (state == QAudio::StoppedState && t.sink->error() != QAudio::NoError);
    if (!ende || t.ausgespielt) return;
    t.ausgespielt = true;
    PruefeEnde(t);
  });
  s.sink->start(s.daten);
  if (s.sink->error() != QAudio::NoError && s.sink->error() != QAudio::UnderrunError) s.ausgespielt = true;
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
    s->uhr = new QTimer(s->worker);
    s->uhr->setSingleShot(true);
    s->uhr->setTimerType(Qt::PreciseTimer);
    QObject::connect(s->uhr, &QTimer::timeout, s->worker, [p = s.get()] {
      p->zeitUm = true;
      PruefeEnde(*p);
    });
  });
}

QtMediaPlayer::~QtMediaPlayer() {
  Shared& s = *shared_;
  OnThread(shared_, [p = shared_] {
    if (!p->uhr) return;
    Anhalten(*p);
    delete p->uhr;  // ends the connections that hold on to the shared state
    p->uhr = nullptr;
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
    Starten(s, g, pfad);
  });
  return true;
}

void QtMediaPlayer::Close() {
  hasMedia_ = false;
  if (!playing_) return;
  playing_ = false;
  const uint64_t g = generation_;
  OnThread(shared_, [s = shared_, g] {
    {
      std::lock_guard lock(s->mutex);
      if (s->requested != g) return;  // the next playback follows: it replaces this one
    }
    Anhalten(*s);
  });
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

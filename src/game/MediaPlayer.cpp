#include "game/MediaPlayer.h"

#include <QAudioOutput>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QMetaObject>
#include <QThread>
#include <QUrl>
#include <mutex>

#include "game/Mp3Dauer.h"

namespace wimmelo {

// What the player's thread tells the window's thread.
struct QtMediaPlayer::Shared {
  std::mutex mutex;
  uint64_t requested = 0;  // the newest playback asked for
  uint64_t ended = 0;      // the newest playback whose end the framework reported
  QThread* thread = nullptr;
  QObject* worker = nullptr;  // lives on thread
  QMediaPlayer* player = nullptr;  // made and used on thread only
  QAudioOutput* audio = nullptr;
  uint64_t current = 0;  // thread only: the playback the player is on
};

namespace {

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

void Ended(const std::shared_ptr<QtMediaPlayer::Shared>& s) {
  std::lock_guard lock(s->mutex);
  if (s->current > s->ended) s->ended = s->current;
}

// Runs `f` on the player's thread, after what was handed over before.
template <class F>
void OnThread(const std::shared_ptr<QtMediaPlayer::Shared>& s, F&& f) {
  QMetaObject::invokeMethod(s->worker, std::forward<F>(f), Qt::QueuedConnection);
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
    s->audio = new QAudioOutput(s->worker);
    s->player = new QMediaPlayer(s->worker);
    s->player->setAudioOutput(s->audio);
    QObject::connect(s->player, &QMediaPlayer::mediaStatusChanged, s->worker, [s](QMediaPlayer::MediaStatus status) {
      if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia) Ended(s);
    });
    QObject::connect(s->player, &QMediaPlayer::errorOccurred, s->worker,
                     [s](QMediaPlayer::Error error, const QString&) {
                       if (error != QMediaPlayer::NoError) Ended(s);
                     });
  });
}

QtMediaPlayer::~QtMediaPlayer() {
  Shared& s = *shared_;
  OnThread(shared_, [p = shared_] {
    if (!p->player) return;
    p->player->stop();
    delete p->player;  // ends the connections that hold on to the shared state
    delete p->audio;
    p->player = nullptr;
    p->audio = nullptr;
  });
  s.thread->quit();
  if (s.thread->wait(5000)) {
    delete s.thread;
  }
  // Otherwise the thread hangs inside the framework: it and what it holds stay
  // until the process ends, rather than freezing the window now.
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
  OnThread(shared_, [s = shared_, g, url = QUrl::fromLocalFile(QString::fromStdString(path_))] {
    {
      std::lock_guard lock(s->mutex);
      if (s->requested != g) return;  // a newer playback was asked for meanwhile
    }
    s->current = g;
    // The new source replaces the old one directly; it is never cleared first.
    if (s->player->source() == url) s->player->setPosition(0);
    else s->player->setSource(url);
    s->player->play();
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
    s->player->stop();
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

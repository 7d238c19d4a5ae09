#pragma once
// The one media player of the main window, behind the shape the game needs:
// open a file or MP3 bytes, play it, close it, and be told when it has ended.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QObject;
class QTimer;

namespace wimmelo {

class IMediaPlayer {
 public:
  virtual ~IMediaPlayer() = default;
  // Makes `path` (UTF-8) the current media; false when it cannot be opened.
  virtual bool Open(const std::string& path) = 0;
  // Makes the MP3 file `bytes` holds the current media, played from memory;
  // false when there are none.
  virtual bool OpenBytes(std::string bytes) = 0;
  // Starts the current media; false when there is none.
  virtual bool Play() = 0;
  // Stops and drops the current media (nothing happens without one).
  virtual void Close() = 0;
  // True once the last playback has ended (or failed), and when nothing plays.
  virtual bool IsStopped() const = 0;
  // True when the last playback that got as far as the sound system found no
  // sound output (no sound server, or it went away meanwhile).
  virtual bool OhneTon() const { return false; }

  // Called from the event loop of the thread that made the player (never
  // inside Open, Play or Close) when a playback started by Play has ended,
  // that is once IsStopped() has become true; not for one that was closed.
  void SetOnEnded(std::function<void()> f) { onEnded_ = std::move(f); }

 protected:
  void MeldeEnde() const {
    if (onEnded_) onEnded_();
  }

 private:
  std::function<void()> onEnded_;
};

// Plays MP3 files through a sound output (AudioOut.h: the sound server,
// SDL2, or none, as WIMMELO_AUDIO asks or the first that works), on a thread
// of its own. Needs a QCoreApplication.
//
// The file is decoded to PCM (libmpg123) and written to the output's stream
// sample by sample, so the whole recording is heard, from its first sample to
// its last, and its end is known from the output's own latency rather than guessed from a media framework that reports ends on time
// while it plays late and cuts the sound short. A little silence follows each
// recording, so that a stop after the end only ever cuts silence. Without a
// sound server (or when it goes away) each playback lasts as long as its
// recording would: the game keeps its pace.
//
// The window's thread never waits for the sound system: Open, Play and Close
// hand their work to the player's thread and return at once, so that a
// decoding or a sound server that hangs cannot freeze the window.
//
// IsStopped, and with it the end notification, reports the end of a playback
// once the player's thread has seen the recording through (played out, and
// its length passed since it started)
// and at least nine tenths of the length read from its MP3 frames have passed
// since Play. A thread that reports nothing at all does not hold the game for
// ever: the playback counts as ended once its length and five seconds more
// have passed (a minute when the length cannot be read).
class QtMediaPlayer : public IMediaPlayer {
 public:
  QtMediaPlayer();
  // Waits a few seconds at most for the player's thread; one that hangs is left to the end of the process.
  ~QtMediaPlayer() override;
  bool Open(const std::string& path) override;
  bool OpenBytes(std::string bytes) override;
  bool Play() override;
  void Close() override;
  bool IsStopped() const override;
  bool OhneTon() const override;

  // The object on the player's thread, for tests that must occupy that thread.
  QObject* Worker() const;

  struct Shared;

 private:
  // On the window's thread: tells the end once it is due.
  void Pruefen();
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<QObject> gui_;  // lives on the thread that made the player
  QTimer* wache_ = nullptr;       // the latest the end is told
  QTimer* spaeter_ = nullptr;     // an end seen early waits for nine tenths of the length
  bool gemeldet_ = true;          // the end of the current playback was told (or it was closed)
  std::string path_;
  std::shared_ptr<const std::string> bytes_;  // instead of path_ when played from memory
  bool hasMedia_ = false;
  bool playing_ = false;  // a playback was started and not closed
  uint64_t generation_ = 0;
  int64_t lengthMs_ = 0;
  int64_t startNs_ = 0;  // monotonic clock at Play
};

// For machines without any sound: a playback ends as soon as it starts (its
// end is told from the event loop, when there is one). Records what it was
// asked to play.
class ImmediatePlayer : public IMediaPlayer {
 public:
  ImmediatePlayer();
  ~ImmediatePlayer() override;
  bool Open(const std::string& path) override;
  bool OpenBytes(std::string bytes) override;
  bool Play() override;
  void Close() override;
  bool IsStopped() const override { return true; }
  // The file of the last playback, empty when it came from memory.
  const std::string& LastPlayed() const { return last_; }
  // The bytes of the last playback from memory, empty when it came from a file.
  const std::string& LastPlayedBytes() const { return lastBytes_; }
  int PlayCount() const { return plays_; }

 private:
  std::string current_;
  std::string currentBytes_;
  bool hasMedia_ = false;
  std::string last_;
  std::string lastBytes_;
  int plays_ = 0;
  uint64_t epoch_ = 0;  // a Play or Close since an end was posted makes it stale
  std::unique_ptr<QObject> gui_;
};

}  // namespace wimmelo

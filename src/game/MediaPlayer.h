#pragma once
// The one media player of the main window, behind the shape the game needs:
// open a file, play it, close it, and poll whether it has stopped.
#include <memory>
#include <string>

class QMediaPlayer;
class QAudioOutput;

namespace wimmelo {

class IMediaPlayer {
 public:
  virtual ~IMediaPlayer() = default;
  // Makes `path` (UTF-8) the current media; false when it cannot be opened.
  virtual bool Open(const std::string& path) = 0;
  // Starts the current media; false when there is none.
  virtual bool Play() = 0;
  // Stops and drops the current media (nothing happens without one).
  virtual void Close() = 0;
  // True once the last playback has ended (or failed), and when nothing plays.
  virtual bool IsStopped() const = 0;
};

// QMediaPlayer + QAudioOutput. Needs a QCoreApplication and its event loop;
// without a sound card GStreamer plays into its fallback sink.
class QtMediaPlayer : public IMediaPlayer {
 public:
  QtMediaPlayer();
  ~QtMediaPlayer() override;
  bool Open(const std::string& path) override;
  bool Play() override;
  void Close() override;
  bool IsStopped() const override;

 private:
  std::unique_ptr<QAudioOutput> audio_;
  std::unique_ptr<QMediaPlayer> player_;
  bool hasMedia_ = false;
};

// For machines without any sound: a playback ends as soon as it starts.
// Records what it was asked to play.
class ImmediatePlayer : public IMediaPlayer {
 public:
  bool Open(const std::string& path) override;
  bool Play() override;
  void Close() override { current_.clear(); }
  bool IsStopped() const override { return true; }
  const std::string& LastPlayed() const { return last_; }
  int PlayCount() const { return plays_; }

 private:
  std::string current_;
  std::string last_;
  int plays_ = 0;
};

}  // namespace wimmelo

#include "game/MediaPlayer.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace wimmelo {

QtMediaPlayer::QtMediaPlayer()
    : audio_(std::make_unique<QAudioOutput>()), player_(std::make_unique<QMediaPlayer>()) {
  player_->setAudioOutput(audio_.get());
}

QtMediaPlayer::~QtMediaPlayer() {
  player_->stop();
  player_->setSource(QUrl());
}

bool QtMediaPlayer::Open(const std::string& path) {
  const QString file = QString::fromStdString(path);
  if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
  player_->setSource(QUrl::fromLocalFile(file));
  hasMedia_ = true;
  return true;
}

bool QtMediaPlayer::Play() {
  if (!hasMedia_) return false;
  player_->play();
  return true;
}

void QtMediaPlayer::Close() {
  player_->stop();
  player_->setSource(QUrl());
  hasMedia_ = false;
}

bool QtMediaPlayer::IsStopped() const {
  if (player_->playbackState() != QMediaPlayer::StoppedState) return false;
  // Stopped is reported before the end of the media: only the end, a failure or
  // no media at all counts as finished.
  const auto status = player_->mediaStatus();
  return status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia ||
         status == QMediaPlayer::NoMedia || player_->error() != QMediaPlayer::NoError;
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

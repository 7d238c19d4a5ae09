#include "recordings/Aufnahmegeraet.h"

#include <QAudioSource>
#include <QMediaDevices>
#include <QMetaObject>
#include <QTimer>

namespace wimmelo {

namespace {
// A word has begun once a 50 ms window is this loud.
constexpr double kSprachePegel = -38.0;
const char* const kAbgebrochen = "Die Aufnahme wurde vom Mikrofon abgebrochen.";
}  // namespace

TAufnahmegeraet::TAufnahmegeraet(QObject* parent) : QObject(parent) {}

TAufnahmegeraet::~TAufnahmegeraet() {
  if (source_) source_->stop();
}

bool TAufnahmegeraet::HatEingang() { return !QMediaDevices::audioInputs().isEmpty(); }

bool TAufnahmegeraet::Start(const QAudioDevice& device) {
  if (laeuft_) return true;
  fehler_.clear();
  pcm_ = TPcm{};
  gesprochen_ = false;
  stilleSeit_ = 0;
  const QAudioDevice dev = device.isNull() ? QMediaDevices::defaultAudioInput() : device;
  if (dev.isNull()) {
    fehler_ = "Es ist kein Mikrofon angeschlossen oder eingeschaltet.";
    return false;
  }
  QAudioFormat f;
  f.setSampleRate(22050);
  f.setChannelCount(1);
  f.setSampleFormat(QAudioFormat::Int16);
  if (!dev.isFormatSupported(f)) f = dev.preferredFormat();
  if (f.sampleFormat() != QAudioFormat::Int16 && f.sampleFormat() != QAudioFormat::Float) {
    f.setSampleFormat(QAudioFormat::Int16);
  }
  format_ = f;
  pcm_.SampleRate = f.sampleRate();
  source_ = std::make_unique<QAudioSource>(dev, f);
  io_ = source_->start();
  if (!io_ || source_->error() != QAudio::NoError) {
    fehler_ = "Das Mikrofon kann nicht geöffnet werden.";
    source_.reset();
    io_ = nullptr;
    return false;
  }
  connect(io_, &QIODevice::readyRead, this, &TAufnahmegeraet::Lesen);
  // Stopped from outside (the input went away): ended soon, not only at the next
  // tick; queued, so that Fertig and what it opens never run inside the source's
  // own teardown.
  connect(source_.get(), &QAudioSource::stateChanged, this, [this](QAudio::State z) {
    if (z != QAudio::StoppedState || !laeuft_) return;
    QMetaObject::invokeMethod(this, [this] { Lesen(); }, Qt::QueuedConnection);
  });
  if (!uhr_) {
    uhr_ = new QTimer(this);
    uhr_->setInterval(50);
    connect(uhr_, &QTimer::timeout, this, &TAufnahmegeraet::Lesen);
  }
  uhr_->start();
  laeuft_ = true;
  return true;
}

void TAufnahmegeraet::Lesen() {
  if (!laeuft_) return;
  // A sound server that dies takes the source's device with it: nothing more to read.
  if (!io_ || !source_ || source_->error() != QAudio::NoError || source_->state() == QAudio::StoppedState) {
    fehler_ = kAbgebrochen;
    Beenden();
    return;
  }
  const QByteArray daten = io_->readAll();
  const int ch = std::max(1, format_.channelCount());
  const std::size_t vorher = pcm_.Samples.size();
  if (format_.sampleFormat() == QAudioFormat::Float) {
    const auto* d = reinterpret_cast<const float*>(daten.constData());
    const qsizetype n = daten.size() / qsizetype(sizeof(float)) / ch;
    for (qsizetype i = 0; i < n; ++i) {
      float s = 0;
      for (int c = 0; c < ch; ++c) s += d[i * ch + c];
      pcm_.Samples.push_back(s / float(ch));
    }
  } else {
    const auto* d = reinterpret_cast<const qint16*>(daten.constData());
    const qsizetype n = daten.size() / qsizetype(sizeof(qint16)) / ch;
    for (qsizetype i = 0; i < n; ++i) {
      float s = 0;
      for (int c = 0; c < ch; ++c) s += float(d[i * ch + c]) / 32768.0f;
      pcm_.Samples.push_back(s / float(ch));
    }
  }
  const std::size_t rate = std::size_t(std::max(1, pcm_.SampleRate));
  const std::size_t fenster = rate / 20;
  if (pcm_.Samples.size() >= fenster && pcm_.Samples.size() > vorher) {
    const double pegel = RmsDbfs(pcm_.Samples.data() + pcm_.Samples.size() - fenster, fenster);
    emit Pegel(pegel);
    if (pegel > kSprachePegel) {
      gesprochen_ = true;
      stilleSeit_ = pcm_.Samples.size();
    }
  }
  const bool zeitUm = pcm_.Samples.size() >= rate * std::size_t(MaxMs) / 1000;
  const bool stilleDanach =
      gesprochen_ && pcm_.Samples.size() - stilleSeit_ >= rate * std::size_t(StilleMs) / 1000;
  if (source_ && source_->error() != QAudio::NoError) fehler_ = kAbgebrochen;
  if (zeitUm || stilleDanach || !fehler_.empty()) Beenden();
}

void TAufnahmegeraet::Stop() {
  if (!laeuft_) return;
  Lesen();
  if (laeuft_) Beenden();
}

void TAufnahmegeraet::Beenden() {
  laeuft_ = false;
  if (uhr_) uhr_->stop();
  if (io_) disconnect(io_, nullptr, this, nullptr);
  if (source_) source_->stop();
  io_ = nullptr;
  const std::size_t max = std::size_t(std::max(1, pcm_.SampleRate)) * std::size_t(MaxMs) / 1000;
  if (pcm_.Samples.size() > max) pcm_.Samples.resize(max);
  emit Fertig();
}

}  // namespace wimmelo

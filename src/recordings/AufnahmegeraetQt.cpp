// The recorder's input through Qt Multimedia.
#include <QAudioSource>
#include <QMediaDevices>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "recordings/AufnahmegeraetEingang.h"

namespace wimmelo {

namespace {

class QtAudioIn : public IAudioIn {
 public:
  ~QtAudioIn() override { Stop(); }

  bool Start(std::string& fehler) override {
    Stop();
    const QAudioDevice dev = QMediaDevices::defaultAudioInput();
    if (dev.isNull()) {
      fehler = "Es ist kein Mikrofon angeschlossen oder eingeschaltet.";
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
    source_ = std::make_unique<QAudioSource>(dev, f);
    io_ = source_->start();
    if (!io_ || source_->error() != QAudio::NoError) {
      fehler = "Das Mikrofon kann nicht geöffnet werden.";
      source_.reset();
      io_ = nullptr;
      return false;
    }
    QObject::connect(io_, &QIODevice::readyRead, &kontext_, [this] { MeldeBereit(); });
    // Stopped from outside (the input went away): told soon, and queued, so that
    // what the recorder does then never runs inside the source's own teardown.
    QObject::connect(source_.get(), &QAudioSource::stateChanged, &kontext_, [this](QAudio::State z) {
      if (z != QAudio::StoppedState || !laeuft_) return;
      QMetaObject::invokeMethod(&kontext_, [this] { MeldeBereit(); }, Qt::QueuedConnection);
    });
    laeuft_ = true;
    return true;
  }

  int Rate() const override { return format_.sampleRate(); }

  bool Lesen(std::vector<float>& ziel) override {
    // A sound server that dies takes the source's device with it: nothing more to read.
    if (!io_ || !source_ || source_->error() != QAudio::NoError || source_->state() == QAudio::StoppedState)
      return false;
    const QByteArray daten = io_->readAll();
    const int ch = std::max(1, format_.channelCount());
    if (format_.sampleFormat() == QAudioFormat::Float) {
      const auto* d = reinterpret_cast<const float*>(daten.constData());
      const qsizetype n = daten.size() / qsizetype(sizeof(float)) / ch;
      for (qsizetype i = 0; i < n; ++i) {
        float s = 0;
        for (int c = 0; c < ch; ++c) s += d[i * ch + c];
        ziel.push_back(s / float(ch));
      }
    } else {
      const auto* d = reinterpret_cast<const qint16*>(daten.constData());
      const qsizetype n = daten.size() / qsizetype(sizeof(qint16)) / ch;
      for (qsizetype i = 0; i < n; ++i) {
        float s = 0;
        for (int c = 0; c < ch; ++c) s += float(d[i * ch + c]) / 32768.0f;
        ziel.push_back(s / float(ch));
      }
    }
    return source_->error() == QAudio::NoError;
  }

  void Stop() override {
    laeuft_ = false;
    if (io_) QObject::disconnect(io_, nullptr, &kontext_, nullptr);
    if (source_) source_->stop();
    io_ = nullptr;
  }

 private:
  QObject kontext_;  // ends the connections with this input
  std::unique_ptr<QAudioSource> source_;
  // The source's own device: it deletes it when the input goes away.
  QPointer<QIODevice> io_;
  QAudioFormat format_;
  bool laeuft_ = false;
};

}  // namespace

std::unique_ptr<IAudioIn> MakeQtAudioIn() { return std::make_unique<QtAudioIn>(); }

bool QtHatEingang() { return !QMediaDevices::audioInputs().isEmpty(); }

}  // namespace wimmelo

/*
 * Reads an audio file into mono samples at the wanted rate, or returns a German message that says
 * why not. File checks come first; then a local event loop waits while the decoder delivers
 * buffers, which AppendMono mixes down and collects. The loop ends on completion, error, excess
 * length or timeout, and the flags left behind decide the result.
 */
#include "recordings/AudioDecode.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

namespace wimmelo {

namespace {

// Mono floats from whatever layout the decoder hands out.
void AppendMono(const QAudioBuffer& buf, std::vector<float>& out) {
  const QAudioFormat f = buf.format();
  // At least one channel, so that the average below does not divide by zero.
  const int ch = std::max(1, f.channelCount());
  const qsizetype frames = buf.frameCount();
  // Channels lie interleaved: frame 3 of a stereo buffer is samples 6 and 7, and their average
  // becomes one output value.
  auto mix = [&](auto sample) {
    for (qsizetype i = 0; i < frames; ++i) {
      float sum = 0;
      for (int c = 0; c < ch; ++c) sum += sample(i * ch + c);
      out.push_back(sum / float(ch));
    }
  };
  switch (f.sampleFormat()) {
    case QAudioFormat::Float: {
      const float* d = buf.constData<float>();
      mix([d](qsizetype k) { return d[k]; });
      break;
    }
    case QAudioFormat::Int16: {
      const qint16* d = buf.constData<qint16>();
      mix([d](qsizetype k) { return float(d[k]) / 32768.0f; });
      break;
    }
    case QAudioFormat::Int32: {
      const qint32* d = buf.constData<qint32>();
      mix([d](qsizetype k) { return float(double(d[k]) / 2147483648.0); });
      break;
    }
    case QAudioFormat::UInt8: {
      const quint8* d = buf.constData<quint8>();
      // Unsigned samples rest at 128, so 0 becomes -1 and 255 about 0.992.
      mix([d](qsizetype k) { return (float(d[k]) - 128.0f) / 128.0f; });
      break;
    }
    // An unknown layout adds nothing; if no samples arrive at all, the caller reports the file as
    // unreadable.
    default:
      break;
  }
}

}  // namespace

TDecodeResult DecodeAudioFile(const std::string& pfad, int sampleRate, double maxSekunden, int wartezeitMs) {
  TDecodeResult r;
  const QString datei = QString::fromStdString(pfad);
  const QString name = QFileInfo(datei).fileName();
  const QFileInfo info(datei);
  if (!info.exists()) {
    r.Fehler = QStringLiteral("Die Datei \u201E%1\u201C wurde nicht gefunden.").arg(name).toStdString();
    return r;
  }
  if (!info.isFile()) {
    r.Fehler = QStringLiteral("\u201E%1\u201C ist keine gew\u00F6hnliche Datei (sondern ein Ordner, ein Ger\u00E4t "
                              "oder eine Pipe) und kann nicht geladen werden.")
                   .arg(name)
                   .toStdString();
    return r;
  }
  if (info.size() == 0) {
    r.Fehler = QStringLiteral("Die Datei \u201E%1\u201C ist leer.").arg(name).toStdString();
    return r;
  }

  QAudioDecoder decoder;
  QAudioFormat format;
  format.setChannelCount(1);
  format.setSampleRate(sampleRate);
  format.setSampleFormat(QAudioFormat::Float);
  decoder.setAudioFormat(format);
  decoder.setSource(QUrl::fromLocalFile(datei));

  std::vector<float> samples;
  int rate = 0;
  bool zuLang = false, fehler = false, fertig = false;
  QEventLoop loop;
  QObject::connect(&decoder, &QAudioDecoder::bufferReady, &loop, [&] {
    const QAudioBuffer buf = decoder.read();
    if (!buf.isValid()) return;
    // The rate is taken from the first buffer instead of assuming that the requested one was
    // delivered.
    if (rate == 0) rate = buf.format().sampleRate();
    AppendMono(buf, samples);
    // With one sample per frame, count divided by rate is the length in seconds: 441000 samples at
    // 44100 are 10. Stopping here keeps a long file from filling memory.
    if (rate > 0 && double(samples.size()) / rate > maxSekunden) {
      zuLang = true;
      decoder.stop();
      loop.quit();
    }
  });
  QObject::connect(&decoder, &QAudioDecoder::finished, &loop, [&] {
    fertig = true;
    loop.quit();
  });
  QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &loop, [&] {
    fehler = true;
    loop.quit();
  });
  // The limit covers the whole decoding, not the pause between buffers. When it strikes, fertig is
  // still false and the file counts as unreadable.
  QTimer::singleShot(wartezeitMs, &loop, &QEventLoop::quit);
  decoder.start();
  // The decoder may report an error already inside start. A quit before exec has no effect, so
  // without this test the loop would wait for the timeout.
  if (!fehler && !fertig && !zuLang) loop.exec();
  decoder.stop();

  if (zuLang) {
    r.Fehler = QStringLiteral("Die Datei \u201E%1\u201C ist zu lang. Eine eigene Aufnahme darf h\u00F6chstens %2 Sekunden dauern.")
                   .arg(name)
                   .arg(int(maxSekunden))
                   .toStdString();
    return r;
  }
  if (fehler || !fertig || samples.empty() || rate <= 0) {
    r.Fehler = QStringLiteral("Die Datei \u201E%1\u201C konnte nicht als Tonaufnahme gelesen werden.").arg(name).toStdString();
    return r;
  }
  TPcm pcm;
  // Resample needs the rate the samples really have in order to convert them to the wanted one.
  pcm.SampleRate = rate;
  pcm.Samples = std::move(samples);
  r.Pcm = Resample(pcm, sampleRate);
  r.Ok = true;
  return r;
}

}  // namespace wimmelo

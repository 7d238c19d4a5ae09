/*
 * Records a spoken attempt and stores it as an MP3 file. Starten opens the device; Beenden stops
 * it and gives its samples to SpeichereAussprache, which trims, encodes and writes them.
 */
#include "recordings/AusspracheRecorder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "recordings/Mp3Encoder.h"
#include "recordings/Pcm.h"

namespace wimmelo {

namespace {
constexpr int kMaxMs = 6000;
}

TAusspracheRecorder::TAusspracheRecorder(QObject* parent) : QObject(parent), geraet_(this) {
  geraet_.MaxMs = kMaxMs;
  // The adult may take longer than a pause after the word to choose: keep all of it.
  geraet_.StilleMs = kMaxMs;
  connect(&geraet_, &TAufnahmegeraet::Pegel, this, &TAusspracheRecorder::Pegel);
  connect(&geraet_, &TAufnahmegeraet::Fertig, this, [this] { emit Pegel(-120.0); });
}

bool TAusspracheRecorder::Starten() { return geraet_.Start(); }

bool TAusspracheRecorder::Beenden(const std::string& pfad) {
  // Stops even when `pfad` is empty, which discards the attempt. If the time limit has already
  // ended the recording, Stop does nothing and the samples are still there.
  geraet_.Stop();
  if (pfad.empty()) return false;
  const std::string fehler = SpeichereAussprache(geraet_.Ergebnis(), pfad);
  if (fehler.empty()) return true;
  // An attempt without sound returns false like a failure, but raises no message.
  if (fehler != "-" && OnFehler) OnFehler(fehler);
  return false;
}

std::string SpeichereAussprache(const TPcm& pcm, const std::string& pfad) {
  const TPcm wort = TrimSilence(pcm);
  if (wort.Samples.empty()) return "-";
  std::string mp3;
  try {
    mp3 = EncodeMp3(Normalise(Resample(wort, 22050)));
  } catch (const std::exception& e) {
    return std::string("Die Aufnahme konnte nicht umgewandelt werden: ") + e.what();
  }
  const QString ziel = QString::fromStdString(pfad);
  if (!QDir().mkpath(QFileInfo(ziel).absolutePath()))
    return "Der Ordner f\xC3\xBCr die Aufnahmen kann nicht angelegt werden.";
  QSaveFile f(ziel);
  // Without the fallback, opening fails when no temporary file can be made, instead of overwriting
  // the target directly.
  f.setDirectWriteFallback(false);
  const QByteArray bytes = QByteArray::fromStdString(mp3);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    return "Die Aufnahme konnte nicht gespeichert werden: " + f.errorString().toStdString();
  return "";
}

}  // namespace wimmelo

/*
 * Writes a block of bytes to a newly created file whose name joins a timestamp and a random
 * number, drawing another number while the name is taken. The path is returned only after all
 * bytes were written and flushed.
 */
#include "game/TempRecording.h"

#include <QFile>

#include "common/Clock.h"
#include "common/Errors.h"
#include "common/Random.h"

namespace wimmelo {

std::string WriteTempRecording(const std::string& folder, double now, std::string_view data) {
  std::string dir = folder;
  if (dir.empty()) throw EWimmeloError("Kein Ordner für temporäre Dateien");
  if (dir.back() != '/') dir += '/';
  const std::string stamp = FormatCompactTimestamp(now);
  // 1000 names per millisecond; give up after many collisions rather than loop forever.
  for (int attempt = 0; attempt < 200; ++attempt) {
    const std::string path = dir + "Pimbo_mp3_" + stamp + "_" + std::to_string(CurrentRandom().Random(1000)) + ".mp3";
    QFile file(QString::fromStdString(path));
    // NewOnly is O_CREAT|O_EXCL: it fails on any existing name, dangling links included.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      // exists() follows links and is false for a dangling one, hence the second test. Another
      // cause, such as a missing folder, would fail every time and throws at once.
      if (file.exists() || QFile::symLinkTarget(file.fileName()) != QString()) continue;
      throw EWimmeloError("Die Datei " + path + " kann nicht angelegt werden: " + file.errorString().toStdString());
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const auto written = file.write(data.data(), static_cast<qint64>(data.size()));
    // A full disk may show only when the buffer is flushed, so both results count.
    const bool ok = written == static_cast<qint64>(data.size()) && file.flush();
    file.close();
    if (!ok) {
      QFile::remove(file.fileName());
      throw EWimmeloError("Die Datei " + path + " kann nicht geschrieben werden");
    }
    return path;
  }
  throw EWimmeloError("Kein freier Name für eine temporäre Datei in " + dir);
}

}  // namespace wimmelo

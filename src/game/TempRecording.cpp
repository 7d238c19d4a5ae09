/*
 * Creates recording files under timestamped random names and later clears out old ones. Writer and
 * cleanup share no list of files: the name pattern alone links them, so a change to the name built
 * in WriteTempRecording must also be made in IsTempRecordingName and in the cleanup's wildcard.
 */
#include "game/TempRecording.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <optional>

#include "common/Clock.h"
#include "common/Errors.h"
#include "common/Random.h"
#include "platform/Programm.h"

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
      // exists() follows links and reports false for a dangling one, hence the second test. A
      // taken name gets another random number; for other failures, such as a missing folder, a new
      // name would not help, so they throw at once.
      if (file.exists() || QFile::symLinkTarget(file.fileName()) != QString()) continue;
      throw EWimmeloError("Die Datei " + path + " kann nicht angelegt werden: " + file.errorString().toStdString());
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const auto written = file.write(data.data(), static_cast<qint64>(data.size()));
    // Flushing here brings out write errors, such as a full disk, while the file can still be
    // removed and reported.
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

bool IsTempRecordingName(const std::string& name) {
  // "Pimbo_mp3_" + yyyymmddhhnnsszzz + "_" + 0..999 + ".mp3"
  static const std::string kVorne = "Pimbo_mp3_";
  // The shortest valid name has 10 + 17 + 1 + 1 + 4 = 33 characters; this check also keeps the
  // subtractions below from wrapping around.
  if (name.size() < kVorne.size() + 17 + 1 + 1 + 4 || name.compare(0, kVorne.size(), kVorne) != 0 ||
      name.compare(name.size() - 4, 4, ".mp3") != 0)
    return false;
  const auto ziffern = [&](size_t von, size_t bis) {
    for (size_t i = von; i < bis; ++i)
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    return von < bis;
  };
  const size_t stempel = kVorne.size() + 17;
  const size_t zufall = name.size() - 4;
  return ziffern(kVorne.size(), stempel) && name[stempel] == '_' && zufall - stempel - 1 <= 3 &&
         ziffern(stempel + 1, zufall);
}

int RemoveLeftoverTempRecordings(const std::string& folder, int64_t minAgeSeconds) {
  if (folder.empty()) return 0;
  const QDir dir(QString::fromStdString(folder));
  const QDateTime grenze = QDateTime::currentDateTimeUtc().addSecs(-minAgeSeconds);
  // Without a user id the owner test is skipped, and name, type and age decide.
  const std::optional<unsigned> benutzer = platform::EigeneBenutzerkennung();
  int removed = 0;
  const QFileInfoList dateien =
      dir.entryInfoList({QStringLiteral("Pimbo_mp3_*.mp3")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  for (const QFileInfo& f : dateien) {
    // The wildcard also lets through names like "Pimbo_mp3_x.mp3"; the exact pattern is checked
    // here.
    if (f.isSymLink() || !f.isFile() || !IsTempRecordingName(f.fileName().toStdString())) continue;
    // The temporary folder may be everyone's: only this user's files are ours.
    if (benutzer && f.ownerId() != *benutzer) continue;
    // With 600 seconds at 12:10:00 the limit is 12:00:00: a file written exactly then goes, a
    // later one stays.
    if (f.lastModified().toUTC() > grenze) continue;
    if (QFile::remove(f.absoluteFilePath())) ++removed;
  }
  return removed;
}

}  // namespace wimmelo

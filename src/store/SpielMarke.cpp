#include "store/SpielMarke.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace wimmelo {
namespace {

// ".db.db-spiel-<player>-": hidden beside the database, one file per game.
QString Praefix(const QFileInfo& db, int32_t spielerNr) {
  return QStringLiteral(".") + db.fileName() + QStringLiteral("-spiel-") + QString::number(spielerNr) +
         QStringLiteral("-");
}

const QString kEndung = QStringLiteral(".lock");

std::unique_ptr<QLockFile> Neu(const QString& pfad) {
  auto lock = std::make_unique<QLockFile>(pfad);
  // A game lasts longer than any age limit: only a mark whose process is gone is stale.
  lock->setStaleLockTime(0);
  return lock;
}

}  // namespace

TSpielMarke::TSpielMarke() = default;
TSpielMarke::~TSpielMarke() = default;

bool TSpielMarke::Setzen(const std::string& dbPfad, int32_t spielerNr, int32_t spieleNr) {
  Loesen();
  if (dbPfad.empty()) return false;
  const QFileInfo db(QString::fromStdString(dbPfad));
  auto lock = Neu(db.absoluteDir().filePath(Praefix(db, spielerNr) + QString::number(spieleNr) + kEndung));
  if (!lock->tryLock(0)) return false;
  lock_ = std::move(lock);
  return true;
}

void TSpielMarke::Loesen() { lock_.reset(); }  // unlocks and removes the file

bool SpielLaeuft(const std::string& dbPfad, int32_t spielerNr) {
  if (dbPfad.empty()) return false;
  const QFileInfo db(QString::fromStdString(dbPfad));
  const QDir ordner = db.absoluteDir();
  const QString praefix = Praefix(db, spielerNr);
  bool laeuft = false;
  for (const QString& name : ordner.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
    if (!name.startsWith(praefix) || !name.endsWith(kEndung)) continue;
    // Whoever holds it is alive; a mark that can be taken was left behind, and
    // taking it removes it.
    auto lock = Neu(ordner.filePath(name));
    if (lock->tryLock(0)) continue;
    if (lock->error() == QLockFile::LockFailedError) laeuft = true;
  }
  return laeuft;
}

}  // namespace wimmelo

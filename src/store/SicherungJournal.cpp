/*
 * Keeps the key=value text beside the database that describes a restore, and uses it to bring a
 * restore that was cut short to an end. At the opening the lock is taken first, then the journal
 * is read; its phase, and for phase 2 the database's user_version, decides between finishing and
 * undoing. Finishing records phase 3 before it touches the mark, swaps the folders, gives the
 * version back and clears up. In both directions the journal is removed last, because its names
 * tell what there is to move and delete.
 */
#include "store/SicherungJournal.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <filesystem>
#include <system_error>

#include "platform/Datei.h"
#include "store/Aussprache.h"

namespace wimmelo {
namespace {

std::filesystem::path U8(const std::string& s) { return platform::Utf8Pfad(s); }
std::string AusU8(const std::filesystem::path& p) { return platform::PfadUtf8(p); }

std::filesystem::path Ordner(const std::string& dbPfad) { return U8(dbPfad).parent_path(); }
std::string JournalPfad(const std::string& dbPfad) { return dbPfad + "-laden"; }

std::function<void(int)>& Hook() {
  static std::function<void(int)> hook;
  return hook;
}

// The names a journal may give: only what a restore makes in the database's folder,
// so that a journal edited by hand cannot make the next start delete anything else.
bool NameErlaubt(const std::string& dbPfad, const std::string& art, const std::string& name) {
  const QString n = QString::fromStdString(name);
  if (art == "neu") return QRegularExpression("^\\.wimmelo-aufnahmen-[A-Za-z0-9]{6}$").match(n).hasMatch();
  if (art == "staging") return QRegularExpression("^\\.wimmelo-sicherung-[A-Za-z0-9]{6}$").match(n).hasMatch();
  // What is left is the dated copy, named after the database itself: beside "spiele.db" both
  // "spiele_2026-03-12_140533.db" and "spiele_2026-03-12_140533_2.db" match. None of the three
  // patterns lets a slash through, so a name cannot lead out of the folder.
  const QFileInfo db(QString::fromStdString(dbPfad));
  const QString suffix = db.suffix().isEmpty() ? QString() : "\\." + QRegularExpression::escape(db.suffix());
  return QRegularExpression("^" + QRegularExpression::escape(db.completeBaseName()) +
                            "_\\d{4}-\\d{2}-\\d{2}_\\d{6}(_\\d+)?" + suffix + "$")
      .match(n)
      .hasMatch();
}

const char* const kUnterbrochen = "Das Laden einer Sicherung wurde beim letzten Mal unterbrochen";

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// The database's user_version, or empty when the file cannot be read. A copy that
// was killed while committing is rolled back by this first reading.
std::optional<int64_t> Version(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  std::optional<int64_t> out;
  // A locked or damaged file fails here and leaves `out` empty, which callers must keep apart from
  // a version of 0.
  if (sqlite3_prepare_v2(db, "PRAGMA user_version;", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    out = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return out;
}

std::unique_ptr<sqlite3, Closer> Verbinden(const std::string& dbPfad) {
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE a missing database is an error instead of a new empty one. Write
  // access is needed so that SQLite can roll back a commit that was cut short.
  if (sqlite3_open_v2(dbPfad.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a connection even when opening fails, and that one has to be closed
    // as well.
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 5000);
  return std::unique_ptr<sqlite3, Closer>(db);
}

}  // namespace

void SetLadeSchrittHook(std::function<void(int)> hook) { Hook() = std::move(hook); }

void LadeSchritt(int schritt) {
  if (Hook()) Hook()(schritt);
}

void Synchronisieren(const std::string& pfad) { platform::PfadSichern(pfad); }

std::unique_ptr<QLockFile> LadeSperre(const std::string& dbPfad, bool* belegt) {
  auto sperre = std::make_unique<QLockFile>(QString::fromStdString(dbPfad + "-laden.lock"));
  // A restore may take long; only a lock whose process is gone is stale.
  sperre->setStaleLockTime(0);
  // Does not wait. `belegt` becomes true for a lock that is held and false when the lock file
  // cannot be made, say in a folder without write access. The lock lasts as long as the returned
  // object, whose destructor releases it.
  const bool ok = sperre->tryLock(0);
  if (belegt) *belegt = !ok && sperre->error() == QLockFile::LockFailedError;
  if (!ok) return nullptr;
  return sperre;
}

bool LadeJournalDa(const std::string& dbPfad) {
  std::error_code ec;
  return std::filesystem::exists(U8(JournalPfad(dbPfad)), ec);
}

bool LadeJournalSchreiben(const std::string& dbPfad, const TLadeJournal& j) {
  // Seven lines, and LadeJournalLesen insists on seven known ones: a field added here must be
  // added there and to its count.
  const std::string text = "phase=" + std::to_string(j.Phase) + "\nkopie=" + j.Kopie + "\nneu=" + j.Neu +
                           "\nstaging=" + j.Staging + "\nhattealte=" + (j.HatteAlte ? "1" : "0") +
                           "\nmarke=" + std::to_string(j.Marke) + "\nversion=" + std::to_string(j.Version) + "\n";
  // Written beside it and renamed over it: a kill leaves the old journal or the new one.
  const std::string neu = JournalPfad(dbPfad) + ".neu";
  {
    std::error_code fehler;
    platform::TDatei f = platform::TDatei::ZumUeberschreiben(neu, fehler);
    // The content is synced and the file closed before the rename; otherwise a power cut could
    // leave the journal's name on an incomplete file.
    if (fehler || f.SchreibenGanz(text.data(), text.size()) || f.Sichern() || f.Schliessen()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(U8(neu), U8(JournalPfad(dbPfad)), ec);
  if (ec) return false;
  // The rename changes the folder, so the folder is synced too before the caller goes on to
  // anything the journal has to cover.
  Synchronisieren(AusU8(Ordner(dbPfad)));
  return true;
}

std::optional<TLadeJournal> LadeJournalLesen(const std::string& dbPfad) {
  QFile f(QString::fromStdString(JournalPfad(dbPfad)));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray inhalt = f.read(4096);
  TLadeJournal j;
  int gelesen = 0;
  for (const QByteArray& zeile : inhalt.split('\n')) {
    const qsizetype gleich = zeile.indexOf('=');
    if (gleich <= 0) continue;
    const std::string name = zeile.left(gleich).toStdString(), wert = zeile.mid(gleich + 1).toStdString();
    bool ok = true;
    if (name == "phase") j.Phase = QByteArray::fromStdString(wert).toInt(&ok);
    else if (name == "kopie") j.Kopie = wert;
    else if (name == "neu") j.Neu = wert;
    else if (name == "staging") j.Staging = wert;
    else if (name == "hattealte") j.HatteAlte = wert == "1";
    else if (name == "marke") j.Marke = QByteArray::fromStdString(wert).toLongLong(&ok);
    else if (name == "version") j.Version = QByteArray::fromStdString(wert).toLongLong(&ok);
    else continue;
    if (!ok) return std::nullopt;
    ++gelesen;
  }
  // A mark of 0 is refused because it is the user_version of a database where none was ever set:
  // LadenEingetragen would take such a database for a committed copy.
  if (gelesen != 7 || j.Phase < 1 || j.Phase > 3 || j.Marke == 0 || !NameErlaubt(dbPfad, "kopie", j.Kopie) ||
      !NameErlaubt(dbPfad, "neu", j.Neu) || !NameErlaubt(dbPfad, "staging", j.Staging))
    return std::nullopt;
  return j;
}

// Two renames, current folder to "-alt" and `Neu` to its place, each guarded by what is on the
// disk. Killed between them, the next run finds "-alt" present, skips the first and does the
// second. Killed after both, it finds no `Neu` and returns at once, without reporting steps 5 and
// 6.
std::string AufnahmenOrdnerTauschen(const std::string& dbPfad, const TLadeJournal& j) {
  const std::filesystem::path ordner = Ordner(dbPfad), wurzel = U8(AufnahmenWurzel(dbPfad)),
                              neu = ordner / U8(j.Neu), alt = ordner / U8(j.Neu + "-alt");
  std::error_code ec;
  if (!std::filesystem::is_directory(neu, ec)) return "";  // swapped already
  if (j.HatteAlte && std::filesystem::exists(wurzel, ec) && !std::filesystem::exists(alt, ec)) {
    std::filesystem::rename(wurzel, alt, ec);
    if (ec) return ec.message();
    Synchronisieren(AusU8(ordner));
  }
  LadeSchritt(5);
  std::filesystem::rename(neu, wurzel, ec);
  if (ec) return ec.message();
  Synchronisieren(AusU8(ordner));
  LadeSchritt(6);
  return "";
}

std::optional<bool> LadenEingetragen(const std::string& dbPfad, const TLadeJournal& j) {
  std::error_code ec;
  // With no database file nothing can have been committed, so this is a plain no; a file that is
  // there but cannot be read gives the empty answer instead.
  if (!std::filesystem::exists(U8(dbPfad), ec)) return false;
  const auto db = Verbinden(dbPfad);
  const std::optional<int64_t> v = db ? Version(db.get()) : std::nullopt;
  if (!v) return std::nullopt;
  return *v == j.Marke;
}

// The order guards the commit. With mark 900 and version 12, a database already back at 12 beside
// a journal still in phase 2 would look uncommitted at the next opening and be undone. Phase 3 is
// therefore on the disk before the mark is replaced, and from then on the database is no longer
// asked.
std::string LadenAbschliessen(const std::string& dbPfad, TLadeJournal j) {
  // From here on the journal says that the copy was committed: the mark may go.
  if (j.Phase < 3) {
    j.Phase = 3;
    if (!LadeJournalSchreiben(dbPfad, j)) return "Im Ordner der Datenbank kann nicht geschrieben werden.";
  }
  LadeSchritt(8);
  std::string fehler = AufnahmenOrdnerTauschen(dbPfad, j);
  if (!fehler.empty()) return "Die Aufnahmen der Sicherung konnten nicht übernommen werden: " + fehler;
  {
    const auto db = Verbinden(dbPfad);
    const std::optional<int64_t> v = db ? Version(db.get()) : std::nullopt;
    if (!v) return "Die Datenbank l\xC3\xA4sst sich nicht \xC3\xB6" "ffnen.";
    // A repeated run may find the backup's own version here already and then leaves the database
    // alone.
    if (*v == j.Marke) {
      const std::string sql = "PRAGMA user_version=" + std::to_string(j.Version) + ";";
      if (sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return "Die Datenbank kann nicht geschrieben werden.";
    }
  }
  LadeSchritt(9);
  const std::filesystem::path ordner = Ordner(dbPfad);
  std::error_code ec;
  // Each call overwrites `ec`, so the one result that counts is that of the journal's removal
  // below; a leftover that cannot be deleted does not hold up the end.
  std::filesystem::remove_all(ordner / U8(j.Neu + "-alt"), ec);
  std::filesystem::remove(ordner / U8(j.Staging), ec);
  std::filesystem::remove(ordner / U8(j.Staging + "-journal"), ec);
  LadeSchritt(10);
  std::filesystem::remove(U8(JournalPfad(dbPfad)), ec);
  if (ec) return ec.message();
  Synchronisieren(AusU8(ordner));
  return "";
}

std::string LadenZuruecknehmen(const std::string& dbPfad, const TLadeJournal& j) {
  const std::filesystem::path ordner = Ordner(dbPfad), wurzel = U8(AufnahmenWurzel(dbPfad)),
                              neu = ordner / U8(j.Neu), alt = ordner / U8(j.Neu + "-alt");
  std::error_code ec;
  // In phase 1 the recordings' folders have not been touched, so there is nothing to move back.
  if (j.Phase >= 2) {
    // The backup's folder is complete before the swap: when it is gone, it took the place.
    if (!std::filesystem::exists(neu, ec) && std::filesystem::is_directory(wurzel, ec)) {
      std::filesystem::rename(wurzel, neu, ec);
      if (ec) return ec.message();
    }
    // Killed at step 5, `neu` and `alt` are there and the recordings' own place is empty: the
    // rename above is skipped, this one puts the previous recordings back, and `neu` is deleted
    // below.
    if (std::filesystem::is_directory(alt, ec) && !std::filesystem::exists(wurzel, ec)) {
      std::filesystem::rename(alt, wurzel, ec);
      if (ec) return ec.message();
    }
    Synchronisieren(AusU8(ordner));
  }
  std::filesystem::remove_all(neu, ec);
  std::filesystem::remove(ordner / U8(j.Staging), ec);
  std::filesystem::remove(ordner / U8(j.Staging + "-journal"), ec);
  // The previous content is still in the database itself, so its dated copy is not needed.
  // "-journal" is the name SQLite gives the rollback journal of a file.
  std::filesystem::remove(ordner / U8(j.Kopie), ec);
  std::filesystem::remove(ordner / U8(j.Kopie + "-journal"), ec);
  std::filesystem::remove(U8(JournalPfad(dbPfad)), ec);
  if (ec) return ec.message();
  Synchronisieren(AusU8(ordner));
  return "";
}

std::string UnterbrochenesLadenAbschliessenGesperrt(const std::string& dbPfad) {
  std::error_code ec;
  // A ".neu" left here was not renamed into place, so the journal beside it, if any, is the one
  // that holds.
  std::filesystem::remove(U8(JournalPfad(dbPfad) + ".neu"), ec);
  if (!LadeJournalDa(dbPfad)) return "";
  const std::optional<TLadeJournal> j = LadeJournalLesen(dbPfad);
  if (!j) {
    // Not written by a restore (each of its journals is complete): nothing to go by.
    std::filesystem::remove(U8(JournalPfad(dbPfad)), ec);
    return "";
  }
  const std::string nicht = std::string(kUnterbrochen) + " und l\xC3\xA4sst sich nicht zu Ende bringen: ";
  const std::string wieder = "\r\n\r\nWimmelo versucht es beim n\xC3\xA4" "chsten Start wieder.";
  // Phase 3 means committed and phase 1 means not, both without opening the database. In phase 2
  // the kill may have come before or after the commit, and the mark has to tell.
  bool eingetragen = j->Phase >= 3;
  if (j->Phase == 2) {
    const std::optional<bool> e = LadenEingetragen(dbPfad, *j);
    // No guess is made here: undoing deletes the dated copy, which after a commit holds the
    // previous content. The journal stays, so the next opening asks again.
    if (!e) return nicht + "Die Datenbank l\xC3\xA4sst sich nicht lesen." + wieder;
    eingetragen = *e;
  }
  if (eingetragen) {
    const std::string fehler = LadenAbschliessen(dbPfad, *j);
    if (!fehler.empty()) return nicht + fehler + wieder;
    return std::string(kUnterbrochen) +
           " und ist jetzt abgeschlossen.\r\n\r\nDie bisherige Datenbank liegt als Kopie hier:\r\n" +
           AusU8(Ordner(dbPfad) / U8(j->Kopie));
  }
  const std::string fehler = LadenZuruecknehmen(dbPfad, *j);
  if (!fehler.empty()) return nicht + fehler + wieder;
  return std::string(kUnterbrochen) + ". Es wurde nichts ver\xC3\xA4ndert.";
}

std::string UnterbrochenesLadenAbschliessen(const std::string& dbPfad) {
  std::error_code ec;
  // Looked at before locking, so that an ordinary start makes no lock file. The journal is checked
  // again under the lock, as its owner may have finished in between.
  if (!LadeJournalDa(dbPfad) && !std::filesystem::exists(U8(JournalPfad(dbPfad) + ".neu"), ec)) return "";
  // Another program is loading a backup right now: its journal is no leftover.
  const auto sperre = LadeSperre(dbPfad);
  if (!sperre) return "";
  return UnterbrochenesLadenAbschliessenGesperrt(dbPfad);
}

}  // namespace wimmelo

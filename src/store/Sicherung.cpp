#include "store/Sicherung.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdlib>
#include <array>
#include <map>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "common/Clock.h"
#include "common/Cp1252.h"
#include "store/Aussprache.h"
#include "store/RvSQLite.h"
#include "store/Schema.h"
#include "store/SicherungJournal.h"

namespace wimmelo {
namespace {

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

struct Finalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

// How often a busy lock is waited for in the backup loop (each wait up to kBusyMs
// inside the library), so that the loop ends even if another process never lets go.
constexpr int kBusyMs = 2000;
constexpr int kBusyTries = 5;

Connection Oeffnen(const std::string& pfad, int flags, int& status) {
  sqlite3* db = nullptr;
  status = sqlite3_open_v2(pfad.c_str(), &db, flags, nullptr);
  Connection c(db);
  if (status == SQLITE_OK)
    sqlite3_busy_timeout(db, kBusyMs);
  else
    c.reset();
  return c;
}

// The same file also through a symbolic or a hard link.
bool GleicheDatei(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(std::filesystem::u8path(a), std::filesystem::u8path(b), ec) && !ec;
}

// The rows of the first column of a pragma; status of the library.
int Spalte(sqlite3* db, const std::string& sql, std::vector<std::string>& out, int spalte = 0) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
  Statement st(raw);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), spalte));
    out.emplace_back(p ? p : "");
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string Fehlertext(int status) {
  switch (status & 0xFF) {
    case SQLITE_NOTADB:
      return "Diese Datei ist keine Wimmelo-Datenbank.";
    case SQLITE_CORRUPT:
      return "Diese Datei ist beschädigt.";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "Die Datenbank ist gerade von einem anderen Programm gesperrt.";
    case SQLITE_FULL:
      return "Auf dem Datenträger ist nicht genug Platz.";
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
      return "Die Datei lässt sich nicht öffnen oder nicht schreiben.";
    default:
      return std::string("Fehler der Datenbank: ") + sqlite3_errstr(status) + ".";
  }
}

// Copies every page of src into dst in one step, waiting a bounded time for locks.
int Kopieren(sqlite3* src, sqlite3* dst) {
  sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
  if (!b) return sqlite3_extended_errcode(dst);
  int rc = SQLITE_OK;
  for (int versuch = 0; versuch < kBusyTries; ++versuch) {
    rc = sqlite3_backup_step(b, -1);
    if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
    sqlite3_sleep(100);
  }
  const int fin = sqlite3_backup_finish(b);
  if (rc == SQLITE_DONE) return fin;
  return rc == SQLITE_OK ? SQLITE_ERROR : rc;
}

int Pruefen(sqlite3* db) {
  std::vector<std::string> zeilen;
  const int rc = Spalte(db, "PRAGMA integrity_check;", zeilen);
  if (rc != SQLITE_OK) return rc;
  return zeilen.size() == 1 && zeilen[0] == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
}

std::filesystem::path U8Pfad(const std::string& s) { return std::filesystem::u8path(s); }

std::string AusU8(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

// "<number>/<digest>.mp3": the only names a backup's recordings may have.
bool IstSicherungsName(const std::string& name) {
  const size_t strich = name.find('/');
  if (strich == std::string::npos || strich == 0 || strich > 9) return false;
  for (size_t i = 0; i < strich; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return IstAufnahmeName(name.substr(strich + 1));
}

// Puts the recordings beside the database at dbPfad into the copy `dst`.
std::string AufnahmenEinpacken(const std::string& dbPfad, sqlite3* dst) {
  std::error_code ec;
  const std::filesystem::path wurzel = U8Pfad(AufnahmenWurzel(dbPfad));
  // An older build's restore that was killed could leave its table in the database;
  // the recordings are the files.
  if (sqlite3_exec(dst, "DROP TABLE IF EXISTS AUFNAHMEN_SICHERUNG;", nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(dst, AufnahmenSicherung().Create, nullptr, nullptr, nullptr) != SQLITE_OK)
    return "Die Aufnahmen k\xC3\xB6nnen nicht in die Sicherung geschrieben werden.";
  if (!std::filesystem::is_directory(wurzel, ec)) return "";
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(dst, "insert into AUFNAHMEN_SICHERUNG(NAME,DATEN) values(?,?);", -1, &raw, nullptr) !=
      SQLITE_OK)
    return "Die Aufnahmen k\xC3\xB6nnen nicht in die Sicherung geschrieben werden.";
  Statement st(raw);
  sqlite3_exec(dst, "BEGIN;", nullptr, nullptr, nullptr);
  for (const auto& spieler : std::filesystem::directory_iterator(wurzel, ec)) {
    if (!spieler.is_directory()) continue;
    for (const auto& datei : std::filesystem::directory_iterator(spieler.path(), ec)) {
      const std::u8string n8 = spieler.path().filename().u8string() + u8"/" + datei.path().filename().u8string();
      const std::string name(n8.begin(), n8.end());
      if (!datei.is_regular_file() || !IstSicherungsName(name)) continue;
      QFile f(QString::fromStdString(AusU8(datei.path())));
      if (!f.open(QIODevice::ReadOnly)) {
        sqlite3_exec(dst, "ROLLBACK;", nullptr, nullptr, nullptr);
        return "Eine Aufnahme l\xC3\xA4sst sich nicht lesen: " + name;
      }
      const QByteArray bytes = f.readAll();
      sqlite3_reset(st.get());
      sqlite3_bind_text(st.get(), 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
      sqlite3_bind_blob(st.get(), 2, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(st.get()) != SQLITE_DONE) {
        sqlite3_exec(dst, "ROLLBACK;", nullptr, nullptr, nullptr);
        return "Die Aufnahmen k\xC3\xB6nnen nicht in die Sicherung geschrieben werden.";
      }
    }
  }
  if (ec || sqlite3_exec(dst, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_exec(dst, "ROLLBACK;", nullptr, nullptr, nullptr);
    return "Die Aufnahmen k\xC3\xB6nnen nicht gelesen werden.";
  }
  return "";
}

// Writes the recordings of the backup `src` into the new folder `ziel`, each synced
// before the folder takes the place of the old one; "" or why not. Only a recording
// that a rating of the backup names, in the folder of the rating's player, is taken:
// any other file would never be shown nor deleted with its player. One longer than
// the recorder makes is left in the file unread.
std::string AufnahmenAuspacken(sqlite3* src, const std::filesystem::path& ziel) {
  std::error_code ec;
  std::filesystem::create_directories(ziel, ec);
  if (ec) return "Der Ordner f\xC3\xBCr die Aufnahmen kann nicht angelegt werden.";
  sqlite3_stmt* raw = nullptr;
  // A backup without the tables (of an older build) holds no recordings. length()
  // and typeof() of a blob do not read it; length() of a text would count letters.
  if (sqlite3_prepare_v2(src,
                         "select R.NAME,R.DATEN from AUFNAHMEN_SICHERUNG R where typeof(R.DATEN)='blob' and "
                         "length(R.DATEN) between 1 and ? and R.NAME in (select S.SPIELER_NR || '/' || A.AUFNAHME "
                         "from AUSSPRACHE A join SPIELZUG Z on Z.SPIELZUG_NR=A.SPIELZUG_NR join SPIELE G on "
                         "G.SPIELE_NR=Z.SPIELE_NR join SPIELER S on S.SPIELER_NR=G.SPIELER_NR);",
                         -1, &raw, nullptr) != SQLITE_OK)
    return "";
  Statement st(raw);
  sqlite3_bind_int64(st.get(), 1, kAufnahmeHoechstBytes);
  std::set<std::filesystem::path> ordner{ziel};
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    const auto* n = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    const std::string name(n ? n : "");
    if (!IstSicherungsName(name)) continue;
    const auto* daten = static_cast<const char*>(sqlite3_column_blob(st.get(), 1));
    const int laenge = sqlite3_column_bytes(st.get(), 1);
    const std::filesystem::path pfad = ziel / U8Pfad(name);
    std::filesystem::create_directories(pfad.parent_path(), ec);
    ordner.insert(pfad.parent_path());
    QFile f(QString::fromStdString(AusU8(pfad)));
    if (ec || !f.open(QIODevice::NewOnly) || f.write(daten, laenge) != laenge || !f.flush())
      return "Eine Aufnahme der Sicherung kann nicht geschrieben werden.";
    f.close();
    Synchronisieren(AusU8(pfad));
  }
  if (rc != SQLITE_DONE) return "Die Aufnahmen der Sicherung lassen sich nicht lesen.";
  for (const std::filesystem::path& o : ordner) Synchronisieren(AusU8(o));
  return "";
}

// The temporary name of a copy in progress; a copy that was killed leaves it
// behind, with its journal.
const char* const kTempPrefix = ".wimmelo-sicherung-";

// Leftovers of such copies in `ordner`. Only files of our own name that nobody
// has touched for a while go: a copy that another Wimmelo is making right now
// keeps its file.
void ResteEntfernen(const std::string& ordner) {
  const QDir dir(QString::fromStdString(ordner));
  const QDateTime grenze = QDateTime::currentDateTime().addSecs(-60);
  const QRegularExpression name(QStringLiteral("^\\.wimmelo-sicherung-[A-Za-z0-9]{6}(-journal|-wal|-shm)?$"));
  for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
    if (name.match(f.fileName()).hasMatch() && f.lastModified() < grenze) QFile::remove(f.absoluteFilePath());
}

int64_t Version(sqlite3* db) {
  std::vector<std::string> v;
  Spalte(db, "PRAGMA user_version;", v);
  return v.empty() ? 0 : std::atoll(v[0].c_str());
}

// A mark for the restored database's header that neither it had before nor the backup has.
int64_t NeueMarke(int64_t a, int64_t b) {
  for (;;) {
    const int64_t m = QRandomGenerator::global()->bounded(1, 0x7FFFFFFF);
    if (m != a && m != b) return m;
  }
}

// `vorsilbe` and six letters or digits, a name that nothing in `ordner` has.
std::string FreierName(const std::filesystem::path& ordner, const std::string& vorsilbe) {
  static const char zeichen[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (;;) {
    std::string name = vorsilbe;
    for (int i = 0; i < 6; ++i) name += zeichen[QRandomGenerator::global()->bounded(62)];
    std::error_code ec;
    bool frei = true;
    for (const char* endung : {"", "-alt", "-journal"})
      frei = frei && !std::filesystem::exists(ordner / U8Pfad(name + endung), ec);
    if (frei) return name;
  }
}

// The backup's tables in the new file `ziel` as the database is to hold them: without
// the recordings' table (they become files) and the pages it leaves free, out of WAL,
// with `marke` in its header. "" or why not.
std::string Bereitstellen(sqlite3* src, const std::string& ziel, int64_t marke) {
  int status = 0;
  Connection s = Oeffnen(ziel, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, status);
  if (!s) return Fehlertext(status);
  // Only read from until the restore ends: a kill loses nothing the next start needs.
  sqlite3_exec(s.get(), "PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
  status = Kopieren(src, s.get());
  if (status != SQLITE_OK) return Fehlertext(status);
  // The copy takes over the backup's journal mode with its pages; a backup made in
  // WAL mode would leave the program's database in it for good.
  std::vector<std::string> modus;
  Spalte(s.get(), "PRAGMA journal_mode=DELETE;", modus);
  const std::string sql =
      "DROP TABLE IF EXISTS AUFNAHMEN_SICHERUNG; VACUUM; PRAGMA user_version=" + std::to_string(marke) + ";";
  if (sqlite3_exec(s.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    return Fehlertext(sqlite3_extended_errcode(s.get()));
  return "";
}

// A copy of the database at dbPfad under `ziel`, through a temporary file beside it.
std::string Sichern(const std::string& dbPfad, const std::string& ziel) {
  int status = 0;
  Connection src = Oeffnen(dbPfad, SQLITE_OPEN_READWRITE, status);
  if (!src) return "Die Datenbank lässt sich nicht öffnen. " + Fehlertext(status);

  const QFileInfo zielInfo(QString::fromStdString(ziel));
  if (!zielInfo.absoluteDir().exists()) return "Den Ordner für die Sicherung gibt es nicht.";
  ResteEntfernen(zielInfo.absolutePath().toStdString());
  QTemporaryFile tmp(zielInfo.absoluteDir().filePath(QString(kTempPrefix) + "XXXXXX"));
  if (!tmp.open()) return "Die Sicherung kann dort nicht angelegt werden: " + tmp.errorString().toStdString();
  tmp.close();  // the name stays ours until tmp is destroyed
  const std::string tmpPfad = tmp.fileName().toStdString();
  {
    Connection dst = Oeffnen(tmpPfad, SQLITE_OPEN_READWRITE, status);
    if (!dst) return "Die Sicherung kann nicht geschrieben werden. " + Fehlertext(status);
    status = Kopieren(src.get(), dst.get());
    if (status != SQLITE_OK) return "Die Sicherung kann nicht geschrieben werden. " + Fehlertext(status);
    // One self-contained file, whatever journal the database itself uses.
    std::vector<std::string> modus;
    Spalte(dst.get(), "PRAGMA journal_mode=DELETE;", modus);
    // The recordings travel in the same file as their rows.
    const std::string aufnahmen = AufnahmenEinpacken(dbPfad, dst.get());
    if (!aufnahmen.empty()) return aufnahmen;
    status = Pruefen(dst.get());
    if (status != SQLITE_OK) return "Die Sicherung ist nicht in Ordnung. " + Fehlertext(status);
    if (sqlite3_close(dst.release()) != SQLITE_OK) return "Die Sicherung kann nicht abgeschlossen werden.";
  }
  std::error_code ec;
  std::filesystem::rename(std::filesystem::u8path(tmpPfad), std::filesystem::u8path(ziel), ec);
  if (ec) return "Die Sicherung kann nicht unter diesem Namen gespeichert werden: " + ec.message();
  tmp.setAutoRemove(false);
  Synchronisieren(zielInfo.absolutePath().toStdString());
  return "";
}

// Why `pfad` is not a file that may be read as a whole, or "" when it is one:
// a device, a pipe or a folder (also behind a symbolic link) would never end or
// would block the program.
std::string KeineNormaleDatei(const std::string& pfad) {
  std::error_code ec;
  const auto st = std::filesystem::status(std::filesystem::u8path(pfad), ec);
  if (st.type() == std::filesystem::file_type::not_found || (ec && !std::filesystem::exists(st)))
    return "Diese Datei gibt es nicht.";
  if (st.type() != std::filesystem::file_type::regular)
    return "Das ist keine gewöhnliche Datei (sondern ein Ordner, ein Gerät oder eine Pipe) und kann nicht "
           "geladen werden.";
  return "";
}

// Names and statements in sqlite_master, compared without letter case and blanks:
// the library keeps a statement's text as it was written, and a file made by
// another tool from our statements may space them otherwise.
std::string Normalform(const std::string& text) {
  std::string out;
  for (const char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  return out;
}

struct Eintrag {
  std::string typ, name, tabelle, sql;
};

std::vector<Eintrag> Inhaltsverzeichnis(sqlite3* db, int& status) {
  std::vector<Eintrag> out;
  sqlite3_stmt* raw = nullptr;
  status = sqlite3_prepare_v2(db, "select type,name,tbl_name,sql from sqlite_master order by rowid;", -1, &raw,
                              nullptr);
  Statement st(raw);
  if (status != SQLITE_OK) return out;
  auto text = [&](int c) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), c));
    return std::string(p ? p : "");
  };
  while ((status = sqlite3_step(st.get())) == SQLITE_ROW) out.push_back({text(0), text(1), text(2), text(3)});
  if (status == SQLITE_DONE) status = SQLITE_OK;
  return out;
}

// The columns of a table in their order, upper-case.
std::vector<std::string> Spalten(sqlite3* db, const std::string& tabelle) {
  std::vector<std::string> namen;
  std::string quoted;
  for (const char c : tabelle) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  Spalte(db, "PRAGMA table_xinfo(\"" + quoted + "\");", namen, 1);
  for (auto& n : namen) n = AnsiUpperCase(n);
  return namen;
}

// What a file made by this program holds: its tables and indexes, made in memory
// from the program's own list.
struct Referenz {
  std::map<std::string, Eintrag> eintraege;  // by upper-case name
  std::map<std::string, std::vector<std::string>> spalten;
};

const Referenz& Programmschema() {
  static const Referenz ref = [] {
    Referenz r;
    int status = 0;
    Connection db = Oeffnen(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, status);
    if (!db) return r;
    for (const TTabellenSchema& t : ProgrammTabellen()) sqlite3_exec(db.get(), t.Create, nullptr, nullptr, nullptr);
    sqlite3_exec(db.get(), AufnahmenSicherung().Create, nullptr, nullptr, nullptr);
    for (const char* i : ProgrammIndexe()) sqlite3_exec(db.get(), i, nullptr, nullptr, nullptr);
    for (Eintrag& e : Inhaltsverzeichnis(db.get(), status)) {
      const std::string name = AnsiUpperCase(e.name);
      if (e.typ == "table") r.spalten[name] = Spalten(db.get(), e.name);
      r.eintraege[name] = std::move(e);
    }
    return r;
  }();
  return ref;
}

// "" when the file holds exactly the program's tables (the later ones may be
// missing) and indexes, else why not. A trigger, a view, a constraint or a column
// of its own would change what the program's statements do once the file is the
// program's database.
std::string FremdesSchema(sqlite3* db) {
  const std::string kein = "Diese Datei ist keine Wimmelo-Datenbank: ";
  std::vector<std::string> enc;
  Spalte(db, "PRAGMA encoding;", enc);
  if (enc.size() != 1 || enc[0] != "UTF-8") return kein + "sie speichert ihre Texte anders als Wimmelo.";
  int status = 0;
  const std::vector<Eintrag> inhalt = Inhaltsverzeichnis(db, status);
  if (status != SQLITE_OK) return Fehlertext(status);
  const Referenz& ref = Programmschema();
  std::set<std::string> vorhanden;
  for (const Eintrag& e : inhalt) {
    const std::string name = AnsiUpperCase(e.name);
    if (e.typ == "view") return kein + "sie enthält die Sicht (View) \"" + e.name + "\".";
    if (e.typ == "trigger") return kein + "sie enthält den Trigger \"" + e.name + "\".";
    const auto it = ref.eintraege.find(name);
    if (e.typ == "table") {
      if (it == ref.eintraege.end() || it->second.typ != "table")
        return kein + "sie enthält die fremde Tabelle \"" + e.name + "\".";
      const std::vector<std::string> ist = Spalten(db, e.name);
      const std::vector<std::string>& soll = ref.spalten.at(name);
      for (const std::string& s : soll)
        if (std::find(ist.begin(), ist.end(), s) == ist.end())
          return kein + "in der Tabelle " + it->second.name + " fehlt die Spalte " + s + ".";
      for (const std::string& s : ist)
        if (std::find(soll.begin(), soll.end(), s) == soll.end())
          return kein + "die Tabelle " + it->second.name + " hat die fremde Spalte \"" + s + "\".";
      if (ist != soll || Normalform(e.sql) != Normalform(it->second.sql))
        return kein + "die Tabelle " + it->second.name + " ist anders angelegt als bei Wimmelo.";
      vorhanden.insert(name);
      continue;
    }
    if (e.typ == "index") {
      if (it == ref.eintraege.end() || it->second.typ != "index" || e.sql.empty() ||
          AnsiUpperCase(e.tabelle) != AnsiUpperCase(it->second.tabelle) ||
          Normalform(e.sql) != Normalform(it->second.sql))
        return kein + "sie enthält den fremden Index \"" + e.name + "\".";
      continue;
    }
    return kein + "sie enthält das fremde Objekt \"" + e.name + "\".";
  }
  for (const TTabellenSchema& t : ProgrammTabellen())
    if (t.Pflicht && !vorhanden.count(t.Name))
      return std::string("Diese Datei ist keine Wimmelo-Datenbank: die Tabelle ") + t.Name + " fehlt.";
  return "";
}

}  // namespace

std::string PruefeDatenbankDatei(const std::string& datei) {
  const std::string art = KeineNormaleDatei(datei);
  if (!art.empty()) return art;
  int status = 0;
  Connection db = Oeffnen(datei, SQLITE_OPEN_READONLY, status);
  if (!db) return Fehlertext(status);
  status = Pruefen(db.get());
  if (status != SQLITE_OK) return Fehlertext(status);
  return FremdesSchema(db.get());
}

void SicherungsResteEntfernen(const std::string& ordner) { ResteEntfernen(ordner); }

std::string PruefeSicherung(const std::string& dbPfad, const std::string& quelle) {
  if (GleicheDatei(dbPfad, quelle)) return "Das ist die Datenbank, die Wimmelo gerade benutzt.";
  return PruefeDatenbankDatei(quelle);
}

std::string DatierteKopieName(const std::string& dbPfad, double jetzt) {
  const QFileInfo info(QString::fromStdString(dbPfad));
  const QString stempel = DayNumberToDateTime(jetzt).toString("yyyy-MM-dd_HHmmss");
  const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
  return info.absoluteDir().filePath(info.completeBaseName() + "_" + stempel + suffix).toStdString();
}

TSicherungsErgebnis SicherungSpeichern(const std::string& dbPfad, const std::string& ziel) {
  TSicherungsErgebnis e;
  if (GleicheDatei(dbPfad, ziel)) {
    e.Meldung =
        "Die Sicherung kann nicht über die Datenbank selbst gespeichert werden. Wähle bitte einen anderen Namen.";
    return e;
  }
  const std::string fehler = Sichern(dbPfad, ziel);
  if (!fehler.empty()) {
    e.Meldung = fehler + "\r\n\r\nEs wurde keine Sicherung gespeichert.";
    return e;
  }
  e.Ok = true;
  e.Meldung = "Die Sicherung wurde gespeichert:\r\n" + ziel;
  return e;
}

TSicherungsErgebnis SicherungLaden(const std::string& dbPfad, const std::string& quelle, double jetzt,
                                   TRvSQLite* offen) {
  TSicherungsErgebnis e;
  const std::string nichts = "\r\n\r\nEs wurde nichts verändert.";
  const std::string grund = PruefeSicherung(dbPfad, quelle);
  if (!grund.empty()) {
    e.Meldung = grund + nichts;
    return e;
  }
  const std::string keinJournal = "Die Sicherung konnte nicht geladen werden. Im Ordner der Datenbank kann nicht "
                                  "geschrieben werden.";
  bool belegt = false;
  const auto sperre = LadeSperre(dbPfad, &belegt);
  if (!sperre) {
    e.Meldung = (belegt ? std::string("Gerade lädt ein anderes Wimmelo eine Sicherung.") : keinJournal) + nichts;
    return e;
  }
  // A restore that was killed and not put right since goes first: one journal at a time.
  if (LadeJournalDa(dbPfad)) {
    const std::string vorher = UnterbrochenesLadenAbschliessenGesperrt(dbPfad);
    if (offen && offen->IsOpen()) offen->Exec("select count(*) from sqlite_master;");
    if (LadeJournalDa(dbPfad)) {
      e.Meldung = vorher + nichts;
      return e;
    }
  }

  std::string kopie = DatierteKopieName(dbPfad, jetzt);
  for (int n = 2; QFileInfo::exists(QString::fromStdString(kopie)); ++n) {
    const QFileInfo k(QString::fromStdString(DatierteKopieName(dbPfad, jetzt)));
    kopie =
        k.absoluteDir()
            .filePath(k.completeBaseName() + "_" + QString::number(n) + (k.suffix().isEmpty() ? "" : "." + k.suffix()))
            .toStdString();
  }
  int status = 0;
  Connection src = Oeffnen(quelle, SQLITE_OPEN_READONLY, status);
  if (!src) {
    e.Meldung = "Die Sicherung konnte nicht geladen werden. " + Fehlertext(status) + nichts;
    return e;
  }
  const std::filesystem::path ordner = U8Pfad(dbPfad).parent_path();
  TLadeJournal j;
  j.Kopie = AusU8(U8Pfad(kopie).filename());
  j.Neu = FreierName(ordner, ".wimmelo-aufnahmen-");
  j.Staging = FreierName(ordner, kTempPrefix);
  j.Version = Version(src.get());
  {
    Connection alt = Oeffnen(dbPfad, SQLITE_OPEN_READONLY, status);
    j.Marke = NeueMarke(j.Version, alt ? Version(alt.get()) : 0);
  }
  if (!LadeJournalSchreiben(dbPfad, j)) {
    e.Meldung = keinJournal + nichts;
    return e;
  }
  LadeSchritt(1);
  // Until the copy below is committed, every failure takes back what was made.
  const auto abbrechen = [&](const std::string& warum) {
    LadenZuruecknehmen(dbPfad, j);
    e.Meldung = warum + nichts;
    return e;
  };

  std::string fehler = Sichern(dbPfad, kopie);
  if (!fehler.empty()) return abbrechen("Die bisherige Datenbank konnte nicht aufgehoben werden. " + fehler);
  LadeSchritt(2);
  // The backup's tables as the database will hold them, and its recordings as files,
  // both beside the database: when either fails, nothing has changed.
  const std::string staging = AusU8(ordner / U8Pfad(j.Staging));
  fehler = Bereitstellen(src.get(), staging, j.Marke);
  if (fehler.empty()) fehler = AufnahmenAuspacken(src.get(), ordner / U8Pfad(j.Neu));
  src.reset();
  if (!fehler.empty()) return abbrechen("Die Sicherung konnte nicht geladen werden. " + fehler);
  LadeSchritt(3);

  std::error_code ec;
  j.Phase = 2;
  j.HatteAlte = std::filesystem::is_directory(U8Pfad(AufnahmenWurzel(dbPfad)), ec);
  if (!LadeJournalSchreiben(dbPfad, j)) return abbrechen(keinJournal);
  LadeSchritt(4);
  // The new folder takes the old one's place; the old recordings are in the dated copy.
  fehler = AufnahmenOrdnerTauschen(dbPfad, j);
  if (!fehler.empty()) return abbrechen("Die Aufnahmen der Sicherung konnten nicht übernommen werden: " + fehler);
  {
    Connection bereit = Oeffnen(staging, SQLITE_OPEN_READONLY, status);
    Connection dst = bereit ? Oeffnen(dbPfad, SQLITE_OPEN_READWRITE, status) : Connection();
    if (dst) status = Kopieren(bereit.get(), dst.get());
    // The library's copy is one transaction; the mark tells whether it was committed.
    if ((!dst || status != SQLITE_OK) && !LadenEingetragen(dbPfad, j).value_or(false))
      return abbrechen("Die Sicherung konnte nicht geladen werden. " + Fehlertext(status ? status : SQLITE_ERROR));
  }
  LadeSchritt(7);
  // The wrapper's statements do not prepare themselves again after a change of the
  // schema; one statement of the library's own execution does that for them.
  if (offen && offen->IsOpen()) offen->Exec("select count(*) from sqlite_master;");
  // The restore is whole now; what this leaves undone, the next start does.
  LadenAbschliessen(dbPfad, j);
  e.Ok = true;
  e.KopiePfad = kopie;
  e.Meldung = "Die Sicherung wurde geladen.\r\n\r\nDie bisherige Datenbank liegt als Kopie hier:\r\n" + kopie;
  return e;
}

}  // namespace wimmelo

#include "store/Sicherung.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <array>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "common/Clock.h"
#include "common/Cp1252.h"
#include "store/RvSQLite.h"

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

// The tables of the program and the columns it reads and writes.
struct Tabelle {
  const char* name;
  std::vector<const char*> spalten;
};
const std::array<Tabelle, 8>& Tabellen() {
  static const std::array<Tabelle, 8> t{{
      {"SPIELER", {"SPIELER_NR", "VORNAME", "NACHNAME", "STRASSE", "PLZ", "ORT", "SCHATZKISTE"}},
      {"SPIELE", {"SPIELE_NR", "SPIELER_NR", "EINSTELLUNGEN", "SPIELSTART", "VERSUCHE", "DURCHGESPIELT"}},
      {"SPIELZUG",
       {"SPIELZUG_NR", "SPIELE_NR", "ZEITPUNKT", "AUSGANG", "SOLLBEGRIFF", "ISTBEGRIFF", "BENOETIGTE_ZEIT"}},
      {"BILDECKS", {"BILDECKS_NR", "DATEINAME", "IS_SYSTEM"}},
      {"BEGRIFFE", {"BEGRIFFE_NR", "BEGRIFF", "BILDECKS_NR", "ORDNER"}},
      {"LAUTE", {"LAUTE_NR", "TYP", "LAUT", "POSITION"}},
      {"XBEGRIFFELAUTE", {"XBEGRIFFELAUTE_NR", "BEGRIFFE_NR", "LAUTE_NR"}},
      {"PREFS", {"PREFS_NR", "SPIELER_NR", "KEY_", "VALUE_"}},
  }};
  return t;
}

bool GleicheDatei(const std::string& a, const std::string& b) {
  const QFileInfo fa(QString::fromStdString(a)), fb(QString::fromStdString(b));
  if (!fa.exists() || !fb.exists()) return false;
  return fa.canonicalFilePath() == fb.canonicalFilePath();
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

// A copy of the database at dbPfad under `ziel`, through a temporary file beside it.
std::string Sichern(const std::string& dbPfad, const std::string& ziel) {
  int status = 0;
  Connection src = Oeffnen(dbPfad, SQLITE_OPEN_READWRITE, status);
  if (!src) return "Die Datenbank lässt sich nicht öffnen. " + Fehlertext(status);

  const QFileInfo zielInfo(QString::fromStdString(ziel));
  if (!zielInfo.absoluteDir().exists()) return "Den Ordner für die Sicherung gibt es nicht.";
  QTemporaryFile tmp(zielInfo.absoluteDir().filePath(".wimmelo-sicherung-XXXXXX"));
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
    status = Pruefen(dst.get());
    if (status != SQLITE_OK) return "Die Sicherung ist nicht in Ordnung. " + Fehlertext(status);
    if (sqlite3_close(dst.release()) != SQLITE_OK) return "Die Sicherung kann nicht abgeschlossen werden.";
  }
  std::error_code ec;
  std::filesystem::rename(std::filesystem::u8path(tmpPfad), std::filesystem::u8path(ziel), ec);
  if (ec) return "Die Sicherung kann nicht unter diesem Namen gespeichert werden: " + ec.message();
  tmp.setAutoRemove(false);
  return "";
}

}  // namespace

std::string PruefeDatenbankDatei(const std::string& datei) {
  const QFileInfo info(QString::fromStdString(datei));
  if (!info.isFile()) return "Diese Datei gibt es nicht.";
  int status = 0;
  Connection db = Oeffnen(datei, SQLITE_OPEN_READONLY, status);
  if (!db) return Fehlertext(status);
  status = Pruefen(db.get());
  if (status != SQLITE_OK) return Fehlertext(status);
  for (const auto& t : Tabellen()) {
    std::vector<std::string> spalten;
    status = Spalte(db.get(), std::string("PRAGMA table_info([") + t.name + "]);", spalten, 1);
    if (status != SQLITE_OK) return Fehlertext(status);
    std::set<std::string> vorhanden;
    for (const auto& s : spalten) vorhanden.insert(AnsiUpperCase(s));
    if (vorhanden.empty())
      return std::string("Diese Datei ist keine Wimmelo-Datenbank: die Tabelle ") + t.name + " fehlt.";
    for (const char* s : t.spalten)
      if (!vorhanden.count(s))
        return std::string("Diese Datei ist keine Wimmelo-Datenbank: in der Tabelle ") + t.name + " fehlt die Spalte " +
               s + ".";
  }
  return "";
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
  if (GleicheDatei(dbPfad, quelle)) {
    e.Meldung = "Das ist die Datenbank, die Wimmelo gerade benutzt." + nichts;
    return e;
  }
  const std::string grund = PruefeDatenbankDatei(quelle);
  if (!grund.empty()) {
    e.Meldung = grund + nichts;
    return e;
  }

  std::string kopie = DatierteKopieName(dbPfad, jetzt);
  for (int n = 2; QFileInfo::exists(QString::fromStdString(kopie)); ++n) {
    const QFileInfo k(QString::fromStdString(DatierteKopieName(dbPfad, jetzt)));
    kopie =
        k.absoluteDir()
            .filePath(k.completeBaseName() + "_" + QString::number(n) + (k.suffix().isEmpty() ? "" : "." + k.suffix()))
            .toStdString();
  }
  std::string fehler = Sichern(dbPfad, kopie);
  if (!fehler.empty()) {
    e.Meldung = "Die bisherige Datenbank konnte nicht aufgehoben werden. " + fehler + nichts;
    return e;
  }

  int status = 0;
  Connection src = Oeffnen(quelle, SQLITE_OPEN_READONLY, status);
  Connection dst = src ? Oeffnen(dbPfad, SQLITE_OPEN_READWRITE, status) : Connection();
  if (src && dst) status = Kopieren(src.get(), dst.get());
  if (!src || !dst || status != SQLITE_OK) {
    // The library wrote nothing (its copy is one transaction); the dated copy goes too.
    std::error_code ec;
    std::filesystem::remove(std::filesystem::u8path(kopie), ec);
    e.Meldung = "Die Sicherung konnte nicht geladen werden. " + Fehlertext(status) + nichts;
    return e;
  }
  // The wrapper's statements do not prepare themselves again after a change of the
  // schema; one statement of the library's own execution does that for them.
  if (offen && offen->IsOpen()) offen->Exec("select count(*) from sqlite_master;");
  e.Ok = true;
  e.KopiePfad = kopie;
  e.Meldung = "Die Sicherung wurde geladen.\r\n\r\nDie bisherige Datenbank liegt als Kopie hier:\r\n" + kopie;
  return e;
}

}  // namespace wimmelo

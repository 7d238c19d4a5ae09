// Backup with the online backup API and the checked restore.
#include "store/Sicherung.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <thread>

#include "Fixture.h"
#include "store/Aussprache.h"
#include "store/Schema.h"
#include "store/SpielAuswahl.h"

namespace wimmelo::test {
namespace {

// An empty result means the file could not be opened. An empty file that opens still gives the
// digest of zero bytes, so the two cases stay apart.
QByteArray Hash(const std::string& pfad) {
  QFile f(QString::fromStdString(pfad));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A number from a file through a connection of the test's own.
int64_t Zahl(const std::string& pfad, const std::string& sql) {
  sqlite3* db = nullptr;
  // Opened read-only and without the create flag, so asking about a missing file does not bring
  // one into being. The prepare below then fails and -1 is returned.
  sqlite3_open_v2(pfad.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  // -1 marks a failed query or one without a row. It keeps "table missing" apart from a count of
  // 0, which several tests expect from an empty table.
  int64_t out = -1;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    out = sqlite3_column_int64(st, 0);
  // Finalized before the close, because sqlite3_close refuses a connection with an open statement.
  // After a failed prepare `st` is null, which sqlite3_finalize accepts.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// QDir::Hidden lets names that begin with a dot show up, and the temporary files of a copy have
// such names. Subfolders are left out, and the order by name makes the result comparable with a
// literal list.
QStringList Dateien(const std::string& ordner) {
  return QDir(QString::fromStdString(ordner)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class Sicherung : public FortschrittDb {
 protected:
  // The folder of the database in use. Before a restore it holds db.db, and the dated copies of a
  // restore appear beside it.
  std::string Ordner() const { return home_.File("Documents/Wimmelo"); }
};

// A second thread inserts moves numbered 1, 2, 3 and so on while the main thread makes the backup.
// The copy has to be a gapless beginning of that sequence, with a length between the counter read
// before the backup and the one read after the writer has ended.
TEST_F(Sicherung, BackupWhileAnotherConnectionWritesMovesHoldsEveryCommittedMove) {
  const int32_t spiel = Spiel(46001.5);
  std::atomic<int64_t> geschrieben{0};
  std::atomic<bool> halt{false}, begonnen{false};
  std::thread schreiber([&] {
    sqlite3* db = nullptr;
    sqlite3_open(Pfad().c_str(), &db);
    // The backup and the writer compete for locks on the same file. With this timeout the writer
    // waits up to five seconds instead of failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    // Runs until `halt` is set, but for at least 200 moves. If `halt` comes at move 150, the loop
    // still goes on to 200; if it comes at 350, it ends at the next check.
    for (int64_t i = 1; !halt || i <= 200; ++i) {
      const std::string sql =
          "insert into SPIELZUG(SPIELZUG_NR,SPIELE_NR,ZEITPUNKT,AUSGANG,SOLLBEGRIFF,ISTBEGRIFF,"
          "BENOETIGTE_ZEIT) values (" +
          std::to_string(i) + "," + std::to_string(spiel) + ",46001.5,1,1,1," + std::to_string(i) + ");";
      // No transaction is open here, so each insert commits by itself and the move is in the
      // database as soon as the call returns.
      if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db);
        break;
      }
      // Set only after the commit, so the counter does not run ahead of the database. That makes
      // it usable as the lower bound for the copy.
      geschrieben = i;
      // A game writes one move per click; the backup must get its turn between them.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // With 100 moves committed, the main thread may start. The backup then meets a table that
      // already has rows and a writer that is still busy.
      if (i == 100) begonnen = true;
    }
    sqlite3_close(db);
  });
  while (!begonnen) std::this_thread::yield();
  // Read before the backup starts: these moves are committed already and must be in the copy.
  const int64_t vorher = geschrieben;
  const std::string ziel = home_.File("sicherung.wdb");
  const TSicherungsErgebnis e = SicherungSpeichern(Pfad(), ziel);
  // The writer is stopped and joined before the first ASSERT. A failing ASSERT leaves the
  // function, and destroying a thread that is still joinable would end the whole test program.
  halt = true;
  schreiber.join();
  ASSERT_TRUE(e.Ok) << e.Meldung;
  EXPECT_EQ(PruefeDatenbankDatei(ziel), "");
  // If the copy holds 137 moves, 137 must lie between `vorher` and the final counter, and the
  // highest number must be 137 too. A lower count than the highest number would mean a gap.
  const int64_t kopiert = Zahl(ziel, "select count(*) from SPIELZUG");
  EXPECT_GE(kopiert, vorher);
  EXPECT_LE(kopiert, geschrieben.load());
  // Every move up to the last one copied, none missing in between.
  EXPECT_EQ(Zahl(ziel, "select max(SPIELZUG_NR) from SPIELZUG"), kopiert);
  EXPECT_EQ(Zahl(ziel, "select count(*) from SPIELER"), 1);
  // Nothing beside the copy: no temporary file, no journal.
  EXPECT_EQ(Dateien(home_.Path()), QStringList{"sicherung.wdb"});
}

TEST_F(Sicherung, BackupRefusesTheDatabaseItselfAndAMissingFolder) {
  const QByteArray vorher = Hash(Pfad());
  // Source and target are the same file. The hash taken before shows that the refusal comes before
  // a byte of the database is touched.
  EXPECT_FALSE(SicherungSpeichern(Pfad(), Pfad()).Ok);
  EXPECT_EQ(Hash(Pfad()), vorher);
  const auto e = SicherungSpeichern(Pfad(), home_.File("nirgends/s.wdb"));
  EXPECT_FALSE(e.Ok);
  EXPECT_NE(e.Meldung.find("keine Sicherung"), std::string::npos) << e.Meldung;
}

TEST_F(Sicherung, RestoreOfAValidBackupKeepsThePreviousDatabaseAsADatedCopy) {
  const std::string ziel = home_.File("montag.wdb");
  ASSERT_TRUE(SicherungSpeichern(Pfad(), ziel).Ok);
  // Added after the backup, so this player tells the two states apart: gone from the restored
  // database, still present in the dated copy.
  db_.InsertSpieler("Nach der Sicherung", "", "", "", "");

  // A time is a day number with the time of day as its fraction. 14:05:33 is 50733 seconds, or
  // about 0.587 of a day, and day 46002 is 2025-12-11, which gives the stamp 2025-12-11_140533 in
  // the copy's name.
  const double jetzt = 46002.0 + (14 * 3600 + 5 * 60 + 33) / 86400.0;
  const TSicherungsErgebnis e = SicherungLaden(Pfad(), ziel, jetzt, &db_.Database());
  ASSERT_TRUE(e.Ok) << e.Meldung;
  EXPECT_EQ(e.KopiePfad, Ordner() + "/db_2025-12-11_140533.db");
  EXPECT_NE(e.Meldung.find(e.KopiePfad), std::string::npos);
  // The program's own connection, open all along, reads the restored content.
  EXPECT_EQ(db_.GetSpielerNr("Nach der Sicherung"), 0);
  EXPECT_EQ(db_.GetSpielerNr("Mia"), spieler_);
  // Mia and the player added after the backup: the copy holds the state from just before the
  // restore.
  EXPECT_EQ(Zahl(e.KopiePfad, "select count(*) from SPIELER"), 2);
  EXPECT_EQ(PruefeDatenbankDatei(e.KopiePfad), "");
  // The text after << is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(prompt_.Messages().empty()) << prompt_.Messages().front();
  // A second restore in the same second gets a copy of its own.
  const auto zweite = SicherungLaden(Pfad(), ziel, jetzt, &db_.Database());
  ASSERT_TRUE(zweite.Ok) << zweite.Meldung;
  EXPECT_EQ(zweite.KopiePfad, Ordner() + "/db_2025-12-11_140533_2.db");
  // The complete folder is compared, so a temporary file or journal left by either restore would
  // fail the test as well.
  EXPECT_EQ(Dateien(Ordner()), (QStringList{"db.db", "db_2025-12-11_140533.db", "db_2025-12-11_140533_2.db"}));
}

// The games' choices travel with a backup; a backup of an older build, which has
// no table for them, is restored all the same and the table comes back empty.
TEST_F(Sicherung, TheGamesChoicesTravelAndAnOlderBackupIsRestoredWithoutThem) {
  const int32_t s = Spiel(46001.5);
  const int32_t schAnlaut = db_.FindLaut("sch", 1, 1).Nr;
  ASSERT_TRUE(SpeichereSpielAuswahl(db_, s, {schAnlaut}, {}, {}));
  const std::string neu = home_.File("neu.wdb"), alt = home_.File("alt.wdb");
  ASSERT_TRUE(SicherungSpeichern(Pfad(), neu).Ok);
  ASSERT_TRUE(SicherungSpeichern(Pfad(), alt).Ok);
  {
    sqlite3* roh = nullptr;
    sqlite3_open_v2(alt.c_str(), &roh, SQLITE_OPEN_READWRITE, nullptr);
    // Dropping the table from the finished backup turns it into the file of a build that did not
    // know it. The backup `neu` keeps its table and its row.
    ASSERT_EQ(sqlite3_exec(roh, "drop table SPIELAUSWAHL;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(roh);
  }
  // The row is removed from the database in use, so the text read after the restore can only come
  // from the backup.
  db_.Database().Exec("delete from SPIELAUSWAHL;");

  auto e = SicherungLaden(Pfad(), neu, 46002.5, &db_.Database());
  ASSERT_TRUE(e.Ok) << e.Meldung;
  EXPECT_EQ(LeseSpielAuswahlen(db_, spieler_).at(s).Text, "sch Anlaut");

  e = SicherungLaden(Pfad(), alt, 46002.6, &db_.Database());
  ASSERT_TRUE(e.Ok) << e.Meldung;
  // The restore takes the older file as it is, without adding the table. The call to
  // TabellenErgaenzen below creates it, after which the count is 0 and not the -1 of a failed
  // query.
  EXPECT_EQ(Zahl(Pfad(), "select count(*) from sqlite_master where name='SPIELAUSWAHL'"), 0);
  db_.TabellenErgaenzen();
  EXPECT_EQ(Zahl(Pfad(), "select count(*) from SPIELAUSWAHL"), 0);
  // The added table must also be usable: the same choice can be stored for the game again.
  EXPECT_TRUE(SpeichereSpielAuswahl(db_, s, {schAnlaut}, {}, {}));
  EXPECT_TRUE(prompt_.Messages().empty()) << prompt_.Messages().front();
}

// One unusable file for the restore: a name for the test, a function that makes the file, and the
// reason the refusal must give.
struct Falsch {
  const char* name;
  // Gets the path of a valid backup to start from and the path at which the unusable file is to be
  // made. The backup is only read; changes go into the file at `pfad`.
  std::function<void(const std::string& backup, const std::string& pfad)> machen;
  // A part of the expected message, searched for as a substring. It makes sure the file is refused
  // for its own defect and not for some other one.
  const char* grund;
};

class SicherungFalsch : public Sicherung, public ::testing::WithParamInterface<Falsch> {};

// GoogleTest finds this function through the namespace of Falsch and uses it to print a parameter.
// Without it the struct would be shown as raw bytes.
void PrintTo(const Falsch& f, std::ostream* os) { *os << f.name; }

// Truncate drops earlier content, and empty bytes still create a file, which the case "leer"
// relies on. A failing ASSERT leaves only this helper, not the test that called it.
void Schreiben(const std::string& pfad, const QByteArray& bytes) {
  QFile f(QString::fromStdString(pfad));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// A file that cannot be opened reads as empty, the same as a file without content.
QByteArray Lesen(const std::string& pfad) {
  QFile f(QString::fromStdString(pfad));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The valid backup under `p`, changed by `sql` (run through a connection of its own).
void Umgebaut(const std::string& b, const std::string& p, const char* sql) {
  // Works on a copy of the bytes, so the valid backup stays as it was.
  Schreiben(p, Lesen(b));
  sqlite3* db = nullptr;
  sqlite3_open(p.c_str(), &db);
  char* fehler = nullptr;
  // A statement that fails must be reported here. Otherwise the file could remain a valid backup
  // and the refusal test would fail for a misleading reason.
  if (sqlite3_exec(db, sql, nullptr, nullptr, &fehler) != SQLITE_OK) ADD_FAILURE() << fehler;
  sqlite3_free(fehler);
  sqlite3_close(db);
}

TEST_P(SicherungFalsch, IsRefusedAndNothingChanges) {
  // A backup with enough rows to fill several pages, made first.
  db_.BeginTransaction();
  // Written inside one transaction, so 300 inserts cost one commit and not 300. The number matters
  // to the cases that cut the file in half or overwrite a page.
  for (int i = 0; i < 300; ++i) db_.InsertSpieler("Kind " + std::to_string(i), "", "", "", "");
  db_.CommitTransaction();
  const std::string backup = home_.File("echt.wdb");
  ASSERT_TRUE(SicherungSpeichern(Pfad(), backup).Ok);
  const std::string datei = home_.File("gewaehlt.wdb");
  GetParam().machen(backup, datei);

  // Both are taken after the backup and the unusable file exist, directly before the restore, so a
  // difference afterwards can only come from the restore.
  const QByteArray vorher = Hash(Pfad());
  const QStringList dateien = Dateien(Ordner());
  const TSicherungsErgebnis e = SicherungLaden(Pfad(), datei, 46002.5, &db_.Database());
  EXPECT_FALSE(e.Ok);
  EXPECT_NE(e.Meldung.find(GetParam().grund), std::string::npos) << e.Meldung;
  // The message is UTF-8, with the umlaut written as two bytes. The literal can go on directly
  // because n is no hex digit. In the reasons below that continue with "digt" the literal is
  // split, since the d would otherwise become part of the escape.
  EXPECT_NE(e.Meldung.find("Es wurde nichts ver\xC3\xA4ndert."), std::string::npos) << e.Meldung;
  EXPECT_EQ(Hash(Pfad()), vorher);
  EXPECT_EQ(Dateien(Ordner()), dateien);
  // The program's connection must still answer after the refusal. The players were inserted one
  // after the other, so their numbers differ by one; two failed lookups would both give 0 and fail
  // here.
  EXPECT_EQ(db_.GetSpielerNr("Kind 7"), db_.GetSpielerNr("Kind 6") + 1);
}

// The cases go from files that are no database, through damaged ones, to intact databases with a
// different schema, and end with paths that are no regular files. An empty file counts as an empty
// database for SQLite, so its reason is the missing table. The device and the pipe have to be
// recognised by their type: reading /dev/zero does not end, and opening a pipe waits for a writer.
INSTANTIATE_TEST_SUITE_P(
    Dateien, SicherungFalsch,
    ::testing::Values(
        Falsch{"Textdatei", [](const std::string&, const std::string& p) { Schreiben(p, "Name;Spiele\r\nMia;3\r\n"); },
               "keine Wimmelo-Datenbank"},
        Falsch{"leer", [](const std::string&, const std::string& p) { Schreiben(p, ""); }, "Tabelle SPIELER fehlt"},
        Falsch{"fehlt", [](const std::string&, const std::string&) {}, "gibt es nicht"},
        Falsch{"andereDatenbank",
               [](const std::string&, const std::string& p) {
                 sqlite3* db = nullptr;
                 sqlite3_open(p.c_str(), &db);
                 // An intact SQLite file with a table of the right name. The name alone must not
                 // be enough, so the reason is the first missing column.
                 sqlite3_exec(db, "create table SPIELER(SPIELER_NR integer, VORNAME text);", nullptr, nullptr, nullptr);
                 sqlite3_close(db);
               },
               "fehlt die Spalte NACHNAME"},
        Falsch{"kopfZerstoert",
               [](const std::string& b, const std::string& p) {
                 QByteArray bytes = Lesen(b);
                 // The first 16 bytes of an SQLite file hold its format string. Without it SQLite
                 // does not take the file for a database, although the pages behind it are intact.
                 bytes.replace(0, 16, QByteArray(16, 'X'));
                 Schreiben(p, bytes);
               },
               "keine Wimmelo-Datenbank"},
        Falsch{"abgeschnitten",
               [](const std::string& b, const std::string& p) {
                 const QByteArray bytes = Lesen(b);
                 // The header and the first pages survive, so the file still opens as a database.
                 // The damage shows only when the missing pages are looked for.
                 Schreiben(p, bytes.left(bytes.size() / 2));
               },
               "besch\xC3\xA4"
               "digt"},
        Falsch{"seitenZerstoert",
               [](const std::string& b, const std::string& p) {
                 QByteArray bytes = Lesen(b);
                 const int seite = Zahl(b, "pragma page_size");
                 // The root page of the players' table, filled with noise.
                 const int root = static_cast<int>(Zahl(b, "select rootpage from sqlite_master where name='SPIELER'"));
                 // Pages count from 1, so page `root` begins at (root - 1) * seite: with pages of
                 // 4096 bytes, root 3 begins at byte 8192. Page 1 belongs to the schema table, so
                 // the file's header is not hit. The noise starts with 11, which is no valid type
                 // of a b-tree page.
                 for (int i = 0; i < seite; ++i) bytes[(root - 1) * seite + i] = static_cast<char>(i * 37 + 11);
                 Schreiben(p, bytes);
               },
               "besch\xC3\xA4"
               "digt"},
        // Each of these would change what the program's own statements do once the
        // file were its database.
        Falsch{"triggerLoeschtZuege",
               [](const std::string& b, const std::string& p) {
                 // Each new move would be deleted again right after its insert, while the insert
                 // itself still reports success.
                 Umgebaut(b, p,
                          "create trigger weg after insert on SPIELZUG begin delete from SPIELZUG "
                          "where SPIELZUG_NR=new.SPIELZUG_NR; end;");
               },
               "den Trigger \"weg\""},
        Falsch{"zuegeAlsSicht",
               [](const std::string& b, const std::string& p) {
                 // The view offers the same column names as the table, so a check that looks only
                 // at names of columns would let it pass.
                 Umgebaut(b, p,
                          "drop table SPIELZUG; create view SPIELZUG as select 1 SPIELZUG_NR, 1 SPIELE_NR, "
                          "1.0 ZEITPUNKT, 1 AUSGANG, 1 SOLLBEGRIFF, 1 ISTBEGRIFF, 1 BENOETIGTE_ZEIT;");
               },
               "die Sicht (View) \"SPIELZUG\""},
        Falsch{"checkVerbietetZuege",
               [](const std::string& b, const std::string& p) {
                 // The columns keep their names, but the CHECK would reject moves with a time of
                 // zero or more. The difference lies only in how the table is declared.
                 Umgebaut(b, p,
                          "drop table SPIELZUG; CREATE TABLE [SPIELZUG] (  [SPIELZUG_NR] INTEGER NOT NULL PRIMARY "
                          "KEY,  [SPIELE_NR] INTEGER NOT NULL,  [ZEITPUNKT] FLOAT NOT NULL,  [AUSGANG] INTEGER NOT "
                          "NULL,  [SOLLBEGRIFF] INTEGER NOT NULL,  [ISTBEGRIFF] INTEGER NOT NULL,  "
                          "[BENOETIGTE_ZEIT] INTEGER NOT NULL CHECK(BENOETIGTE_ZEIT<0)  );");
               },
               "die Tabelle SPIELZUG ist anders angelegt"},
        Falsch{"fremdeSpalte",
               [](const std::string& b, const std::string& p) {
                 // The default value lets inserts that do not name the column go on working, yet a
                 // column unknown to the program is refused all the same.
                 Umgebaut(b, p, "alter table SPIELER add column NOTIZ text not null default('');");
               },
               "die Tabelle SPIELER hat die fremde Spalte \"NOTIZ\""},
        Falsch{"spalteFehlt",
               [](const std::string& b, const std::string& p) {
                 Umgebaut(b, p, "alter table SPIELZUG drop column BENOETIGTE_ZEIT;");
               },
               "in der Tabelle SPIELZUG fehlt die Spalte BENOETIGTE_ZEIT"},
        Falsch{"fremdeTabelle",
               [](const std::string& b, const std::string& p) { Umgebaut(b, p, "create table NOTIZEN(x);"); },
               "die fremde Tabelle \"NOTIZEN\""},
        Falsch{"eindeutigerIndexUnterUnseremNamen",
               [](const std::string& b, const std::string& p) {
                 // The old index goes first because an index name can exist only once. The new one
                 // has the program's name but is unique, so the check has to compare more than the
                 // name. Uniqueness covers the pair, so equal LAUT values with different LAUTE_NR
                 // do not prevent its creation.
                 Umgebaut(b, p,
                          "drop index if exists IX_LAUTE_LAUT; create unique index IX_LAUTE_LAUT on LAUTE(LAUT, LAUTE_NR);");
               },
               "den fremden Index \"IX_LAUTE_LAUT\""},
        Falsch{"textInUtf16",
               [](const std::string&, const std::string& p) {
                 sqlite3* db = nullptr;
                 sqlite3_open(p.c_str(), &db);
                 std::string sql = "pragma encoding='UTF-16le';";
                 // The tables are made from the program's own statements, which leaves the text
                 // encoding as the difference that the check has to find.
                 for (const TTabellenSchema& tab : ProgrammTabellen()) sql += std::string(tab.Create) + ";";
                 sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
                 sqlite3_close(db);
               },
               "speichert ihre Texte anders"},
        Falsch{"geraet", [](const std::string&, const std::string& p) { QFile::link("/dev/zero", QString::fromStdString(p)); },
               "keine gew\xC3\xB6hnliche Datei"},
        Falsch{"pipe",
               [](const std::string&, const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
               "keine gew\xC3\xB6hnliche Datei"}),
    [](const auto& fall) { return std::string(fall.param.name); });

TEST_F(Sicherung, RestoreRefusesTheDatabaseInUse) {
  const QByteArray vorher = Hash(Pfad());
  const auto e = SicherungLaden(Pfad(), Pfad(), 46002.5);
  EXPECT_FALSE(e.Ok);
  EXPECT_NE(e.Meldung.find("gerade benutzt"), std::string::npos);
  EXPECT_EQ(Hash(Pfad()), vorher);
  // The refusal comes before the dated copy is made, so db.db stays alone in its folder.
  EXPECT_EQ(Dateien(Ordner()), QStringList{"db.db"});
}

TEST_F(Sicherung, RestoreOfAWalBackupKeepsTheDatabaseOutOfWal) {
  const std::string ziel = home_.File("wal.wdb");
  ASSERT_TRUE(SicherungSpeichern(Pfad(), ziel).Ok);
  {
    sqlite3* db = nullptr;
    sqlite3_open(ziel.c_str(), &db);
    sqlite3_exec(db, "pragma journal_mode=WAL;", nullptr, nullptr, nullptr);
    // Closing the last connection moves the WAL content into the file and removes the side files,
    // so the backup is complete in itself.
    sqlite3_close(db);
  }
  // Byte 18 of the header is the write version: 2 for WAL, 1 for a rollback journal.
  ASSERT_EQ(Lesen(ziel).at(18), 2);  // WAL is in the file's header
  const auto e = SicherungLaden(Pfad(), ziel, 46002.5, &db_.Database());
  ASSERT_TRUE(e.Ok) << e.Meldung;
  EXPECT_EQ(Lesen(Pfad()).at(18), 1);
  EXPECT_EQ(db_.GetSpielerNr("Mia"), spieler_);
  // A write through the open connection is the real proof: in WAL mode it would leave a -wal file
  // beside the database while the connection stays open.
  db_.InsertSpieler("Danach", "", "", "", "");
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Pfad() + "-wal")));
  EXPECT_TRUE(prompt_.Messages().empty()) << prompt_.Messages().front();
}

// Comparing paths as text would miss both links. The symbolic link can be resolved to its target,
// but a hard link is an equal second name, which only the identity of the file itself reveals.
TEST_F(Sicherung, ALinkToTheDatabaseInUseIsRecognised) {
  const std::string link = home_.File("verweis.wdb");
  ASSERT_TRUE(QFile::link(QString::fromStdString(Pfad()), QString::fromStdString(link)));
  const std::string hart = home_.File("hart.wdb");
  ASSERT_EQ(::link(Pfad().c_str(), hart.c_str()), 0);
  // The check alone and the whole restore both have to refuse each link.
  for (const std::string& p : {link, hart}) {
    EXPECT_NE(PruefeSicherung(Pfad(), p).find("gerade benutzt"), std::string::npos) << p;
    EXPECT_FALSE(SicherungLaden(Pfad(), p, 46002.5).Ok);
  }
}

// A copy killed half-way leaves its temporary file and journal; the next backup
// into that folder, and the next restore (whose dated copy is made the same way)
// in the data folder, remove them, but not a copy that may be in progress.
TEST_F(Sicherung, LeftoversOfKilledCopiesAreRemovedByTheNextOne) {
  const auto machen = [](const std::string& pfad, bool alt) {
    Schreiben(pfad, QByteArray(4096, 'x'));
    if (!alt) return;
    QFile f(QString::fromStdString(pfad));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Age tells a leftover from a copy in progress, so the old files are set back by an hour. The
    // file has to be open for setFileTime, and it is opened without truncating to keep its
    // content.
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  };
  const std::string ziel = home_.Path();
  // Both folders get the same four files, because the backup cleans the folder it writes to and
  // the restore cleans the one of the database.
  for (const std::string& ordner : {ziel, Ordner()}) {
    machen(ordner + "/.wimmelo-sicherung-aB3xYz", true);
    machen(ordner + "/.wimmelo-sicherung-aB3xYz-journal", true);
    machen(ordner + "/.wimmelo-sicherung-Q1w2E3", false);  // just begun
    machen(ordner + "/.wimmelo-sicherung-notes.txt", true);  // not our name
  }
  ASSERT_TRUE(SicherungSpeichern(Pfad(), ziel + "/s.wdb").Ok);
  // The temporary names have six characters after the prefix, with or without -journal;
  // "notes.txt" does not fit and stays. Sorting respects case, so Q comes before n.
  EXPECT_EQ(Dateien(ziel),
            (QStringList{".wimmelo-sicherung-Q1w2E3", ".wimmelo-sicherung-notes.txt", "s.wdb"}));
  ASSERT_TRUE(SicherungLaden(Pfad(), ziel + "/s.wdb", 46002.5, &db_.Database()).Ok);
  // 46002.5 is noon, hence 120000 in the name of the copy.
  EXPECT_EQ(Dateien(Ordner()), (QStringList{".wimmelo-sicherung-Q1w2E3", ".wimmelo-sicherung-notes.txt", "db.db",
                                            "db_2025-12-11_120000.db"}));
}

// The child's recordings travel in the backup file with their ratings; the restore
// brings both back or, when it fails half-way, changes neither.
TEST_F(Sicherung, RecordingsTravelWithTheirRatingsAndAFailedRestoreChangesNothing) {
  auto schreibe = [](const std::string& pfad, const QByteArray& inhalt) {
    QDir().mkpath(QFileInfo(QString::fromStdString(pfad)).absolutePath());
    QFile f(QString::fromStdString(pfad));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
  };
  auto lese = [](const std::string& pfad) {
    QFile f(QString::fromStdString(pfad));
    // A missing recording reads as "fehlt", so it cannot be taken for an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("fehlt");
  };
  const std::string ordner = AufnahmeOrdner(Pfad(), spieler_);
  const std::string eins = "0123456789abcdef0123456789abcdef.mp3", zwei = "fedcba9876543210fedcba9876543210.mp3";
  const int32_t spiel = Spiel(46001.4);
  Zug(spiel, "Sonne", true, 1000);
  ASSERT_TRUE(SpeichereBewertung(db_, db_.LetzterSpielzug(), TBewertung::Richtig, eins));
  schreibe(ordner + "/" + eins, "WOCHE1");
  const std::string ziel = home_.File("woche1.wdb");
  ASSERT_TRUE(SicherungSpeichern(Pfad(), ziel).Ok);
  // The backup carries a table for the recordings that the database in use does not have. The
  // check must accept it, although it refuses foreign tables.
  EXPECT_EQ(PruefeDatenbankDatei(ziel), "");
  EXPECT_EQ(Zahl(ziel, "select count(*) from AUFNAHMEN_SICHERUNG"), 1);

  // Later: the first recording deleted, a second one made.
  std::string fehler;
  // Deletes the recording but keeps the rating of its move. That is why the dated copy at the end
  // has two ratings and only one recording.
  ASSERT_TRUE(AufnahmenLoeschen(db_, spieler_, fehler)) << fehler;
  Zug(spiel, "Hase", true, 900);
  ASSERT_TRUE(SpeichereBewertung(db_, db_.LetzterSpielzug(), TBewertung::Falsch, zwei));
  schreibe(ordner + "/" + zwei, "WOCHE6");

  // A backup whose recordings cannot all be written back: nothing changes.
  const std::string kaputt = home_.File("kaputt.wdb");
  ASSERT_TRUE(QFile::copy(QString::fromStdString(ziel), QString::fromStdString(kaputt)));
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(kaputt.c_str(), &db), SQLITE_OK);
    // A second recording under the name of the first.
    sqlite3_exec(db, "insert into AUFNAHMEN_SICHERUNG(NAME,DATEN) select NAME,x'00' from AUFNAHMEN_SICHERUNG;", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
  }
  const QByteArray vorher = Hash(Pfad());
  const QStringList dateienVorher = Dateien(Ordner());
  const TSicherungsErgebnis schlecht = SicherungLaden(Pfad(), kaputt, 46003.0, &db_.Database());
  EXPECT_FALSE(schlecht.Ok);
  EXPECT_NE(schlecht.Meldung.find("Es wurde nichts ver"), std::string::npos) << schlecht.Meldung;
  EXPECT_EQ(Hash(Pfad()), vorher);
  EXPECT_EQ(Dateien(Ordner()), dateienVorher) << "the dated copy of a failed restore stays behind";
  EXPECT_EQ(lese(ordner + "/" + zwei), "WOCHE6");
  // The first recording is in the backup, so it could have been written before the failure. It
  // must not be left behind.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ordner + "/" + eins)));

  // The good backup: the ratings and recordings of week 1 come back, week 6 goes.
  const TSicherungsErgebnis gut = SicherungLaden(Pfad(), ziel, 46003.0, &db_.Database());
  ASSERT_TRUE(gut.Ok) << gut.Meldung;
  EXPECT_EQ(lese(ordner + "/" + eins), "WOCHE1");
  // The restore replaces the set of recordings: a file that the backup does not contain is
  // removed, not just left without a rating.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ordner + "/" + zwei)));
  const auto bewertungen = LeseBewertungen(db_, spieler_);
  ASSERT_EQ(bewertungen.size(), 1u);
  EXPECT_EQ(bewertungen.begin()->second.Aufnahme, eins);
  EXPECT_EQ(Zahl(Pfad(), "select count(*) from sqlite_master where name='AUFNAHMEN_SICHERUNG'"), 0)
      << "the recordings stay files beside the database";
  EXPECT_EQ(PruefeDatenbankDatei(Pfad()), "");
  // The database before the restore, with week 6, is the dated copy.
  EXPECT_EQ(Zahl(gut.KopiePfad, "select count(*) from AUFNAHMEN_SICHERUNG"), 1);
  EXPECT_EQ(Zahl(gut.KopiePfad, "select count(*) from AUSSPRACHE"), 2);
  EXPECT_TRUE(prompt_.Messages().empty()) << prompt_.Messages().front();
}

}  // namespace
}  // namespace wimmelo::test

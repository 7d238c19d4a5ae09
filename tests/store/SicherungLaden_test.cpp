// Restores killed at every step, and backups made to do harm.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>

#include "StoreTest.h"
#include "recordings/AusspracheRecorder.h"
#include "store/Aussprache.h"
#include "store/Database.h"
#include "store/Sicherung.h"
#include "store/SicherungJournal.h"

namespace wimmelo::test {
namespace {

void Schreiben(const std::string& pfad, const QByteArray& inhalt) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(QString::fromStdString(pfad)).absolutePath()));
  QFile f(QString::fromStdString(pfad));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(inhalt), inhalt.size());
}

QByteArray Hash(const std::string& pfad) {
  QFile f(QString::fromStdString(pfad));
  return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : "fehlt";
}

// What the adult gets to see: the players, the ratings and the recordings' files.
struct Stand {
  std::vector<std::vector<std::string>> Spieler, Bewertungen;
  std::map<std::string, QByteArray> Dateien;  // "<player>/<name>" -> content
  bool operator==(const Stand&) const = default;
};

void PrintTo(const Stand& s, std::ostream* os) {
  *os << s.Spieler.size() << " players, " << s.Bewertungen.size() << " ratings, files:";
  for (const auto& [name, inhalt] : s.Dateien) *os << " " << name << "(" << inhalt.size() << ")";
}

Stand Lesen(const std::string& dbPfad) {
  Stand s;
  RawDb raw(dbPfad);
  s.Spieler = raw.Rows("select SPIELER_NR, VORNAME from SPIELER order by 1");
  s.Bewertungen = raw.Rows("select SPIELZUG_NR, BEWERTUNG, AUFNAHME from AUSSPRACHE order by 1");
  const QDir wurzel(QString::fromStdString(AufnahmenWurzel(dbPfad)));
  QDirIterator it(wurzel.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    s.Dateien[wurzel.relativeFilePath(f.fileName()).toStdString()] = f.readAll();
  }
  return s;
}

// Loads `sicherung` into `db` in a process of its own that is killed at `schritt`
// (0: never); its wait status, and its peak of memory in KiB.
int LadenImKind(const std::string& db, const std::string& sicherung, int schritt, long* spitzeKb = nullptr) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const std::string s = std::to_string(schritt);
    ::execl(WIMMELO_RESTORE_CHILD, WIMMELO_RESTORE_CHILD, db.c_str(), sicherung.c_str(), s.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  struct rusage nutzung {};
  if (::wait4(pid, &status, 0, &nutzung) != pid) return -1;
  if (spitzeKb) *spitzeKb = nutzung.ru_maxrss;
  return status;
}

QStringList Eintraege(const std::string& ordner) {
  return QDir(QString::fromStdString(ordner))
      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class Laden : public ::testing::Test {
 protected:
  std::string Pfad() const { return home_.File("Documents/Wimmelo/db.db"); }
  std::string Ordner() const { return home_.File("Documents/Wimmelo"); }

  // A game of `spieler` with one move, rated, and its recording `inhalt`; the recording's name.
  std::string Bewerten(TDatenbank& db, int32_t spieler, const QByteArray& inhalt) {
    const int32_t spiel = db.InsertSpiel(spieler, "Spielgr\xF6\xDF" "e: 4 Karten, 5 Runden");
    EXPECT_TRUE(db.InsertSpielzug(spiel, 46001.5, 1, 1, 1, 900));
    const int32_t zug = db.LetzterSpielzug();
    const std::string name = NeuerAufnahmeName(spieler, zug, 46001.5);
    EXPECT_TRUE(SpeichereBewertung(db, zug, TBewertung::Richtig, name));
    Schreiben(AufnahmeOrdner(Pfad(), spieler) + "/" + name, inhalt);
    return name;
  }

  TempHome home_;
  ScriptedPrompt prompt_;
};

// The step at which the restore is killed (0: it runs to its end), and whether there
// were recordings before it.
class LadenAbgebrochen : public Laden, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

// Killed at any step, the next start finds the database and the recordings as they
// were before the restore or as the backup had them, each whole, and nothing of
// the restore left behind.
TEST_P(LadenAbgebrochen, TheNextStartFindsTheOldOrTheNewStateWhole) {
  const auto [schritt, alteAufnahmen] = GetParam();
  const std::string sicherung = home_.File("woche1.wdb");
  Stand neu, alt;
  {
    TDatenbank db;
    db.OpenDatabase(Pfad());
    const int32_t mia = db.InsertSpieler("Mia", "", "", "", "");
    const int32_t jonas = db.InsertSpieler("Jonas", "", "", "", "");
    for (int i = 0; i < 8; ++i) Bewerten(db, mia, "mia " + QByteArray::number(i));
    for (int i = 0; i < 5; ++i) Bewerten(db, jonas, "jonas " + QByteArray::number(i));
    ASSERT_TRUE(SicherungSpeichern(Pfad(), sicherung).Ok);
    neu = Lesen(Pfad());
    // Weeks later: Jonas and Mia's recordings are gone, Lena has come.
    db.DeleteSpieler(jonas);
    std::string fehler;
    ASSERT_TRUE(AufnahmenLoeschen(db, mia, fehler)) << fehler;
    const int32_t lena = db.InsertSpieler("Lena", "", "", "", "");
    if (alteAufnahmen) {
      for (int i = 0; i < 3; ++i) Bewerten(db, lena, "lena " + QByteArray::number(i));
    } else {
      ASSERT_TRUE(QDir(QString::fromStdString(AufnahmenWurzel(Pfad()))).removeRecursively());
    }
    alt = Lesen(Pfad());
  }
  ASSERT_EQ(neu.Dateien.size(), 13u);
  ASSERT_EQ(alt.Dateien.size(), alteAufnahmen ? 3u : 0u);
  const QByteArray vorher = Hash(Pfad());

  const int status = LadenImKind(Pfad(), sicherung, schritt);
  if (schritt == 0) {
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  } else {
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the restore ended by itself: " << status;
  }

  {
    TDatenbank db;  // the next start
    db.OpenDatabase(Pfad());
  }
  // The database copy is committed at step 7.
  const bool geladen = schritt == 0 || schritt >= 7;
  EXPECT_EQ(Lesen(Pfad()), geladen ? neu : alt);
  if (!geladen) {
    EXPECT_EQ(Hash(Pfad()), vorher) << "the database was changed";
  }
  const std::vector<std::string> meldungen = prompt_.Messages();
  if (schritt == 0) {
    EXPECT_TRUE(meldungen.empty()) << meldungen.front();
  } else {
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_NE(meldungen[0].find(geladen ? "unterbrochen und ist jetzt abgeschlossen"
                                        : "unterbrochen. Es wurde nichts ver\xC3\xA4ndert."),
              std::string::npos)
        << meldungen[0];
  }
  {
    RawDb raw(Pfad());
    EXPECT_EQ(raw.Scalar("select count(*) from sqlite_master where name='AUFNAHMEN_SICHERUNG'"), "0");
    EXPECT_EQ(raw.Scalar("PRAGMA user_version"), "0");
    EXPECT_EQ(raw.Scalar("PRAGMA integrity_check"), "ok");
    if (geladen) {
      EXPECT_EQ(raw.Scalar("PRAGMA freelist_count"), "0");
    }
  }
  QStringList erwartet{"db.db"};
  if (geladen || alteAufnahmen) erwartet << "Aussprache";
  if (geladen) erwartet << QFileInfo(QString::fromStdString(DatierteKopieName(Pfad(), 46003.0))).fileName();
  erwartet.sort();
  EXPECT_EQ(Eintraege(Ordner()), erwartet);

  // And on it goes: the next backup holds every recording of the state found.
  const std::string danach = home_.File("danach.wdb");
  const TSicherungsErgebnis e = SicherungSpeichern(Pfad(), danach);
  ASSERT_TRUE(e.Ok) << e.Meldung;
  RawDb raw(danach);
  EXPECT_EQ(raw.Count("AUFNAHMEN_SICHERUNG"), static_cast<int64_t>((geladen ? neu : alt).Dateien.size()));
}

INSTANTIATE_TEST_SUITE_P(JederSchritt, LadenAbgebrochen,
                         ::testing::Combine(::testing::Range(0, 11), ::testing::Bool()), [](const auto& fall) {
                           return "Schritt" + std::to_string(std::get<0>(fall.param)) +
                                  (std::get<1>(fall.param) ? "" : "OhneAlteAufnahmen");
                         });

// A second program that starts while the first is restoring leaves that restore
// alone; once nobody restores any more, the next start undoes it.
TEST_F(Laden, AStartDuringARestoreOfAnotherProgramLeavesItAlone) {
  { TDatenbank db; db.OpenDatabase(Pfad()); }
  TLadeJournal j;
  j.Kopie = "db_2025-12-12_000000.db";
  j.Neu = ".wimmelo-aufnahmen-Ab12Cd";
  j.Staging = ".wimmelo-sicherung-Ab12Cd";
  j.Marke = 4711;
  const std::string neu = Ordner() + "/" + j.Neu + "/1/0123456789abcdef0123456789abcdef.mp3";
  Schreiben(neu, "neu");
  Schreiben(Ordner() + "/" + j.Kopie, "kopie");
  {
    const auto sperre = LadeSperre(Pfad());
    ASSERT_TRUE(sperre);
    ASSERT_TRUE(LadeJournalSchreiben(Pfad(), j));
    bool belegt = false;
    EXPECT_FALSE(LadeSperre(Pfad(), &belegt));
    EXPECT_TRUE(belegt);
    TDatenbank db;
    db.OpenDatabase(Pfad());
    EXPECT_TRUE(prompt_.Messages().empty()) << prompt_.Messages().front();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(neu)));
    EXPECT_TRUE(LadeJournalDa(Pfad()));
  }
  TDatenbank db;
  db.OpenDatabase(Pfad());
  ASSERT_EQ(prompt_.Messages().size(), 1u);
  EXPECT_NE(prompt_.Messages()[0].find("Es wurde nichts ver\xC3\xA4ndert."), std::string::npos);
  EXPECT_EQ(Eintraege(Ordner()), QStringList{"db.db"});
}

// A second restore while one runs is refused before anything is made.
TEST_F(Laden, ASecondRestoreWhileOneRunsIsRefused) {
  { TDatenbank db; db.OpenDatabase(Pfad()); db.InsertSpieler("Mia", "", "", "", ""); }
  const std::string sicherung = home_.File("s.wdb");
  ASSERT_TRUE(SicherungSpeichern(Pfad(), sicherung).Ok);
  const QByteArray vorher = Hash(Pfad());
  const auto sperre = LadeSperre(Pfad());
  ASSERT_TRUE(sperre);
  const TSicherungsErgebnis e = SicherungLaden(Pfad(), sicherung, 46003.0);
  EXPECT_FALSE(e.Ok);
  EXPECT_EQ(e.Meldung,
            "Gerade l\xC3\xA4" "dt ein anderes Wimmelo eine Sicherung.\r\n\r\nEs wurde nichts ver\xC3\xA4ndert.");
  EXPECT_EQ(Hash(Pfad()), vorher);
  EXPECT_EQ(Eintraege(Ordner()), (QStringList{"db.db", "db.db-laden.lock"}));
}

// When the backup's recordings cannot take the place of the old ones (here a file
// stands where their folder goes), the restore changes nothing.
TEST_F(Laden, ARestoreWhoseRecordingsCannotMoveInChangesNothing) {
  const std::string sicherung = home_.File("s.wdb");
  {
    TDatenbank db;
    db.OpenDatabase(Pfad());
    Bewerten(db, db.InsertSpieler("Mia", "", "", "", ""), "mia");
    ASSERT_TRUE(SicherungSpeichern(Pfad(), sicherung).Ok);
    db.InsertSpieler("Lena", "", "", "", "");
  }
  ASSERT_TRUE(QDir(QString::fromStdString(AufnahmenWurzel(Pfad()))).removeRecursively());
  Schreiben(AufnahmenWurzel(Pfad()), "keine Aufnahmen");
  const QByteArray vorher = Hash(Pfad());
  const TSicherungsErgebnis e = SicherungLaden(Pfad(), sicherung, 46003.0);
  EXPECT_FALSE(e.Ok);
  EXPECT_NE(e.Meldung.find("Die Aufnahmen der Sicherung konnten nicht \xC3\xBC" "bernommen werden"), std::string::npos)
      << e.Meldung;
  EXPECT_NE(e.Meldung.find("Es wurde nichts ver\xC3\xA4ndert."), std::string::npos) << e.Meldung;
  EXPECT_EQ(Hash(Pfad()), vorher);
  EXPECT_EQ(Eintraege(Ordner()), (QStringList{"Aussprache", "db.db"}));
  EXPECT_EQ(Hash(AufnahmenWurzel(Pfad())), QCryptographicHash::hash("keine Aufnahmen", QCryptographicHash::Sha256));
}

// When the start cannot tell whether the copy was committed (the database cannot be
// read), it touches nothing, says so, and tries again at the next start.
TEST_F(Laden, AStartThatCannotReadTheDatabaseLeavesTheRestoreForLater) {
  Schreiben(Pfad(), QByteArray(4096, 'x'));
  TLadeJournal j;
  j.Phase = 2;
  j.Kopie = "db_2025-12-12_000000.db";
  j.Neu = ".wimmelo-aufnahmen-Ab12Cd";
  j.Staging = ".wimmelo-sicherung-Ab12Cd";
  j.Marke = 4711;
  Schreiben(Ordner() + "/" + j.Neu + "/1/0123456789abcdef0123456789abcdef.mp3", "neu");
  Schreiben(Ordner() + "/" + j.Kopie, "kopie");
  ASSERT_TRUE(LadeJournalSchreiben(Pfad(), j));
  const QStringList vorher = Eintraege(Ordner());
  TDatenbank db;
  db.OpenDatabase(Pfad());
  ASSERT_FALSE(prompt_.Messages().empty());
  EXPECT_NE(prompt_.Messages()[0].find("unterbrochen und l\xC3\xA4sst sich nicht zu Ende bringen"), std::string::npos)
      << prompt_.Messages()[0];
  EXPECT_EQ(Eintraege(Ordner()), vorher);
  EXPECT_TRUE(LadeJournalLesen(Pfad()).has_value());
}

// The start goes only by journals a restore writes: one that names other files
// (here the database itself as the copy to delete) is dropped and touches nothing.
TEST_F(Laden, AJournalThatNamesOtherFilesDeletesNothing) {
  { TDatenbank db; db.OpenDatabase(Pfad()); db.InsertSpieler("Mia", "", "", "", ""); }
  const QByteArray vorher = Hash(Pfad());
  Schreiben(Pfad() + "-laden",
            "phase=1\nkopie=db.db\nneu=.wimmelo-aufnahmen-Ab12Cd\nstaging=.wimmelo-sicherung-Ab12Cd\n"
            "hattealte=0\nmarke=4711\nversion=0\n");
  TDatenbank db;
  db.OpenDatabase(Pfad());
  EXPECT_TRUE(prompt_.Messages().empty()) << prompt_.Messages().front();
  EXPECT_EQ(Hash(Pfad()), vorher);
  EXPECT_EQ(Eintraege(Ordner()), QStringList{"db.db"});
}

// A backup of Mia (player 1) with three rated recordings, the first as long as the
// recorder makes one, and of Jonas (2) with one; changed by a case before the restore.
class LadenFeindlich : public Laden {
 protected:
  void SetUp() override {
    TDatenbank db;
    db.OpenDatabase(Pfad());
    const int32_t mia = db.InsertSpieler("Mia", "", "", "", "");
    const int32_t jonas = db.InsertSpieler("Jonas", "", "", "", "");
    ASSERT_EQ(mia, 1);
    // Six seconds of the loudest speech there is: noise.
    TPcm pcm;
    pcm.SampleRate = 22050;
    uint32_t zufall = 7;
    for (int i = 0; i < 6 * 22050; ++i) {
      zufall = zufall * 1664525u + 1013904223u;
      pcm.Samples.push_back(float(zufall >> 8) / float(1u << 24) - 0.5f);
    }
    const std::string lang = home_.File("lang.mp3");
    ASSERT_EQ(SpeichereAussprache(pcm, lang), "");
    QFile f(QString::fromStdString(lang));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    laengste_ = f.readAll();
    namen_.push_back(Bewerten(db, mia, laengste_));
    namen_.push_back(Bewerten(db, mia, "zwei"));
    namen_.push_back(Bewerten(db, mia, "drei"));
    Bewerten(db, jonas, "jonas");
    sicherung_ = home_.File("sicherung.wdb");
    ASSERT_TRUE(SicherungSpeichern(Pfad(), sicherung_).Ok);
    echt_ = Lesen(Pfad());
    ASSERT_EQ(echt_.Dateien.size(), 4u);
  }

  std::string sicherung_;
  QByteArray laengste_;
  std::vector<std::string> namen_;  // Mia's recordings
  Stand echt_;
};

TEST_F(LadenFeindlich, TheRecorderFitsTheBoundOfARestore) {
  EXPECT_LE(laengste_.size(), kAufnahmeHoechstBytes);
  EXPECT_GT(laengste_.size(), kAufnahmeHoechstBytes / 4) << "the bound is meant for six seconds of MP3";
}

struct Fremd {
  const char* name;
  // SQL run on the backup; "{0}" stands for the name of Mia's first recording.
  std::string sql;
  bool ohneErste;  // Mia's first recording is not restored
};

class LadenFremd : public LadenFeindlich, public ::testing::WithParamInterface<Fremd> {};

void PrintTo(const Fremd& f, std::ostream* os) { *os << f.name; }

// Only a recording that a rating of the backup names, in the folder of the rating's
// player, and no longer than a recording can be, is written: any other file would
// never be shown nor deleted with its player.
TEST_P(LadenFremd, OnlyTheRecordingsOfTheBackupsRatingsAreWritten) {
  std::string sql = GetParam().sql;
  for (size_t p; (p = sql.find("{0}")) != std::string::npos;) sql.replace(p, 3, namen_[0]);
  {
    RawDb raw(sicherung_);
    ASSERT_EQ(raw.Exec(sql), SQLITE_OK) << sqlite3_errmsg(raw.Handle());
  }
  {
    TDatenbank db;
    db.OpenDatabase(Pfad());
    std::string fehler;
    ASSERT_TRUE(AufnahmenLoeschen(db, 1, fehler)) << fehler;
    ASSERT_TRUE(AufnahmenLoeschen(db, 2, fehler)) << fehler;
  }
  const TSicherungsErgebnis e = SicherungLaden(Pfad(), sicherung_, 46003.0);
  ASSERT_TRUE(e.Ok) << e.Meldung;
  Stand erwartet = echt_;
  if (GetParam().ohneErste) erwartet.Dateien.erase("1/" + namen_[0]);
  const Stand ist = Lesen(Pfad());
  EXPECT_EQ(ist.Dateien, erwartet.Dateien);
  EXPECT_EQ(Eintraege(AufnahmenWurzel(Pfad())), (QStringList{"1", "2"}));
  EXPECT_EQ(Eintraege(Ordner()), (QStringList{"Aussprache", "db.db", "db_2025-12-12_000000.db"}));
  EXPECT_TRUE(prompt_.Messages().empty()) << prompt_.Messages().front();
}

INSTANTIATE_TEST_SUITE_P(
    Sicherungen, LadenFremd,
    ::testing::Values(
        // A game, a move and its rating of a player the backup does not have.
        Fremd{"spielerFehlt",
              "insert into SPIELE(SPIELE_NR,SPIELER_NR,EINSTELLUNGEN,SPIELSTART) values(900,999,'',46001.0);"
              "insert into SPIELZUG(SPIELZUG_NR,SPIELE_NR,ZEITPUNKT,AUSGANG,SOLLBEGRIFF,ISTBEGRIFF,BENOETIGTE_ZEIT) "
              "values(9000,900,46001.0,1,1,1,900);"
              "insert into AUSSPRACHE(SPIELZUG_NR,BEWERTUNG,AUFNAHME) values(9000,1,'{0}');"
              "insert into AUFNAHMEN_SICHERUNG(NAME,DATEN) values('999/{0}',x'01');",
              false},
        Fremd{"ordnerMitNull", "insert into AUFNAHMEN_SICHERUNG(NAME,DATEN) values('01/{0}',x'01');", false},
        Fremd{"anderenSpielers", "insert into AUFNAHMEN_SICHERUNG(NAME,DATEN) values('2/{0}',x'01');", false},
        Fremd{"vieleOhneBewertung",
              "with recursive n(i) as (select 1 union all select i+1 from n where i<5000) "
              "insert into AUFNAHMEN_SICHERUNG(NAME,DATEN) select '1/' || printf('%032x', i) || '.mp3', x'01' from n;",
              false},
        Fremd{"zuLang",
              "update AUFNAHMEN_SICHERUNG set DATEN=zeroblob(" + std::to_string(kAufnahmeHoechstBytes + 1) +
                  ") where NAME='1/{0}';",
              true},
        Fremd{"pfadHinaus",
              "update AUSSPRACHE set AUFNAHME='../../x.mp3' where AUFNAHME='{0}';"
              "insert into AUFNAHMEN_SICHERUNG(NAME,DATEN) values('1/../../x.mp3',x'01');",
              true},
        Fremd{"textStattDaten", "update AUFNAHMEN_SICHERUNG set DATEN='ID3' where NAME='1/{0}';", true}),
    [](const auto& fall) { return std::string(fall.param.name); });

// A recording far larger than the recorder makes is neither read into memory nor
// left in the database as free pages: the restored file is as small as its rows.
TEST_F(LadenFeindlich, AHugeRecordingIsNeitherReadWholeNorLeftAsFreePages) {
  const std::string gross = home_.File("gross.wdb");
  ASSERT_TRUE(QFile::copy(QString::fromStdString(sicherung_), QString::fromStdString(gross)));
  {
    RawDb raw(gross);
    ASSERT_EQ(raw.Exec("update AUFNAHMEN_SICHERUNG set DATEN=zeroblob(128*1024*1024) where NAME='1/" + namen_[0] +
                       "';"),
              SQLITE_OK);
  }
  long ohne = 0, mit = 0;
  ASSERT_EQ(LadenImKind(Pfad(), sicherung_, 0, &ohne), 0);
  ASSERT_EQ(LadenImKind(Pfad(), gross, 0, &mit), 0);
  EXPECT_LT(mit, ohne + 32 * 1024) << "KiB at the peak, against " << ohne << " for the backup without it";
  EXPECT_EQ(Lesen(Pfad()).Dateien.count("1/" + namen_[0]), 0u);
  RawDb raw(Pfad());
  EXPECT_EQ(raw.Scalar("PRAGMA freelist_count"), "0");
  EXPECT_LT(QFileInfo(QString::fromStdString(Pfad())).size(), 1024 * 1024);
}

// A database that an older build left with the recordings' table of a restore is
// backed up all the same, with the recordings of its folder.
TEST_F(LadenFeindlich, ADatabaseWithTheRecordingsTableOfAnOlderRestoreCanBeBackedUp) {
  {
    RawDb raw(Pfad());
    ASSERT_EQ(raw.Exec("create table AUFNAHMEN_SICHERUNG ( [AUFNAHMEN_SICHERUNG_NR] INTEGER NOT NULL PRIMARY KEY, "
                       "[NAME] VARCHAR(120) NOT NULL, [DATEN] BLOB NOT NULL );"
                       "insert into AUFNAHMEN_SICHERUNG(NAME,DATEN) values('1/{0}',x'00');"),
              SQLITE_OK);
  }
  const std::string ziel = home_.File("danach.wdb");
  const TSicherungsErgebnis e = SicherungSpeichern(Pfad(), ziel);
  ASSERT_TRUE(e.Ok) << e.Meldung;
  RawDb raw(ziel);
  EXPECT_EQ(raw.Count("AUFNAHMEN_SICHERUNG"), 4);
}

}  // namespace
}  // namespace wimmelo::test

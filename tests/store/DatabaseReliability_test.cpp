// Files that are no database, cannot be written or cannot be created; another
// process holding the lock; a process killed while it writes moves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "StoreTest.h"
#include "store/Database.h"

namespace wimmelo::test {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Operation {
  const char* name;
  // Runs the operation and tells whether it gave its default result.
  std::function<bool(TDatenbank&)> givesDefault;
};

// Every operation of the module, each with the result it gives when the file is unusable.
const std::vector<Operation>& AllOperations() {
  static const std::vector<Operation> ops = {
      {"BeginTransaction", [](TDatenbank& d) { return d.BeginTransaction() != 0; }},
      {"CommitTransaction", [](TDatenbank& d) { return d.CommitTransaction() != 0; }},
      {"GetBildeckNr", [](TDatenbank& d) { return d.GetBildeckNr("/p/a.set") == 0; }},
      {"InsertBildeck", [](TDatenbank& d) { return d.InsertBildeck("/p/a.set", true) == 0; }},
      {"GetBildeck", [](TDatenbank& d) { return d.GetBildeck(1).Nr == 0; }},
      {"GetBildecks", [](TDatenbank& d) { TDBBildeckArray a{{}}; d.GetBildecks(a); return a.empty(); }},
      {"GetSystemBildeckNr", [](TDatenbank& d) { return d.GetSystemBildeckNr() == 0; }},
      {"ClearBegriffeLaute", [](TDatenbank& d) { return d.ClearBegriffeLaute() != 0; }},
      {"GetBegriffNr", [](TDatenbank& d) { return d.GetBegriffNr("Neu", 1, "") == 0; }},
      {"FindLaut", [](TDatenbank& d) { return d.FindLaut("s", 1, 1).Nr == -1; }},
      {"InsertLaut", [](TDatenbank& d) { return d.InsertLaut("z", 1, 1) == 0; }},
      {"InsertBegriffLaut", [](TDatenbank& d) { return d.InsertBegriffLaut(1, 1) == 0; }},
      {"LinkBegriffLaut", [](TDatenbank& d) { return !d.LinkBegriffLaut(1, 1); }},
      {"GetLautMoeglichkeiten", [](TDatenbank& d) { ALautAuswahl a{{}}; d.GetLautMoeglichkeiten(a); return a.empty(); }},
      {"GetLautAuswahlSummen", [](TDatenbank& d) { ALautAuswahl a{{}}; d.GetLautAuswahlSummen(a); return a.empty(); }},
      {"GetBegriffeZuLaut", [](TDatenbank& d) { TDBBegriffeArray a{{}}; d.GetBegriffeZuLaut(1, a); return a.empty(); }},
      {"GetMoeglicheBegriffe", [](TDatenbank& d) { aoi a; d.GetMoeglicheBegriffe({1}, {7}, a); return a == aoi{7}; }},
      {"CountMoeglicheBegriffe", [](TDatenbank& d) { return d.CountMoeglicheBegriffe({1}, {}) == 0; }},
      {"GetZufallsBegriffe", [](TDatenbank& d) { TDBBegriffeArray a{{}}; d.GetZufallsBegriffe({1}, {}, 3, a); return a.empty(); }},
      {"GetBegriff", [](TDatenbank& d) { return d.GetBegriff("Sonne").Nr == 0; }},
      {"GetBegriffeInSet", [](TDatenbank& d) { TDBBegriffeArray a{{}}; d.GetBegriffeInSet(1, a); return a.empty(); }},
      {"InsertSpieler", [](TDatenbank& d) { return d.InsertSpieler("Neu", "", "", "", "") == 0; }},
      {"GetSpielerNr", [](TDatenbank& d) { return d.GetSpielerNr("Anna") == 0; }},
      {"GetSpielerName", [](TDatenbank& d) { return d.GetSpielerName(1).empty(); }},
      {"GetSpielerListe", [](TDatenbank& d) { TDBSpielerArray a{{}}; d.GetSpielerListe(a); return a.empty(); }},
      {"DeleteSpieler", [](TDatenbank& d) { d.DeleteSpieler(1); return true; }},
      {"InsertSpiel", [](TDatenbank& d) { return d.InsertSpiel(1, "x") == 0; }},
      {"UpdateSpiel", [](TDatenbank& d) { d.UpdateSpiel(1, true, 3); return true; }},
      {"InsertSpielzug", [](TDatenbank& d) { d.InsertSpielzug(1, 46000.5, 1, 1, 1, 10); return true; }},
      {"GetSpiele", [](TDatenbank& d) { aos a{{}}; d.GetSpiele(1, a); return a.empty(); }},
      {"GetSpielzuege", [](TDatenbank& d) { aosz a{{}}; d.GetSpielzuege(1, a); return a.empty(); }},
      {"SetPref", [](TDatenbank& d) { d.SetPref(1, "k", "v"); return true; }},
      {"GetPref", [](TDatenbank& d) { return d.GetPref(1, "karten", "dflt") == "dflt"; }},
      {"GetPrefInt", [](TDatenbank& d) { return d.GetPrefInt(1, "karten", 42) == 42; }},
      {"GetPrefBool", [](TDatenbank& d) { return d.GetPrefBool(1, "k", true); }},
  };
  return ops;
}

// Starting and ending a transaction reads nothing of the file; on a file that
// is merely no database they succeed.
// `reports`: each operation shows its own message (false: none, the condition was
// reported once already).
void ExpectEveryOperationReportsAndDefaults(TDatenbank& db, ScriptedPrompt& prompt, bool transactionsFail = true,
                                            bool reports = true) {
  for (const Operation& op : AllOperations()) {
    if (!transactionsFail && std::string(op.name).find("Transaction") != std::string::npos) continue;
    prompt.Clear();
    bool dflt = false;
    EXPECT_NO_THROW(dflt = op.givesDefault(db)) << op.name;
    EXPECT_TRUE(dflt) << op.name;
    if (reports) EXPECT_FALSE(prompt.Messages().empty()) << op.name << " reported nothing";
    else EXPECT_TRUE(prompt.Messages().empty()) << op.name << " reported " << prompt.Messages().front();
  }
}

// The one report of a database that cannot be written.
bool SaysItCannotBeWritten(const std::vector<std::string>& m, const std::string& grund) {
  return m.size() == 1 && m[0].rfind("Die Datenbank kann nicht geschrieben werden: " + grund + ".", 0) == 0;
}

TEST(DatabaseReliability, FileThatIsNoDatabase) {
  TempHome home;
  ScriptedPrompt prompt;
  const std::string path = home.File("db.db");
  {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 200; ++i) out << "Dies ist keine Datenbank, sondern ein Brief. ";
  }
  const std::string before = ReadFile(path);
  TDatenbank db;
  db.OpenDatabase(path);
  // Looking for the tables finds that it is no database, and writes nothing.
  EXPECT_EQ(prompt.Messages(), (std::vector<std::string>{"Fehler. Rückgabe von SQLite: 26"}));
  prompt.Clear();
  ExpectEveryOperationReportsAndDefaults(db, prompt, false);
  prompt.Clear();
  db.GetSpielerNr("Anna");
  EXPECT_EQ(prompt.Messages(), (std::vector<std::string>{"Fehler. Rückgabe von SQLite: 26"}));
  db.Database().Close();
  EXPECT_EQ(ReadFile(path), before);
}

TEST(DatabaseReliability, FolderThatCannotBeCreated) {
  TempHome home;
  ScriptedPrompt prompt;
  { std::ofstream(home.File("datei")) << "x"; }
  const std::string path = home.File("datei/Wimmelo/db.db");  // a file stands where the folder should be
  TDatenbank db;
  db.OpenDatabase(path);
  // Reported once, in words; no CREATE is tried on a file that cannot be opened,
  // and no operation reports it again.
  EXPECT_TRUE(SaysItCannotBeWritten(prompt.Messages(), "sie lässt sich nicht öffnen oder anlegen"))
      << prompt.Messages().front();
  prompt.Clear();
  ExpectEveryOperationReportsAndDefaults(db, prompt, true, false);
  // The next game tries again, and says so once more when it still fails.
  db.SchreibenWiederVersuchen();
  EXPECT_EQ(prompt.Messages().size(), 1u);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

// Checks run in a child process, so that a privileged test run can give up its
// privileges: the superuser could write a read-only file.
std::string ReadOnlyChecks(const std::string& path) {
  ScriptedPrompt prompt;
  std::string failures;
  auto check = [&](bool ok, const std::string& what) {
    if (!ok) failures += what + "\n";
  };
  TDatenbank db;
  db.OpenDatabase(path);
  check(prompt.Messages().empty(), "open reported something");
  // What is stored can still be read.
  check(db.GetSpielerNr("Anna") == 1, "player not readable");
  check(db.GetPref(1, "karten", "") == "9", "preference not readable");
  aosz moves;
  db.GetSpielzuege(1, moves);
  check(moves.size() == 1 && moves[0].SollText == "Sonne", "moves not readable");
  check(db.FindLaut("s", 1, 1).Nr == 1, "sound not readable");
  check(prompt.Messages().empty(), "reading reported something");
  // Writing is refused, reported once in words, and gives the defaults.
  const std::vector<std::pair<const char*, std::function<bool()>>> writes = {
      {"InsertBildeck", [&] { return db.InsertBildeck("/p/b.set", false) == 0; }},
      {"GetBegriffNr", [&] { return db.GetBegriffNr("Neu", 1, "") == 0; }},
      {"InsertLaut", [&] { return db.InsertLaut("z", 1, 1) == 0; }},
      {"InsertBegriffLaut", [&] { return db.InsertBegriffLaut(1, 1) == 0; }},
      {"LinkBegriffLaut", [&] { return !db.LinkBegriffLaut(1, 1); }},
      {"ClearBegriffeLaute", [&] { return db.ClearBegriffeLaute() != 0; }},
      {"InsertSpieler", [&] { return db.InsertSpieler("Neu", "", "", "", "") == 0; }},
      {"InsertSpiel", [&] { return db.InsertSpiel(1, "x") == 0; }},
      {"InsertSpielzug", [&] { db.InsertSpielzug(1, 46000.5, 1, 1, 1, 10); return true; }},
      {"UpdateSpiel", [&] { db.UpdateSpiel(1, true, 3); return true; }},
      {"SetPref", [&] { db.SetPref(1, "karten", "4"); return true; }},
      {"DeleteSpieler", [&] { db.DeleteSpieler(1); return true; }},
  };
  for (int runde = 0; runde < 2; ++runde) {
    prompt.Clear();
    for (const auto& [name, run] : writes) check(run(), std::string(name) + " gave no default");
    check(SaysItCannotBeWritten(prompt.Messages(), "sie ist schreibgeschützt"), "not reported exactly once");
    // Reading still works, silently.
    prompt.Clear();
    check(db.GetSpielerNr("Anna") == 1 && db.GetPref(1, "karten", "") == "9", "data changed");
    check(prompt.Messages().empty(), "reading reported something afterwards");
    // A new game tries again: still read-only, so reported once more.
    db.SchreibenWiederVersuchen();
  }
  return failures;
}

TEST(DatabaseReliability, ReadOnlyFile) {
  QTemporaryDir dir(QStringLiteral("/tmp/wimmelo-ro-XXXXXX"));
  ASSERT_TRUE(dir.isValid());
  ::chmod(dir.path().toLocal8Bit().constData(), 0755);
  const std::string path = dir.path().toStdString() + "/db.db";
  {
    ScriptedPrompt prompt;
    TDatenbank db;
    db.OpenDatabase(path);
    const int32_t p = db.InsertSpieler("Anna", "", "", "", "");
    const int32_t term = db.GetBegriffNr("Sonne", db.InsertBildeck("/p/a.set", false), "");
    db.InsertBegriffLaut(term, db.InsertLaut("s", 1, 1));
    db.InsertSpielzug(db.InsertSpiel(p, "x"), 46000.5, 1, term, term, 800);
    db.SetPref(p, "karten", "9");
    ASSERT_TRUE(prompt.Messages().empty());
  }
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const std::string before = ReadFile(path);

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      const char msg[] = "cannot drop privileges\n";
      (void)!::write(fds[1], msg, sizeof msg - 1);
      ::_exit(1);
    }
    const std::string failures = ReadOnlyChecks(path);
    (void)!::write(fds[1], failures.data(), failures.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string failures;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) failures.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(failures, "");
  EXPECT_EQ(ReadFile(path), before);
  ::chmod(path.c_str(), 0644);
}

// A full disk during the start-up's index rebuild and the moves that follow: one
// report in words instead of one per statement; what is stored stays readable,
// and the next game writes again once there is room.
TEST(DatabaseReliability, FullDiskIsReportedOnceAndRetriedAtTheNextGame) {
  TempHome home;
  ScriptedPrompt prompt;
  TDatenbank db;
  db.OpenDatabase(home.File("db.db"));
  const int32_t anna = db.InsertSpieler("Anna", "", "", "", "");
  // Moves are stored only for a game that exists.
  const int32_t spiel = db.InsertSpiel(anna, "Spielgr\xF6\xDF" "e: 4 Karten, 3 Runden");
  ASSERT_TRUE(prompt.Messages().empty());
  db.Database().Query("pragma page_count;");
  const std::string seiten = db.Database().Cell(1, 0);
  ASSERT_EQ(db.Database().ExecQuietly("pragma max_page_count=" + seiten + ";"), 0);

  ASSERT_EQ(db.BeginTransaction(), 0);
  for (int i = 0; i < 3000; ++i) db.LinkBegriffLaut(i, i);
  db.CommitTransaction();
  for (int i = 0; i < 200; ++i) db.InsertSpielzug(spiel, 46000.5, 1, 1, 1, i);
  EXPECT_TRUE(SaysItCannotBeWritten(prompt.Messages(), "auf dem Datenträger ist kein Platz mehr"))
      << prompt.Messages().size() << " " << prompt.Messages().front();
  EXPECT_FALSE(db.Database().InTransaction());
  prompt.Clear();
  EXPECT_EQ(db.GetSpielerNr("Anna"), anna);
  EXPECT_TRUE(prompt.Messages().empty());

  ASSERT_EQ(db.Database().ExecQuietly("pragma max_page_count=1000000;"), 0);
  db.SchreibenWiederVersuchen();
  db.InsertSpielzug(spiel, 46000.5, 1, 1, 1, 77);
  aosz zuege;
  db.GetSpielzuege(spiel, zuege);
  ASSERT_EQ(zuege.size(), 1u);
  EXPECT_EQ(zuege[0].BenoetigteZeit, 77);
  EXPECT_TRUE(prompt.Messages().empty());
}

class DatabaseBusy : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    anna_ = db_.InsertSpieler("Anna", "", "", "", "");
    db_.Database().SetBusyTimeout(100);
  }
  int32_t anna_ = 0;
};

TEST_F(DatabaseBusy, LockedFileIsReportedAfterABoundedWait) {
  RawDb other(Path());
  ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE;"), SQLITE_OK);
  EXPECT_EQ(db_.GetSpielerNr("Anna"), 0);
  ASSERT_EQ(prompt_.Messages().size(), 1u);
  EXPECT_EQ(prompt_.Messages()[0].rfind("Die Datenbank ist gerade von einem anderen Programm gesperrt.", 0), 0u);
  prompt_.Clear();
  // A failed insert must not hand out the number of the previous one. While the
  // lock lasts, nothing waits for it again and nothing is reported again.
  db_.Database().SetBusyTimeout(5000);
  const auto vorher = std::chrono::steady_clock::now();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(db_.InsertSpieler("Bert", "", "", "", ""), 0);
  EXPECT_EQ(db_.GetSpielerNr("Anna"), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - vorher, std::chrono::seconds(5));
  EXPECT_TRUE(prompt_.Messages().empty());
  ASSERT_EQ(other.Exec("COMMIT;"), SQLITE_OK);
  prompt_.Clear();
  EXPECT_EQ(db_.GetSpielerNr("Anna"), anna_);
  EXPECT_EQ(db_.InsertSpieler("Bert", "", "", "", ""), 2);
  EXPECT_TRUE(prompt_.Messages().empty());
}

TEST_F(DatabaseBusy, LockedBeforeTheFirstStatementFailsThePreparation) {
  RawDb other(Path());
  ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE;"), SQLITE_OK);
  TDatenbank fresh;
  fresh.Database().SetBusyTimeout(100);
  fresh.OpenDatabase(Path());  // looking for the tables meets the lock first
  EXPECT_EQ(fresh.GetSpielerNr("Anna"), 0);
  ASSERT_EQ(prompt_.Messages().size(), 1u);
  EXPECT_EQ(prompt_.Messages()[0].rfind("Die Datenbank ist gerade von einem anderen Programm gesperrt.", 0), 0u);
  other.Exec("COMMIT;");
}

TEST_F(DatabaseBusy, LockReleasedWithinTheWaitIsNoError) {
  db_.Database().SetBusyTimeout(5000);
  RawDb other(Path());
  ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE;"), SQLITE_OK);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    other.Exec("COMMIT;");
  });
  EXPECT_EQ(db_.GetSpielerNr("Anna"), anna_);
  db_.InsertSpielzug(1, 46000.5, 1, 1, 1, 1);
  release.join();
  EXPECT_TRUE(prompt_.Messages().empty());
}

TEST_F(DatabaseBusy, QueryStillBusyAfterTheLibraryWaitIsTriedAgain) {
  db_.Database().SetBusyTimeout(300);
  ASSERT_EQ(db_.GetSpielerNr("Anna"), anna_);  // the schema is read before the lock
  RawDb other(Path());
  ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE;"), SQLITE_OK);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(450));  // after the library's own wait
    other.Exec("COMMIT;");
  });
  EXPECT_EQ(db_.GetSpielerNr("Anna"), anna_);
  release.join();
  EXPECT_TRUE(prompt_.Messages().empty());
}

TEST_F(DatabaseBusy, FailedCommitReturnsToCommittingEachMove) {
  const int32_t spiel = db_.InsertSpiel(anna_, "x");  // a move is stored only for a game that exists
  ASSERT_GT(spiel, 0);
  RawDb reader(Path());
  ASSERT_EQ(reader.Exec("BEGIN; select count(*) from SPIELER;"), SQLITE_OK);  // keeps a read lock
  ASSERT_EQ(db_.BeginTransaction(), 0);
  EXPECT_GT(db_.InsertBildeck("/p/a.set", false), 0);
  EXPECT_EQ(db_.CommitTransaction(), SQLITE_BUSY);
  EXPECT_FALSE(db_.Database().InTransaction());
  ASSERT_EQ(reader.Exec("COMMIT;"), SQLITE_OK);
  prompt_.Clear();
  EXPECT_TRUE(db_.InsertSpielzug(spiel, 46000.5, 1, 1, 1, 77));
  EXPECT_TRUE(prompt_.Messages().empty());
  RawDb fresh(Path());
  EXPECT_EQ(fresh.Scalar("select BENOETIGTE_ZEIT from SPIELZUG"), "77");  // committed at once
  EXPECT_EQ(fresh.Count("BILDECKS"), 0);
}

using DatabaseCrash = StoreFixture;

TEST_F(DatabaseCrash, KilledWriterLosesNoAcknowledgedMove) {
  const int32_t game = db_.InsertSpiel(db_.InsertSpieler("Anna", "", "", "", ""), "x");
  ASSERT_EQ(game, 1);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::close(fds[1]);
    ::execl(WIMMELO_MOVE_WRITER, WIMMELO_MOVE_WRITER, Path().c_str(), "1", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::vector<int32_t> acks;
  std::string pending;
  auto readSome = [&]() {
    char buf[256];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) return false;
    pending.append(buf, static_cast<std::size_t>(n));
    while (pending.size() >= 4) {
      int32_t v = 0;
      std::memcpy(&v, pending.data(), 4);
      acks.push_back(v);
      pending.erase(0, 4);
    }
    return true;
  };
  while (acks.size() < 150 && readSome()) {
  }
  ASSERT_EQ(::kill(pid, SIGKILL), 0);  // most likely in the middle of the next insert
  int status = 0;
  ::waitpid(pid, &status, 0);
  while (readSome()) {  // acknowledgements written before it died
  }
  ::close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended by itself: " << status;
  ASSERT_GE(acks.size(), 150u);

  RawDb raw(Path());
  EXPECT_EQ(raw.Scalar("PRAGMA integrity_check"), "ok");
  std::set<int32_t> stored;
  for (const auto& row : raw.Rows("select BENOETIGTE_ZEIT from SPIELZUG where SPIELE_NR=1"))
    stored.insert(std::stoi(row[0]));
  for (int32_t a : acks) EXPECT_TRUE(stored.count(a)) << "acknowledged move " << a << " lost";
  EXPECT_LE(stored.size(), acks.size() + 1);  // at most the one that was not acknowledged yet
  aosz moves;
  db_.GetSpielzuege(1, moves);
  EXPECT_EQ(moves.size(), stored.size());
}

}  // namespace
}  // namespace wimmelo::test

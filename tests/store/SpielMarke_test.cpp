// The marks of running games, seen from another process as another Wimmelo on the
// same database sees them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <string>

#include "StoreTest.h"
#include "store/SpielMarke.h"

namespace wimmelo::test {
namespace {

// A process that holds the mark of one game until it is ended or killed.
class MarkHalter {
 public:
  MarkHalter(const std::string& db, int32_t spieler, int32_t spiel) {
    int aus[2], ein[2];
    // Close-on-exec, or a second holder would keep the first one's input open.
    if (::pipe2(aus, O_CLOEXEC) != 0 || ::pipe2(ein, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(aus[1], 1);
      ::dup2(ein[0], 0);
      ::close(aus[0]);
      ::close(ein[1]);
      const std::string s = std::to_string(spieler), g = std::to_string(spiel);
      ::execl(WIMMELO_MARK_HOLDER, WIMMELO_MARK_HOLDER, db.c_str(), s.c_str(), g.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(aus[1]);
    ::close(ein[0]);
    eingabe_ = ein[1];
    char c = 0;
    gesetzt_ = ::read(aus[0], &c, 1) == 1 && c == 'j';
    ::close(aus[0]);
  }
  ~MarkHalter() {
    if (eingabe_ >= 0) ::close(eingabe_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool Gesetzt() const { return gesetzt_; }
  // Ends it as a crash would: the mark stays behind as a file.
  void Toeten() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // Ends it the ordinary way.
  void Beenden() {
    ::close(eingabe_);
    eingabe_ = -1;
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int eingabe_ = -1;
  bool gesetzt_ = false;
};

QStringList Marken(const std::string& db) {
  return QFileInfo(QString::fromStdString(db)).absoluteDir().entryList({"*.lock"}, QDir::Files | QDir::Hidden);
}

class SpielMarke : public StoreFixture {};

TEST_F(SpielMarke, aGameMarkedByAnotherProgramCountsWhileThatProgramLives) {
  const std::string db = Path();
  MarkHalter lena(db, 1, 7);
  ASSERT_TRUE(lena.Gesetzt());
  EXPECT_TRUE(SpielLaeuft(db, 1));
  EXPECT_FALSE(SpielLaeuft(db, 2));
  EXPECT_FALSE(SpielLaeuft(db, 17));  // not a prefix match
  // Another database in the same folder has games of its own.
  EXPECT_FALSE(SpielLaeuft(QFileInfo(QString::fromStdString(db)).absolutePath().toStdString() + "/andere.db", 1));
  EXPECT_TRUE(SpielLaeuft(db, 1));  // looking leaves the mark alone

  // A crash leaves the file; it counts for nothing and the next look removes it.
  lena.Toeten();
  EXPECT_EQ(Marken(db).size(), 1);
  EXPECT_FALSE(SpielLaeuft(db, 1));
  EXPECT_TRUE(Marken(db).isEmpty());
}

TEST_F(SpielMarke, twoGamesOfOnePlayerAndTheOrdinaryEnd) {
  const std::string db = Path();
  MarkHalter erstes(db, 3, 1);
  MarkHalter zweites(db, 3, 2);
  ASSERT_TRUE(erstes.Gesetzt());
  ASSERT_TRUE(zweites.Gesetzt());
  erstes.Beenden();
  EXPECT_TRUE(SpielLaeuft(db, 3));  // the other game still runs
  zweites.Beenden();
  EXPECT_FALSE(SpielLaeuft(db, 3));
  EXPECT_TRUE(Marken(db).isEmpty());
}

TEST_F(SpielMarke, theOwnMarkCountsUntilItIsReleased) {
  const std::string db = Path();
  TSpielMarke marke;
  ASSERT_TRUE(marke.Setzen(db, 4, 9));
  EXPECT_TRUE(SpielLaeuft(db, 4));
  // A new game moves the mark.
  ASSERT_TRUE(marke.Setzen(db, 5, 10));
  EXPECT_FALSE(SpielLaeuft(db, 4));
  EXPECT_TRUE(SpielLaeuft(db, 5));
  marke.Loesen();
  EXPECT_FALSE(SpielLaeuft(db, 5));
  EXPECT_TRUE(Marken(db).isEmpty());
  // Without a database (or a folder that cannot hold it) there is no mark.
  EXPECT_FALSE(marke.Setzen("", 4, 9));
  EXPECT_FALSE(marke.Setzen(home_.File("nicht/da/db.db"), 4, 9));
  EXPECT_FALSE(marke.Gesetzt());
}

}  // namespace
}  // namespace wimmelo::test

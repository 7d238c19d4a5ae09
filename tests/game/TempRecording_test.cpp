/*
 * Checks how recordings are written to temporary files and how forgotten ones are cleared away.
 * Writing must find a new name made of a time and a random number, and must leave alone whatever
 * already bears such a name. Clearing goes by name, age, kind and owner, and a file that fails one
 * of these stays. The tests of writing use a fixed time and scripted random numbers, so that whole
 * file names can be compared.
 */
#include "game/TempRecording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "common/Clock.h"
#include "common/Errors.h"
#include "common/Random.h"
#include "support/TempHome.h"

namespace wimmelo {
namespace {

// Becomes the program's random source while it lives and unbinds itself at the end, so two of them
// must not overlap: the first to go would unbind the other.
class ScriptRandom : public IRandom {
 public:
  explicit ScriptRandom(std::deque<int32_t> v) : values_(std::move(v)) { BindRandom(this); }
  ~ScriptRandom() override { BindRandom(nullptr); }
  int32_t Random(int32_t n) override {
    // With the script used up it gives the highest number of the range, or 0 for an empty range.
    // Scripted values are returned as they are, without a look at n.
    if (values_.empty()) return n > 0 ? n - 1 : 0;
    const int32_t v = values_.front();
    values_.pop_front();
    return v;
  }

 private:
  std::deque<int32_t> values_;
};

std::string Read(const std::string& path) {
  QFile f(QString::fromStdString(path));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll().toStdString();
}

// 1 January 2027 10:00:00.123 as a day number.
double Zeit() { return DateTimeToDayNumber(QDateTime(QDate(2027, 1, 1), QTime(10, 0, 0, 123))); }

TEST(TempRecording, namedByTimeAndRandomInTheFolder) {
  test::TempHome home;
  ScriptRandom r({42});
  const std::string dir = home.File("tmp");
  const std::string path = WriteTempRecording(dir, Zeit(), "ID3data");
  // The time 2027-01-01 10:00:00.123 becomes 20270101100000123, and 42 is the scripted number.
  EXPECT_EQ(path, dir + "/Pimbo_mp3_20270101100000123_42.mp3");
  EXPECT_EQ(Read(path), "ID3data");
  // A slash at the end of the folder must not be doubled. Only the beginning is compared, since
  // the script is used up and the number is no longer chosen here.
  EXPECT_EQ(WriteTempRecording(dir + "/", Zeit(), "x").rfind(dir + "/Pimbo_mp3_", 0), 0u);
}

TEST(TempRecording, neverOpensAnExistingFileOrLink) {
  test::TempHome home;
  const std::string dir = home.File("tmp");
  const std::string stem = dir + "/Pimbo_mp3_20270101100000123_";
  // The first name is taken by a file, the second by a link to a file elsewhere,
  // the third by a dangling link.
  {
    QFile f(QString::fromStdString(stem + "1.mp3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
  }
  {
    QFile f(QString::fromStdString(home.File("victim")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("victim");
  }
  // Opening this name for writing in the ordinary way would follow the link and overwrite the
  // victim.
  ASSERT_TRUE(QFile::link(QString::fromStdString(home.File("victim")), QString::fromStdString(stem + "2.mp3")));
  // QFile::exists follows links and reports false for this one, so asking it would not show that
  // the name is taken; writing would then create "nowhere".
  ASSERT_TRUE(QFile::link(QString::fromStdString(home.File("nowhere")), QString::fromStdString(stem + "3.mp3")));
  // Each taken name uses up one number, so the fourth attempt is the first that can succeed.
  ScriptRandom r({1, 2, 3, 4});
  const std::string path = WriteTempRecording(dir, Zeit(), "new");
  EXPECT_EQ(path, stem + "4.mp3");
  EXPECT_EQ(Read(stem + "1.mp3"), "keep");
  EXPECT_EQ(Read(home.File("victim")), "victim");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(home.File("nowhere"))));
  EXPECT_EQ(Read(path), "new");
}

TEST(TempRecording, failsClearlyWithoutAUsableFolder) {
  test::TempHome home;
  // A missing folder is an error and is not created; an empty name does not fall back to some
  // other folder.
  EXPECT_THROW(WriteTempRecording(home.File("missing/folder"), Zeit(), "x"), EWimmeloError);
  EXPECT_THROW(WriteTempRecording("", Zeit(), "x"), EWimmeloError);
}

// What a killed run left in the temporary folder goes at the next start; what is
// young (another program's, beside this one), not ours, or a link stays.
TEST(TempRecording, leftoversOfAKilledRunAreRemovedAndNothingElse) {
  test::TempHome home;
  const std::string dir = home.File("tmp");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
  // An hour is old enough to be cleared, while a file written during the test is still young.
  const auto alt = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  // `alt` sets the file's age back by an hour, `bleibt` says whether it must survive the clearing.
  struct Datei {
    const char* name;
    bool alt;
    bool bleibt;
  };
  // The number has one to three digits and the time 17. The rows that stay each miss one point:
  // too young, four digits, a time of 16 digits, no number, no time, something after ".mp3", or
  // another name altogether.
  const Datei dateien[] = {
      {"Pimbo_mp3_20270101100000123_42.mp3", true, false},
      {"Pimbo_mp3_20270101100000123_0.mp3", true, false},
      {"Pimbo_mp3_20270101100000123_999.mp3", true, false},
      {"Pimbo_mp3_20270101100000123_43.mp3", false, true},   // still another program's
      {"Pimbo_mp3_20270101100000123_1000.mp3", true, true},  // not a name of ours
      {"Pimbo_mp3_2027010110000012_42.mp3", true, true},
      {"Pimbo_mp3_20270101100000123_.mp3", true, true},
      {"Pimbo_mp3_notizen.mp3", true, true},
      {"Pimbo_mp3_20270101100000123_42.mp3.txt", true, true},
      {"lied.mp3", true, true},
  };
  for (const Datei& d : dateien) {
    const std::string p = dir + "/" + d.name;
    QFile f(QString::fromStdString(p));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ID3");
    f.close();
    // Set after closing, because writing would renew the time.
    if (d.alt) std::filesystem::last_write_time(p, alt);
  }
  // A link under our name to a file elsewhere, and a folder under our name.
  const std::string opfer = home.File("opfer.mp3");
  {
    QFile f(QString::fromStdString(opfer));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("opfer");
  }
  // The link's target is old too, so its age cannot be what keeps the link.
  std::filesystem::last_write_time(opfer, alt);
  const std::string link = dir + "/Pimbo_mp3_20270101100000123_7.mp3";
  ASSERT_TRUE(QFile::link(QString::fromStdString(opfer), QString::fromStdString(link)));
  const std::string ordner = dir + "/Pimbo_mp3_20270101100000123_8.mp3";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(ordner)));
  std::filesystem::last_write_time(ordner, alt);

  // The first three rows of the table.
  EXPECT_EQ(RemoveLeftoverTempRecordings(dir), 3);
  for (const Datei& d : dateien)
    EXPECT_EQ(QFile::exists(QString::fromStdString(dir + "/" + d.name)), d.bleibt) << d.name;
  EXPECT_TRUE(QFileInfo(QString::fromStdString(link)).isSymLink());
  EXPECT_EQ(Read(opfer), "opfer");
  EXPECT_TRUE(QFileInfo(QString::fromStdString(ordner)).isDir());
  // Unlike writing, clearing takes a missing or empty folder as nothing to do and does not throw.
  EXPECT_EQ(RemoveLeftoverTempRecordings(home.File("gibtsnicht")), 0);
  EXPECT_EQ(RemoveLeftoverTempRecordings(""), 0);
}

#ifdef Q_OS_UNIX
// The temporary folder may be shared by every user: another user's files stay.
TEST(TempRecording, leftoversOfAnotherUserStay) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user here";
  test::TempHome home;
  const std::string dir = home.File("tmp");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
  const std::string p = dir + "/Pimbo_mp3_20270101100000123_42.mp3";
  {
    QFile f(QString::fromStdString(p));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ID3");
  }
  ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
  // Name and age are those of a file that would be removed, so only the owner can be what saves
  // it.
  std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  EXPECT_EQ(RemoveLeftoverTempRecordings(dir), 0);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(p)));
}
#endif

}  // namespace
}  // namespace wimmelo

/*
 * Checks that WriteTempRecording stores the given bytes under a name built from a timestamp and a
 * random number, and takes another number when a name is occupied. ScriptRandom binds itself as
 * the random source while it lives, so a test creates it before the call and can predict the
 * names.
 */
#include "game/TempRecording.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <deque>

#include "common/Clock.h"
#include "common/Errors.h"
#include "common/Random.h"
#include "support/TempHome.h"

namespace wimmelo {
namespace {

class ScriptRandom : public IRandom {
 public:
  explicit ScriptRandom(std::deque<int32_t> v) : values_(std::move(v)) { BindRandom(this); }
  ~ScriptRandom() override { BindRandom(nullptr); }
  int32_t Random(int32_t n) override {
    // With the script used up, the largest value in range comes back, or 0 when n is not positive.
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
  EXPECT_EQ(path, dir + "/Pimbo_mp3_20270101100000123_42.mp3");
  EXPECT_EQ(Read(path), "ID3data");
  // The script is empty by now, so only the start of the name is compared. A trailing slash on the
  // folder must not be doubled.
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
  ASSERT_TRUE(QFile::link(QString::fromStdString(home.File("victim")), QString::fromStdString(stem + "2.mp3")));
  // QFile::exists follows links and reports this one as absent, so an existence check alone would
  // accept the name.
  ASSERT_TRUE(QFile::link(QString::fromStdString(home.File("nowhere")), QString::fromStdString(stem + "3.mp3")));
  ScriptRandom r({1, 2, 3, 4});
  const std::string path = WriteTempRecording(dir, Zeit(), "new");
  EXPECT_EQ(path, stem + "4.mp3");
  EXPECT_EQ(Read(stem + "1.mp3"), "keep");
  EXPECT_EQ(Read(home.File("victim")), "victim");
  // Writing through the dangling link would have created this target.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(home.File("nowhere"))));
  EXPECT_EQ(Read(path), "new");
}

TEST(TempRecording, failsClearlyWithoutAUsableFolder) {
  test::TempHome home;
  EXPECT_THROW(WriteTempRecording(home.File("missing/folder"), Zeit(), "x"), EWimmeloError);
  EXPECT_THROW(WriteTempRecording("", Zeit(), "x"), EWimmeloError);
}

}  // namespace
}  // namespace wimmelo

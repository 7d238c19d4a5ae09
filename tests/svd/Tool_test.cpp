// wimmelo-svd as picture makers call it.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <fstream>

#include "Process.h"
#include "SvdBuilder.h"

using namespace wimmelo::test;

namespace {

// Gives each test its own temporary folder holding one valid picture. The picture is twice as wide
// as it is high, so fitting it into a square leaves a margin that the tests can measure.
class SvdTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
    // folder.
    ASSERT_TRUE(dir_.isValid());
    // 0..100 x 0..50, red.
    SvdBuilder b;
    b.Style({{1, Rgb(255, 0, 0)}});
    SvdPathDef p;
    p.styles = {0};
    // The offsets add up from point to point: (0,0), (100,0), (100,50), (0,50). Close then returns
    // to the start.
    p.elements = {MoveTo(0, 0), LineBy({100, 0, 0, 50, -100, 0}), Close()};
    b.Path(p);
    picture_ = Write("picture.svd", b.Bytes());
  }

  std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }
  std::string Write(const char* name, const std::string& bytes) const {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a tool is started on it.
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  static ProcessResult Tool(std::vector<std::string> args) {
    // The program's own path has to be the first entry of the list that RunProcess gets.
    args.insert(args.begin(), WIMMELO_SVD_TOOL);
    return RunProcess(args);
  }

  QTemporaryDir dir_;
  std::string picture_;
};

}  // namespace

TEST_F(SvdTool, RendersIntoTheWholeImage) {
  const auto r = Tool({"render", picture_, Path("out.png"), "200", "200"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The scale is the smaller of 200/100 and 200/50, so 2. The picture becomes 200 x 100, and the
  // 100 rows left over are split into 50 above and 50 below.
  EXPECT_EQ(r.out, "placed 0 50 200 100\n");
  const QImage img(QString::fromStdString(Path("out.png")));
  ASSERT_EQ(img.size(), QSize(200, 200));
  // Row 20 lies in the margin above the picture and shows the default white; row 100 lies inside
  // it.
  EXPECT_EQ(img.pixel(100, 20) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(img.pixel(100, 100) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(SvdTool, RendersIntoABoxOverABackground) {
  const auto r = Tool({"render", picture_, Path("out.png"), "300", "200", "--box", "20", "30", "100", "100",
                       "--background", "336699"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The box allows scale 1, so the picture stays 100 x 50 and sits (100 - 50) / 2 = 25 below the
  // box's top at 30.
  EXPECT_EQ(r.out, "placed 20 55 100 50\n");
  const QImage img(QString::fromStdString(Path("out.png")));
  ASSERT_EQ(img.size(), QSize(300, 200));
  EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFF, 0x336699u);
  EXPECT_EQ(img.pixel(70, 80) & 0xFFFFFF, 0xFF0000u);
  // The box ends at x = 120, so this pixel must still show the background.
  EXPECT_EQ(img.pixel(150, 80) & 0xFFFFFF, 0x336699u);
}

TEST_F(SvdTool, PrintsInformation) {
  const auto r = Tool({"info", picture_});
  ASSERT_EQ(r.status, 0) << r.err;
  // The three pairs in LineBy count as one element, hence 3 with MoveTo and Close.
  EXPECT_EQ(r.out, "version 1\nstyles 1\npaths 1\nelements 3\nextents 0 0 100 50\n");
}

TEST_F(SvdTool, DrawsText) {
  const auto r = Tool({"text", Path("text.png"), "200", "60", "100", "30", "0", "640", "Fuß"});
  ASSERT_EQ(r.status, 0) << r.err;
  const QImage img(QString::fromStdString(Path("text.png")));
  ASSERT_EQ(img.size(), QSize(200, 60));
  int black = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) black += (img.pixel(x, y) & 0xFFFFFF) == 0;
  // Smoothed edges are grey and are not counted, so the limit is kept low.
  EXPECT_GT(black, 10);
  EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(SvdTool, AFileThatCannotBeReadIsOneLineAndStatus1) {
  std::string cut = ReadAll(picture_);
  // The file ends with the five bytes of Close; three fewer cut into that element's count.
  cut.resize(cut.size() - 3);
  struct Case {
    std::vector<std::string> args;
    const char* text;
  } cases[] = {
      {{"render", Path("missing.svd"), Path("out.png"), "10", "10"}, "cannot open"},
      {{"info", Path("missing.svd")}, "cannot open"},
      {{"info", Write("cut.svd", cut)}, "Fehler in LoadFromStream: "},
      {{"render", Write("v2.svd", SvdBuilder(2).Bytes()), Path("out.png"), "10", "10"},
       "Version 2 von SVG/SVD kann nicht gelesen werden."},
      {{"render", picture_, Path("no/such/folder/out.png"), "10", "10"}, "cannot write"},
  };
  // The damaged files were already written while the table was being initialised, so each case
  // only runs the tool.
  for (const Case& c : cases) {
    const auto r = Tool(c.args);
    EXPECT_EQ(r.status, 1) << c.text;
    ASSERT_EQ(r.ErrLines().size(), 1u) << r.err;
    EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

TEST_F(SvdTool, BadUsageExplainsItself) {
  const auto r = Tool({"render", picture_, Path("out.png"), "wide", "10"});
  // Status 2 marks a wrong command line, as opposed to 1 for a command that failed.
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("WIDTH is not a whole number: wide"), std::string::npos) << r.err;
}

TEST_F(SvdTool, AFailedDrawingEndsWithStatus1) {
  SvdBuilder b;
  b.Style({{1, Rgb(255, 0, 0)}});
  SvdPathDef p;
  // Only index 0 exists, since Style was called once.
  p.styles = {5};  // no such style
  p.elements = {MoveTo(0, 0), LineBy({100, 0, 0, 50, -100, 0}), Close()};
  b.Path(p);
  const auto r = Tool({"render", Write("badstyle.svd", b.Bytes()), Path("out.png"), "20", "20"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("***"), std::string::npos) << r.err;
}

// The SVG to SVD converter: what it writes, what it reports, and how close our
// drawing of its output comes to librsvg's drawing of the source.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>

#include "Process.h"
#include "svd/SVGObject.h"

using namespace wimmelo;
using namespace wimmelo::test;

namespace {

const std::string kSamples = WIMMELO_SVD_SAMPLES;

// Runs the converter script as a process of its own, so its exit status and error output can be
// checked like its file.
ProcessResult Convert(const std::string& in, const std::string& out) {
  return RunProcess({"/usr/bin/python3", WIMMELO_SVG2SVD, in, out});
}

class Converter : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }
  std::string WriteSvg(const std::string& name, const std::string& text) const {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is handed to the converter.
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  // Converts and loads; fails the test if either goes wrong.
  TSVGObject ConvertAndLoad(const std::string& svg, ProcessResult* result = nullptr) {
    // The result lies beside the source, "a.svg" giving "a.svg.svd", so the source's folder must
    // be writable.
    const std::string out = svg + ".svd";
    const ProcessResult r = Convert(svg, out);
    if (result) *result = r;
    // An ASSERT would not compile in a function that returns a value, so loading goes on even
    // after a failed conversion.
    EXPECT_EQ(r.status, 0) << r.err;
    TSVGObject picture;
    picture.LoadFromStream(ReadAll(out));
    return picture;
  }
  QTemporaryDir dir_;
};

// Looks through all the styles the path refers to; at() throws when a style index is out of range.
bool HasKey(const TSVGObject& svg, const TPath& path, int key) {
  for (int s : path.StyleIndexes)
    for (const auto& p : svg.Styles().at(static_cast<std::size_t>(s)).Properties)
      if (p.Key == key) return true;
  return false;
}

// When several styles set the key, the last one wins. A missing key gives 0, which looks like a
// stored 0, so HasKey is needed to tell them apart.
int Value(const TSVGObject& svg, const TPath& path, int key) {
  int v = 0;
  for (int s : path.StyleIndexes)
    for (const auto& p : svg.Styles().at(static_cast<std::size_t>(s)).Properties)
      if (p.Key == key) v = p.Value;
  return v;
}

const char* const kAllSamples[] = {"ball", "balloon", "car", "fish", "flower", "house", "nonzero", "sun", "tree"};

}  // namespace

TEST_F(Converter, WritesPathsTheRendererDrawsAsIntended) {
  for (const char* name : kAllSamples) {
    const TSVGObject svg = ConvertAndLoad(kSamples + "/" + name + ".svg");
    // One path is the frame, so a second one is needed to show that something of the picture came
    // through.
    ASSERT_GT(svg.Paths().size(), 1u) << name;
    for (std::size_t i = 0; i < svg.Paths().size(); ++i) {
      const TPath& p = svg.Paths()[i];
      ASSERT_FALSE(p.SubPaths.empty()) << name << " " << i;
      EXPECT_EQ(p.Kind, 1);
      EXPECT_EQ(p.SubPaths.front().Command, 1) << name << " path " << i << " must begin with an absolute move";
      const bool stroked = HasKey(svg, p, 2);
      // Key 2 holds the stroke colour. A path with it must not end in command 4, and a path
      // without it must, so both sides of the comparison have to flip together.
      EXPECT_EQ(p.SubPaths.back().Command == 4, !stroked) << name << " path " << i;
      if (stroked) {
        EXPECT_EQ(Value(svg, p, 1), -1) << "an outline is not filled";
      }
      EXPECT_TRUE(HasKey(svg, p, 1)) << "every path sets its fill, so none inherits a colour";
      for (const auto& e : p.SubPaths) {
        // Command 3 takes its values in sixes, the others except 4 in pairs: 12 values for command
        // 3 are two full groups, while 8 would leave a remainder of 2.
        const std::size_t group = e.Command == 3 ? 6 : (e.Command == 4 ? 1 : 2);
        if (e.Command != 4) {
          EXPECT_EQ(e.Values.size() % group, 0u) << name << " path " << i;
        }
        EXPECT_TRUE(e.Command >= 1 && e.Command <= 5);
      }
    }
  }
}

TEST_F(Converter, IsDeterministic) {
  for (const char* name : kAllSamples) {
    const std::string in = kSamples + "/" + name + ".svg";
    ASSERT_EQ(Convert(in, Path("a.svd")).status, 0);
    // The second run writes to another name, so neither the output path nor anything that changes
    // between runs may show in the bytes.
    ASSERT_EQ(Convert(in, Path("b.svd")).status, 0);
    EXPECT_EQ(ReadAll(Path("a.svd")), ReadAll(Path("b.svd"))) << name;
  }
}

// A 32-unit picture drawn 256 pixels wide: a stroke of 2 units is 16 pixels, 80 fifths.
TEST_F(Converter, KeepsStrokeColourAndPixelWidth) {
  const std::string svg = WriteSvg("stroke.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">
    <g transform="scale(0.5)"><path d="M4 4 L60 60" stroke="#102030" stroke-width="4" fill="none"/></g>
    <rect x="4" y="20" width="8" height="8" fill="#00ff00" stroke="rgb(255,0,0)" stroke-width="1"/>
  </svg>)svg");
  const TSVGObject picture = ConvertAndLoad(svg);
  // frame, line, rect fill, rect outline
  ASSERT_EQ(picture.Paths().size(), 4u);
  const TPath& line = picture.Paths()[1];
  // Colours are stored with red in the lowest byte: #102030 becomes 0x302010, and pure red further
  // down is 0x0000FF.
  EXPECT_EQ(Value(picture, line, 2), 0x302010);
  // The group's scale halves the stroke width of 4 to 2 units before it is turned into pixels.
  EXPECT_EQ(Value(picture, line, 3), 80);
  // A rect with both fill and stroke becomes two paths, the fill first and its outline after it.
  EXPECT_EQ(Value(picture, picture.Paths()[2], 1), 0x00FF00);
  EXPECT_EQ(picture.Paths()[2].SubPaths.back().Command, 4);
  EXPECT_EQ(Value(picture, picture.Paths()[3], 2), 0x0000FF);
  // One unit is 256 / 32 = 8 pixels, which makes 40 fifths.
  EXPECT_EQ(Value(picture, picture.Paths()[3], 3), 40);
  // The frame fixes the extents to the view box.
  TSVGObject copy = picture;
  // The scaled line runs from 2 to 30 and the rect lies inside that range, so the limits 0 and 32
  // can come only from the frame.
  const TExtents e = copy.getExtents();
  EXPECT_EQ(e.MinX, 0);
  EXPECT_EQ(e.MinY, 0);
  EXPECT_EQ(e.MaxX, 32);
  EXPECT_EQ(e.MaxY, 32);
}

TEST_F(Converter, ReportsWhatItCannotExpress) {
  const std::string svg = WriteSvg("features.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">
    <defs>
      <linearGradient id="g"><stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff"/></linearGradient>
      <clipPath id="c"><rect width="5" height="5"/></clipPath>
    </defs>
    <mask id="m"><rect width="10" height="10" fill="white"/></mask>
    <rect width="4" height="4" fill="url(#g)"/>
    <rect x="5" width="4" height="4" fill="#000000" fill-opacity="0.5"/>
    <rect y="5" width="4" height="4" clip-path="url(#c)"/>
    <rect x="5" y="5" width="4" height="4" mask="url(#m)"/>
    <text x="1" y="9">Hallo</text>
  </svg>)svg");
  ProcessResult r;
  const TSVGObject picture = ConvertAndLoad(svg, &r);
  // The lists are compared whole, so each message must come exactly once and in this order, which
  // is not that of the elements: gradient and opacity stand last although their rects come first.
  const std::vector<std::string> expected = {
      svg + ": clip-path ignored (drawn unclipped)", svg + ": mask ignored (drawn unmasked)",
      svg + ": text is not converted",              svg + ": gradient drawn in its mean colour",
      svg + ": opacity blended over white"};
  EXPECT_EQ(r.ErrLines(), expected);
  // frame + four rectangles: the mask's own content is not drawn
  ASSERT_EQ(picture.Paths().size(), 5u);
  // Red and blue average to 127.5 each, rounded up to 0x80 in the lowest and the highest byte;
  // green stays 0.
  EXPECT_EQ(Value(picture, picture.Paths()[1], 1), 0x80 | (0x80 << 16));  // mean of red and blue
  // Black at 0.5 over white leaves 255 * 0.5 = 127.5 per channel, again rounded to 0x80.
  EXPECT_EQ(Value(picture, picture.Paths()[2], 1), 0x808080);             // half black over white
}

TEST_F(Converter, RefusesInputItCannotRead) {
  struct Case {
    std::string path, text;
  } cases[] = {
      {Path("missing.svg"), "cannot read"},
      {WriteSvg("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect"), "not a well-formed SVG file"},
      {WriteSvg("html.svg", "<html/>"), "the root element is <html>, not <svg>"},
  };
  for (const Case& c : cases) {
    const auto r = Convert(c.path, Path("out.svd"));
    EXPECT_NE(r.status, 0) << c.text;
    // Exactly one line is allowed, so a Python traceback would fail here.
    ASSERT_EQ(r.ErrLines().size(), 1u) << r.err;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(r.err.rfind(c.path + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
  }
}

// librsvg draws the SVG, we draw the converted SVD, both at 256 pixels wide.
// Mean absolute difference per channel (0..255) must stay below 1.5 for pictures
// that use only what SVD expresses and below 6.0 for those with gradients or
// translucency, which the converter approximates.
TEST(ConverterFidelity, MatchesLibrsvg) {
  // The reference renderer is an optional tool, so its absence skips the comparison instead of
  // failing it.
  const QString rsvg = QStandardPaths::findExecutable("rsvg-convert");
  if (rsvg.isEmpty()) GTEST_SKIP() << "rsvg-convert (Debian librsvg2-bin) is not on PATH";
  struct Case {
    const char* name;
    double limit;
  } cases[] = {{"ball", 1.5},  {"car", 1.5}, {"fish", 1.5},    {"flower", 1.5},
               {"house", 1.5}, {"nonzero", 1.5}, {"sun", 1.5}, {"balloon", 6.0}, {"tree", 6.0}};
  QTemporaryDir dir;
  QDir().mkpath(WIMMELO_ARTEFACTS);
  for (const Case& c : cases) {
    const std::string svg = kSamples + "/" + c.name + ".svg";
    const std::string ref = dir.filePath(QString(c.name) + ".png").toStdString();
    const std::string svd = dir.filePath(QString(c.name) + ".svd").toStdString();
    // With -a the aspect ratio is kept, so the result may be smaller than 256 in one direction.
    // The white background matches the fill of our own image below.
    const auto r = RunProcess({rsvg.toStdString(), "-w", "256", "-h", "256", "-a", "-b", "white", svg, "-o", ref});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(Convert(svg, svd).status, 0);
    const QImage theirs = QImage(QString::fromStdString(ref)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(theirs.isNull());

    TSVGObject picture;
    picture.LoadFromStream(ReadAll(svd));
    // Taking the size of the reference lets the pixel loop read both images with the same
    // coordinates.
    QImage ours(theirs.size(), QImage::Format_RGB32);
    ours.fill(Qt::white);
    picture.PaintSVG_to_bitmap(ours.width(), ours.height(), ours);

    double sum = 0;
    for (int y = 0; y < ours.height(); ++y)
      for (int x = 0; x < ours.width(); ++x) {
        const QRgb a = ours.pixel(x, y), b = theirs.pixel(x, y);
        // Absolute differences keep a channel that is too bright from cancelling one that is too
        // dark.
        sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
      }
    // Three channels per pixel are averaged: if every pixel were off by 6 in red alone, the mean
    // would be 2.
    const double mean = sum / (3.0 * ours.width() * ours.height());
    // An EXPECT lets the loop go on, so the pictures of a failing sample are still saved and the
    // remaining samples still compared.
    EXPECT_LT(mean, c.limit) << c.name;
    RecordProperty(c.name, std::to_string(mean));

    // Both drawings go side by side into one image for the eye, the reference on the left and ours
    // on the right.
    QImage both(ours.width() * 2, ours.height(), QImage::Format_RGB32);
    QPainter painter(&both);
    painter.drawImage(0, 0, theirs);
    painter.drawImage(ours.width(), 0, ours);
    // Painting has to be finished before the image is saved.
    painter.end();
    both.save(QString(WIMMELO_ARTEFACTS) + "/fidelity_" + c.name + ".png");
    std::printf("%-8s mean absolute difference %.3f (limit %.1f)\n", c.name, mean, c.limit);
  }
}

/*
 * Builds small pictures as bytes with SvdBuilder, loads them into a TSVGObject, paints them into a
 * QImage and checks single pixels, the fitted transform and the reported lines. In the style
 * records used here, key 1 is the fill colour (-1 for none), key 2 the stroke colour and key 3 the
 * stroke width in fifths of a pixel. Most drawing tests add an invisible frame first, which fixes
 * the scale, so that expected pixel positions are twice the picture's units. Failures are observed
 * as exceptions, prompt messages or lines passed to OnDebug, depending on the method called. The
 * limit on drawing threads is static, so the tests that lower it to 1 raise it again.
 */
#include "svd/SVGObject.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <iterator>
#include <sstream>
#include <thread>

#include "SvdBuilder.h"
#include "support/ScriptedPrompt.h"

using namespace wimmelo;
using namespace wimmelo::test;

namespace {

constexpr std::int32_t kRed = Rgb(255, 0, 0);
constexpr std::int32_t kGreen = Rgb(0, 255, 0);
constexpr std::int32_t kBlue = Rgb(0, 0, 255);
const QRgb kWhitePx = qRgb(255, 255, 255);

QImage White(int w = 200, int h = 200) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(kWhitePx);
  return img;
}

// Masks off the alpha byte, so that a pixel compares equal to the RgbPx constants, which have
// none, whatever the bitmap's format.
QRgb Px(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFFu; }
constexpr QRgb RgbPx(int r, int g, int b) { return static_cast<QRgb>((r << 16) | (g << 8) | b); }
// kWhite is for comparing with Px; kWhitePx above carries alpha 255 and is for filling a bitmap.
// The two are not equal.
const QRgb kRedPx = RgbPx(255, 0, 0), kGreenPx = RgbPx(0, 255, 0), kBluePx = RgbPx(0, 0, 255),
           kBlackPx = RgbPx(0, 0, 0), kWhite = RgbPx(255, 255, 255);

// A square as element path: absolute move, three lines, and optionally a close.
SvdPathDef Square(int style, double x, double y, double size, bool closed = true) {
  SvdPathDef p;
  p.styles = {style};
  // The line values are steps from point to point: right, down, left. They draw the top, right and
  // bottom edges; the left edge comes solely from the close or from filling.
  p.elements = {MoveTo(x, y), LineBy({size, 0, 0, size, -size, 0})};
  if (closed) p.elements.push_back(Close());
  return p;
}

// A picture frame spanning 0..100 in both directions that draws nothing (fill -1,
// only moves, closed), so that a 200 x 200 bitmap maps one unit to two pixels.
void AddFrame(SvdBuilder& b) {
  // Takes one style and one path of the builder. When the frame is added first, it is style 0 and
  // path 0, and the test's own tables count from 1.
  const int none = b.Style({{1, -1}});
  SvdPathDef p;
  p.styles = {none};
  p.elements = {MoveTo(0, 0), MoveBy({100, 100}), Close()};
  b.Path(p);
}

TSVGObject Loaded(const std::string& bytes) {
  TSVGObject svg;
  svg.LoadFromStream(bytes);
  return svg;
}

QImage Draw(const std::string& bytes, std::vector<std::string>* debug = nullptr) {
  TSVGObject svg = Loaded(bytes);
  // Set after loading, so the list holds what measuring and painting report.
  if (debug) svg.OnDebug = [debug](const std::string& line) { debug->push_back(line); };
  QImage img = White();
  svg.PaintSVG_to_bitmap(200, 200, img);
  return img;
}

// Sum of the darkness of the pixels in one column between two rows (1.0 = one black pixel).
double InkInColumn(const QImage& img, int x, int y0, int y1) {
  double sum = 0;
  for (int y = y0; y <= y1; ++y) sum += 1.0 - qGray(img.pixel(x, y)) / 255.0;
  return sum;
}

}  // namespace

// ---- loading -------------------------------------------------------------

TEST(SVGObjectLoad, KeepsTheRecordsAsStored) {
  SvdBuilder b;
  b.Style({{1, kRed}, {3, 15}});
  b.Style({});
  SvdPathDef p;
  p.kind = 2;
  // Style 7 does not exist, as the table has two entries. Loading accepts it; a missing style is
  // reported when the path is drawn.
  p.styles = {1, 0, 7};
  p.points = {1.5, 2.5, 3.5, 4.5};
  // Command 9 is none that the drawing tests use, yet it must come back with its number, so
  // loading does not filter commands.
  p.elements = {{9, {1.0}}, MoveTo(1, 2)};
  b.Path(p);
  const std::string bytes = b.Bytes() + "trailing";

  TSVGObject svg;
  // The result is the number of bytes the picture took. The eight bytes of "trailing" are neither
  // an error nor counted.
  EXPECT_EQ(svg.LoadFromStream(bytes), bytes.size() - 8);
  ASSERT_EQ(svg.Styles().size(), 2u);
  ASSERT_EQ(svg.Styles()[0].Properties.size(), 2u);
  EXPECT_EQ(svg.Styles()[0].Properties[1].Key, 3);
  EXPECT_EQ(+svg.Styles()[0].Properties[1].Value, 15);  // unaligned: read by value
  EXPECT_TRUE(svg.Styles()[1].Properties.empty());
  EXPECT_TRUE(svg.Styles()[0].Name.empty());
  ASSERT_EQ(svg.Paths().size(), 1u);
  const TPath& path = svg.Paths()[0];
  EXPECT_EQ(path.Kind, 2);
  EXPECT_EQ(path.StyleIndexes, (std::vector<std::int32_t>{1, 0, 7}));
  EXPECT_EQ(path.Points, (intarray{1.5, 2.5, 3.5, 4.5}));
  ASSERT_EQ(path.SubPaths.size(), 2u);
  EXPECT_EQ(path.SubPaths[0].Command, 9);
  EXPECT_EQ(path.SubPaths[1].Values, (intarray{1, 2}));
}

TEST(SVGObjectLoad, RefusesOtherVersionsAndKeepsTheTables) {
  SvdBuilder good;
  good.Style({{1, kRed}});
  good.Path(Square(0, 0, 0, 10));
  for (int version : {0, 2, -1}) {
    // Starts from a loaded picture, because the point is what a refused load leaves behind: the
    // one style and one path from before.
    TSVGObject svg = Loaded(good.Bytes());
    try {
      svg.LoadFromStream(SvdBuilder(version).Bytes());
      FAIL() << "version " << version << " was accepted";
    } catch (const ESVGObjectException& e) {
      EXPECT_EQ(std::string(e.what()),
                "Version " + std::to_string(version) + " von SVG/SVD kann nicht gelesen werden.");
      EXPECT_STREQ(e.ClassName(), "ESVGObjectException");
    }
    EXPECT_EQ(svg.Styles().size(), 1u);
    EXPECT_EQ(svg.Paths().size(), 1u);
  }
}

// Every cut of a valid picture is refused with a clear text, and nothing of it is kept.
TEST(SVGObjectLoad, RefusesEveryTruncation) {
  SvdBuilder b;
  b.Style({{1, kRed}, {2, kBlue}});
  SvdPathDef p = Square(0, 0, 0, 10);
  // Gives the path a point list too, so that cuts also fall inside the style properties, the
  // points and the element numbers.
  p.points = {1, 2};
  b.Path(p);
  const std::string bytes = b.Bytes();
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    TSVGObject svg;
    try {
      svg.LoadFromStream(bytes.substr(0, n));
      ADD_FAILURE() << "a cut after " << n << " bytes was accepted";
    } catch (const ESVGObjectException& e) {
      // rfind with position 0 can match at the start alone, so this checks the beginning of the
      // text; the rest depends on where the cut fell.
      EXPECT_EQ(std::string(e.what()).rfind("Fehler in LoadFromStream: ", 0), 0u) << e.what();
    }
    EXPECT_TRUE(svg.Styles().empty());
    EXPECT_TRUE(svg.Paths().empty());
  }
}

TEST(SVGObjectLoad, RefusesCountsThatCannotFit) {
  // Writes the header by hand, since the counts must disagree with the data that follows. It stops
  // right after the count under test and pads with zero bytes; a negative style count runs on to
  // the path count, which does no harm because the style count is read first.
  const auto withCounts = [](std::int32_t styles, std::int32_t paths, std::int32_t numbers) {
    std::string s;
    SvdBuilder::Int(s, 1);
    SvdBuilder::Int(s, styles);
    if (styles > 0) return s + std::string(64, '\0');
    SvdBuilder::Int(s, paths);
    if (paths != 1) return s + std::string(64, '\0');
    s += '\1';
    SvdBuilder::Int(s, 0);  // style indexes
    SvdBuilder::Int(s, 0);  // points
    SvdBuilder::Int(s, 1);  // elements
    s += '\5';
    SvdBuilder::Int(s, numbers);
    return s + std::string(16, '\0');
  };
  // The expected minimum sizes are the count times the smallest record. A style needs at least 4
  // bytes: 2147483647 * 4 = 8589934588, which does not fit in 32 bits, so the product must be
  // formed in a wider type. A path needs 13, one byte for its kind and three counts of 4: 1000000
  // * 13 = 13000000.
  struct Case {
    std::int32_t styles, paths, numbers;
    const char* text;
  } cases[] = {
      {0x7FFFFFFF, 0, 0, "die Anzahl der Stile (2147483647) braucht mindestens 8589934588 Bytes"},
      {-1, 0, 0, "die Anzahl der Stile ist negativ (-1)."},
      {0, 1000000, 0, "die Anzahl der Pfade (1000000) braucht mindestens 13000000 Bytes"},
      {0, 1, 0x10000000, "die Anzahl der Zahlen von Element 0 in Pfad 0 (268435456)"},
      {0, 1, -5, "die Anzahl der Zahlen von Element 0 in Pfad 0 ist negativ (-5)."},
  };
  for (const Case& c : cases) {
    TSVGObject svg;
    try {
      svg.LoadFromStream(withCounts(c.styles, c.paths, c.numbers));
      ADD_FAILURE() << c.text;
    } catch (const ESVGObjectException& e) {
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
    }
  }
}

TEST(SVGObjectLoad, ReadsFromStreamsAndLeavesThemAfterThePicture) {
  SvdBuilder b;
  b.Style({{1, kRed}});
  b.Path(Square(0, 0, 0, 10));
  const std::string bytes = "xx" + b.Bytes() + "rest";

  std::istringstream in(bytes);
  // Skips the "xx", so loading has to begin at the current position and not at the start of the
  // stream.
  in.seekg(2);
  TSVGObject svg;
  svg.LoadFromStream(in);
  EXPECT_EQ(svg.Paths().size(), 1u);
  std::string rest;
  in >> rest;
  // The loader may not consume more than the picture, or the text behind it would arrive
  // shortened.
  EXPECT_EQ(rest, "rest");

  QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  buffer.seek(2);
  TSVGObject fromDevice;
  fromDevice.LoadFromStream(buffer);
  EXPECT_EQ(fromDevice.Paths().size(), 1u);
  EXPECT_EQ(buffer.readAll(), QByteArray("rest"));

  // A damaged picture leaves the device where it was.
  QByteArray bad("\x01\x00\x00\x00\x05", 5);
  QBuffer badBuffer(&bad);
  ASSERT_TRUE(badBuffer.open(QIODevice::ReadOnly));
  // The five bytes are a complete version and the first byte of the style count, so the load fails
  // after reading has begun. The position must return to 0 and the picture loaded before must
  // stay.
  EXPECT_THROW(fromDevice.LoadFromStream(badBuffer), ESVGObjectException);
  EXPECT_EQ(badBuffer.pos(), 0);
  EXPECT_EQ(fromDevice.Paths().size(), 1u);
}

// ---- measuring and fitting --------------------------------------------------

TEST(SVGObjectFit, FitsA100By50PictureIntoA200By200Box) {
  SvdBuilder b;
  b.Style({{1, kRed}});
  SvdPathDef p;
  p.styles = {0};
  p.elements = {MoveTo(0, 0), LineBy({100, 0, 0, 50}), Close()};
  b.Path(p);
  TSVGObject svg = Loaded(b.Bytes());
  const TExtents e = svg.getExtents();
  EXPECT_EQ(e.MinX, 0);
  EXPECT_EQ(e.MaxX, 100);
  EXPECT_EQ(e.MinY, 0);
  EXPECT_EQ(e.MaxY, 50);

  QImage img = White();
  svg.PaintSVG_to_bitmap(200, 200, img);
  // The box allows a scale of 200 / 100 = 2 across and 200 / 50 = 4 down; the smaller one is used
  // for both directions. The picture is then 100 pixels high, and centring leaves (200 - 100) / 2
  // = 50 above it.
  EXPECT_DOUBLE_EQ(svg.Transform().ScaleX, 2.0);
  EXPECT_DOUBLE_EQ(svg.Transform().ScaleY, 2.0);
  EXPECT_DOUBLE_EQ(svg.Transform().OffsetX, 0.0);
  EXPECT_DOUBLE_EQ(svg.Transform().OffsetY, 50.0);
  const TRectF r = svg.PlacedRect();
  EXPECT_DOUBLE_EQ(r.Left, 0);
  EXPECT_DOUBLE_EQ(r.Top, 50);
  EXPECT_DOUBLE_EQ(r.Width, 200);
  EXPECT_DOUBLE_EQ(r.Height, 100);
  // The triangle's right-angle corner is top right: (199, 51) inside, (1, 149) outside.
  EXPECT_EQ(Px(img, 190, 55), kRedPx);
  EXPECT_EQ(Px(img, 10, 140), kWhite);
  EXPECT_EQ(Px(img, 100, 20), kWhite);
}

TEST(SVGObjectFit, BoxFormPlacesThePictureInTheBox) {
  SvdBuilder b;
  b.Style({{1, kRed}});
  b.Path(Square(0, 10, 10, 50));
  TSVGObject svg = Loaded(b.Bytes());
  QImage img = White();
  // The arguments are left, top, width and height. The 50 x 50 square fits at scale min(100 / 50,
  // 50 / 50) = 1, so it is centred across at 20 + (100 - 50) / 2 = 45. Its own origin of (10, 10)
  // must not shift it further.
  svg.PaintSVG_to_bitmap(20, 30, 100, 50, img);
  const TRectF r = svg.PlacedRect();
  EXPECT_DOUBLE_EQ(r.Left, 45);
  EXPECT_DOUBLE_EQ(r.Top, 30);
  EXPECT_DOUBLE_EQ(r.Width, 50);
  EXPECT_DOUBLE_EQ(r.Height, 50);
  EXPECT_EQ(Px(img, 70, 55), kRedPx);
  // Columns 40 and 100 lie inside the box but outside the placed picture, which covers 45 to 95.
  EXPECT_EQ(Px(img, 40, 55), kWhite);
  EXPECT_EQ(Px(img, 100, 55), kWhite);
}

// Only the points the current point passes count: not control points, not point lists.
TEST(SVGObjectFit, ExtentsFollowTheCurrentPointOnly) {
  SvdBuilder b;
  b.Style({{1, kRed}});
  SvdPathDef curve;
  curve.styles = {0};
  // The current point goes from (10, 10) to the curve's end at (30, 10), then to (30, 40) by the
  // relative move. The control points at -490 and 510 would widen the extents if they counted.
  curve.elements = {MoveTo(10, 10), CurveBy({-500, -500, 500, 500, 20, 0}), MoveBy({0, 30}), Close()};
  b.Path(curve);
  SvdPathDef list;
  list.kind = 2;
  list.styles = {0};
  list.points = {-1000, -1000, 1000, 1000};
  b.Path(list);
  std::vector<std::string> debug;
  TSVGObject svg = Loaded(b.Bytes());
  svg.OnDebug = [&](const std::string& l) { debug.push_back(l); };
  const TExtents e = svg.getExtents();
  EXPECT_EQ(e.MinX, 10);
  EXPECT_EQ(e.MaxX, 30);
  EXPECT_EQ(e.MinY, 10);
  EXPECT_EQ(e.MaxY, 40);
  // The point list adds nothing to the extents, yet its number is reported as well.
  EXPECT_EQ(debug, (std::vector<std::string>{"NUMMER: 0", "NUMMER: 1"}));
  // Close returned to the relative move's end (the last sub-path start).
  EXPECT_EQ(svg.CurrentPoint().X, 30);
  EXPECT_EQ(svg.CurrentPoint().Y, 40);
}

TEST(SVGObjectFit, APictureWithoutHeightKeepsTheTransform) {
  ScriptedPrompt prompt;
  SvdBuilder b;
  b.Style({{1, kRed}});
  b.Path(Square(0, 0, 0, 10));
  TSVGObject svg = Loaded(b.Bytes());
  // Gives the object a known transform, so that the failing fit below has something to preserve.
  svg.CalcToFitBox(0, 0, 100, 100);
  const TTransform before = svg.Transform();

  SvdBuilder flat;
  SvdPathDef line;
  // A horizontal line has extents of height 0, from which no vertical scale can be computed.
  line.elements = {MoveTo(0, 5), LineBy({10, 0})};
  flat.Path(line);
  svg.LoadFromStream(flat.Bytes());
  svg.CalcToFitBox(0, 0, 300, 300);
  EXPECT_EQ(svg.Transform().ScaleX, before.ScaleX);
  EXPECT_EQ(svg.Transform().OffsetY, before.OffsetY);
  // The failure does not reach the caller: CalcToFitBox catches it, shows one message and returns
  // with the old transform in place.
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_EQ(prompt.Messages()[0].rfind("*** Exception in CalcToFitBox: ESVGObjectException/", 0), 0u)
      << prompt.Messages()[0];
}

TEST(SVGObjectFit, AnEmptyPictureDrawsNothing) {
  ScriptedPrompt prompt;
  QImage img = White();
  // One odd pixel makes the comparison notice a bitmap that was cleared to white again.
  img.setPixel(3, 3, qRgb(1, 2, 3));
  const QImage before = img.copy();
  std::vector<std::string> debug;
  TSVGObject svg = Loaded(SvdBuilder().Bytes());
  svg.OnDebug = [&](const std::string& l) { debug.push_back(l); };
  svg.PaintSVG_to_bitmap(200, 200, img);
  EXPECT_EQ(img, before);
  // A picture without paths is not treated as a failed fit, unlike the flat one above: no message
  // and no debug line.
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_TRUE(debug.empty());
}

// ---- drawing -------------------------------------------------------------------

TEST(SVGObjectPaint, ClosedPathsAreFilledButNotStrokedOpenOnesBoth) {
  for (bool closed : {true, false}) {
    SvdBuilder b;
    AddFrame(b);
    // 25 fifths are 5 pixels, so a stroke on the edge at 40 covers 37.5 to 42.5. Row 38 is
    // therefore outside the fill but inside the stroke, and tells the two apart; column 161 does
    // the same for the edge at 160.
    const int s = b.Style({{1, kRed}, {2, kBlue}, {3, 25}});
    b.Path(Square(s, 20, 20, 60, closed));  // pixels 40..160
    const QImage img = Draw(b.Bytes());
    EXPECT_EQ(Px(img, 100, 100), kRedPx) << closed;
    EXPECT_EQ(Px(img, 100, 38), closed ? kWhite : kBluePx) << "top edge, closed " << closed;
    EXPECT_EQ(Px(img, 161, 100), closed ? kWhite : kBluePx) << "right edge, closed " << closed;
    // No closing segment is ever added: the left edge is not stroked.
    EXPECT_EQ(Px(img, 38, 100), kWhite) << closed;
  }
}

TEST(SVGObjectPaint, ASecondAbsoluteMoveDiscardsTheFirstGeometry) {
  SvdBuilder b;
  AddFrame(b);
  const int s = b.Style({{1, kRed}, {2, kBlue}, {3, 10}});
  SvdPathDef p;
  p.styles = {s};
  // In pixels the first square spans 20 to 60 and the second 120 to 180. Both belong to one path,
  // and the second absolute move throws the first away before anything is filled or stroked.
  p.elements = {MoveTo(10, 10), LineBy({20, 0, 0, 20, -20, 0}), MoveTo(60, 60), LineBy({30, 0, 0, 30, -30, 0})};
  b.Path(p);
  const QImage img = Draw(b.Bytes());
  EXPECT_EQ(Px(img, 40, 40), kWhite);
  EXPECT_EQ(Px(img, 40, 20), kWhite);  // the first square's stroke is gone too
  EXPECT_EQ(Px(img, 150, 150), kRedPx);
  EXPECT_EQ(Px(img, 150, 120), kBluePx);
}

TEST(SVGObjectPaint, StyleKeysWalkInIndexAndPropertyOrder) {
  // The last fill colour met wins, walking the path's indexes in their order and each style's
  // properties in theirs. The exception is -1, which turns filling off for the whole path even if
  // a colour follows.
  struct Case {
    const char* name;
    std::vector<std::vector<std::pair<std::uint8_t, std::int32_t>>> styles;
    std::vector<std::int32_t> indexes;
    QRgb inside;
  } cases[] = {
      {"later style wins", {{{1, kRed}}, {{1, kGreen}}}, {1, 2}, kGreenPx},
      {"order of indexes", {{{1, kRed}}, {{1, kGreen}}}, {2, 1}, kRedPx},
      {"later property wins", {{{1, kRed}, {1, kBlue}}}, {1}, kBluePx},
      {"-1 first switches filling off", {{{1, -1}}, {{1, kGreen}}}, {1, 2}, kWhite},
      {"-1 last switches filling off", {{{1, kGreen}}, {{1, -1}}}, {1, 2}, kWhite},
      {"unknown keys are ignored", {{{1, kGreen}, {9, kRed}, {0, 0}}}, {1}, kGreenPx},
      {"stroke keys do not fill", {{{1, kGreen}, {2, kRed}}}, {1}, kGreenPx},
  };
  for (const Case& c : cases) {
    SvdBuilder b;
    AddFrame(b);  // style 0
    for (const auto& s : c.styles) b.Style(s);
    SvdPathDef p = Square(0, 20, 20, 60);
    // Replaces the style given to Square. The case's styles start at index 1, behind the frame's.
    p.styles = c.indexes;
    b.Path(p);
    EXPECT_EQ(Px(Draw(b.Bytes()), 100, 100), c.inside) << c.name;
  }
}

// Stroke widths are device pixels: 15 fifths are 3 pixels at any scale; 3 without key 3.
TEST(SVGObjectPaint, StrokeWidthsAreDevicePixels) {
  struct Case {
    std::vector<std::pair<std::uint8_t, std::int32_t>> style;
    int box;
    double width;
  } cases[] = {
      {{{1, -1}, {2, 0}, {3, 15}}, 200, 3.0}, {{{1, -1}, {2, 0}, {3, 15}}, 400, 3.0},
      {{{1, -1}, {2, 0}}, 200, 3.0},          {{{1, -1}, {2, 0}}, 400, 3.0},
      {{{1, -1}, {2, 0}, {3, 5}}, 400, 1.0},  {{{1, -1}, {2, 0}, {3, 40}}, 200, 8.0},
  };
  for (const Case& c : cases) {
    SvdBuilder b;
    AddFrame(b);
    const int s = b.Style(c.style);
    SvdPathDef p;
    p.styles = {s};
    p.elements = {MoveTo(10, 50), LineBy({80, 0})};
    b.Path(p);
    TSVGObject svg = Loaded(b.Bytes());
    QImage img = White(c.box, c.box);
    svg.PaintSVG_to_bitmap(c.box, c.box, img);
    // The line lies at the middle row of the box and the column crosses it at half its length. Ten
    // rows to either side hold even the widest stroke of 40 / 5 = 8 pixels. Stroke colour 0 is
    // black, so the ink equals the width.
    EXPECT_NEAR(InkInColumn(img, c.box / 2, c.box / 2 - 10, c.box / 2 + 10), c.width, 0.1)
        << c.box << " " << c.style.size();
  }
}

TEST(SVGObjectPaint, PointListsUseTheElementPathsTransform) {
  SvdBuilder b;
  AddFrame(b);
  const int s = b.Style({{1, kGreen}, {2, kRed}});
  SvdPathDef p;
  p.kind = 2;
  p.styles = {s};
  p.points = {10, 10, 40, 10, 40, 40, 10, 40, 9};  // the odd number is no pair
  b.Path(p);
  TSVGObject svg = Loaded(b.Bytes());
  // The extents come from the frame, not from the list. The list is placed with the resulting
  // scale of 2, so its 10 to 40 becomes 20 to 80 pixels.
  EXPECT_EQ(svg.getExtents().MaxX, 100);
  QImage img = White();
  svg.PaintSVG_to_bitmap(200, 200, img);
  EXPECT_EQ(Px(img, 50, 50), kGreenPx);
  EXPECT_EQ(Px(img, 90, 90), kWhite);
  // A stroke of the default 3 pixels around the edge at 20 would cover 18.5 to 21.5 and turn row
  // 19 red.
  EXPECT_EQ(Px(img, 50, 19), kWhite);  // a point list counts as closed: no stroke
}

// A closed path leaves its geometry in the cairo path: the next path, if it does
// not begin with an absolute move, fills it again with its own colour.
TEST(SVGObjectPaint, ClosedGeometryCarriesOverToTheNextPath) {
  SvdBuilder b;
  AddFrame(b);
  const int red = b.Style({{1, kRed}});
  const int green = b.Style({{1, kGreen}});
  b.Path(Square(red, 10, 10, 20));
  SvdPathDef next;
  next.styles = {green};
  // Closing the red square put the current point back at (10, 10), so this move leads to (60, 60)
  // and the square spans pixels 120 to 160. The red square at 20 to 60 is still part of the cairo
  // path and is filled green along with it.
  next.elements = {MoveBy({50, 50}), LineBy({20, 0, 0, 20, -20, 0}), Close()};
  b.Path(next);
  SvdPathDef fresh = Square(red, 70, 10, 20);
  b.Path(fresh);
  const QImage img = Draw(b.Bytes());
  EXPECT_EQ(Px(img, 40, 40), kGreenPx);    // first square, refilled
  EXPECT_EQ(Px(img, 140, 140), kGreenPx);  // second square
  EXPECT_EQ(Px(img, 160, 40), kRedPx);     // the absolute move started afresh
  EXPECT_EQ(Px(img, 40, 140), kWhite);
}

TEST(SVGObjectPaint, APathWithoutFillColourUsesTheCurrentSource) {
  SvdBuilder b;
  // Has a stroke colour but no fill colour. The closed squares that use it are still filled, with
  // whatever source the cairo context holds, and the blue is never set because closed paths are
  // not stroked.
  const int strokeOnly = b.Style({{2, kBlue}});
  const int red = b.Style({{1, kRed}});
  b.Path(Square(strokeOnly, 0, 0, 40));   // black: cairo's default source
  b.Path(Square(red, 60, 0, 40));
  b.Path(Square(strokeOnly, 0, 60, 40));  // red, left over from the path before
  b.Path(Square(red, 60, 60, 40));
  // 0..100 on 200 pixels.
  const QImage img = Draw(b.Bytes());
  EXPECT_EQ(Px(img, 40, 40), kBlackPx);
  EXPECT_EQ(Px(img, 160, 40), kRedPx);
  EXPECT_EQ(Px(img, 40, 160), kRedPx);
}

TEST(SVGObjectPaint, FillsEvenOdd) {
  SvdBuilder b;
  AddFrame(b);
  const int s = b.Style({{1, kRed}});
  SvdPathDef p;
  p.styles = {s};
  // The close returns to (10, 10), so the relative move starts the inner square at (30, 30). Both
  // squares run in the same direction: a winding rule would count 2 in the middle and fill it,
  // while even-odd leaves a hole.
  p.elements = {MoveTo(10, 10), LineBy({80, 0, 0, 80, -80, 0}), Close(), MoveBy({20, 20}),
                LineBy({40, 0, 0, 40, -40, 0}), Close()};
  b.Path(p);
  const QImage img = Draw(b.Bytes());
  EXPECT_EQ(Px(img, 30, 100), kRedPx);
  EXPECT_EQ(Px(img, 100, 100), kWhite);
}

TEST(SVGObjectPaint, DrawsWholeGroupsOnly) {
  SvdBuilder b;
  AddFrame(b);
  const int s = b.Style({{1, -1}, {2, 0}, {3, 10}});
  SvdPathDef p;
  p.styles = {s};
  // Lines: one pair and a lone number; curves: one group of six and one more.
  p.elements = {MoveTo(10, 50), LineBy({40, 0, 99}), CurveBy({10, 0, 30, 0, 40, 0, 5})};
  b.Path(p);
  std::vector<std::string> debug;
  const QImage img = Draw(b.Bytes(), &debug);
  EXPECT_LT(qGray(img.pixel(60, 100)), 30);
  EXPECT_LT(qGray(img.pixel(150, 100)), 30);
  // The line ends at unit 50 and the curve at 50 + 40 = 90, which is pixel 180. Column 185 lies
  // just past it and would show anything drawn from the leftover numbers.
  EXPECT_EQ(Px(img, 185, 100), kWhite);
  // Leftover numbers are dropped silently, not reported as a failure.
  for (const auto& line : debug) EXPECT_EQ(line.find("***"), std::string::npos) << line;
}

TEST(SVGObjectPaint, AFailingCommandIsAbandonedAndDrawingGoesOn) {
  SvdBuilder b;
  AddFrame(b);
  const int s = b.Style({{1, kRed}});
  SvdPathDef bad;
  bad.styles = {s};
  // An absolute move needs two numbers. The error ends this command and is reported, but the
  // square of the next path is drawn all the same.
  bad.elements = {{1, {5.0}}};
  b.Path(bad);
  b.Path(Square(s, 20, 20, 60));
  std::vector<std::string> debug;
  const QImage img = Draw(b.Bytes(), &debug);
  EXPECT_EQ(Px(img, 100, 100), kRedPx);
  EXPECT_NE(std::find(debug.begin(), debug.end(),
                      "*** Exception: ESVGObjectException/Absolute Bewegung mit 1 statt 2 Zahlen"),
            debug.end());
}

// A path without elements draws nothing: neither the geometry an earlier closed
// path left behind nor a stroke.
TEST(SVGObjectPaint, APathWithoutElementsDrawsNothing) {
  SvdBuilder b;
  AddFrame(b);
  const int red = b.Style({{1, kRed}});
  // Would show both mistakes: green if the red square left in the cairo path were filled again,
  // and blue in row 38, since a stroke of 50 / 5 = 10 pixels reaches from 35 to 45.
  const int green = b.Style({{1, kGreen}, {2, kBlue}, {3, 50}});
  b.Path(Square(red, 20, 20, 60));
  SvdPathDef empty;
  empty.styles = {green};
  b.Path(empty);
  const QImage img = Draw(b.Bytes());
  EXPECT_EQ(Px(img, 100, 100), kRedPx);
  EXPECT_EQ(Px(img, 100, 38), kWhite);
}

TEST(SVGObjectPaint, MissingStylesAndGradientsStopTheDrawing) {
  struct Case {
    std::vector<std::pair<std::uint8_t, std::int32_t>> style;
    std::int32_t index;
    const char* text;
  } cases[] = {
      {{{1, kGreen}}, 5, "Pfad 2 nennt den Stil 5, die Stiltabelle hat 3 Einträge"},
      {{{1, kGreen}}, -1, "Pfad 2 nennt den Stil -1, die Stiltabelle hat 3 Einträge"},
      {{{6, 0}}, 2, "Pfad 2 nennt den Verlauf 0, das Bild hat keine Verläufe"},
  };
  for (const Case& c : cases) {
    SvdBuilder b;
    AddFrame(b);
    const int red = b.Style({{1, kRed}});
    // Brings the style table to the 3 entries named in the messages: frame, red and this one. The
    // failing path is number 2, after the frame and the first square.
    b.Style(c.style);
    b.Path(Square(red, 10, 10, 30));
    SvdPathDef p = Square(red, 60, 10, 30);
    p.styles = {c.index};
    b.Path(p);
    b.Path(Square(red, 10, 60, 30));
    std::vector<std::string> debug;
    const QImage img = Draw(b.Bytes(), &debug);
    EXPECT_EQ(Px(img, 50, 50), kRedPx);
    EXPECT_EQ(Px(img, 50, 150), kWhite) << "drawing went on after the failure";
    // The text shows the two layers: PaintSVG puts its own prefix before the error and throws, and
    // PaintSVG_to_bitmap catches that and reports it as the last debug line. What was drawn before
    // stays in the bitmap.
    const std::string expected = std::string("*** Exception in PaintSVG_to_bitmap: ESVGObjectException/") +
                                 "Fehler in PaintSVG: ESVGObjectException/" + c.text;
    EXPECT_EQ(debug.back(), expected);

    TSVGObject svg = Loaded(b.Bytes());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 50, 50);
    cairo_t* cr = cairo_create(surface);
    try {
      // Called directly, PaintSVG hands the exception to its caller, with the same text but
      // without the outer prefix.
      svg.PaintSVG(cr);
      ADD_FAILURE() << c.text;
    } catch (const ESVGObjectException& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Fehler in PaintSVG: ESVGObjectException/") + c.text);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
}

TEST(SVGObjectPaint, ReportsEachStepToOnDebug) {
  SvdBuilder b;
  const int s = b.Style({{1, kRed}});
  b.Path(Square(s, 0, 0, 10));
  SvdPathDef list;
  list.kind = 2;
  list.styles = {s};
  list.points = {0, 0, 5, 5};
  b.Path(list);
  std::vector<std::string> debug;
  Draw(b.Bytes(), &debug);
  // The first two lines come from measuring the extents, which runs before drawing. Drawing then
  // reports each path and the commands of its elements: 1 for the move, 5 for the lines, 4 for the
  // close. The point list has no elements and reports just its number.
  EXPECT_EQ(debug, (std::vector<std::string>{"NUMMER: 0", "NUMMER: 1", "NUMMER: 0", "TYP: 1", "TYP: 5",
                                             "TYP: 4", "NUMMER: 1"}));
  // Without a handler nothing is reported and nothing fails.
  EXPECT_EQ(Px(Draw(b.Bytes()), 100, 100), kRedPx);
}

TEST(SVGObjectPaint, NeverClearsAndLeavesTheBitmapOpaqueRgb32) {
  SvdBuilder b;
  AddFrame(b);
  const int s = b.Style({{1, kRed}, {2, kBlue}, {3, 12}});
  SvdPathDef p;
  p.styles = {s};
  p.elements = {MoveTo(40, 40), CurveBy({10, -30, 30, 30, 40, 0}), LineBy({-20, 30})};
  b.Path(p);
  TSVGObject svg = Loaded(b.Bytes());
  QImage img(200, 200, QImage::Format_ARGB32);
  // A background other than white or black shows whether painting clears the bitmap; the corner
  // must keep this colour although the format changes to RGB32.
  img.fill(qRgb(10, 200, 30));
  svg.PaintSVG_to_bitmap(200, 200, img);
  EXPECT_EQ(img.format(), QImage::Format_RGB32);
  EXPECT_EQ(Px(img, 5, 5), RgbPx(10, 200, 30));
  EXPECT_EQ(Px(img, 130, 105), kRedPx);
  // Looks at each pixel, because the blended ones along the curve and the stroke are where alpha
  // could fall below 255.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) ASSERT_EQ(qAlpha(img.pixel(x, y)), 255) << x << "," << y;

  // A null bitmap is no failure; the placed rectangle is still known.
  QImage none;
  std::vector<std::string> debug;
  svg.OnDebug = [&](const std::string& l) { debug.push_back(l); };
  svg.PaintSVG_to_bitmap(10, 20, 50, 50, none);
  // The frame fits the 50 x 50 box exactly at scale 0.5, so the left side is the box's own 10.
  EXPECT_DOUBLE_EQ(svg.PlacedRect().Left, 10);
  for (const auto& line : debug) EXPECT_EQ(line.find("***"), std::string::npos) << line;
}

namespace {

// Forty overlapping open, closed and relatively started paths in varied colours
// and line widths, drawn from a seeded sequence.
SvdBuilder ScatteredPicture(std::uint32_t seed) {
  SvdBuilder b;
  AddFrame(b);
  // A linear congruential generator on 32-bit unsigned numbers, where overflow wraps by
  // definition. The low 8 bits, which vary least, are dropped; the other 24 are divided by 2^24,
  // giving a value from 0 up to but not including range. The same seed continues the same
  // sequence, as the captured parameter holds the state.
  const auto next = [&seed](double range) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / static_cast<double>(1 << 24) * range;
  };
  for (int i = 0; i < 40; ++i) {
    // The third property lies between 1 and 40 fifths, so strokes are 0.2 to 8 pixels wide.
    const int s = b.Style({{1, Rgb(static_cast<int>(next(255)), 90, 200)},
                           {2, Rgb(10, static_cast<int>(next(255)), 30)},
                           {3, 1 + static_cast<int>(next(40))}});
    SvdPathDef p;
    p.styles = {s};
    p.elements = {MoveTo(next(100), next(100)),
                  CurveBy({next(40) - 20, next(60) - 30, next(40) - 20, next(60) - 30, next(40) - 20, next(60) - 30}),
                  LineBy({next(30) - 15, next(80) - 40})};
    if (i % 3 == 0) p.elements.push_back(Close());
    // A relative start keeps the geometry a closed path left behind. Path 7, for example, follows
    // path 6, which is closed as 6 % 3 == 0, so it fills that shape again. Each band has to
    // reproduce this carrying over.
    if (i % 7 == 0) p.elements.front() = MoveBy({next(20), next(20)});
    b.Path(p);
  }
  return b;
}

// The picture again, stopping at a missing style before its last square.
SvdBuilder Failing(SvdBuilder b) {
  SvdPathDef bad = Square(0, 10, 10, 10);
  bad.styles = {999};
  b.Path(bad);
  b.Path(Square(1, 50, 50, 40));
  return b;
}

// Expects a banded drawing to be a single pass's pixels: cairo may round a pixel
// on a band's edge one level differently, and no more than a few of them.
void ExpectSamePixels(const QImage& banded, const QImage& single, const std::string& what) {
  int differing = 0, worst = 0, firstY = -1;
  for (int y = 0; y < single.height(); ++y)
    for (int x = 0; x < single.width(); ++x) {
      const QRgb p = banded.pixel(x, y), q = single.pixel(x, y);
      const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
      if (d > 0 && firstY < 0) firstY = y;
      differing += d > 0;
      worst = std::max(worst, d);
    }
  EXPECT_LE(worst, 1) << what << " first row " << firstY;
  EXPECT_LE(differing, single.width() * single.height() / 2000) << what;
}

}  // namespace

// Large pictures are drawn in bands by several threads; the pixels must be those
// of one pass (up to rounding on band edges), also for a drawing that stops at
// a missing style.
TEST(SVGObjectPaint, BandedDrawingEqualsOnePass) {
  const SvdBuilder b = ScatteredPicture(12345);
  for (const std::string& bytes : {b.Bytes(), Failing(b).Bytes()}) {
    for (QSize size : {QSize(256, 256), QSize(900, 700), QSize(300, 130)}) {
      TSVGObject svg = Loaded(bytes);
      // Both bitmaps are copied from the same white one before drawing, so differences can come
      // from the drawing alone.
      QImage banded = White(size.width(), size.height()), single = banded.copy();
      std::vector<std::string> bandedDebug, singleDebug;
      svg.OnDebug = [&](const std::string& l) { bandedDebug.push_back(l); };
      svg.PaintSVG_to_bitmap(size.width(), size.height(), banded);
      TSVGObject::SetMaxDrawingThreads(1);
      svg.OnDebug = [&](const std::string& l) { singleDebug.push_back(l); };
      svg.PaintSVG_to_bitmap(size.width(), size.height(), single);
      // Raised again before the next round and later tests, which would otherwise compare one
      // single pass with another.
      TSVGObject::SetMaxDrawingThreads(4);
      ExpectSamePixels(banded, single, std::to_string(size.width()) + "x" + std::to_string(size.height()));
      // The bands must not each report their steps: the handler gets the same lines in the same
      // order as from a single pass, including the error of the failing picture.
      EXPECT_EQ(bandedDebug, singleDebug);
    }
  }
}

// The bands' threads are shared by the whole process: threads drawing different
// large pictures at the same time must each get their own picture, complete.
TEST(SVGObjectPaint, ConcurrentLargeDrawingsEachEqualOnePass) {
  struct Case {
    std::string bytes;
    QSize size;
    QImage single;
    std::vector<std::string> singleDebug;
  };
  std::vector<Case> cases;
  const QSize sizes[] = {QSize(256, 256), QSize(900, 700), QSize(300, 300), QSize(640, 260), QSize(400, 400)};
  for (std::uint32_t i = 0; i < std::size(sizes); ++i) {
    // A different seed per case makes the pictures differ, so a band that ended up in another
    // thread's bitmap would show.
    const SvdBuilder b = ScatteredPicture(777 + i);
    cases.push_back({i == 3 ? Failing(b).Bytes() : b.Bytes(), sizes[i], {}, {}});
  }
  // The reference drawings are made one after the other with a single thread, before any
  // concurrent work begins. The limit is raised again ahead of starting the threads and not
  // touched while they run.
  TSVGObject::SetMaxDrawingThreads(1);
  for (Case& c : cases) {
    TSVGObject svg = Loaded(c.bytes);
    svg.OnDebug = [&c](const std::string& l) { c.singleDebug.push_back(l); };
    c.single = White(c.size.width(), c.size.height());
    svg.PaintSVG_to_bitmap(c.size.width(), c.size.height(), c.single);
  }
  TSVGObject::SetMaxDrawingThreads(4);

  constexpr int kRounds = 4;
  // Both outer vectors get their full size here and never grow afterwards. Each thread appends to
  // the entries of its own index alone, so no lock is needed.
  std::vector<std::vector<QImage>> drawn(cases.size());
  std::vector<std::vector<std::vector<std::string>>> debug(cases.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < cases.size(); ++i)
    threads.emplace_back([&, i] {
      TSVGObject svg = Loaded(cases[i].bytes);
      for (int r = 0; r < kRounds; ++r) {
        std::vector<std::string> lines;
        // Set anew in each round because the handler refers to that round's list, which is gone
        // when the round ends. The loaded object itself is reused, so state left over from one
        // drawing would show in the next.
        svg.OnDebug = [&lines](const std::string& l) { lines.push_back(l); };
        QImage img = White(cases[i].size.width(), cases[i].size.height());
        svg.PaintSVG_to_bitmap(img.width(), img.height(), img);
        drawn[i].push_back(img);
        debug[i].push_back(std::move(lines));
      }
    });
  // All threads must have ended before their results are read below, where the comparisons run on
  // the test's own thread.
  for (std::thread& t : threads) t.join();

  for (std::size_t i = 0; i < cases.size(); ++i)
    for (int r = 0; r < kRounds; ++r) {
      ExpectSamePixels(drawn[i][r], cases[i].single, "picture " + std::to_string(i) + " round " + std::to_string(r));
      EXPECT_EQ(debug[i][r], cases[i].singleDebug) << "picture " << i << " round " << r;
    }
}

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "support/ScriptedPrompt.h"
#include "svd/SVGObject.h"

using namespace wimmelo;

namespace {

struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int darkest = 255;
  bool grey = true;  // every pixel has r == g == b
  bool Empty() const { return right < 0; }
  double CentreX() const { return (left + right + 1) / 2.0; }
  double CentreY() const { return (top + bottom + 1) / 2.0; }
  int Height() const { return bottom - top + 1; }
  int Width() const { return right - left + 1; }
};

Ink InkOf(const QImage& img) {
  Ink ink;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      if ((p & 0xFFFFFF) == 0xFFFFFF) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      ink.darkest = std::min(ink.darkest, qRed(p));
      if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) ink.grey = false;
    }
  return ink;
}

QImage Text(const std::string& cp1252, int cx, int cy, int fontWidth, int fontHeight, int w = 300, int h = 100) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(qRgb(255, 255, 255));
  TSVGObject svg;  // no picture needed
  svg.Text_To_Existing_Bitmap(cp1252, img, cx, cy, fontWidth, fontHeight);
  return img;
}

void SaveArtefact(const QImage& img, const char* name) {
  QDir().mkpath(WIMMELO_ARTEFACTS);
  img.save(QString(WIMMELO_ARTEFACTS) + "/" + name);
}

}  // namespace

// The board passes 3.6 x the card size as the height: a 125-pixel card gets a
// word about 14 pixels high, which fits the card's bottom sixth.
TEST(TextToExistingBitmap, DrawsSolidBlackCentredAtOneThirtySecondOfTheHeight) {
  test::ScriptedPrompt prompt;
  const QImage img = Text("Haus", 150, 50, 225, 450);
  SaveArtefact(img, "text_haus.png");
  const Ink ink = InkOf(img);
  ASSERT_FALSE(ink.Empty());
  EXPECT_EQ(ink.darkest, 0);
  EXPECT_TRUE(ink.grey);
  EXPECT_NEAR(ink.CentreX(), 150, 2.0);
  EXPECT_NEAR(ink.CentreY(), 50, 1.5);
  // Capitals of a 14-pixel face are about 10 pixels high.
  EXPECT_GE(ink.Height(), 9);
  EXPECT_LE(ink.Height(), 12);
  EXPECT_LE(ink.Height(), 125 / 6);
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST(TextToExistingBitmap, SizeFollowsTheHeightAndNotTheWidth) {
  const Ink small = InkOf(Text("Haus", 150, 50, 225, 450));
  const Ink large = InkOf(Text("Haus", 150, 50, 225, 900));
  EXPECT_NEAR(large.Width(), 2.0 * small.Width(), 0.2 * small.Width());  // hinting rounds small sizes
  EXPECT_EQ(Text("Haus", 150, 50, 10, 450), Text("Haus", 150, 50, 900, 450));
}

TEST(TextToExistingBitmap, RendersUmlautsAndSharpS) {
  // Windows-1252: Ä = C4, ß = DF.
  const QImage umlaut = Text("\xC4pfel", 150, 50, 0, 900);
  const QImage plain = Text("Apfel", 150, 50, 0, 900);
  SaveArtefact(Text("\xC4pfel Stra\xDF" "e \xFC\xF6", 150, 50, 0, 900), "text_umlauts.png");
  const Ink a = InkOf(plain), ae = InkOf(umlaut);
  EXPECT_GT(ae.Height(), a.Height() + 2) << "the dots of the umlaut are missing";

  // ß is its own glyph, neither "ss" nor a missing-glyph box of the size of "B".
  const QImage sharp = Text("\xDF", 150, 50, 0, 900);
  EXPECT_NE(sharp, Text("ss", 150, 50, 0, 900));
  EXPECT_NE(sharp, Text("\x7F", 150, 50, 0, 900));
  EXPECT_FALSE(InkOf(sharp).Empty());
}

TEST(TextToExistingBitmap, DrawsOverWhatIsThere) {
  QImage img(100, 40, QImage::Format_RGB32);
  img.fill(qRgb(0, 128, 255));
  TSVGObject svg;
  svg.Text_To_Existing_Bitmap("Ei", img, 50, 20, 0, 640);
  EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0x0080FFu);
  int black = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) black += (img.pixel(x, y) & 0xFFFFFF) == 0;
  EXPECT_GT(black, 5);
  // An empty text or a zero height draws nothing and reports nothing.
  test::ScriptedPrompt prompt;
  const QImage before = img.copy();
  svg.Text_To_Existing_Bitmap("", img, 50, 20, 0, 640);
  svg.Text_To_Existing_Bitmap("Ei", img, 50, 20, 0, 0);
  EXPECT_EQ(img, before);
  EXPECT_TRUE(prompt.Calls().empty());
}

// cairo refuses surfaces wider than 32767 pixels: the failure is reported with
// the step it happened in, and nothing is thrown.
TEST(TextToExistingBitmap, ReportsAFailureWithItsPosition) {
  test::ScriptedPrompt prompt;
  QImage wide(40000, 2, QImage::Format_RGB32);
  wide.fill(qRgb(255, 255, 255));
  TSVGObject svg;
  std::vector<std::string> debug;
  svg.OnDebug = [&](const std::string& l) { debug.push_back(l); };
  svg.Text_To_Existing_Bitmap("Haus", wide, 10, 1, 0, 450);
  ASSERT_EQ(prompt.Messages().size(), 1u);
  const std::string box = prompt.Messages()[0];
  EXPECT_EQ(box.rfind("Fehler in Text_To_Existing_Bitmap: Zeichenfläche: ", 0), 0u) << box;
  EXPECT_EQ(box.substr(box.size() - 14), " - position: 2") << box;
  ASSERT_EQ(debug.size(), 1u);
  EXPECT_EQ(debug[0].rfind("*** Exception in Text_To_Existing_Bitmap: ESVGObjectException/Zeichenfläche: ", 0), 0u)
      << debug[0];

  // Pictures report the same failure to OnDebug only.
  debug.clear();
  svg.PaintSVG_to_bitmap(100, 2, wide);
  ASSERT_FALSE(debug.empty());
  EXPECT_EQ(debug.back().rfind("*** Exception in PaintSVG_to_bitmap: ESVGObjectException/Zeichenfläche: ", 0), 0u)
      << debug.back();
  EXPECT_EQ(prompt.Messages().size(), 1u);
}

/*
 * Exercises TFloat as a button: its width from captions and picture, its painting at rest, under
 * the mouse and disabled, its clicks and its accessibility. Knopf supplies a ready button 55 high
 * carrying the Bild32 picture, whose coloured pixels serve as probes. The painting tests work out
 * where the picture must land from the button's current width, then read single pixels from
 * Render() or from a grab of the parent. Mouse entry is either sent as an event or set directly
 * with SetRand.
 */
#include "controls/Float.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

#include "ControlsApp.h"

using wimmelo::TFloat;

namespace {

// A 32 × 32 picture: blue with a white square in the middle and a green top-left pixel.
QImage Bild32() {
  QImage b(32, 32, QImage::Format_RGB32);
  b.fill(QColor(0, 0, 255));
  for (int y = 12; y < 20; ++y)
    for (int x = 12; x < 20; ++x) b.setPixelColor(x, y, Qt::white);
  // Marks the picture's origin, so a test can tell its exact position. Blue stands for the body,
  // and the white square from 12 to 19 for what must turn transparent.
  b.setPixelColor(0, 0, QColor(0, 255, 0));
  return b;
}

// The application exists before the button.
struct MitApp {
  MitApp() { wimmelo::test::WidgetApp(); }
};

// MitApp is a base and not a member because bases are constructed before members; f is a widget
// and needs the application to exist first.
struct Knopf : MitApp {
  Knopf(const QString& c1, const QString& c2 = QString()) {
    f.resize(17, 55);
    f.SetCaption1(c1);
    f.SetCaption2(c2);
    f.SetBitmap(Bild32());
  }
  TFloat f;
};

}  // namespace

TEST(Float, WidthIsTheWiderOfTextAndPicturePlusTwelve) {
  wimmelo::test::WidgetApp();
  struct Fall {
    const char* c1;
    const char* c2;
    int bild;
  };
  // The rows cover a wide first caption, a two-line caption, a text without picture (0 skips
  // SetBitmap) and a picture without text, where 32 + 12 gives 44.
  for (const Fall fall : {Fall{"Neues Spiel", "", 32}, Fall{"Hilfe", "", 32}, Fall{"Sammelbild", "drucken...", 32},
                          Fall{"Mitteilung", "", 0}, Fall{"", "", 32}}) {
    SCOPED_TRACE(fall.c1);
    TFloat f;
    EXPECT_EQ(f.size(), QSize(17, 17));
    f.resize(17, 55);
    f.SetCaption1(fall.c1);
    f.SetCaption2(fall.c2);
    if (fall.bild) f.SetBitmap(QImage(fall.bild, fall.bild, QImage::Format_RGB32));
    const QFontMetrics fm(f.font());
    const int text = std::max(fm.horizontalAdvance(fall.c1), fm.horizontalAdvance(fall.c2));
    EXPECT_EQ(f.width(), std::max(text, fall.bild) + 12);
  }
  // "Hilfe" is narrower than its picture: the picture sets the width.
  TFloat hilfe;
  hilfe.SetCaption1("Hilfe");
  hilfe.SetBitmap(QImage(32, 32, QImage::Format_RGB32));
  ASSERT_LT(QFontMetrics(hilfe.font()).horizontalAdvance("Hilfe"), 32);
  EXPECT_EQ(hilfe.width(), 44);
}

TEST(Float, WidthIsRecomputedAtEveryPaintAndWithTheFont) {
  Knopf k("Neues Spiel");
  const int breite = k.f.width();
  // Forces a wrong width on purpose; the grab paints the button, and painting must bring the width
  // back.
  k.f.resize(200, 55);
  (void)k.f.grab();
  EXPECT_EQ(k.f.width(), breite);
  QFont gross = k.f.font();
  gross.setPixelSize(30);
  k.f.setFont(gross);
  // No paint is requested after setFont, so the new width has to be in place already. At 30 pixels
  // the text outgrows the picture and alone decides it.
  EXPECT_EQ(k.f.width(), QFontMetrics(gross).horizontalAdvance("Neues Spiel") + 12);
}

TEST(Float, WhiteIsTransparentAndTheStripShowsThrough) {
  wimmelo::test::WidgetApp();
  QWidget streifen;
  streifen.resize(200, 60);
  streifen.setAutoFillBackground(true);
  QPalette pal = streifen.palette();
  pal.setColor(QPalette::Window, QColor(200, 100, 0));
  streifen.setPalette(pal);
  // Declared after its parent, so it is destroyed first; the other way round the parent would
  // delete an object on the stack.
  TFloat f(&streifen);
  f.move(10, 2);
  f.resize(17, 55);
  f.SetCaption1("Hilfe");
  f.SetBitmap(Bild32());
  // Picture origin in strip coordinates: the button's offset (10, 2) plus the place inside it. At
  // a width of 44 this is 10 + 22 - 16 + 1 = 17 across and 9 down.
  const int links = 10 + f.width() / 2 - 16 + 1, oben = 2 + 7;

  const QImage bild = streifen.grab().toImage();
  EXPECT_EQ(bild.pixelColor(10, 2), QColor(200, 100, 0));                    // the white ground
  EXPECT_EQ(bild.pixelColor(links + 14, oben + 14), QColor(200, 100, 0));     // white in the picture
  EXPECT_EQ(bild.pixelColor(links, oben), QColor(0, 255, 0));                 // picture placed at W/2-16+1, 7
  EXPECT_EQ(bild.pixelColor(links + 3, oben + 3), QColor(0, 0, 255));
  EXPECT_EQ(bild.pixelColor(links - 1, oben), QColor(200, 100, 0));
}

TEST(Float, FrameAndShiftUnderTheMouse) {
  Knopf k("Neues Spiel");
  const int W = k.f.width(), H = 55, links = W / 2 - 16 + 1;

  QImage ruhig = k.f.Render();
  // The column where the outer frame line appears later must still be transparent at rest.
  EXPECT_EQ(qAlpha(ruhig.pixel(1, H / 2)), 0);
  EXPECT_EQ(QColor(ruhig.pixel(links, 7)), QColor(0, 255, 0));

  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&k.f, &enter);
  EXPECT_TRUE(k.f.Rand());
  QImage rand = k.f.Render();
  EXPECT_EQ(QColor(rand.pixel(1, H / 2)), QColor(0, 0, 0));
  // From the left edge inwards the frame goes black, mid grey, light grey at columns 1, 2 and 3.
  EXPECT_EQ(QColor(rand.pixel(2, H / 2)), QColor(128, 128, 128));
  EXPECT_EQ(QColor(rand.pixel(3, H / 2)), QColor(192, 192, 192));
  EXPECT_EQ(QColor(rand.pixel(W - 1, H / 2)), QColor(0, 0, 0));
  EXPECT_EQ(QColor(rand.pixel(W / 2, 1)), QColor(0, 0, 0));
  EXPECT_EQ(QColor(rand.pixel(W / 2, H - 1)), QColor(0, 0, 0));
  EXPECT_EQ(qAlpha(rand.pixel(0, 0)), 0);  // outside the curved corner
  EXPECT_EQ(QColor(rand.pixel(links + 2, 9)), QColor(0, 255, 0));  // content 2 right, 2 down

  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&k.f, &leave);
  EXPECT_FALSE(k.f.Rand());
}

TEST(Float, InactivePictureWhileTheMouseIsAway) {
  Knopf k("Neues Spiel");
  QImage grau(40, 40, QImage::Format_RGB32);  // larger: only Bitmap's 32 × 32 is copied
  grau.fill(QColor(90, 90, 90));
  k.f.SetBitmapInactive(grau);
  const int links = k.f.width() / 2 - 16 + 1;
  QImage ruhig = k.f.Render();
  // The last pixel of the 32 × 32 area is grey, and the next column is empty although the grey
  // picture is 40 wide.
  EXPECT_EQ(QColor(ruhig.pixel(links + 31, 7 + 31)), QColor(90, 90, 90));
  EXPECT_EQ(qAlpha(ruhig.pixel(links + 32, 7 + 20)), 0);
  k.f.SetRand(true);
  EXPECT_EQ(QColor(k.f.Render().pixel(links + 2, 9)), QColor(0, 255, 0));
}

TEST(Float, ClicksMouseAndKeyboardOnlyWhileEnabled) {
  Knopf k("Neues Spiel");
  k.f.show();
  QSignalSpy klick(&k.f, &TFloat::clicked);
  QTest::mouseClick(&k.f, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(klick.count(), 1);
  QTest::keyClick(&k.f, Qt::Key_Space);
  QTest::keyClick(&k.f, Qt::Key_Return);
  // One mouse click plus Space and Return.
  EXPECT_EQ(klick.count(), 3);

  k.f.setEnabled(false);
  QTest::mouseClick(&k.f, Qt::LeftButton, {}, QPoint(10, 10));
  // Calls Click directly, past Qt's own filtering of input to disabled widgets, so the method
  // itself must refuse.
  k.f.Click();
  EXPECT_EQ(klick.count(), 3);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&k.f, &enter);
  EXPECT_FALSE(k.f.Rand());
  // Tinted: the picture's blue is blended half with the highlight colour; no frame.
  const QColor hl = k.f.palette().color(QPalette::Active, QPalette::Highlight);
  const QImage bild = k.f.Render();
  // Three pixels into the unshifted picture, where it is plain blue. A highlight of (0, 120, 215)
  // would give (0, 60, 235).
  const QColor blau = bild.pixelColor(k.f.width() / 2 - 16 + 1 + 3, 10);
  EXPECT_EQ(blau, QColor(hl.red() / 2, hl.green() / 2, (255 + hl.blue()) / 2));
  EXPECT_EQ(qAlpha(bild.pixel(1, 27)), 0);
}

TEST(Float, DisablingUnderTheMouseDropsTheFrame) {
  Knopf k("Neues Spiel");
  k.f.SetRand(true);
  k.f.setEnabled(false);
  // No leave event is sent; disabling alone has to clear it.
  EXPECT_FALSE(k.f.Rand());
}

TEST(Float, AccessibleButtonWithPressAction) {
  Knopf k("Sammelbild", "drucken...");
  k.f.setToolTip("Ein Bild zum Ausmalen ausdrucken");
  QSignalSpy klick(&k.f, &TFloat::clicked);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&k.f);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Button);
  // Both captions are joined with a space into one name.
  EXPECT_EQ(a->text(QAccessible::Name), "Sammelbild drucken...");
  EXPECT_EQ(a->text(QAccessible::Description), "Ein Bild zum Ausmalen ausdrucken");
  QAccessibleActionInterface* act = a->actionInterface();
  ASSERT_NE(act, nullptr);
  EXPECT_TRUE(act->actionNames().contains(QAccessibleActionInterface::pressAction()));
  act->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(klick.count(), 1);

  k.f.setEnabled(false);
  // The interface obtained while enabled is reused, so it must report the button's present state.
  EXPECT_FALSE(act->actionNames().contains(QAccessibleActionInterface::pressAction()));
  EXPECT_TRUE(a->state().disabled);
  act->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(klick.count(), 1);
}

// A strip with three buttons, the middle one under the mouse and the last disabled,
// saved for a look.
TEST(Float, ToolbarScreenshot) {
  wimmelo::test::WidgetApp();
  wimmelo::TTexturpanel leiste;
  leiste.resize(420, 57);
  QImage textur(8, 57, QImage::Format_RGB32);
  for (int y = 0; y < 57; ++y)
    for (int x = 0; x < 8; ++x) textur.setPixelColor(x, y, QColor(255 - y, 236 - y / 2, 190 - y));
  leiste.SetTexturbild(textur);
  QFont schrift("Tahoma");
  schrift.setPixelSize(11);
  // Set before the buttons exist, since they inherit it and their widths depend on it.
  leiste.setFont(schrift);
  const char* titel[] = {"Neues Spiel", "Spielerverwaltung", "Hilfe"};
  int x = 8;
  // Declared after the strip so the buttons are deleted before their parent, which would otherwise
  // delete them as well.
  std::vector<std::unique_ptr<TFloat>> knoepfe;
  for (const char* t : titel) {
    auto f = std::make_unique<TFloat>(&leiste);
    f->move(x, 1);
    f->resize(17, 55);
    f->SetCaption1(t);
    f->SetBitmap(Bild32());
    f->SetTexturpanel(&leiste);
    // Must follow the captions and picture, which settle the width; until then it is still 17.
    x += f->width() + 6;
    knoepfe.push_back(std::move(f));
  }
  knoepfe[1]->SetRand(true);
  knoepfe[2]->setEnabled(false);
  const QImage bild = leiste.grab().toImage();
  EXPECT_FALSE(wimmelo::test::SaveArtefact(bild, "toolbar_floats.png").isEmpty());
  EXPECT_EQ(knoepfe[2]->width(), 44);
}

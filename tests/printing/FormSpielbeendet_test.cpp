// The game-end window: stepping through the animals, the click rectangles,
// the print button and the drawn frame.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

#include "Assets.h"
#include "DruckTest.h"
#include "printing/FormSpielbeendet.h"
#include "printing/Tiere.h"

namespace wimmelo {
namespace {

// Points on and just outside the edges pin the hit areas; the edge pixels belong to a button.
// Three buttons share the rows 411 to 440: Links spans x 393 to 451, Rechts 456 to 515 and Drucken
// 519 to 580. Nichtsaussuchen spans x 617 to 783 and y 537 to 584. The narrow gaps, such as 452 to
// 455, hit nothing.
TEST(SpielendeKlick, rectanglesWithInclusiveBounds) {
  using K = TSpielendeKlick;
  struct Fall {
    int x, y;
    K erwartet;
  };
  const Fall faelle[] = {
      {393, 440, K::Links},  {393, 411, K::Links},   {451, 425, K::Links},  {392, 425, K::Nichts},
      {452, 425, K::Nichts}, {455, 425, K::Nichts},  {456, 425, K::Rechts}, {515, 440, K::Rechts},
      {516, 425, K::Nichts}, {518, 425, K::Nichts},  {519, 411, K::Drucken}, {580, 440, K::Drucken},
      {581, 425, K::Nichts}, {425, 410, K::Nichts},  {425, 441, K::Nichts}, {617, 537, K::Nichtsaussuchen},
      {783, 584, K::Nichtsaussuchen}, {616, 560, K::Nichts}, {784, 560, K::Nichts}, {700, 536, K::Nichts},
      {700, 585, K::Nichts}, {0, 0, K::Nichts},     {485, 303, K::Nichts},
  };
  for (const Fall& f : faelle) EXPECT_EQ(SpielendeKlick(f.x, f.y), f.erwartet) << f.x << "," << f.y;
}

// Builds a fresh form for each test and records what it hands to the print callback, so no print
// window is needed. The flag given to the constructor goes straight to the pool environment;
// SpielendeInhalt passes true.
class SpielendeTest : public ::testing::Test {
 protected:
  explicit SpielendeTest(bool inhalt = false) : umgebung(inhalt) {}
  void SetUp() override {
    // The callback reads form through this, so it relies on SetUp having assigned the pointer
    // before a test presses OK.
    form = std::make_unique<TformSpielbeendet>(*umgebung.pool, [this](int32_t code) {
      gedruckt.push_back(code);
      offenBeimDrucken = form->isVisible();
    });
  }
  // The click goes to Image2, which covers the 800 by 600 window from its corner, so x and y are
  // the same picture coordinates as in the table above.
  void Klick(int x, int y, Qt::MouseButton taste = Qt::LeftButton) {
    QTest::mouseClick(form->Image2(), taste, Qt::NoModifier, QPoint(x, y));
  }
  void Rechts() { Klick(485, 425); }
  void Links() { Klick(420, 425); }

  // Declared before form because members are destroyed in reverse order: the pool must outlive the
  // form that was built on it.
  test::PoolUmgebung umgebung;
  std::unique_ptr<TformSpielbeendet> form;
  std::vector<int32_t> gedruckt;
  bool offenBeimDrucken = false;
};

TEST_F(SpielendeTest, windowIsTheFixedPicture) {
  form->Anzeigen();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Gut gemacht!"));
  EXPECT_EQ(form->size(), QSize(800, 600));
  // Equal minimum and maximum sizes rule out resizing, so the fixed click rectangles keep matching
  // the picture.
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_EQ(form->Image2()->geometry(), QRect(0, 0, 800, 600));
  EXPECT_EQ(form->Puffer().size(), QSize(800, 600));
  // The animal's picture (the fixtures' rectangle) fills the middle of the frame.
  EXPECT_EQ(QColor(form->Puffer().pixel(485, 303)), QColor(0x30, 0x20, 0x10));
  EXPECT_EQ(form->Image2()->Bild(), form->Puffer());
}

TEST_F(SpielendeTest, stepsFromSparrowToKangarooAndStays) {
  form->Anzeigen();
  EXPECT_EQ(form->TierNr(), kErstesTier);
  // Already at the first animal, so a step back must neither wrap round nor go below 99986.
  Links();
  EXPECT_EQ(form->TierNr(), 99986);
  // Eight steps lead from 99986 to 99994, the last animal; the ninth click below must leave the
  // number there.
  for (int i = 1; i <= 8; ++i) {
    Rechts();
    EXPECT_EQ(form->TierNr(), 99986 + i);
  }
  Rechts();
  EXPECT_EQ(form->TierNr(), 99994);
  Klick(453, 425);  // between the arrows
  Klick(393, 440, Qt::RightButton);  // any button, the border pixel counts
  EXPECT_EQ(form->TierNr(), 99993);
  // Each showing starts at the sparrow again.
  form->close();
  // Closing drops the frame buffer, so Puffer() is null until Anzeigen draws it anew.
  EXPECT_TRUE(form->Puffer().isNull());
  form->Anzeigen();
  EXPECT_EQ(form->TierNr(), 99986);
  EXPECT_TRUE(gedruckt.empty());
}

TEST_F(SpielendeTest, shownAgainWithoutANewGameItKeepsTheAnimal) {
  form->Anzeigen();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  Rechts();
  Rechts();
  ASSERT_EQ(form->TierNr(), 99988);
  // A copy to compare with later: QImage shares its data until one side is written, so redrawing
  // the form's buffer cannot change it.
  const QImage dachs = form->Puffer();
  // Minimised and restored, or hidden and shown by the window system: the same animal.
  form->showMinimized();
  QCoreApplication::processEvents();
  form->showNormal();
  QCoreApplication::processEvents();
  EXPECT_EQ(form->TierNr(), 99988);
  // A plain hide and show must not count as a new showing. Starting over at the first animal
  // belongs to Anzeigen, not to the show event.
  form->hide();
  form->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(form->TierNr(), 99988);
  EXPECT_EQ(form->Puffer(), dachs);
  EXPECT_EQ(form->Image2()->Bild(), dachs);
  // Opened for the next game: the sparrow again.
  form->close();
  form->Anzeigen();
  EXPECT_EQ(form->TierNr(), kErstesTier);
}

TEST_F(SpielendeTest, okPrintsTheShownAnimalAndClosesAfterwards) {
  form->Anzeigen();
  Rechts();
  Rechts();
  // The top left pixel of the OK button. Two steps from 99986 make 99988 the number to be printed.
  Klick(519, 411);
  EXPECT_EQ(gedruckt, std::vector<int32_t>{99988});
  // The order matters here: the callback has to run while the window is still visible, and the
  // window closes after it returns.
  EXPECT_TRUE(offenBeimDrucken);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(SpielendeTest, chooseNothingClosesWithoutPrinting) {
  form->Anzeigen();
  Klick(783, 584);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(gedruckt.empty());
}

TEST_F(SpielendeTest, keyboardPathToEveryButton) {
  form->Anzeigen();
  QWidget* bild = form->Image2();
  QTest::keyClick(bild, Qt::Key_Right);
  QTest::keyClick(bild, Qt::Key_Right);
  // Two steps forward and one back: 99986, 99987, 99988, 99987.
  QTest::keyClick(bild, Qt::Key_Left);
  EXPECT_EQ(form->TierNr(), 99987);
  QTest::keyClick(bild, Qt::Key_Return);
  EXPECT_EQ(gedruckt, std::vector<int32_t>{99987});
  EXPECT_FALSE(form->isVisible());
  form->Anzeigen();
  // Escape is sent to the form itself, not to the picture, and must close it without a second
  // print call.
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(gedruckt.size(), 1u);
}

// With the keyboard in the picture, a frame marks the button Enter presses.
TEST_F(SpielendeTest, theKeyboardFocusIsVisibleOnTheOkButton) {
  form->Anzeigen();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QWidget* bild = form->Image2();
  ASSERT_TRUE(bild->hasFocus());
  const QRect ok = SpielendeKnopf(TSpielendeKlick::Drucken);
  // Counts the pixels of the focus colour in the OK rectangle widened by 8 on each side. The
  // conversion to RGB32 makes the exact comparison with qRgb work, whatever format grab()
  // delivers.
  const auto rahmen = [&] {
    const QImage b = bild->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = ok.top() - 8; y <= ok.bottom() + 8; ++y)
      for (int x = ok.left() - 8; x <= ok.right() + 8; ++x) n += b.pixel(x, y) == qRgb(255, 140, 0);
    return n;
  };
  EXPECT_GT(rahmen(), 100);
  QTest::keyClick(bild, Qt::Key_Right);
  // Stepping to another animal redraws the picture, and the focus frame must survive that.
  EXPECT_GT(rahmen(), 100);
  EXPECT_TRUE(form->grab().save(QString::fromStdString(test::DruckArtefakte() + "/spielende_tastaturfokus.png")));
  bild->clearFocus();
  EXPECT_EQ(rahmen(), 0);
  form->close();
}

TEST_F(SpielendeTest, paintedButtonsAreAccessibleButtons) {
  form->Anzeigen();
  QAccessibleInterface* bild = QAccessible::queryAccessibleInterface(form->Image2());
  ASSERT_NE(bild, nullptr);
  EXPECT_FALSE(bild->text(QAccessible::Name).isEmpty());
  ASSERT_EQ(bild->childCount(), 4);
  QStringList namen;
  for (int i = 0; i < 4; ++i) {
    QAccessibleInterface* k = bild->child(i);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->role(), QAccessible::Button);
    namen << k->text(QAccessible::Name);
    ASSERT_NE(k->actionInterface(), nullptr);
  }
  // The order of the children is part of the check, as the presses below pick "next" and "OK" by
  // their indexes 1 and 2.
  EXPECT_EQ(namen, QStringList({QStringLiteral("Voriges Tier"), QString::fromUtf8("N\u00e4chstes Tier"),
                                QStringLiteral("OK, dieses Tier ausdrucken"),
                                QString::fromUtf8("Ich m\u00f6chte kein Tier")}));
  bild->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(form->TierNr(), 99987);
  bild->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(gedruckt, std::vector<int32_t>{99987});
}

// The window is made at start-up; its background is decoded when it is first shown.
TEST(SpielendeOhneVorschau, backgroundIsDecodedWhenFirstShown) {
  test::SystemVorlage ohne;
  ohne.bilder = false;
  test::PoolUmgebung umgebung(false, ohne);
  // Taken as a base because earlier tests in the same process may have decoded images already;
  // just the difference counts.
  const int vorher = AssetImagesDecoded();
  TformSpielbeendet form(*umgebung.pool, nullptr);
  EXPECT_EQ(AssetImagesDecoded(), vorher);
  form.Anzeigen();
  EXPECT_EQ(AssetImagesDecoded(), vorher + 1);
  const QImage hintergrund = AssetImage(QStringLiteral("spielende")).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(form.Puffer().pixel(100, 100), hintergrund.pixel(100, 100));
  form.close();
}

TEST(SpielendeOhneVorschau, frameStaysEmpty) {
  test::SystemVorlage ohne;
  ohne.bilder = false;
  test::PoolUmgebung umgebung(false, ohne);
  TformSpielbeendet form(*umgebung.pool, nullptr);
  form.Anzeigen();
  // The middle of the animal's frame, white when there is no picture to draw. Stepping must still
  // work then.
  EXPECT_EQ(QColor(form.Puffer().pixel(485, 303)), QColor(Qt::white));
  QTest::mouseClick(form.Image2(), Qt::LeftButton, Qt::NoModifier, QPoint(485, 425));
  EXPECT_EQ(form.TierNr(), 99987);
  // OK without a print window just closes.
  QTest::mouseClick(form.Image2(), Qt::LeftButton, Qt::NoModifier, QPoint(550, 425));
  EXPECT_FALSE(form.isVisible());
}

class SpielendeInhalt : public SpielendeTest {
 protected:
  SpielendeInhalt() : SpielendeTest(true) {}
};

TEST_F(SpielendeInhalt, screenshotsOfSparrowAndKangaroo) {
  if (!umgebung.Inhalt()) GTEST_SKIP() << "no content packs in this build";
  // Each prompt recorded while the environment was set up becomes a failure that shows its text.
  for (const auto& c : umgebung.u.prompt.Calls()) ADD_FAILURE() << c.text;
  form->Anzeigen();
  const QImage hintergrund = AssetImage(QStringLiteral("spielende")).convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(form->grab().save(QString::fromStdString(test::DruckArtefakte() + "/spielende_spatz.png")));
  for (int i = 0; i < 8; ++i) Rechts();
  EXPECT_EQ(form->TierNr(), 99994);
  EXPECT_TRUE(form->grab().save(QString::fromStdString(test::DruckArtefakte() + "/spielende_kaenguru.png")));
  // Outside the frame the picture is the background artwork.
  EXPECT_EQ(form->Puffer().pixel(100, 100), hintergrund.pixel(100, 100));
  EXPECT_EQ(form->Puffer().pixel(700, 566), hintergrund.pixel(700, 566));
  // The animal's frame, 269 by 174 pixels from (351, 216). It must differ from the bare
  // background, or no animal was drawn.
  EXPECT_NE(form->Puffer().copy(351, 216, 269, 174), hintergrund.copy(351, 216, 269, 174));
}

}  // namespace
}  // namespace wimmelo

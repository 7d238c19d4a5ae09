/*
 * Tests the link control: its look, the change under the mouse, what a click does and how
 * assistive tools see it. With a URL set, a click opens the address and the clicked signal stays
 * silent. Without one the signal is emitted, and if nothing is connected to it the user gets an
 * error message. Messages and opened addresses are recorded instead of shown.
 */
#include "controls/HyperLink.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QBitmap>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "ControlsApp.h"
#include "support/ScriptedPrompt.h"

using wimmelo::MessageIcon;
using wimmelo::THyperLink;
using wimmelo::test::ScriptedPrompt;

TEST(HyperLink, BlueBoldUnderlinedWithTheHandCursor) {
  wimmelo::test::WidgetApp();
  THyperLink link("www.ravelt-software.de");
  EXPECT_TRUE(link.font().bold());
  EXPECT_TRUE(link.font().underline());
  EXPECT_FALSE(link.font().italic());
  EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_FALSE(link.autoFillBackground());

  const QCursor c = link.cursor();
  ASSERT_EQ(c.shape(), Qt::BitmapCursor);
  EXPECT_EQ(c.hotSpot(), QPoint(9, 2));
  // In a Qt bitmap cursor a set bit under a set mask is black, a clear bit under a set mask is
  // white, and both clear is transparent. Both images are needed to tell these apart.
  const QImage bits = c.bitmap().toImage();
  const QImage maske = c.mask().toImage();
  ASSERT_EQ(bits.size(), QSize(32, 32));
  // The fingertip is black and drawn; the top-left corner is transparent.
  EXPECT_EQ(bits.pixelIndex(9, 2), 1);
  EXPECT_EQ(maske.pixelIndex(9, 2), 1);
  EXPECT_EQ(maske.pixelIndex(0, 0), 0);
  // The pixel just above the hot spot is transparent, so the hot spot sits at the very tip of the
  // finger.
  EXPECT_EQ(maske.pixelIndex(9, 1), 0);
}

TEST(HyperLink, ItalicWhileTheMouseIsOver) {
  wimmelo::test::WidgetApp();
  THyperLink link("Spielerverwaltung...");
  // The events are sent straight to the control, so the result doesn't depend on where the real
  // pointer is.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(&link, &enter);
  EXPECT_TRUE(link.font().italic());
  EXPECT_TRUE(link.font().bold());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&link, &leave);
  EXPECT_FALSE(link.font().italic());
  // Leaving takes back the italics alone; the underline must survive the font change.
  EXPECT_TRUE(link.font().underline());
}

TEST(HyperLink, WithoutUrlTheHandlerRunsOrTheUserIsTold) {
  wimmelo::test::WidgetApp();
  ScriptedPrompt prompt;
  THyperLink ohne("Neuen Spieler anlegen...");
  ohne.Click();
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, "Keine URL angegeben!");
  EXPECT_EQ(prompt.Calls()[0].caption, "Fehler");
  EXPECT_EQ(prompt.Calls()[0].icon, MessageIcon::Error);

  prompt.Clear();
  THyperLink mit("Neuen Spieler anlegen...");
  // The spy is itself a connection to clicked, so this link has a handler and the error message
  // must not appear.
  QSignalSpy klick(&mit, &THyperLink::clicked);
  mit.show();
  QTest::mouseClick(&mit, Qt::LeftButton, {}, QPoint(3, 3));
  QTest::keyClick(&mit, Qt::Key_Return);
  // One from the mouse and one from the Return key, which has to act like a click.
  EXPECT_EQ(klick.count(), 2);
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST(HyperLink, WithUrlTheBrowserOpensItAndNoHandlerRuns) {
  wimmelo::test::WidgetApp();
  ScriptedPrompt prompt;
  wimmelo::test::UrlFaenger browser("https");
  THyperLink link("www.ravelt-software.de");
  link.SetURL("https://www.ravelt-software.de/");
  QSignalSpy klick(&link, &THyperLink::clicked);
  link.show();
  QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(3, 3));
  ASSERT_EQ(browser.urls.size(), 1);
  EXPECT_EQ(browser.urls[0], QUrl("https://www.ravelt-software.de/"));
  // The spy is connected here too, so 0 shows that the URL takes precedence over a handler.
  EXPECT_EQ(klick.count(), 0);
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST(HyperLink, NoBrowserIsReported) {
  wimmelo::test::WidgetApp();
  // Only the offscreen platform is sure to have nothing that opens addresses.
  if (QGuiApplication::platformName() != "offscreen") GTEST_SKIP() << "needs the offscreen platform";
  ScriptedPrompt prompt;
  THyperLink link("www.ravelt-software.de");
  link.SetURL("https://www.ravelt-software.de/");
  // No UrlFaenger takes https here, so the address reaches the platform, which can't open it.
  link.Click();
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, "Konnte keinen Internet-Browser finden!");
  EXPECT_EQ(prompt.Calls()[0].caption, "Fehler!");
  EXPECT_EQ(prompt.Calls()[0].icon, MessageIcon::Error);
}

TEST(HyperLink, AccessibleLinkWithPressAction) {
  wimmelo::test::WidgetApp();
  THyperLink link("Spielerverwaltung...");
  QSignalSpy klick(&link, &THyperLink::clicked);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&link);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Link);
  EXPECT_EQ(a->text(QAccessible::Name), "Spielerverwaltung...");
  ASSERT_NE(a->actionInterface(), nullptr);
  // The press action of assistive tools must have the same effect as a click; with no URL set that
  // is the clicked signal.
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(klick.count(), 1);
  EXPECT_TRUE(link.focusPolicy() & Qt::TabFocus);
}


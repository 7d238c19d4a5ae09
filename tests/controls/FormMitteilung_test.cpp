// The message window without a server: its text, layout, keyboard path, and a
// send that cannot start.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "Fixtures.h"
#include "support/WidgetApp.h"
#include "common/Settings.h"
#include "controls/FormMitteilung.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"

namespace wimmelo {
namespace {

TSystemBeschreibung System() {
  TSystemBeschreibung s;
  s.Breite = 1600;
  s.Hoehe = 1200;
  s.Farbtiefe = 24;
  s.Pixeldichte = 96;
  s.Version = "Debian GNU/Linux 12 (bookworm)";
  return s;
}

// Runs the event loop until the post is done (bounded, never a measure of time).
bool WarteAufPost(TformMitteilung& w) {
  for (int i = 0; i < 600 && w.Post().Laeuft(); ++i) QTest::qWait(50);
  return !w.Post().Laeuft();
}

TEST(FormMitteilung, preFilledWhiteSizeableAndLaidOut) {
  test::WidgetApp();
  test::TempHome home;
  TformMitteilung w;
  w.Vorbereiten(System());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.windowTitle(), "Eine Mitteilung schicken");
  EXPECT_EQ(w.size(), QSize(641, 549));
  EXPECT_EQ(w.minimumSize(), QSize(600, 450));
  EXPECT_EQ(w.palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_EQ(w.Memo1()->pos(), QPoint(80, 176));
  EXPECT_EQ(w.Memo1()->toPlainText().toStdString(),
            "Hallo Ravelt-Software,\n\n\n\n\n\n-----\nGesendet von Wimmelo Version 1.1 (vom 31.01.2019)\n"
            "Meine Bildschirmauflösung: 1600 x 1200, Farbtiefe: 24 Bit, Pixeldichte: 96 Pixel/Zoll\n"
            "Windows-Version: Debian GNU/Linux 12 (bookworm)\n");
  EXPECT_EQ(w.Button1()->text(), "Abschicken");
  EXPECT_EQ(w.Button2()->text(), "Abbruch");
  EXPECT_EQ(w.Button3()->text(), "Hilfe");
  auto* bild = w.findChild<QLabel*>("Image1");
  ASSERT_NE(bild, nullptr);
  EXPECT_EQ(bild->pixmap().size(), QSize(130, 150));
  EXPECT_EQ(bild->geometry().right(), w.width() - 9);
  EXPECT_FALSE(w.Memo1()->accessibleName().isEmpty());

  // The memo grows with the window, the picture stays at the right.
  w.resize(900, 700);
  EXPECT_EQ(w.Memo1()->pos(), QPoint(80, 176));
  EXPECT_GT(w.Memo1()->width(), 700);
  EXPECT_GT(w.Memo1()->height(), 400);
  EXPECT_EQ(bild->geometry().right(), 900 - 9);
  w.resize(641, 549);
  QTest::qWait(0);
  EXPECT_TRUE(w.grab().save(QString::fromStdString(test::ArtefaktOrdner()) + "/mitteilung.png"));
}

TEST(FormMitteilung, withoutAServerTheTextStaysAndTheUserIsTold) {
  test::WidgetApp();
  test::TempHome home;
  test::ScriptedPrompt prompt;
  TformMitteilung w;
  w.Vorbereiten(System());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Typed at the start of the memo, then sent with the keyboard.
  w.Memo1()->setFocus();
  w.Memo1()->moveCursor(QTextCursor::Start);
  QTest::keyClicks(w.Memo1(), "Gr");
  QTest::sendKeyEvent(QTest::Click, w.Memo1(), Qt::Key_Udiaeresis, QStringLiteral("ü"), Qt::NoModifier);
  QTest::sendKeyEvent(QTest::Click, w.Memo1(), Qt::Key_ssharp, QStringLiteral("ß"), Qt::NoModifier);
  QTest::keyClicks(w.Memo1(), "e!");
  const QString text = w.Memo1()->toPlainText();
  ASSERT_TRUE(text.startsWith("Grüße!Hallo"));
  QTest::keyClick(w.Memo1(), Qt::Key_Tab);
  ASSERT_TRUE(w.Button1()->hasFocus());
  QTest::keyClick(w.Button1(), Qt::Key_Space);
  ASSERT_TRUE(WarteAufPost(w));
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_NE(prompt.Calls()[0].text.find("kein Server für Mitteilungen eingestellt"), std::string::npos)
      << prompt.Calls()[0].text;
  EXPECT_EQ(prompt.Calls()[0].caption, "Mitteilung senden");
  EXPECT_EQ(prompt.Calls()[0].icon, MessageIcon::Error);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.Memo1()->toPlainText(), text);
  EXPECT_TRUE(w.Memo1()->isEnabled());
  EXPECT_TRUE(w.Button1()->isEnabled());

  // A plain http address is not used.
  WriteSetting("mitteilungsserver", "http://127.0.0.1:1");
  prompt.Clear();
  w.Button1Click();
  ASSERT_TRUE(WarteAufPost(w));
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_NE(prompt.Calls()[0].text.find("keine https-Adresse"), std::string::npos) << prompt.Calls()[0].text;

  // Abbruch closes the window when nothing is on its way.
  QTest::mouseClick(w.Button2(), Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace wimmelo

// The message window without a server: its text, layout, keyboard path, and a
// send that cannot start.
#include <gtest/gtest.h>

#include <QFile>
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
  WriteSetting("mitteilungsserver", "https://127.0.0.1:1");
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

TEST(FormMitteilung, withoutAServerTheWindowSaysSoAtOnceAndOffersAFile) {
  test::WidgetApp();
  test::TempHome home;
  test::ScriptedPrompt prompt;
  TformMitteilung w;
  std::vector<QString> vorschlaege;
  QString ziel = QString::fromStdString(home.Path()) + "/mitteilung.txt";
  w.SpeicherortWaehlen = [&](const QString& vorschlag) {
    vorschlaege.push_back(vorschlag);
    return ziel;
  };
  w.Vorbereiten(System());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Before anything is typed: the notice in plain words, no setting's name.
  EXPECT_FALSE(w.SendenEingerichtet());
  ASSERT_TRUE(w.Hinweis()->isVisible());
  EXPECT_TRUE(w.Hinweis()->text().startsWith("Das Senden von Mitteilungen ist auf diesem Computer nicht eingerichtet."));
  EXPECT_EQ(w.Hinweis()->text().indexOf("mitteilungsserver"), -1);
  EXPECT_FALSE(w.Button1()->isEnabled());
  ASSERT_TRUE(w.Button4()->isVisible());
  EXPECT_EQ(w.Button4()->text(), "In Datei speichern...");
  // Nothing overlaps: the notice between the memo and the buttons, inside the window.
  EXPECT_LE(w.Memo1()->geometry().bottom(), w.Hinweis()->geometry().top());
  EXPECT_LE(w.Hinweis()->geometry().bottom(), w.Button1()->geometry().top());
  EXPECT_FALSE(w.Button4()->geometry().intersects(w.Button2()->geometry()));
  EXPECT_FALSE(w.Button2()->geometry().intersects(w.Button3()->geometry()));
  EXPECT_TRUE(w.grab().save(QString::fromStdString(test::ArtefaktOrdner()) + "/mitteilung_ohne_server.png"));

  // Typed at the start of the memo, then saved with the keyboard.
  w.Memo1()->setFocus();
  w.Memo1()->moveCursor(QTextCursor::Start);
  QTest::keyClicks(w.Memo1(), "Gr");
  QTest::sendKeyEvent(QTest::Click, w.Memo1(), Qt::Key_Udiaeresis, QStringLiteral("ü"), Qt::NoModifier);
  QTest::sendKeyEvent(QTest::Click, w.Memo1(), Qt::Key_ssharp, QStringLiteral("ß"), Qt::NoModifier);
  QTest::keyClicks(w.Memo1(), "e!");
  const QString text = w.Memo1()->toPlainText();
  ASSERT_TRUE(text.startsWith("Grüße!Hallo"));
  QTest::keyClick(w.Memo1(), Qt::Key_Tab);
  ASSERT_TRUE(w.Button4()->hasFocus());
  QTest::keyClick(w.Button4(), Qt::Key_Space);
  ASSERT_EQ(vorschlaege.size(), 1u);
  EXPECT_TRUE(vorschlaege[0].endsWith("/Mitteilung an Ravelt-Software.txt")) << vorschlaege[0].toStdString();
  QFile datei(ziel);
  ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(datei.readAll()),
            QString(text).replace("\n", "\r\n") + "- aus Wimmelo heraus\r\n");
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].icon, MessageIcon::Information);
  EXPECT_NE(prompt.Calls()[0].text.find("mitteilung.txt"), std::string::npos) << prompt.Calls()[0].text;
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.Memo1()->toPlainText(), text);

  // "Abschicken" called anyway offers the file too; a cancelled choice writes nothing.
  prompt.Clear();
  ziel.clear();
  w.Button1Click();
  EXPECT_EQ(vorschlaege.size(), 2u);
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_FALSE(w.Post().Laeuft());

  // A file that cannot be written: said so, the text stays.
  ziel = QString::fromStdString(home.Path()) + "/kein/ordner/da.txt";
  w.Button4Click();
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].icon, MessageIcon::Error);
  EXPECT_EQ(w.Memo1()->toPlainText(), text);

  // Once a server is set, the next opening has no notice and sends.
  WriteSetting("mitteilungsserver", "http://127.0.0.1:1");
  w.Vorbereiten(System());
  EXPECT_TRUE(w.SendenEingerichtet());
  EXPECT_FALSE(w.Hinweis()->isVisible());
  EXPECT_FALSE(w.Button4()->isVisible());
  EXPECT_TRUE(w.Button1()->isEnabled());
  EXPECT_EQ(w.Memo1()->geometry().bottom(), w.Button1()->geometry().top() - 13);
  // A plain http address is not used.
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

/*
 * Checks the about window: its texts and places, closing, the targets of help and link, the
 * licence pages and the accessible names. The constructor already fills the credits and library
 * texts, while Vorbereiten takes over the homepage setting and so has to run again after that
 * setting changes. UrlFaenger objects collect the opened addresses by scheme, and ScriptedPrompt
 * records messages to the user, so the tests can see both where a click leads and whether anything
 * was reported.
 */
#include "controls/FormUeber.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "ControlsApp.h"
#include "controls/HyperLink.h"
#include "controls/Lizenzen.h"
#include "common/Settings.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"

using wimmelo::TformUeber;

TEST(FormUeber, TextsSizesAndPlaces) {
  wimmelo::test::WidgetApp();
  wimmelo::test::TempHome home;
  TformUeber f;
  f.Vorbereiten();
  EXPECT_EQ(f.windowTitle(), "Über...");
  EXPECT_EQ(f.size(), QSize(643, 497));
  EXPECT_EQ(f.Label1->text(), "Wimmelo");
  EXPECT_EQ(f.Label1->pos(), QPoint(40, 16));
  EXPECT_EQ(f.Label1->font().pixelSize(), 16);
  EXPECT_EQ(f.Label2->text(), "Version 1.1 vom 31.01.2019");
  EXPECT_EQ(f.Label2->pos(), QPoint(40, 41));
  EXPECT_EQ(f.Label4->text(), "Ein Programm von");
  EXPECT_EQ(f.Image1->pixmap().size(), QSize(100, 61));
  EXPECT_EQ(f.bOK->text(), "OK");
  EXPECT_TRUE(f.bOK->isDefault());
  EXPECT_EQ(f.bHilfe->text(), "Hilfe");

  // Bottom right: the logo under "Ein Programm von", the link to its left; OK bottom left.
  const QRect logo = f.Image1->geometry();
  // QRect::right() is the last pixel inside, x + width - 1. With a margin of 16 the logo therefore
  // ends at 643 - 1 - 16 = 626.
  EXPECT_EQ(logo.right(), 643 - 1 - 16);
  EXPECT_GT(logo.bottom(), 497 - 20);
  EXPECT_LE(f.Label4->geometry().bottom(), logo.top());
  EXPECT_LE(f.HyperLink1->geometry().right(), logo.left());
  EXPECT_LT(f.bOK->x(), f.bHilfe->x());
  EXPECT_GT(f.bOK->y(), 497 - 45);

  // Anchored: they follow a bigger window.
  f.show();
  // Resized only after show(), because Qt puts off the resize event of a hidden widget until it is
  // shown.
  f.resize(900, 600);
  EXPECT_EQ(f.Image1->geometry().right(), 900 - 1 - 16);
  EXPECT_GT(f.bOK->y(), 600 - 45);
  EXPECT_GE(f.minimumWidth(), 643);
  // It goes no smaller than 650 × 412 with its frame (643 wide without one).
  f.resize(300, 200);
  // The frame belongs to the window system and may be missing. Without one the difference is 0 and
  // the width limit is 643; a frame of 8 pixels makes it 650, which 643 + 8 = 651 meets. Up to 7
  // pixels the sum may stay below 650, so the lower limit applies.
  const QSize rahmen = f.frameGeometry().size() - f.size();
  EXPECT_GE(f.height() + rahmen.height(), 412);
  EXPECT_GE(f.width() + rahmen.width(), rahmen.width() > 7 ? 650 : 643);
}

TEST(FormUeber, OkClosesEscapeToo) {
  wimmelo::test::WidgetApp();
  wimmelo::test::TempHome home;
  TformUeber f;
  f.Vorbereiten();
  f.show();
  QSignalSpy zu(&f, &QDialog::finished);
  QTest::mouseClick(f.bOK, Qt::LeftButton);
  EXPECT_EQ(zu.count(), 1);
  EXPECT_FALSE(f.isVisible());
  // The same dialog is shown a second time, so closing it may only hide it. The spy keeps
  // counting, which is why Escape brings it to 2.
  f.show();
  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_EQ(zu.count(), 2);
  EXPECT_FALSE(f.isVisible());
}

TEST(FormUeber, HelpAndLinkLeadToOurPages) {
  wimmelo::test::WidgetApp();
  wimmelo::test::TempHome home;
  wimmelo::test::ScriptedPrompt prompt;
  wimmelo::test::Programmordner programm({"index.html", "hersteller.html"});
  // Help pages are opened as file addresses and the homepage as https, so a click that leads to
  // the wrong kind of target lands in the wrong list.
  wimmelo::test::UrlFaenger desktop("file"), web("https");
  TformUeber f(nullptr, programm.Ordner());
  f.Vorbereiten();
  f.show();
  QTest::mouseClick(f.bHilfe, Qt::LeftButton);
  ASSERT_EQ(desktop.urls.size(), 1);
  EXPECT_TRUE(desktop.urls[0].path().endsWith("/hilfe/index.html"));

  // No homepage set: the link leads to the help's page about the maker.
  EXPECT_TRUE(f.HyperLink1->URL().isEmpty());
  f.HyperLink1->Click();
  // The list still holds the page opened by the help button, so the link's page is the second
  // entry.
  ASSERT_EQ(desktop.urls.size(), 2);
  EXPECT_TRUE(desktop.urls[1].path().endsWith("/hilfe/hersteller.html"));

  // With one set, caption and address are that address.
  wimmelo::WriteSetting("homepage", "https://www.ravelt-software.de/");
  f.Vorbereiten();
  EXPECT_EQ(f.HyperLink1->text(), "https://www.ravelt-software.de/");
  EXPECT_EQ(f.HyperLink1->URL(), "https://www.ravelt-software.de/");
  f.HyperLink1->Click();
  ASSERT_EQ(web.urls.size(), 1);
  // Neither a missing page nor a failed opening was reported on any of the three ways.
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST(FormUeber, CreditsAndEveryLicenceTextAreThere) {
  wimmelo::test::WidgetApp();
  wimmelo::test::TempHome home;
  TformUeber f;
  EXPECT_NE(f.Bildnachweis->toPlainText().indexOf("Twemoji"), -1);
  EXPECT_NE(f.Bildnachweis->toPlainText().indexOf("CC BY 4.0"), -1);
  EXPECT_NE(f.Bibliotheken->toPlainText().indexOf("SQLite"), -1);
  // qVersion() names the Qt library loaded at run time, so a version number typed into the list by
  // hand would fail after an update.
  EXPECT_NE(f.Bibliotheken->toPlainText().indexOf(qVersion()), -1);

  const QStringList dateien = wimmelo::LizenzDateien();
  EXPECT_TRUE(dateien.contains("LGPL-3.txt"));
  EXPECT_TRUE(dateien.contains("GPL-3.txt"));  // the LGPL-3 builds on it
  for (const wimmelo::TBibliothek& b : wimmelo::MitgelieferteBibliotheken()) {
    EXPECT_FALSE(b.Texte.isEmpty()) << b.Name.toStdString();
    // The lower limit of 200 tells a real licence text from an empty result, so a library that
    // names a text which can't be loaded fails here with that name.
    for (const QString& t : b.Texte) EXPECT_GT(wimmelo::LizenzText(t).size(), 200) << t.toStdString();
  }
  // A name that points out of the licence folder yields an empty text.
  EXPECT_TRUE(wimmelo::LizenzText("../credits.txt").isEmpty());

  // Besides loading the text this brings the licence page, index 2, to the front.
  f.ZeigeLizenz("Zlib.txt");
  EXPECT_EQ(f.Seiten->currentIndex(), 2);
  EXPECT_NE(f.LizenzTextFeld->toPlainText().indexOf("Jean-loup Gailly"), -1);
  EXPECT_EQ(f.LizenzAuswahl->count(), dateien.size());
}

TEST(FormUeber, EveryControlHasANameAndTheWindowIsSaved) {
  wimmelo::test::WidgetApp();
  wimmelo::test::TempHome home;
  TformUeber f;
  f.Vorbereiten();
  f.show();
  QAccessibleInterface* link = QAccessible::queryAccessibleInterface(f.HyperLink1);
  EXPECT_EQ(link->role(), QAccessible::Link);
  EXPECT_EQ(link->text(QAccessible::Name), "Mehr über Ravelt-Software");
  // A label that shows only a picture has no text to take its name from, so the name must be set
  // for it.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(f.Image1)->text(QAccessible::Name), "Logo von Ravelt-Software");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(f.bOK)->text(QAccessible::Name), "OK");
  wimmelo::test::SaveArtefact(f.grab().toImage(), "ueber.png");
  f.Seiten->setCurrentIndex(1);
  wimmelo::test::SaveArtefact(f.grab().toImage(), "ueber_bibliotheken.png");
  // No page change is needed before this picture, since ZeigeLizenz switches to the licence page
  // itself.
  f.ZeigeLizenz("LGPL-3.txt");
  wimmelo::test::SaveArtefact(f.grab().toImage(), "ueber_lizenzen.png");
}


/*
 * Tests the helper functions that open help pages and the maker's homepage, check the homepage
 * setting and describe the system. Programmordner provides a folder with the listed help pages,
 * UrlFaenger takes the addresses of one scheme that would go to the desktop, and ScriptedPrompt
 * records messages. The opening tests compare these records, since an opening either hands over an
 * address or tells the user why it could not.
 */
#include "common/Helpers.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUrl>

#include "ControlsApp.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"

using wimmelo::test::ScriptedPrompt;

TEST(SetupHelpers, OpenHelpPageHandsThePageBesideTheProgramToTheDesktop) {
  wimmelo::test::WidgetApp();
  ScriptedPrompt prompt;
  wimmelo::test::Programmordner programm({"index.html"});
  wimmelo::test::UrlFaenger desktop("file");
  EXPECT_TRUE(wimmelo::OpenHelpPage("index.html", programm.Ordner()));
  ASSERT_EQ(desktop.urls.size(), 1);
  EXPECT_EQ(desktop.urls[0], QUrl::fromLocalFile(programm.dir.path() + "/hilfe/index.html"));
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST(SetupHelpers, AMissingHelpPageIsSaidNotIgnored) {
  wimmelo::test::WidgetApp();
  ScriptedPrompt prompt;
  wimmelo::test::Programmordner programm({});
  wimmelo::test::UrlFaenger desktop("file");
  EXPECT_FALSE(wimmelo::OpenHelpPage("mitteilung.html", programm.Ordner()));
  EXPECT_TRUE(desktop.urls.empty());
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_NE(prompt.Calls()[0].text.find("Die Hilfeseite \"mitteilung.html\" wurde nicht gefunden."), std::string::npos);
  // The message also gives the full path that was tried, which shows in which folder the page is
  // expected.
  EXPECT_NE(prompt.Calls()[0].text.find(programm.Ordner() + "/hilfe/mitteilung.html"), std::string::npos);
  EXPECT_EQ(prompt.Calls()[0].caption, "Hilfe");
}

TEST(SetupHelpers, AHelpPageWithoutViewerIsSaid) {
  wimmelo::test::WidgetApp();
  // Only the offscreen platform is sure to have nothing that shows pages.
  if (QGuiApplication::platformName() != "offscreen") GTEST_SKIP() << "needs the offscreen platform";
  ScriptedPrompt prompt;
  wimmelo::test::Programmordner programm({"index.html"});
  // The page exists and no UrlFaenger takes the address, so the failure comes from the desktop and
  // not from a missing file.
  EXPECT_FALSE(wimmelo::OpenHelpPage("index.html", programm.Ordner()));
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_NE(prompt.Messages()[0].find("konnte nicht angezeigt werden"), std::string::npos);
}

TEST(SetupHelpers, TheHomepageSettingMustBeAWebAddress) {
  wimmelo::test::TempHome home;
  struct Fall {
    const char* gesetzt;
    const char* gilt;
  };
  // Spaces around the address are trimmed, and http counts as well as https. Another scheme, a
  // bare path or an address without a host gives an empty string, the same as no setting.
  for (const Fall f : {Fall{"https://www.ravelt-software.de/", "https://www.ravelt-software.de/"},
                       Fall{"  http://example.org  ", "http://example.org"}, Fall{"", ""},
                       Fall{"file:///bin/sh", ""}, Fall{"javascript:alert(1)", ""}, Fall{"https://", ""},
                       Fall{"/usr/bin/xterm", ""}}) {
    wimmelo::WriteSetting("homepage", f.gesetzt);
    EXPECT_EQ(wimmelo::MakerHomepage(), f.gilt) << f.gesetzt;
  }
}

TEST(SetupHelpers, WithoutHomepageTheMakerPageOfTheHelpOpens) {
  wimmelo::test::WidgetApp();
  wimmelo::test::TempHome home;
  ScriptedPrompt prompt;
  wimmelo::test::Programmordner programm({"hersteller.html"});
  wimmelo::test::UrlFaenger desktop("file"), web("https");
  // A file address is refused as a homepage, so this counts as none set and the help page must
  // open instead.
  wimmelo::WriteSetting("homepage", "file:///etc/passwd");
  wimmelo::OpenMakerHomepage(programm.Ordner());
  ASSERT_EQ(desktop.urls.size(), 1);
  EXPECT_TRUE(desktop.urls[0].path().endsWith("/hilfe/hersteller.html"));
  EXPECT_TRUE(web.urls.empty());

  wimmelo::WriteSetting("homepage", "https://www.ravelt-software.de/");
  wimmelo::OpenMakerHomepage(programm.Ordner());
  ASSERT_EQ(web.urls.size(), 1);
  EXPECT_EQ(web.urls[0], QUrl("https://www.ravelt-software.de/"));
  // Still the one page from the first call: with a valid homepage the help page isn't opened as
  // well.
  EXPECT_EQ(desktop.urls.size(), 1);
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST(SetupHelpers, SystemDescriptionAndColourDepth) {
  // Has to come before WidgetApp(), and holds only while no application object exists in the
  // process.
  EXPECT_EQ(wimmelo::GetBitsPerPixel(), 0);  // no application, no screen
  wimmelo::test::WidgetApp();
  EXPECT_GE(wimmelo::GetBitsPerPixel(), 1);
  const std::string text = wimmelo::GetWindowsVersionText();
  EXPECT_NE(text.find(QSysInfo::prettyProductName().trimmed().toStdString()), std::string::npos) << text;
  EXPECT_NE(text.find(QSysInfo::kernelVersion().toStdString()), std::string::npos) << text;
  // Trimming once more changes nothing, so the text has no stray space at either end.
  EXPECT_EQ(text, QString::fromStdString(text).trimmed().toStdString());
}


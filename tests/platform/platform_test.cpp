#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/Datei.h"
#include "platform/Programm.h"
#include "support/TempHome.h"

using namespace wimmelo;
using platform::TDatei;

namespace {

std::filesystem::path U8(const std::string& s) { return std::filesystem::path(std::u8string(s.begin(), s.end())); }

std::string Inhalt(const std::string& pfad) {
  std::ifstream in(U8(pfad), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

unsigned Modus(const std::string& pfad) {
  struct stat st {};
  EXPECT_EQ(::lstat(pfad.c_str(), &st), 0) << pfad;
  return st.st_mode & 07777;
}

}  // namespace

TEST(PlatformDatei, NewFilesNeverOpenWhatIsThere) {
  test::TempHome home;
  const std::string da = home.File("da.txt");
  std::ofstream(da) << "alt";
  const std::string link = home.File("link.txt");
  ASSERT_EQ(::symlink(home.File("ziel-fehlt.txt").c_str(), link.c_str()), 0);
  for (const std::string& pfad : {da, link}) {
    std::error_code ec;
    TDatei f = TDatei::NeuAnlegen(pfad, true, ec);
    EXPECT_EQ(ec, std::errc::file_exists) << pfad;
    EXPECT_FALSE(f.Offen()) << pfad;
  }
  EXPECT_EQ(Inhalt(da), "alt");
  EXPECT_FALSE(std::filesystem::exists(home.File("ziel-fehlt.txt")));
}

TEST(PlatformDatei, PrivateFilesAreTheOwnersOnly) {
  test::TempHome home;
  const mode_t alt = ::umask(0022);
  struct Fall {
    std::string name;
    bool privat;
    unsigned modus;
  };
  for (const Fall& f : {Fall{"schluessel", true, 0600}, Fall{"offen", false, 0644}}) {
    std::error_code ec;
    TDatei d = TDatei::NeuAnlegen(home.File(f.name), f.privat, ec);
    ASSERT_FALSE(ec) << ec.message();
    EXPECT_FALSE(d.SchreibenGanz("x", 1));
    EXPECT_FALSE(d.Schliessen());
    EXPECT_EQ(Modus(home.File(f.name)), f.modus) << f.name;
  }
  ::umask(alt);
}

TEST(PlatformDatei, FreeNamesAreNewPrivateFilesBesideTheTemplate) {
  test::TempHome home;
  const std::string vorlage = home.File(".pack.rvb.XXXXXX");
  std::set<std::string> namen;
  for (int i = 0; i < 20; ++i) {
    std::string pfad;
    std::error_code ec;
    TDatei f = TDatei::NeuMitFreiemNamen(vorlage, pfad, ec);
    ASSERT_FALSE(ec) << ec.message();
    ASSERT_TRUE(f.Offen());
    EXPECT_EQ(pfad.size(), vorlage.size());
    EXPECT_EQ(pfad.compare(0, vorlage.size() - 6, vorlage, 0, vorlage.size() - 6), 0) << pfad;
    EXPECT_EQ(Modus(pfad), 0600u) << pfad;
    namen.insert(pfad);
  }
  EXPECT_EQ(namen.size(), 20u);
  for (const std::string& falsch : {home.File("ohne-platzhalter"), home.File("XXXXX")}) {
    std::string pfad = "alt";
    std::error_code ec;
    EXPECT_FALSE(TDatei::NeuMitFreiemNamen(falsch, pfad, ec).Offen()) << falsch;
    EXPECT_EQ(ec, std::errc::invalid_argument) << falsch;
    EXPECT_EQ(pfad, "");
  }
}

// A user folder with an umlaut, the way the profile of "Jürgen" is named.
TEST(PlatformDatei, WritesReplacesAndReadsUnderAnUmlautFolder) {
  test::TempHome home;
  const std::string ordner = home.File("Jürgen");
  ASSERT_TRUE(std::filesystem::create_directory(U8(ordner)));
  const std::string ziel = ordner + "/Übung.txt";
  const std::string neu = ordner + "/Übung.txt.neu";
  std::error_code ec;
  {
    TDatei f = TDatei::ZumUeberschreiben(ziel, ec);
    ASSERT_FALSE(ec) << ec.message();
    const std::string erster = "erster Stand, etwas länger";
    ASSERT_FALSE(f.SchreibenGanz(erster.data(), erster.size()));
  }
  {
    TDatei f = TDatei::ZumUeberschreiben(neu, ec);
    ASSERT_FALSE(ec) << ec.message();
    ASSERT_FALSE(f.SchreibenGanz("zweiter", 7));
    EXPECT_FALSE(f.Sichern());
    EXPECT_FALSE(f.Schliessen());
    EXPECT_FALSE(f.Schliessen());  // closed once, the second is nothing
  }
  EXPECT_FALSE(platform::Umbenennen(neu, ziel));
  platform::PfadSichern(ordner);
  EXPECT_FALSE(std::filesystem::exists(U8(neu)));

  TDatei f = TDatei::ZumLesen(ziel, ec);
  ASSERT_FALSE(ec) << ec.message();
  platform::TDateiStatus st;
  ASSERT_FALSE(f.Status(st));
  EXPECT_TRUE(st.Regulaer);
  EXPECT_EQ(st.Groesse, 7);
  char puffer[16] = {};
  EXPECT_EQ(f.Lesen(puffer, sizeof puffer, ec), 7);
  EXPECT_EQ(std::string(puffer, 7), "zweiter");
  EXPECT_EQ(f.Lesen(puffer, sizeof puffer, ec), 0);
  EXPECT_FALSE(ec);

  TDatei ordnerDatei = TDatei::ZumLesen(ordner, ec);
  ASSERT_FALSE(ec) << ec.message();
  ASSERT_FALSE(ordnerDatei.Status(st));
  EXPECT_FALSE(st.Regulaer);

  EXPECT_FALSE(platform::Loeschen(ziel));
  EXPECT_EQ(platform::Loeschen(ziel), std::errc::no_such_file_or_directory);
  EXPECT_EQ(platform::Umbenennen(neu, ziel), std::errc::no_such_file_or_directory);
  TDatei fehlt = TDatei::ZumLesen(ziel, ec);
  EXPECT_FALSE(fehlt.Offen());
  EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

TEST(PlatformDatei, AMovedFileKeepsItsHandleAndClosesOnce) {
  test::TempHome home;
  std::error_code ec;
  TDatei a = TDatei::NeuAnlegen(home.File("a"), false, ec);
  ASSERT_TRUE(a.Offen());
  TDatei b = std::move(a);
  EXPECT_FALSE(a.Offen());
  EXPECT_TRUE(b.Offen());
  EXPECT_FALSE(b.SchreibenGanz("abc", 3));
  TDatei c;
  c = std::move(b);
  EXPECT_FALSE(c.Schliessen());
  EXPECT_EQ(Inhalt(home.File("a")), "abc");
}

TEST(PlatformProgramm, NamesTheRunningProgramAndItsUser) {
  const std::string datei = platform::ProgrammDatei();
  ASSERT_FALSE(datei.empty());
  EXPECT_EQ(U8(datei).filename(), "platform_test");
  EXPECT_TRUE(U8(datei).is_absolute());
  EXPECT_TRUE(std::filesystem::is_regular_file(U8(datei)));

  test::TempHome home;
  std::ofstream(home.File("meins")) << "x";
  struct stat st {};
  ASSERT_EQ(::stat(home.File("meins").c_str(), &st), 0);
  ASSERT_TRUE(platform::EigeneBenutzerkennung().has_value());
  EXPECT_EQ(*platform::EigeneBenutzerkennung(), st.st_uid);
}

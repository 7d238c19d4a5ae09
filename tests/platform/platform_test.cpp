// Built for Linux and, with MinGW-w64, for Windows (run under wine): the same cases
// pass on both; what only POSIX has (modes, links, owners by number) is checked there.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/Datei.h"
#include "platform/Programm.h"

using namespace wimmelo;
using platform::TDatei;

namespace {

// Windows would read a plain std::string in its current code page; going through u8string says
// that the bytes are UTF-8. The tests use this for names handed to the standard library, since the
// platform functions take UTF-8 strings.
std::filesystem::path U8(const std::string& s) { return std::filesystem::path(std::u8string(s.begin(), s.end())); }

// The way back: the same bytes in a plain string, as the platform functions expect them.
std::string AusU8(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

// A fresh folder in the system's temporary folder, removed afterwards.
class TempOrdner {
 public:
  TempOrdner() {
    // The clock is mixed in because random_device may give the same numbers in every run on some
    // systems; two runs at once must not share a folder.
    std::mt19937_64 zufall(std::random_device{}() ^
                           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    pfad_ = std::filesystem::temp_directory_path() / ("wimmelo-platform-" + std::to_string(zufall()));
    std::filesystem::create_directory(pfad_);
  }
  ~TempOrdner() {
    // The overload with an error code does not throw for a failed removal, which a destructor must
    // not do. A leftover folder doesn't fail the test.
    std::error_code ec;
    std::filesystem::remove_all(pfad_, ec);
  }
  std::string Path() const { return AusU8(pfad_); }
  std::string File(const std::string& relative) const { return AusU8(pfad_ / U8(relative)); }

 private:
  std::filesystem::path pfad_;
};

// Binary, so Windows doesn't alter line ends. A missing file reads as empty.
std::string Inhalt(const std::string& pfad) {
  std::ifstream in(U8(pfad), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

#ifndef _WIN32
// lstat looks at the name itself and not at what a link points to. The mask drops the file type
// and keeps the permission bits, so the result compares directly with 0600.
unsigned Modus(const std::string& pfad) {
  struct stat st {};
  EXPECT_EQ(::lstat(pfad.c_str(), &st), 0) << pfad;
  return st.st_mode & 07777;
}
#endif

}  // namespace

TEST(PlatformDatei, NewFilesNeverOpenWhatIsThere) {
  TempOrdner home;
  const std::string da = home.File("da.txt");
  std::ofstream(U8(da)) << "alt";
  std::vector<std::string> namen{da};
#ifndef _WIN32
  // A link to a missing target is the hard case: an ordinary creating open would follow it and
  // make the target. The last check of the test sees that this did not happen.
  const std::string link = home.File("link.txt");
  ASSERT_EQ(::symlink(home.File("ziel-fehlt.txt").c_str(), link.c_str()), 0);
  namen.push_back(link);
#endif
  for (const std::string& pfad : namen) {
    std::error_code ec;
    TDatei f = TDatei::NeuAnlegen(pfad, true, ec);
    EXPECT_EQ(ec, std::errc::file_exists) << pfad;
    EXPECT_FALSE(f.Offen()) << pfad;
  }
  // The old text is still there, so the refused call didn't truncate the file either.
  EXPECT_EQ(Inhalt(da), "alt");
  EXPECT_FALSE(std::filesystem::exists(home.File("ziel-fehlt.txt")));
}

#ifndef _WIN32
TEST(PlatformDatei, PrivateFilesAreTheOwnersOnly) {
  TempOrdner home;
  // The mask is set here so that the expected modes don't depend on who runs the test: 0666
  // without 0022 gives 0644. It belongs to the whole process, hence the restoring at the end.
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
    // These calls return an error that is false when all went well, so EXPECT_FALSE means success
    // here and in the tests below.
    EXPECT_FALSE(d.SchreibenGanz("x", 1));
    EXPECT_FALSE(d.Schliessen());
    EXPECT_EQ(Modus(home.File(f.name)), f.modus) << f.name;
  }
  ::umask(alt);
}
#endif

TEST(PlatformDatei, FreeNamesAreNewPrivateFilesBesideTheTemplate) {
  TempOrdner home;
  // The six X at the end are the part that is replaced; the rest, folder included, must stay. So
  // the length is unchanged and everything but the last six characters compares equal.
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
#ifndef _WIN32
    EXPECT_EQ(Modus(pfad), 0600u) << pfad;
#endif
    namen.insert(pfad);
  }
  // A set drops duplicates, so 20 entries mean that 20 calls gave 20 different names.
  EXPECT_EQ(namen.size(), 20u);
  // One name has no placeholder, the other has five X where six are needed.
  for (const std::string& falsch : {home.File("ohne-platzhalter"), home.File("XXXXX")}) {
    // Not empty beforehand, so the check below shows that a failed call clears the name and leaves
    // no stale one behind.
    std::string pfad = "alt";
    std::error_code ec;
    EXPECT_FALSE(TDatei::NeuMitFreiemNamen(falsch, pfad, ec).Offen()) << falsch;
    EXPECT_EQ(ec, std::errc::invalid_argument) << falsch;
    EXPECT_EQ(pfad, "");
  }
}

// A user folder with an umlaut, the way the profile of "Jürgen" is named.
TEST(PlatformDatei, WritesReplacesAndReadsUnderAnUmlautFolder) {
  TempOrdner home;
  const std::string ordner = home.File("Jürgen");
  ASSERT_TRUE(std::filesystem::create_directory(U8(ordner)));
  const std::string ziel = AusU8(U8(ordner) / u8"Übung.txt");
  const std::string neu = AusU8(U8(ordner) / u8"Übung.txt.neu");
  std::error_code ec;
  {
    // No explicit close here: the end of the block closes the file through its destructor, before
    // the target is replaced.
    TDatei f = TDatei::ZumUeberschreiben(ziel, ec);
    ASSERT_FALSE(ec) << ec.message();
    // Longer than the second text, so remains of it would show up in the size and in the bytes
    // read below.
    const std::string erster = "erster Stand, etwas länger";
    ASSERT_FALSE(f.SchreibenGanz(erster.data(), erster.size()));
  }
  {
    TDatei f = TDatei::ZumUeberschreiben(neu, ec);
    ASSERT_FALSE(ec) << ec.message();
    // The sequence for replacing a file: write everything under the second name, Sichern, close,
    // rename over the target, then PfadSichern for the folder. Until the rename the target keeps
    // its old text.
    ASSERT_FALSE(f.SchreibenGanz("zweiter", 7));
    EXPECT_FALSE(f.Sichern());
    EXPECT_FALSE(f.Schliessen());
    EXPECT_FALSE(f.Schliessen());  // closed once, the second is nothing
  }
  // The target exists already. The C library's rename refuses that on Windows, while here it must
  // replace the file on both systems.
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
  // The buffer is larger than the file, so the first read returns the 7 bytes there are. The next
  // returns 0 without an error, which is how the end of the file is told from a failure.
  EXPECT_EQ(f.Lesen(puffer, sizeof puffer, ec), 7);
  EXPECT_EQ(std::string(puffer, 7), "zweiter");
  EXPECT_EQ(f.Lesen(puffer, sizeof puffer, ec), 0);
  EXPECT_FALSE(ec);

  // POSIX lets a folder be opened for reading, Windows does not. A caller who wants a file
  // therefore has to look at Regulaer as well as at the error.
  TDatei ordnerDatei = TDatei::ZumLesen(ordner, ec);
#ifdef _WIN32
  EXPECT_EQ(ec, std::errc::is_a_directory);
#else
  ASSERT_FALSE(ec) << ec.message();
  ASSERT_FALSE(ordnerDatei.Status(st));
  EXPECT_FALSE(st.Regulaer);
#endif

  // Windows keeps an open file from being removed.
  EXPECT_FALSE(f.Schliessen());
  EXPECT_FALSE(platform::Loeschen(ziel));
  EXPECT_EQ(platform::Loeschen(ziel), std::errc::no_such_file_or_directory);
  // The source went away with the rename above, so this fails for the missing source.
  EXPECT_EQ(platform::Umbenennen(neu, ziel), std::errc::no_such_file_or_directory);
  TDatei fehlt = TDatei::ZumLesen(ziel, ec);
  EXPECT_FALSE(fehlt.Offen());
  EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

TEST(PlatformDatei, AMovedFileKeepsItsHandleAndClosesOnce) {
  TempOrdner home;
  std::error_code ec;
  TDatei a = TDatei::NeuAnlegen(home.File("a"), false, ec);
  ASSERT_TRUE(a.Offen());
  // The source must give up its handle. If both kept it, the second destructor would close a
  // number that may belong to another file by then.
  TDatei b = std::move(a);
  EXPECT_FALSE(a.Offen());
  EXPECT_TRUE(b.Offen());
  EXPECT_FALSE(b.SchreibenGanz("abc", 3));
  TDatei c;
  c = std::move(b);
  // Closed before reading back, through the object that got the handle by assignment; the text was
  // written through the one before it.
  EXPECT_FALSE(c.Schliessen());
  EXPECT_EQ(Inhalt(home.File("a")), "abc");
}

TEST(PlatformDatei, FactsTellAFileChangedInPlaceWithItsTimeSetBack) {
  TempOrdner home;
  const std::string pfad = home.File("b\xC3\xA4r.set");
  { std::ofstream(U8(pfad), std::ios::binary) << "abcdef"; }
  // A whole second, which every library sets exactly.
  const auto zeit = std::chrono::floor<std::chrono::seconds>(std::filesystem::last_write_time(U8(pfad))) -
                    std::chrono::seconds(10);
  // Set once before the first look, so that setting the same value again later gives exactly the
  // same stored time.
  std::filesystem::last_write_time(U8(pfad), zeit);
  platform::TDateiMerkmale vorher;
  ASSERT_FALSE(platform::Merkmale(pfad, vorher));
  EXPECT_TRUE(vorher.Regulaer);
  EXPECT_EQ(vorher.Groesse, 6);
  EXPECT_NE(vorher.Nummer, 0u);
  // Same size, same file, the modification time put back: only the change time differs.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  {
    // Opening for both reading and writing neither creates nor truncates: the six bytes are
    // overwritten in the same file, and just the last one differs.
    std::fstream f(U8(pfad), std::ios::binary | std::ios::in | std::ios::out);
    f << "abcdeX";
  }
  std::filesystem::last_write_time(U8(pfad), zeit);
  platform::TDateiMerkmale nachher;
  ASSERT_FALSE(platform::Merkmale(pfad, nachher));
  EXPECT_EQ(nachher.Groesse, vorher.Groesse);
  EXPECT_EQ(nachher.Nummer, vorher.Nummer);
  EXPECT_EQ(nachher.Geaendert, vorher.Geaendert);
  // A program can set the modification time, but the change time moves on with every write and
  // even with setting the other time. It alone gives the change away.
  EXPECT_NE(nachher.StatusGeaendert, vorher.StatusGeaendert);

  platform::TDateiMerkmale ordner;
  ASSERT_FALSE(platform::Merkmale(home.Path(), ordner));
  EXPECT_FALSE(ordner.Regulaer);
  EXPECT_EQ(platform::Merkmale(home.File("fehlt"), ordner), std::errc::no_such_file_or_directory);
}

TEST(PlatformProgramm, NamesTheRunningProgramAndItsUser) {
  const std::string datei = platform::ProgrammDatei();
  ASSERT_FALSE(datei.empty());
  // The running program is this test itself; stem drops the .exe, so one check serves both
  // systems.
  EXPECT_EQ(U8(datei).stem().string().rfind("platform_", 0), 0u) << datei;
  EXPECT_TRUE(U8(datei).is_absolute());
  EXPECT_TRUE(std::filesystem::is_regular_file(U8(datei)));

#ifdef _WIN32
  EXPECT_FALSE(platform::EigeneBenutzerkennung().has_value());
#else
  TempOrdner home;
  std::ofstream(home.File("meins")) << "x";
  struct stat st {};
  ASSERT_EQ(::stat(home.File("meins").c_str(), &st), 0);
  ASSERT_TRUE(platform::EigeneBenutzerkennung().has_value());
  // A new file belongs to the user its process acts as, so its owner is the number to expect.
  EXPECT_EQ(*platform::EigeneBenutzerkennung(), st.st_uid);
#endif
}

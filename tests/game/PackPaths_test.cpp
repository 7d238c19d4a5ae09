// Pack paths reach the file system exactly as start-up found them: whatever
// letters the folder holds, and after the packs or the program folder moved.
#include <QDir>
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "common/Cp1252.h"
#include "common/Settings.h"

namespace wimmelo {
namespace {

using test::SpielUmgebung;

std::unique_ptr<IMediaPlayer> Merkend() { return std::make_unique<test::MerkenderPlayer>(); }

struct Lauf {
  explicit Lauf(const std::string& programm = "prog") : u(Merkend) { Neu(programm); }
  // A new start of the program from folder `programm` (below the home), with the same database.
  void Neu(const std::string& programm) {
    ordner = u.home.File(programm);
    u.spiel = std::make_unique<TSpiel>(u.db, *u.player, ordner);
  }
  test::MerkenderPlayer& player() { return static_cast<test::MerkenderPlayer&>(*u.player); }
  std::string Zuletzt() { return player().Gespielt.empty() ? "<nichts>" : player().Gespielt.back(); }
  // Every term entry of the pool gets its picture.
  void ErwarteBilder() {
    int begriffe = 0;
    for (size_t i = 0; i < u.spiel->Pool().Eintraege().size(); ++i) {
      if (u.spiel->Pool().Eintraege()[i].System) continue;
      ++begriffe;
      u.spiel->LoadKartenBild(static_cast<int32_t>(i));
      EXPECT_TRUE(u.spiel->Pool().Eintraege()[i].Bild) << Cp1252ToUtf8(u.spiel->Pool().Eintraege()[i].Begriff);
    }
    EXPECT_GT(begriffe, 0);
  }
  int32_t PoolNr(const std::string& begriff, int32_t bildeckNr = 0) {
    for (const TKarte& k : u.spiel->Pool().Eintraege())
      if (!k.System && k.Begriff == begriff && (bildeckNr == 0 || k.BildeckNr == bildeckNr)) return k.BildeckNr;
    return 0;
  }
  SpielUmgebung u;
  std::string ordner;
};

void SchreibePacks(const std::string& programmOrdner) {
  test::SchreibeBildeck(programmOrdner + "/bildecks/tiere.set", test::TierPack("Tiere", true));
  test::SystemVorlage sys;
  sys.markieren = true;
  test::SchreibeSystemBildeck(programmOrdner + "/bildecks/system.set", sys);
}

class GamePackPaths : public ::testing::TestWithParam<const char*> {};

TEST_P(GamePackPaths, picturesAndRecordingsComeFromThePathAsFound) {
  Lauf l(GetParam());
  SchreibePacks(l.ordner);
  l.u.Starten();
  EXPECT_TRUE(l.u.prompt.Calls().empty()) << l.u.prompt.Calls().front().text;
  l.ErwarteBilder();
  ASSERT_TRUE(l.u.spiel->PlayBegriff("Sonne", l.PoolNr("Sonne")));
  EXPECT_EQ(l.Zuletzt(), "sonne m1.mp3");
  ASSERT_TRUE(l.u.spiel->PlaySystemBegriff("gut"));
  EXPECT_EQ(l.Zuletzt(), "gut");
  EXPECT_TRUE(l.u.prompt.Calls().empty()) << l.u.prompt.Calls().front().text;
  // The database gives back the very paths, for the pack viewer and the next start.
  TDBBildeckArray packs;
  l.u.db.GetBildecks(packs);
  ASSERT_EQ(packs.size(), 2u);
  std::vector<std::string> pfade{packs[0].Pfad(), packs[1].Pfad()};
  std::sort(pfade.begin(), pfade.end());
  EXPECT_EQ(pfade, (std::vector<std::string>{l.ordner + "/bildecks/system.set", l.ordner + "/bildecks/tiere.set"}));
  // A second start finds the same rows again.
  l.Neu(GetParam());
  l.u.Starten();
  l.u.db.GetBildecks(packs);
  EXPECT_EQ(packs.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Folders, GamePackPaths,
                         ::testing::Values("prog", "\xC3\x84rger \xC3\xBC" "ber", "\xC5\x81\xC3\xB3" "d\xC5\xBA",
                                           "Kayse\xC5\x9F" "eri", "\xD0\xB4\xD0\xBE\xD0\xBC"));

// Two registered packs whose folders differ only in letters without a
// Windows-1252 byte are two packs, each played from its own file.
TEST(GamePackPathsDistinct, foldersThatDifferOnlyInSuchLettersAreTwoPacks) {
  Lauf l;
  const std::string a = l.u.home.File("\xC5\x81/tiere.set"), b = l.u.home.File("\xC5\x9A/tiere.set");
  test::SchreibeBildeck(a, test::TierPack("Tiere", true));
  test::SchreibeBildeck(b, test::TierPack("Tiere", false));
  WriteRegString("Software\\Ravelt-Software\\Bildecks\\A\\Daten", "pfad", a);
  WriteRegString("Software\\Ravelt-Software\\Bildecks\\B\\Daten", "pfad", b);
  QDir().mkpath(QString::fromStdString(l.ordner + "/bildecks"));
  l.u.Starten();
  EXPECT_TRUE(l.u.prompt.Calls().empty()) << l.u.prompt.Calls().front().text;
  TDBBildeckArray packs;
  l.u.db.GetBildecks(packs);
  ASSERT_EQ(packs.size(), 2u);
  EXPECT_NE(packs[0].Dateiname, packs[1].Dateiname);
  std::map<std::string, int32_t> nr;
  for (const TDBBildeck& p : packs) nr[p.Pfad()] = p.Nr;
  ASSERT_EQ(nr.size(), 2u);
  ASSERT_TRUE(nr.count(a) && nr.count(b));
  l.ErwarteBilder();
  ASSERT_TRUE(l.u.spiel->PlayBegriff("Sonne", l.PoolNr("Sonne", nr[a])));
  EXPECT_EQ(l.Zuletzt(), "sonne m1.mp3");
  ASSERT_TRUE(l.u.spiel->PlayBegriff("Sonne", l.PoolNr("Sonne", nr[b])));
  EXPECT_EQ(l.Zuletzt(), "ton");
}

// After the program folder moved, the database's first rows still name the old
// place; this run plays from where its start-up found the packs.
TEST(GamePackPathsMoved, wordsSoundsAndPicturesFollowTheMovedPacks) {
  Lauf l("alt");
  SchreibePacks(l.ordner);
  l.u.Starten();
  const int32_t altNr = l.PoolNr("Sonne");
  ASSERT_NE(altNr, 0);
  ASSERT_TRUE(QDir().rename(QString::fromStdString(l.ordner), QString::fromStdString(l.u.home.File("neu"))));
  l.Neu("neu");
  l.u.Starten();
  EXPECT_TRUE(l.u.prompt.Calls().empty()) << l.u.prompt.Calls().front().text;
  // The stale rows are there and come first.
  EXPECT_EQ(l.u.db.GetBegriff("Sonne").BildeckNr, altNr);
  EXPECT_EQ(l.u.db.GetBildeck(l.u.db.GetSystemBildeckNr()).Pfad(), l.u.home.File("alt/bildecks/system.set"));
  const int32_t neuNr = l.PoolNr("Sonne");
  EXPECT_NE(neuNr, altNr);
  l.ErwarteBilder();
  struct Fall {
    const char* was;
    std::function<bool()> spiele;
    const char* erwartet;
  };
  const Fall faelle[] = {
      {"the card's word", [&] { return l.u.spiel->PlayBegriff("Sonne", neuNr); }, "sonne m1.mp3"},
      {"a word by its text", [&] { return l.u.spiel->PlayBegriff("Salat"); }, "salat m1.mp3"},
      {"a word of the old pack's number", [&] { return l.u.spiel->PlayBegriff("Sofa", altNr); }, "sofa m1.mp3"},
      {"a system sound", [&] { return l.u.spiel->PlaySystemBegriff("aufgabensound"); }, "aufgabensound"},
      {"the question", [&] { return l.u.spiel->PlaySystemBegriff("woverstecktsichdasbild"); },
       "woverstecktsichdasbild_m"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    EXPECT_TRUE(f.spiele());
    EXPECT_EQ(l.Zuletzt(), f.erwartet);
  }
  EXPECT_TRUE(l.u.prompt.Calls().empty()) << l.u.prompt.Calls().front().text;
  // The reward pictures name this run's system pack too.
  for (const TKarte& k : l.u.spiel->Pool().Eintraege()) {
    if (k.System && k.Begriff == "krone") {
      EXPECT_EQ(l.u.db.GetBildeck(k.BildeckNr).Pfad(), l.u.home.File("neu/bildecks/system.set"));
    }
  }
}

// Without a system pack at this start there are no system recordings, even when
// an earlier start stored one.
TEST(GamePackPathsMoved, noSystemPackAtThisStartPlaysNoSystemSound) {
  Lauf l("alt");
  SchreibePacks(l.ordner);
  l.u.Starten();
  l.Neu("leer");
  QDir().mkpath(QString::fromStdString(l.ordner + "/bildecks"));
  l.u.Starten();
  EXPECT_FALSE(l.u.spiel->PlaySystemBegriff("gut"));
  EXPECT_TRUE(l.u.prompt.Calls().empty()) << l.u.prompt.Calls().front().text;
}

}  // namespace
}  // namespace wimmelo

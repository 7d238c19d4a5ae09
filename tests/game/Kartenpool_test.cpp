// The picture pool as start-up leaves it: each term's entry by its pack, the pack
// paths as found, the fixed pictures, and the engine's view of the very same pool.
#include <gtest/gtest.h>

#include <filesystem>
#include <type_traits>

#include "Fixtures.h"
#include "game/Kartenpool.h"

namespace wimmelo {
namespace {

// A window gets the pool read-only.
static_assert(std::is_same_v<decltype(std::declval<const TSpiel&>().Pool()), const TKartenpool&>);
static_assert(std::is_same_v<decltype(std::declval<const TKartenpool&>().Eintraege()), const std::vector<TKarte>&>);

std::string Dateiname(const std::string& pfad) { return std::filesystem::path(pfad).filename().string(); }

TEST(Kartenpool, findsEachTermInItsOwnPackAndThePathAsFound) {
  test::SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack("Tiere"));
  test::SchreibeBildeck(u.Bildecks() + "/zweite.set", test::TierPack("Zweite"));
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  const TKartenpool& pool = u.spiel->Pool();

  std::vector<int32_t> packs;
  for (const auto& [nr, pfad] : pool.BildeckPfade()) {
    EXPECT_EQ(pool.BildeckPfad(nr), pfad);
    if (Dateiname(pfad) != "system.set") packs.push_back(nr);
  }
  ASSERT_EQ(packs.size(), 2u);
  for (int32_t nr : packs) {
    for (const char* begriff : {"Sonne", "Suppe"}) {
      const TKarte* k = pool.Eintrag(pool.Finde(begriff, nr));
      ASSERT_NE(k, nullptr) << begriff << " in " << nr;
      EXPECT_EQ(k->Begriff, begriff);
      EXPECT_EQ(k->BildeckNr, nr);
      EXPECT_EQ(k->Dateiname, Dateiname(pool.BildeckPfad(nr)));
      EXPECT_FALSE(k->System);
    }
  }
  // Without a pack: the first pack of this start-up that holds the term.
  const int32_t erstes = pool.ErstesBildeck("Sonne");
  EXPECT_NE(std::find(packs.begin(), packs.end(), erstes), packs.end());
  EXPECT_EQ(pool.Finde("Sonne"), pool.Finde("Sonne", erstes));

  struct Fehlt {
    const char* begriff;
    int32_t bildeckNr;
  };
  for (const Fehlt& f : {Fehlt{"Mond", 0}, Fehlt{"Mond", packs[0]}, Fehlt{"Sonne", 987654}, Fehlt{"sonne", 0}})
    EXPECT_EQ(pool.Finde(f.begriff, f.bildeckNr), -1) << f.begriff << " in " << f.bildeckNr;
  EXPECT_EQ(pool.BildeckPfad(987654), "");
  EXPECT_EQ(pool.ErstesBildeck("Mond"), 0);
  EXPECT_EQ(pool.Eintrag(-1), nullptr);
  EXPECT_EQ(pool.Eintrag(static_cast<int32_t>(pool.Groesse())), nullptr);
}

TEST(Kartenpool, holdsTheFixedPicturesOfTheSystemPackOnly) {
  for (bool mitSystem : {true, false}) {
    SCOPED_TRACE(mitSystem ? "with system pack" : "without");
    test::SpielUmgebung u;
    test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack("Tiere"));
    if (mitSystem) test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
    u.Starten();
    const TKartenpool& pool = u.spiel->Pool();
    for (const auto* bild : {&pool.SternGrau(), &pool.SternGruen(), &pool.SternRot(), &pool.Willkommen(),
                             &pool.Frage(), &pool.Wiederholen()})
      EXPECT_EQ(static_cast<bool>(*bild), mitSystem);
    const int32_t rueckseite = pool.RueckseiteIndex();
    EXPECT_EQ(rueckseite >= 0, mitSystem);
    if (rueckseite >= 0) {
      EXPECT_TRUE(pool.Eintrag(rueckseite)->Rueckseite);
    }
    // A term's entry never is a fixed picture.
    EXPECT_GE(pool.Finde("Sonne"), 0);
  }
}

}  // namespace
}  // namespace wimmelo

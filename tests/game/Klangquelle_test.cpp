// The sound source: which recording of which pack a term or a system sound
// gives, an own recording before the pack's, and what is not there.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "common/Errors.h"
#include "game/Klangquelle.h"

namespace wimmelo {
namespace {

// The name a marked recording carries behind its tone.
std::string Name(const std::optional<std::string>& bytes) {
  if (!bytes) return "<keine>";
  const std::string& ton = test::TonMp3();
  if (bytes->size() <= ton.size() || bytes->compare(0, ton.size(), ton) != 0) return *bytes;
  return bytes->substr(ton.size() + 1);
}

TEST(Klangquelle, aTermsRecordingByVoiceAndVariantAnOwnOneFirst) {
  test::TempHome home;
  const std::string pack = home.File("packs/tiere.set");
  test::SchreibeBildeck(pack, test::TierPack("Tiere", true));
  std::vector<std::string> gefragt;
  const TKlangquelle::TEigene eigene = [&](const std::string& begriff, const std::string& datei, bool weiblich,
                                           int32_t variante) -> std::optional<std::string> {
    gefragt.push_back(begriff + "|" + datei + "|" + (weiblich ? "w" : "m") + std::to_string(variante));
    if (begriff == "Sofa" && weiblich && variante == 1) return std::string("eigene");
    return std::nullopt;
  };
  struct Fall {
    const char* begriff;
    bool weiblich;
    int32_t variante;
    const char* erwartet;
  };
  const Fall faelle[] = {
      {"Sonne", true, 1, "sonne w1.mp3"},
      {"Sonne", false, 2, "sonne m2.mp3"},
      {"Sonne", false, 0, "sonne m2.mp3"},  // anything but 1 is the second
      {"Sofa", true, 1, "eigene"},          // recorded by the therapist
      {"Sofa", true, 2, "sofa w2.mp3"},
      {"Quark", false, 1, "<keine>"},
  };
  TKlangquelle klang;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.begriff) + (f.weiblich ? " w" : " m") + std::to_string(f.variante));
    gefragt.clear();
    EXPECT_EQ(Name(klang.Begriff(pack, f.begriff, f.weiblich, f.variante, eigene)), f.erwartet);
    // Own recordings are asked for by the pack's file name.
    ASSERT_EQ(gefragt.size(), 1u);
    EXPECT_EQ(gefragt[0], std::string(f.begriff) + "|tiere.set|" + (f.weiblich ? "w" : "m") +
                              std::to_string(f.variante));
    EXPECT_EQ(Name(klang.Begriff(pack, f.begriff, f.weiblich, f.variante, nullptr)),
              std::string(f.erwartet) == "eigene" ? "sofa w1.mp3" : f.erwartet);
  }
  EXPECT_THROW(klang.Begriff(home.File("fehlt.set"), "Sonne", true, 1, nullptr), std::exception);
}

TEST(Klangquelle, theSystemPacksSounds) {
  test::TempHome home;
  const std::string pack = home.File("system.set");
  test::SystemVorlage sys;
  sys.markieren = true;
  test::SchreibeSystemBildeck(pack, sys);
  TKlangquelle klang;
  for (const char* name : {"gut", "schlecht", "aufgabensound", "woverstecktsichdasbild_w"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Name(klang.System(pack, name)), name);
  }
  EXPECT_EQ(Name(klang.System(pack, "gibtsnicht")), "<keine>");
  EXPECT_THROW(klang.System(home.File("fehlt.set"), "gut"), std::exception);
}

}  // namespace
}  // namespace wimmelo

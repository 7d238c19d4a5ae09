// Which recording the game plays: the adult's own one where it exists for the
// voice and variant and is switched on, else the pack's.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "AudioFiles.h"
#include "Fixtures.h"
#include "recordings/EigeneAufnahmen.h"
#include "support/SpielZugang.h"

namespace wimmelo {
namespace {

TEST(OwnRecordingPriority, TheGamePlaysTheOwnRecordingOnlyForItsVoiceVariantAndPack) {
  int argc = 1;
  char name[] = "recordings_priority_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  test::SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack("Tiere", /*markieren=*/true));
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();

  TEigeneAufnahmen store(u.home.File("Aufnahmen"));
  const std::string ton = test::MakeTone(u.home.Path(), "eigen", "wav");
  ASSERT_EQ(store.Importiere({"Sonne", "tiere.set", true, 1}, ton), "");
  ASSERT_EQ(store.Importiere({"Sofa", "anderes.set", true, 1}, ton), "");
  const std::string eigen = *store.Lese({"Sonne", "tiere.set", true, 1});
  bool verwenden = true;
  TAufnahmeQuelle quelle(store, &verwenden);
  u.spiel->SetEigeneAufnahmen(&quelle);
  auto& player = static_cast<ImmediatePlayer&>(*u.player);

  struct Fall {
    const char* begriff;
    TAussprache stimme;
    int32_t variante;
    bool an;
    bool eigene;  // expected
  };
  const Fall faelle[] = {
      {"Sonne", TAussprache::Weiblich, 1, true, true},
      {"Sonne", TAussprache::Weiblich, 2, true, false},     // said back: none of her own
      {"Sonne", TAussprache::Maennlich, 1, true, false},    // the other voice
      {"Sonne", TAussprache::Keine, 1, true, false},        // none speaks the male recording
      {"Sonne", TAussprache::Weiblich, 1, false, false},    // switched off for this game
      {"Sofa", TAussprache::Weiblich, 1, true, false},      // recorded for another pack's Sofa
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.begriff) + " variant " + std::to_string(f.variante) + (f.an ? " on" : " off"));
    u.spiel->SetAussprache(f.stimme);
    TSpielZugang::Variante(*u.spiel) = f.variante;
    verwenden = f.an;
    ASSERT_TRUE(u.spiel->PlayBegriff(f.begriff));
    const std::string gespielt = player.LastPlayedBytes();
    if (f.eigene) {
      EXPECT_EQ(gespielt, eigen);
    } else {
      EXPECT_NE(gespielt, eigen);
      EXPECT_EQ(gespielt.substr(0, test::TonMp3().size()), test::TonMp3()) << "the pack's recording";
    }
  }
  // Deleting brings the pack's back.
  verwenden = true;
  u.spiel->SetAussprache(TAussprache::Weiblich);
  TSpielZugang::Variante(*u.spiel) = 1;
  ASSERT_TRUE(store.Loesche({"Sonne", "tiere.set", true, 1}));
  ASSERT_TRUE(u.spiel->PlayBegriff("Sonne"));
  EXPECT_NE(player.LastPlayedBytes(), eigen);
  EXPECT_TRUE(u.prompt.Messages().empty());
}

}  // namespace
}  // namespace wimmelo

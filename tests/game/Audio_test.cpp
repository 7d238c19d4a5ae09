// Recordings: which recording of which pack is played, from memory.
#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "common/Settings.h"
#include "support/SpielZugang.h"

namespace wimmelo {
namespace {

using test::SpielUmgebung;

// What the recording played last was (the name behind the tone).
std::string Gespielt(const ImmediatePlayer& p) {
  // A path here would mean the recording went through a file. This has to be an EXPECT, since the
  // ASSERT macros return without a value and so need a void function.
  EXPECT_EQ(p.LastPlayed(), "") << "played from a file";
  const std::string& bytes = p.LastPlayedBytes();
  // The search runs from the back, so a '#' among the tone's own bytes does no harm: a tone
  // followed by "#gut" gives "gut". Unmarked bytes come back whole and then match no expected
  // name.
  const auto hash = bytes.rfind('#');
  return hash == std::string::npos ? bytes : bytes.substr(hash + 1);
}

// Game with one picture pack and one system pack, both marked so that Gespielt can name what was
// played. The packs must be in the folder before Starten, which comes last in SetUp.
class GameAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack("Tiere", true));
    test::SystemVorlage sys;
    sys.markieren = true;
    test::SchreibeSystemBildeck(u.Bildecks() + "/system.set", sys);
    u.Starten();
  }
  // The cast is unchecked; it holds because the factory given to u below makes the player.
  ImmediatePlayer& player() { return static_cast<ImmediatePlayer&>(*u.player); }
  SpielUmgebung u{[] { return std::make_unique<test::MerkenderPlayer>(); }};
};

TEST_F(GameAudio, voiceAndVariantChooseTheRecording) {
  struct Case {
    TAussprache aussprache;
    int variante;
    const char* datei;
    const char* frage;
  };
  // Only Weiblich selects the w recordings; Keine and Unset get the m ones, as Maennlich does. The
  // variant picks the number in a term's file but leaves the question alone: variant 2 with Keine
  // gives "sonne m2.mp3" and still "..._m".
  const Case cases[] = {
      {TAussprache::Weiblich, 1, "sonne w1.mp3", "woverstecktsichdasbild_w"},
      {TAussprache::Weiblich, 2, "sonne w2.mp3", "woverstecktsichdasbild_w"},
      {TAussprache::Maennlich, 1, "sonne m1.mp3", "woverstecktsichdasbild_m"},
      {TAussprache::Keine, 2, "sonne m2.mp3", "woverstecktsichdasbild_m"},
      {TAussprache::Unset, 1, "sonne m1.mp3", "woverstecktsichdasbild_m"},
  };
  for (const Case& c : cases) {
    u.spiel->SetAussprache(c.aussprache);
    // Written straight into the game's state, so that the case and not the game decides which
    // recording is due.
    TSpielZugang::Variante(*u.spiel) = c.variante;
    ASSERT_TRUE(u.spiel->PlayBegriff("Sonne"));
    EXPECT_EQ(Gespielt(player()), c.datei);
    ASSERT_TRUE(u.spiel->PlaySystemBegriff("woverstecktsichdasbild"));
    EXPECT_EQ(Gespielt(player()), c.frage);
  }
  u.spiel->SetAussprache(TAussprache::Weiblich);
  ASSERT_TRUE(u.spiel->PlaySystemBegriff("woverstecktsichdiesesbild"));
  EXPECT_EQ(Gespielt(player()), "woverstecktsichdiesesbild_w");
  // A system recording without voices keeps its bare name, although the female voice is still set.
  ASSERT_TRUE(u.spiel->PlaySystemBegriff("gut"));
  EXPECT_EQ(Gespielt(player()), "gut");
  EXPECT_TRUE(u.spiel->WiedergabeAnstehend());
  // Five cases with two recordings each, and the two after the loop: 5 * 2 + 2 = 12. Starting the
  // game must therefore play nothing.
  EXPECT_EQ(player().PlayCount(), 12);
  EXPECT_TRUE(u.prompt.Calls().empty());
}

TEST_F(GameAudio, missingRecordingsAndTerms) {
  // An unknown system recording fails silently, while an unknown term of the packs below also
  // shows a message. Neither reaches the player.
  EXPECT_FALSE(u.spiel->PlaySystemBegriff("gibtsnicht"));
  EXPECT_TRUE(u.prompt.Calls().empty());
  EXPECT_FALSE(u.spiel->PlayBegriff("Quark"));
  ASSERT_EQ(u.prompt.Messages().size(), 1u);
  EXPECT_EQ(u.prompt.Messages()[0],
            "Fehler in GetBegriffAsMP3: Exception/GetBegriffAsMP3: Begriff \"Quark\" nicht gefunden");
  EXPECT_FALSE(u.spiel->WiedergabeAnstehend());
  EXPECT_EQ(player().PlayCount(), 0);
}

TEST_F(GameAudio, termOfTwoPacksPlaysFromTheCardsPackElseTheFirstPackRead) {
  test::PackVorlage zweit;
  zweit.name = "Zweit";
  zweit.markieren = false;  // plain tone: tells it apart from the first pack's marked one
  zweit.begriffe.push_back({"Sonne", {{"s", "1", "1"}}});
  test::SchreibeBildeck(u.home.File("zweit.set"), zweit);
  // The second pack lies outside the program's pack folder, so this entry is what leads the game
  // to it. StartTimerTimer then has to run again, because the packs were already read in SetUp.
  WriteRegString("Software\\Ravelt-Software\\Bildecks\\Zweit\\Daten", "pfad", u.home.File("zweit.set"));
  u.spiel->StartTimerTimer();
  TSpielZugang::Variante(*u.spiel) = 1;
  ASSERT_TRUE(u.spiel->PlayBegriff("Sonne"));
  EXPECT_EQ(Gespielt(player()), "sonne m1.mp3");
  // Looked up by path; the check against 0 makes sure the pack was really read before its number
  // is used to choose it.
  const int32_t zweitNr = u.db.GetBildeckNr(u.home.File("zweit.set"));
  ASSERT_NE(zweitNr, 0);
  ASSERT_TRUE(u.spiel->PlayBegriff("Sonne", zweitNr));
  // Compared as whole bytes, since this pack's tone carries no name for Gespielt to cut out.
  EXPECT_EQ(player().LastPlayedBytes(), test::TonMp3());
}

// A whole game, with its task sounds, questions, target and clicked words and
// feedback, plays everything from memory: the temporary folder stays as it was.
TEST_F(GameAudio, aWholeGameWritesNothingIntoTheTemporaryFolder) {
  const QDir tmp(QString::fromStdString(u.home.File("tmp")));
  // Taken after the start, so only what the game itself leaves behind counts. Hidden takes in dot
  // files too, and the listing is sorted by name, so the two lists can be compared directly.
  const QStringList vorher = tmp.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  auto& merkend = static_cast<test::MerkenderPlayer&>(*u.player);
  TSpielAuswahl a;
  a.SpielerNr = u.db.InsertSpieler("Mia", "", "", "", "");
  a.Kartenzahl = 4;
  a.Runden = 2;
  a.Vorsprechen = true;
  a.Quittieren = true;
  a.Laute = {u.LautNr("s")};
  u.spiel->SetAussprache(TAussprache::Weiblich);
  u.spiel->SpielStarten(a);
  const auto zuege = test::SpieleSpiel(u, 1, -1, [&] { u.clock.AdvanceMs(30); }, 4000);
  ASSERT_EQ(zuege.size(), 2u);
  EXPECT_EQ(u.spiel->GetZustand(), Zustand::SpielVorbei);
  // Every kind of sound was played: task sound, question, target word, clicked word, feedback.
  const auto hat = [&](const std::string& name) {
    return std::find(merkend.Gespielt.begin(), merkend.Gespielt.end(), name) != merkend.Gespielt.end();
  };
  for (const char* name : {"aufgabensound", "woverstecktsichdasbild_w", "gut", "schlecht"})
    EXPECT_TRUE(hat(name)) << name;
  // Any word will do, so only the ending counts: "sonne w1.mp3" has 12 characters and substr(6)
  // leaves "w1.mp3". The size test comes first because size() - 6 would wrap around on a shorter
  // name such as "gut".
  EXPECT_TRUE(std::any_of(merkend.Gespielt.begin(), merkend.Gespielt.end(),
                          [](const std::string& g) { return g.size() > 6 && g.substr(g.size() - 6) == "w1.mp3"; }));
  EXPECT_TRUE(std::any_of(merkend.Gespielt.begin(), merkend.Gespielt.end(),
                          [](const std::string& g) { return g.size() > 6 && g.substr(g.size() - 6) == "w2.mp3"; }));
  EXPECT_EQ(merkend.LastPlayed(), "") << "played from a file";
  EXPECT_EQ(tmp.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), vorher);
}

// A player that reaches no sound output, as on a machine without a sound server.
class StummerPlayer : public ImmediatePlayer {
 public:
  // Reads a plain field, so the test can bring the sound back between two games without a new
  // player.
  bool OhneTon() const override { return ohneTon; }
  bool ohneTon = true;
};

// Without sound the game says so once, before a question, and plays on silently:
// every game once, however many rounds; the time the message stays open is not
// the child's.
TEST(GameWithoutSound, saysSoOnceAGameAndGoesOn) {
  SpielUmgebung u([] { return std::make_unique<StummerPlayer>(); });
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack("Tiere", true));
  // Unmarked recordings are enough here, as only the number of plays is checked.
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  auto& player = static_cast<StummerPlayer&>(*u.player);
  const std::string meldung = "Es ist keine Tonausgabe erreichbar.\r\n\r\nDas Spiel geht ohne Ton weiter.";
  // The adult reads it for a minute.
  u.prompt.WhileOpen = [&] { u.clock.AdvanceMs(60000); };
  TSpielKonfiguration a;
  a.SpielerNr = u.db.InsertSpieler("Mia", "", "", "", "");
  a.Kartenzahl = 4;
  a.Runden = 3;
  a.Laute = {u.LautNr("s")};
  for (int spiel = 1; spiel <= 2; ++spiel) {
    SCOPED_TRACE(spiel);
    u.spiel->SpielStarten(a);
    const auto zuege = test::SpieleSpiel(u, 1, -1, [&] { u.clock.AdvanceMs(30); }, 4000);
    ASSERT_EQ(zuege.size(), 3u);
    EXPECT_EQ(u.spiel->GetZustand(), Zustand::SpielVorbei);
    // The calls add up over both games: 1 after the first, 2 after the second. A message in each
    // round would already give 3 in the first game. Being an ASSERT, it also guards the back()
    // calls below.
    ASSERT_EQ(u.prompt.Calls().size(), static_cast<size_t>(spiel));
    EXPECT_FALSE(u.prompt.Calls().back().dialog);
    EXPECT_EQ(u.prompt.Calls().back().text, meldung);
    aosz gespeichert;
    u.db.GetSpielzuege(u.spiel->SpieleNr(), gespeichert);
    ASSERT_EQ(gespeichert.size(), 3u);
    // The clock jumps 60000 ms while the message is open, so a move that included this wait could
    // not stay below that.
    for (const TSpielZug& z : gespeichert) EXPECT_LT(z.BenoetigteZeit, 60000) << "the message's minute was counted";
    // Silent or not, the game still hands its recordings to the player.
    EXPECT_EQ(player.PlayCount() > 0, true);
  }
  // With sound there is nothing to say.
  player.ohneTon = false;
  // The same player now reports sound, so the game has to ask it afresh instead of keeping the
  // earlier answer. The count stays at the 2 messages of the silent games.
  u.spiel->SpielStarten(a);
  test::SpieleSpiel(u, -1, -1, [&] { u.clock.AdvanceMs(30); }, 4000);
  EXPECT_EQ(u.spiel->GetZustand(), Zustand::SpielVorbei);
  EXPECT_EQ(u.prompt.Calls().size(), 2u);
}

}  // namespace
}  // namespace wimmelo

// Recordings: which file of which pack is played, the temporary files and their removal.
#include <QFile>
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "common/Settings.h"

namespace wimmelo {
namespace {

using test::SpielUmgebung;

std::string Inhalt(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll().toStdString();
}

// What the recording played last was (the name behind the tone).
std::string Gespielt(const ImmediatePlayer& p) {
  const std::string bytes = Inhalt(p.LastPlayed());
  const auto hash = bytes.rfind('#');
  return hash == std::string::npos ? bytes : bytes.substr(hash + 1);
}

class GameAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack("Tiere", true));
    test::SystemVorlage sys;
    sys.markieren = true;
    test::SchreibeSystemBildeck(u.Bildecks() + "/system.set", sys);
    u.Starten();
  }
  ImmediatePlayer& player() { return static_cast<ImmediatePlayer&>(*u.player); }
  SpielUmgebung u;
};

TEST_F(GameAudio, voiceAndVariantChooseTheRecording) {
  struct Case {
    TAussprache aussprache;
    int variante;
    const char* datei;
    const char* frage;
  };
  const Case cases[] = {
      {TAussprache::Weiblich, 1, "sonne w1.mp3", "woverstecktsichdasbild_w"},
      {TAussprache::Weiblich, 2, "sonne w2.mp3", "woverstecktsichdasbild_w"},
      {TAussprache::Maennlich, 1, "sonne m1.mp3", "woverstecktsichdasbild_m"},
      {TAussprache::Keine, 2, "sonne m2.mp3", "woverstecktsichdasbild_m"},
      {TAussprache::Unset, 1, "sonne m1.mp3", "woverstecktsichdasbild_m"},
  };
  for (const Case& c : cases) {
    u.spiel->Aussprache = c.aussprache;
    u.spiel->Variante = c.variante;
    ASSERT_TRUE(u.spiel->PlayBegriff("Sonne"));
    EXPECT_EQ(Gespielt(player()), c.datei);
    ASSERT_TRUE(u.spiel->PlaySystemBegriff("woverstecktsichdasbild"));
    EXPECT_EQ(Gespielt(player()), c.frage);
  }
  u.spiel->Aussprache = TAussprache::Weiblich;
  ASSERT_TRUE(u.spiel->PlaySystemBegriff("woverstecktsichdiesesbild"));
  EXPECT_EQ(Gespielt(player()), "woverstecktsichdiesesbild_w");
  ASSERT_TRUE(u.spiel->PlaySystemBegriff("gut"));
  EXPECT_EQ(Gespielt(player()), "gut");
  EXPECT_TRUE(u.spiel->WiedergabeAnstehend());
  // A file per playback, in the temporary folder, under a name that is not the term's.
  EXPECT_EQ(u.spiel->TempMP3s().size(), 12u);
  for (const TMP3& m : u.spiel->TempMP3s()) {
    EXPECT_EQ(m.Pfad.rfind(u.home.File("tmp/Pimbo_mp3_"), 0), 0u) << m.Pfad;
    EXPECT_EQ(m.Pfad.find("onne"), std::string::npos);
  }
  EXPECT_TRUE(u.prompt.Calls().empty());
}

TEST_F(GameAudio, missingRecordingsAndTerms) {
  EXPECT_FALSE(u.spiel->PlaySystemBegriff("gibtsnicht"));
  EXPECT_TRUE(u.prompt.Calls().empty());
  EXPECT_FALSE(u.spiel->PlayBegriff("Quark"));
  ASSERT_EQ(u.prompt.Messages().size(), 1u);
  EXPECT_EQ(u.prompt.Messages()[0],
            "Fehler in GetBegriffAsMP3: Exception/GetBegriffAsMP3: Begriff \"Quark\" nicht gefunden");
  EXPECT_FALSE(u.spiel->WiedergabeAnstehend());
  EXPECT_TRUE(u.spiel->TempMP3s().empty());
}

TEST_F(GameAudio, termOfTwoPacksPlaysFromTheCardsPackElseTheFirstPackRead) {
  test::PackVorlage zweit;
  zweit.name = "Zweit";
  zweit.markieren = false;  // plain tone: tells it apart from the first pack's marked one
  zweit.begriffe.push_back({"Sonne", {{"s", "1", "1"}}});
  test::SchreibeBildeck(u.home.File("zweit.set"), zweit);
  WriteRegString("Software\\Ravelt-Software\\Bildecks\\Zweit\\Daten", "pfad", u.home.File("zweit.set"));
  u.spiel->StartTimerTimer();
  u.spiel->Variante = 1;
  ASSERT_TRUE(u.spiel->PlayBegriff("Sonne"));
  EXPECT_EQ(Gespielt(player()), "sonne m1.mp3");
  const int32_t zweitNr = u.db.GetBildeckNr(u.home.File("zweit.set"));
  ASSERT_NE(zweitNr, 0);
  ASSERT_TRUE(u.spiel->PlayBegriff("Sonne", zweitNr));
  EXPECT_EQ(Inhalt(player().LastPlayed()), test::TonMp3());
}

TEST_F(GameAudio, oldRecordingsAreRemovedAfter120Seconds) {
  u.clock.Set(DateTimeToDayNumber(QDateTime(QDate(2027, 1, 1), QTime(10, 0, 0, 0))));
  ASSERT_TRUE(u.spiel->PlaySystemBegriff("gut"));
  const std::string erste = u.spiel->TempMP3s()[0].Pfad;
  u.clock.Set(DateTimeToDayNumber(QDateTime(QDate(2027, 1, 1), QTime(10, 1, 0, 0))));
  ASSERT_TRUE(u.spiel->PlaySystemBegriff("schlecht"));
  u.clock.Set(DateTimeToDayNumber(QDateTime(QDate(2027, 1, 1), QTime(10, 1, 59, 500))));
  u.spiel->Timer1Timer();
  EXPECT_EQ(u.spiel->TempMP3s().size(), 2u);
  u.clock.Set(DateTimeToDayNumber(QDateTime(QDate(2027, 1, 1), QTime(10, 2, 0, 500))));
  u.spiel->Timer1Timer();
  ASSERT_EQ(u.spiel->TempMP3s().size(), 1u);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(erste)));
  const std::string zweite = u.spiel->TempMP3s()[0].Pfad;
  // A deleted file that is already gone does not stop the walk.
  ASSERT_TRUE(u.spiel->PlaySystemBegriff("gut"));
  QFile::remove(QString::fromStdString(u.spiel->TempMP3s()[1].Pfad));
  // Once the window was asked to close, every tick removes everything.
  u.spiel->SetSchliessen();
  u.spiel->Timer1Timer();
  EXPECT_TRUE(u.spiel->TempMP3s().empty());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(zweite)));
}

// A player that reaches no sound output, as on a machine without a sound server.
class StummerPlayer : public ImmediatePlayer {
 public:
  bool OhneTon() const override { return ohneTon; }
  bool ohneTon = true;
};

// Without sound the game says so once, before a question, and plays on silently:
// every game once, however many rounds; the time the message stays open is not
// the child's.
TEST(GameWithoutSound, saysSoOnceAGameAndGoesOn) {
  SpielUmgebung u([] { return std::make_unique<StummerPlayer>(); });
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack("Tiere", true));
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
    ASSERT_EQ(u.prompt.Calls().size(), static_cast<size_t>(spiel));
    EXPECT_FALSE(u.prompt.Calls().back().dialog);
    EXPECT_EQ(u.prompt.Calls().back().text, meldung);
    aosz gespeichert;
    u.db.GetSpielzuege(u.spiel->SpielOptionen.SpieleNr, gespeichert);
    ASSERT_EQ(gespeichert.size(), 3u);
    for (const TSpielZug& z : gespeichert) EXPECT_LT(z.BenoetigteZeit, 60000) << "the message's minute was counted";
    EXPECT_EQ(player.PlayCount() > 0, true);
  }
  // With sound there is nothing to say.
  player.ohneTon = false;
  u.spiel->SpielStarten(a);
  test::SpieleSpiel(u, -1, -1, [&] { u.clock.AdvanceMs(30); }, 4000);
  EXPECT_EQ(u.spiel->GetZustand(), Zustand::SpielVorbei);
  EXPECT_EQ(u.prompt.Calls().size(), 2u);
}

}  // namespace
}  // namespace wimmelo

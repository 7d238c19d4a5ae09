// The whole game once more with the real media player playing the packs' MP3 files.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include "Fixtures.h"

namespace wimmelo {
namespace {

using test::SpielUmgebung;

TEST(GameRealPlayer, wholeGamePlaysTheRecordings) {
  int argc = 1;
  char name[] = "game_player_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  SpielUmgebung u([] { return std::make_unique<QtMediaPlayer>(); });
  BindClock(nullptr);  // real time: the recordings take as long as they take
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  const int32_t mia = u.db.InsertSpieler("Mia", "", "", "", "");
  TSpielAuswahl a;
  a.SpielerNr = mia;
  a.Kartenzahl = 6;
  a.Runden = 3;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  u.spiel->Aussprache = TAussprache::Maennlich;

  QElapsedTimer t;
  t.start();
  const auto zuege = test::SpieleSpiel(
      u, 1, -1,
      [&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
        QThread::msleep(30);
        QCoreApplication::processEvents();
      },
      1500);
  // Five recordings of 0.4 s per round at least: the player really waited for them.
  EXPECT_GT(t.elapsed(), 3 * 5 * 400);
  ASSERT_EQ(u.spiel->GetZustand(), Zustand::SpielVorbei) << u.spiel->Status();
  aos spiele;
  u.db.GetSpiele(mia, spiele);
  ASSERT_EQ(spiele.size(), 1u);
  EXPECT_EQ(spiele[0].Durchgespielt, 1);
  aosz gespeichert;
  u.db.GetSpielzuege(spiele[0].Nr, gespeichert);
  ASSERT_EQ(gespeichert.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(gespeichert[i].SollBegriff, zuege[i].soll);
    EXPECT_EQ(gespeichert[i].IstBegriff, zuege[i].ist);
    EXPECT_EQ(gespeichert[i].Ausgang, zuege[i].ausgang);
    // Saying the clicked word back takes its 0.4 s within the measured time.
    EXPECT_NEAR(gespeichert[i].BenoetigteZeit, zuege[i].ms, 100);
    EXPECT_GT(gespeichert[i].BenoetigteZeit, 400);
  }
  EXPECT_TRUE(u.prompt.Calls().empty());
  u.spiel->SetSchliessen();
  u.spiel->Timer1Timer();
  EXPECT_TRUE(u.spiel->TempMP3s().empty());
}

}  // namespace
}  // namespace wimmelo

// The real media player on a machine without sound (this test's sound server is
// not there): the whole game playing the packs' MP3 files, each timed by its
// length, ends that come only once a recording has had its time (also with
// several players at once on a busy machine), and source changes that never
// wait for the player's thread. What is heard is checked in PlayerHeard_test.
// Nothing here compares a duration against an upper bound: the lower bounds
// checked are what the player itself guarantees, so a slow machine cannot fail
// them, and every wait has a limit, so a broken player fails instead of hanging.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

#include "Fixtures.h"
#include "game/Mp3Dauer.h"
#include "game/Mp3Decoder.h"

namespace wimmelo {
namespace {

using test::SpielUmgebung;

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "game_player_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);  // lives to the end of the process
  return *app;
}

// The test tone as a file in the home; "" when it cannot be written.
std::string SchreibeTon(const test::TempHome& home) {
  const std::string pfad = home.File("ton.mp3");
  QFile f(QString::fromStdString(pfad));
  if (!f.open(QIODevice::WriteOnly)) return "";
  const auto n = static_cast<qint64>(test::TonMp3().size());
  return f.write(test::TonMp3().data(), n) == n ? pfad : "";
}

// The length the player must give each playback at least: nine tenths of the tone.
int64_t Mindestens() { return Mp3DauerMs(test::TonMp3()) * 9 / 10; }

TEST(Mp3Length, readsTheFramesOfTheTestTone) {
  const std::string& ton = test::TonMp3();
  // 0.4 s of tone; the encoder adds a tag frame and a little padding.
  EXPECT_GE(Mp3DauerMs(ton), 400);
  EXPECT_LE(Mp3DauerMs(ton), 520);
  // Bytes behind the frames (our packs' markers) and an ID3 tag in front change nothing.
  EXPECT_EQ(Mp3DauerMs(ton + "#sonne w1.mp3"), Mp3DauerMs(ton));
  std::string id3 = std::string("ID3\x03\x00\x00\x00\x00\x00\x05", 10) + "abcde";
  EXPECT_EQ(Mp3DauerMs(id3 + ton), Mp3DauerMs(ton));
  EXPECT_EQ(Mp3DauerMs(""), 0);
  EXPECT_EQ(Mp3DauerMs("Dies ist kein MP3."), 0);
  EXPECT_GT(Mp3DauerMs(ton.substr(0, ton.size() / 2)), 0);
  EXPECT_LT(Mp3DauerMs(ton.substr(0, ton.size() / 2)), Mp3DauerMs(ton));
}

// The samples the player hands to the sound card: the whole tone, whatever
// stands around its frames; what is no MP3 is refused. From memory exactly as
// from the file.
TEST(Mp3Decoder, decodesTheWholeRecordingAndRefusesWhatIsNone) {
  test::TempHome home;
  const std::string& ton = test::TonMp3();
  std::string id3 = std::string("ID3\x03\x00\x00\x00\x00\x00\x05", 10) + "abcde";
  struct Fall {
    const char* name;
    std::string bytes;
    bool ok;
  };
  const Fall faelle[] = {
      {"ton", ton, true},
      {"marker", ton + "#sonne w1.mp3", true},  // our packs' marker behind the frames
      {"id3", id3 + ton, true},
      {"halb", ton.substr(0, ton.size() / 2), true},
      {"leer", "", false},
      {"text", "Dies ist kein MP3, nur ein Text, der so tut.", false},
  };
  TMp3Pcm ganz;
  std::string fehler;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const std::string pfad = home.File(std::string(f.name) + ".mp3");
    QFile out(QString::fromStdString(pfad));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(f.bytes.data(), qint64(f.bytes.size()));
    out.close();
    TMp3Pcm pcm;
    fehler.clear();
    ASSERT_EQ(DecodeMp3(pfad, pcm, fehler), f.ok) << fehler;
    TMp3Pcm ausSpeicher;
    std::string fehlerSpeicher;
    ASSERT_EQ(DecodeMp3Bytes(f.bytes, ausSpeicher, fehlerSpeicher), f.ok) << fehlerSpeicher;
    EXPECT_EQ(ausSpeicher.Samples, pcm.Samples);
    EXPECT_EQ(ausSpeicher.SampleRate, pcm.SampleRate);
    EXPECT_EQ(fehlerSpeicher.empty(), fehler.empty());
    if (!f.ok) {
      EXPECT_FALSE(fehler.empty());
      EXPECT_TRUE(pcm.Samples.empty());
      continue;
    }
    EXPECT_EQ(pcm.SampleRate, 22050);
    EXPECT_EQ(pcm.Kanaele, 1);
    if (std::string(f.name) == "ton") ganz = pcm;
    if (std::string(f.name) == "halb") {
      EXPECT_GT(pcm.DauerMs(), 100);
      EXPECT_LT(pcm.DauerMs(), ganz.DauerMs());
      continue;
    }
    // 0.4 s were encoded: all of it, at most what the frames hold.
    EXPECT_GE(pcm.DauerMs(), 395);
    EXPECT_LE(pcm.DauerMs(), Mp3DauerMs(ton));
    EXPECT_EQ(pcm.Samples.size(), ganz.Samples.size());
  }
  TMp3Pcm pcm;
  EXPECT_FALSE(DecodeMp3(home.File("fehlt.mp3"), pcm, fehler));
  // A length limit guards the memory against a huge file.
  EXPECT_FALSE(DecodeMp3(home.File("ton.mp3"), pcm, fehler, 0.1));
  EXPECT_FALSE(DecodeMp3Bytes(ton, pcm, fehler, 0.1));
  EXPECT_TRUE(pcm.Samples.empty());
}

// A recording that cannot be decoded holds nothing up: it ends at once, as the
// game's sequence expects of an unplayable file.
TEST(GameRealPlayer, anUndecodableRecordingEndsAtOnce) {
  App();
  test::TempHome home;
  const std::string pfad = home.File("kaputt.mp3");
  QFile out(QString::fromStdString(pfad));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("kein Ton");
  out.close();
  for (const bool ausSpeicher : {false, true}) {
    SCOPED_TRACE(ausSpeicher ? "from memory" : "from its file");
    QtMediaPlayer player;
    ASSERT_TRUE(ausSpeicher ? player.OpenBytes("kein Ton") : player.Open(pfad));
    ASSERT_TRUE(player.Play());
    QElapsedTimer t;
    t.start();
    // Far below the minute a silent player would be given, far above any machine's delay.
    while (!player.IsStopped() && t.elapsed() < 30000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(5);
    }
    EXPECT_TRUE(player.IsStopped());
  }
  // No bytes are no media.
  QtMediaPlayer player;
  EXPECT_FALSE(player.OpenBytes(""));
  EXPECT_FALSE(player.Play());
  ImmediatePlayer stumm;
  EXPECT_FALSE(stumm.OpenBytes(""));
  EXPECT_FALSE(stumm.Play());
  ASSERT_TRUE(stumm.OpenBytes("abc"));
  ASSERT_TRUE(stumm.Play());
  EXPECT_EQ(stumm.LastPlayedBytes(), "abc");
  EXPECT_EQ(stumm.LastPlayed(), "");
  stumm.Close();
  EXPECT_FALSE(stumm.Play()) << "closed";
}

TEST(GameRealPlayer, wholeGamePlaysTheRecordings) {
  App();
  SpielUmgebung u([] { return std::make_unique<QtMediaPlayer>(); });
  BindClock(nullptr);  // real time: the recordings take as long as they take
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  const int32_t mia = u.db.InsertSpieler("Mia", "", "", "", "");
  TSpielKonfiguration a;
  a.SpielerNr = mia;
  a.Kartenzahl = 6;
  a.Runden = 3;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  u.spiel->SetAussprache(TAussprache::Maennlich);

  QElapsedTimer t;
  t.start();
  // At most 10 minutes, however busy the machine.
  const auto zuege = test::SpieleSpiel(
      u, 1, -1,
      [&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
        QThread::msleep(30);
        QCoreApplication::processEvents();
      },
      10000);
  ASSERT_EQ(u.spiel->GetZustand(), Zustand::SpielVorbei) << u.spiel->Status();
  // Five recordings per round (task sound, question, target word, clicked word,
  // feedback), each given its time.
  EXPECT_GE(t.elapsed(), 3 * 5 * Mindestens());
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
    // The clicked word is said back before the evaluation: its time is in the move's.
    EXPECT_GE(gespeichert[i].BenoetigteZeit, Mindestens());
  }
  // The game said once that it has no sound, and played on.
  ASSERT_EQ(u.prompt.Calls().size(), 1u);
  EXPECT_EQ(u.prompt.Calls()[0].text, "Es ist keine Tonausgabe erreichbar.\r\n\r\nDas Spiel geht ohne Ton weiter.");
  EXPECT_TRUE(dynamic_cast<QtMediaPlayer&>(*u.player).OhneTon());
  // Every recording came from memory: none was left on disk.
  EXPECT_EQ(QDir(QString::fromStdString(u.home.File("tmp"))).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Several players at once, each replacing its recording many times in a row:
// no end is reported before the recording had its time, every one ends.
TEST(GameRealPlayer, severalPlayersAtOnceReportNoEarlyEnds) {
  App();
  test::TempHome home;
  const std::string ton = SchreibeTon(home);
  ASSERT_FALSE(ton.empty());
  constexpr int kPlayer = 4, kRunden = 6;
  std::vector<std::unique_ptr<QtMediaPlayer>> player;
  for (int p = 0; p < kPlayer; ++p) player.push_back(std::make_unique<QtMediaPlayer>());
  std::vector<QElapsedTimer> seit(kPlayer);
  std::vector<int> runde(kPlayer, 0);
  std::vector<int64_t> kuerzeste(kPlayer, INT64_MAX);
  // Each playback has a file of its own, as the game's temporary recordings do.
  auto Starte = [&](int p) {
    const std::string pfad = home.File("p" + std::to_string(p) + "_" + std::to_string(runde[p]) + ".mp3");
    QFile::copy(QString::fromStdString(ton), QString::fromStdString(pfad));
    seit[p].start();  // before Play: never later than the player's own start
    player[p]->Close();
    ASSERT_TRUE(player[p]->Open(pfad));
    ASSERT_TRUE(player[p]->Play());
  };
  for (int p = 0; p < kPlayer; ++p) Starte(p);
  QElapsedTimer gesamt;
  gesamt.start();
  int fertig = 0;
  while (fertig < kPlayer && gesamt.elapsed() < 300000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
    for (int p = 0; p < kPlayer; ++p) {
      if (runde[p] >= kRunden || !player[p]->IsStopped()) continue;
      kuerzeste[p] = std::min<int64_t>(kuerzeste[p], seit[p].elapsed());
      if (++runde[p] == kRunden) ++fertig;
      else Starte(p);
    }
  }
  ASSERT_EQ(fertig, kPlayer);
  for (int p = 0; p < kPlayer; ++p) EXPECT_GE(kuerzeste[p], Mindestens()) << "player " << p;
}

// While the player's thread is held up inside the framework, the window's
// calls return at once and no end is reported; afterwards it plays on.
TEST(GameRealPlayer, sourceChangesNeverWaitForThePlayersThread) {
  App();
  test::TempHome home;
  const std::string ton = SchreibeTon(home);
  ASSERT_FALSE(ton.empty());
  QtMediaPlayer player;
  QSemaphore frei, belegt;
  // Holds the player's thread until released (10 s at most, so that a broken
  // player cannot hang the test).
  QMetaObject::invokeMethod(player.Worker(), [&] {
    belegt.release();
    frei.tryAcquire(1, 10000);
  }, Qt::QueuedConnection);
  ASSERT_TRUE(belegt.tryAcquire(1, 10000));
  for (int i = 0; i < 5; ++i) {
    player.Close();
    ASSERT_TRUE(player.Open(ton));
    ASSERT_TRUE(player.Play());
    EXPECT_FALSE(player.IsStopped());
  }
  frei.release();
  QElapsedTimer t;
  t.start();
  while (!player.IsStopped() && t.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  EXPECT_TRUE(player.IsStopped());
  player.Close();
  EXPECT_TRUE(player.IsStopped());
}

}  // namespace
}  // namespace wimmelo

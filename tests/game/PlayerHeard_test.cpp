// The real player as it is heard: a private sound server with a null sink, the
// sink's monitor recorded while recordings play. The checks are on what came
// out (how much of each tone was heard, and that it was heard before the player
// reported its end), never on wall time, so a busy machine cannot fail them.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>

#include "Fixtures.h"
#include "game/MediaPlayer.h"
#include "game/Mp3Decoder.h"
#include "support/SoundServer.h"

namespace wimmelo {
namespace {

using test::MonitorRecording;

// `dir`/name.mp3: `sekunden` of a sine at `hz`, as the content build makes its recordings (sox, lame).
std::string Ton(const std::string& dir, const std::string& name, double sekunden, int hz) {
  const std::string wav = dir + "/" + name + ".wav", mp3 = dir + "/" + name + ".mp3";
  const std::string cmd = "sox -n -r 22050 -c 1 -b 16 '" + wav + "' synth " + std::to_string(sekunden) + " sine " +
                          std::to_string(hz) + " vol 0.3 >/dev/null 2>&1 && lame --quiet -b 64 '" + wav + "' '" +
                          mp3 + "' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0 ? mp3 : "";
}

// Milliseconds of `samples` in which the sine at `hz` is what sounds (10 ms
// windows above -40 dBFS whose power lies mostly at that frequency).
int64_t GehoertMs(const std::vector<int16_t>& samples, int rate, double hz) {
  const std::size_t n = std::size_t(rate / 100);
  const double w = 2 * M_PI * hz / rate, schwelle = std::pow(32768.0 * std::pow(10.0, -40.0 / 20.0), 2);
  int64_t ms = 0;
  for (std::size_t i = 0; i + n <= samples.size(); i += n) {
    double re = 0, im = 0, gesamt = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const double x = samples[i + k];
      re += x * std::cos(w * double(k));
      im += x * std::sin(w * double(k));
      gesamt += x * x;
    }
    if (gesamt / double(n) < schwelle) continue;
    if (2.0 * (re * re + im * im) / double(n) / gesamt > 0.5) ms += 10;
  }
  return ms;
}

int64_t DecodiertMs(const std::string& pfad) {
  TMp3Pcm pcm;
  std::string fehler;
  return DecodeMp3(pfad, pcm, fehler) ? pcm.DauerMs() : 0;
}

// Waits (pumping events) until the player tells the end of its playback, once,
// and stopped by then; false after `limitMs`.
bool WarteAufEnde(IMediaPlayer& p, int limitMs = 60000) {
  int erzaehlt = 0;
  bool gestoppt = true;
  p.SetOnEnded([&] {
    ++erzaehlt;
    gestoppt = gestoppt && p.IsStopped();
  });
  QElapsedTimer t;
  t.start();
  while (erzaehlt == 0 && t.elapsed() <= limitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  // A second telling would come with the events it was posted with.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  p.SetOnEnded(nullptr);
  EXPECT_LE(erzaehlt, 1) << "the end told more than once";
  EXPECT_TRUE(gestoppt) << "the end told before the player was stopped";
  return erzaehlt == 1;
}

// The monitor is recorded with the server's default latency, as a desktop
// records it. A playback stream then lowers the null sink's latency, and the
// monitor misses the few ms the sink renders anew (a real sound card plays
// them): a first short tone at 300 Hz, not looked at, takes that.
void Vorlauf(const std::string& dir, IMediaPlayer& player) {
  const std::string mp3 = Ton(dir, "vorlauf", 0.2, 300);
  ASSERT_FALSE(mp3.empty());
  ASSERT_TRUE(player.Open(mp3));
  ASSERT_TRUE(player.Play());
  ASSERT_TRUE(WarteAufEnde(player));
  player.Close();
}

// Every sound output that reaches the server, chosen as a user would choose it.
class PlayerHeard : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    home_ = new test::TempHome;
    server_ = new test::SoundServer(home_->Path());
    static int argc = 1;
    static char name[] = "game_player_heard_test";
    static char* argv[] = {name, nullptr};
    app_ = new QCoreApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete app_;
    delete server_;
    delete home_;
  }
  void SetUp() override {
    if (!server_->Ok()) GTEST_SKIP() << "no private sound server could start here";
    qputenv("WIMMELO_AUDIO", GetParam());
  }
  void TearDown() override { qunsetenv("WIMMELO_AUDIO"); }
  static test::TempHome* home_;
  static test::SoundServer* server_;
  static QCoreApplication* app_;
};
test::TempHome* PlayerHeard::home_ = nullptr;
test::SoundServer* PlayerHeard::server_ = nullptr;
QCoreApplication* PlayerHeard::app_ = nullptr;

class PlayerSilent : public PlayerHeard {
 protected:
  static void SetUpTestSuite() { PlayerHeard::SetUpTestSuite(); }
  static void TearDownTestSuite() { PlayerHeard::TearDownTestSuite(); }
  void SetUp() override {
    if (!server_->Ok()) GTEST_SKIP() << "no private sound server could start here";
    qputenv("WIMMELO_AUDIO", "none");
  }
};

std::string Bytes(const std::string& pfad) {
  QFile f(QString::fromStdString(pfad));
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// Short and long recordings, from a file or from memory as a pack holds them
// (a marker behind the frames), each heard in full, and already heard when the
// player reports its end: what the game plays next cannot cut it off.
TEST_P(PlayerHeard, everyRecordingIsHeardInFullBeforeItsEndIsReported) {
  struct Fall {
    double sekunden;
    int hz;
    bool ausSpeicher;
  };
  for (const Fall f : {Fall{0.4, 440, false}, Fall{0.9, 660, false}, Fall{1.8, 550, false}, Fall{0.4, 440, true},
                       Fall{1.8, 550, true}}) {
    SCOPED_TRACE(std::to_string(f.sekunden) + (f.ausSpeicher ? " from memory" : " from its file"));
    const std::string mp3 = Ton(home_->Path(), "ton" + std::to_string(f.hz), f.sekunden, f.hz);
    ASSERT_FALSE(mp3.empty());
    const int64_t laenge = DecodiertMs(mp3);
    ASSERT_GE(laenge, int64_t(f.sekunden * 1000) - 30);
    QtMediaPlayer player;
    MonitorRecording aufnahme;
    ASSERT_TRUE(aufnahme.Started());
    Vorlauf(home_->Path(), player);
    if (f.ausSpeicher) {
      std::string bytes = Bytes(mp3);
      ASSERT_FALSE(bytes.empty());
      bytes += "#ton m1.mp3";
      ASSERT_TRUE(QFile::remove(QString::fromStdString(mp3)));  // nothing left to read from
      ASSERT_TRUE(player.OpenBytes(std::move(bytes)));
    } else {
      ASSERT_TRUE(player.Open(mp3));
    }
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(WarteAufEnde(player));
    EXPECT_FALSE(player.OhneTon()) << "a sound output was there";
    player.Close();  // as the game does before its next recording
    const std::vector<int16_t> gehoert = aufnahme.Stop();
    EXPECT_GE(GehoertMs(gehoert, MonitorRecording::kRate, f.hz), laenge * 9 / 10);
    EXPECT_GE(test::LaengsterKlangMs(gehoert, MonitorRecording::kRate, 150), laenge * 9 / 10);
  }
}

// The game's sequence: each recording started the moment the one before ended,
// on one player; every one is heard in full.
TEST_P(PlayerHeard, recordingsPlayedOneAfterTheOtherAreEachHeardInFull) {
  const std::vector<int> hz = {440, 660, 880, 550};
  std::vector<std::string> mp3;
  for (std::size_t i = 0; i < hz.size(); ++i) {
    mp3.push_back(Ton(home_->Path(), "folge" + std::to_string(i), 0.5 + 0.3 * double(i), hz[i]));
    ASSERT_FALSE(mp3.back().empty());
  }
  QtMediaPlayer player;
  MonitorRecording aufnahme;
  ASSERT_TRUE(aufnahme.Started());
  Vorlauf(home_->Path(), player);
  for (const std::string& m : mp3) {
    player.Close();
    ASSERT_TRUE(player.Open(m));
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(WarteAufEnde(player));
  }
  player.Close();
  const std::vector<int16_t> gehoert = aufnahme.Stop();
  for (std::size_t i = 0; i < hz.size(); ++i)
    EXPECT_GE(GehoertMs(gehoert, MonitorRecording::kRate, hz[i]), DecodiertMs(mp3[i]) * 9 / 10) << hz[i] << " Hz";
}

// Close stops what plays (the window closes, a recording is started): the rest
// is not heard, and the player is stopped at once.
TEST_P(PlayerHeard, closeStopsThePlayback) {
  const std::string mp3 = Ton(home_->Path(), "lang", 4.0, 440);
  ASSERT_FALSE(mp3.empty());
  QtMediaPlayer player;
  MonitorRecording aufnahme;
  ASSERT_TRUE(aufnahme.Started());
  Vorlauf(home_->Path(), player);
  ASSERT_TRUE(player.Open(mp3));
  ASSERT_TRUE(player.Play());
  // Until some of it has been heard, however slow the machine.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 1000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  player.Close();
  EXPECT_TRUE(player.IsStopped());
  // Long enough that the whole tone would have been heard had it gone on.
  t.restart();
  while (t.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  const std::vector<int16_t> gehoert = aufnahme.Stop();
  EXPECT_LT(GehoertMs(gehoert, MonitorRecording::kRate, 440), 3000);
}

// Streams of this process at the sound server (pactl).
int Streams() {
  QProcess p;
  p.start("pactl", {"list", "short", "sink-inputs"});
  if (!p.waitForFinished(20000)) return -1;
  const QByteArray out = p.readAllStandardOutput().trimmed();
  return out.isEmpty() ? 0 : int(out.count('\n')) + 1;
}

// The stream outlives one recording, for the next; a while after the last one
// it goes, so that the sound card may sleep.
TEST_P(PlayerHeard, theStreamGoesAWhileAfterTheLastRecording) {
  const std::string mp3 = Ton(home_->Path(), "kurz", 0.3, 440);
  ASSERT_FALSE(mp3.empty());
  QtMediaPlayer player;
  ASSERT_TRUE(player.Open(mp3));
  ASSERT_TRUE(player.Play());
  ASSERT_TRUE(WarteAufEnde(player));
  EXPECT_EQ(Streams(), 1);
  QElapsedTimer t;
  t.start();
  while (Streams() != 0 && t.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(100);
  }
  EXPECT_EQ(Streams(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ausgaben, PlayerHeard, ::testing::Values("pulse", "portable"),
                         [](const auto& fall) { return std::string(fall.param); });

// No sound asked for: nothing is heard, and each recording still takes its
// length, so that the game keeps its pace; this is no missing sound output.
TEST_F(PlayerSilent, aRecordingIsTimedByItsLengthAndNothingIsHeard) {
  const std::string mp3 = Ton(home_->Path(), "stumm", 1.2, 440);
  ASSERT_FALSE(mp3.empty());
  const int64_t laenge = DecodiertMs(mp3);
  QtMediaPlayer player;
  MonitorRecording aufnahme;
  ASSERT_TRUE(aufnahme.Started());
  ASSERT_TRUE(player.Open(mp3));
  QElapsedTimer t;
  t.start();
  ASSERT_TRUE(player.Play());
  ASSERT_TRUE(WarteAufEnde(player));
  EXPECT_GE(t.elapsed(), laenge);
  EXPECT_FALSE(player.OhneTon());
  EXPECT_EQ(Streams(), 0);
  player.Close();
  EXPECT_EQ(GehoertMs(aufnahme.Stop(), MonitorRecording::kRate, 440), 0);
}

// A closed playback is never told as ended, also when it would have ended meanwhile.
TEST_F(PlayerSilent, aClosedPlaybackIsNotTold) {
  const std::string mp3 = Ton(home_->Path(), "zu", 0.3, 440);
  ASSERT_FALSE(mp3.empty());
  QtMediaPlayer player;
  int erzaehlt = 0;
  player.SetOnEnded([&] { ++erzaehlt; });
  ASSERT_TRUE(player.Open(mp3));
  ASSERT_TRUE(player.Play());
  player.Close();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 1500) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  EXPECT_EQ(erzaehlt, 0);
  player.SetOnEnded(nullptr);
}

// The sound server dies while a recording plays: the output notices, the game
// is told there is no sound, and the recording still ends (by its length).
class PlayerServerGone : public ::testing::TestWithParam<const char*> {};

TEST_P(PlayerServerGone, theEndIsToldAndTheMissingSoundSaid) {
  static int argc = 1;
  static char name[] = "game_player_heard_test";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<QCoreApplication> app;
  if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
  test::TempHome home;
  test::SoundServer server(home.Path());
  if (!server.Ok()) GTEST_SKIP() << "no private sound server could start here";
  qputenv("WIMMELO_AUDIO", GetParam());
  const std::string mp3 = Ton(home.Path(), "lang", 3.0, 440);
  ASSERT_FALSE(mp3.empty());
  QtMediaPlayer player;
  ASSERT_TRUE(player.Open(mp3));
  ASSERT_TRUE(player.Play());
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 800) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  EXPECT_FALSE(player.OhneTon());
  server.Toeten();
  ASSERT_TRUE(WarteAufEnde(player));
  // Said by the output itself, not only guessed from the time that passed.
  EXPECT_TRUE(player.OhneTon());
  qunsetenv("WIMMELO_AUDIO");
}

INSTANTIATE_TEST_SUITE_P(Ausgaben, PlayerServerGone, ::testing::Values("pulse", "portable"),
                         [](const auto& fall) { return std::string(fall.param); });

}  // namespace
}  // namespace wimmelo

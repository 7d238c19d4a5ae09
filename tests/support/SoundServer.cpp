/*
 * Runs pulseaudio, pactl and parec as child processes and turns what parec captured into a list of
 * audible stretches. The environment has to be set before the server starts, since the pactl and
 * parec calls find the server through the variables they inherit. A recording needs a server that
 * is up, and its samples go from Stop to Klaenge, which judges loudness in short windows;
 * LaengsterKlangMs reduces that result to one number.
 */
#include "support/SoundServer.h"

#include <QThread>
#include <cmath>
#include <cstring>

namespace wimmelo::test {

namespace {

// True only when pactl ran to a normal end with exit code 0 within 20 seconds; a pactl that cannot
// be started also gives false.
bool Pactl(const QStringList& args) {
  QProcess p;
  p.start("pactl", args);
  return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

SoundServer::SoundServer(const std::string& dir) {
  const std::string socket = dir + "/pulse-native";
  qputenv("PULSE_RUNTIME_PATH", QByteArray::fromStdString(dir + "/pulse"));
  qputenv("PULSE_SERVER", QByteArray::fromStdString("unix:" + socket));
  // An inherited PULSE_SINK or PULSE_SOURCE would take precedence over the defaults set at the end
  // of this constructor.
  qunsetenv("PULSE_SINK");
  qunsetenv("PULSE_SOURCE");
  server_.setProgram("pulseaudio");
  // With -n no default script is loaded, so the server has just these modules. The null sink must
  // come before the remapped source, whose master is that sink's monitor.
  server_.setArguments({"-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes", "--use-pid-file=no",
                        "--log-target=stderr", "--log-level=error", "-L",
                        QString::fromStdString("module-native-protocol-unix socket=" + socket + " auth-anonymous=1"),
                        "-L", "module-null-sink sink_name=wimmelo_test",
                        // a monitor is not offered as a microphone; a remapped source is
                        "-L", "module-remap-source master=wimmelo_test.monitor source_name=wimmelo_mikro"});
  server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  server_.start();
  // ok_ is still false here, so Ok() reports the failure.
  if (!server_.waitForStarted(10000)) return;
  // A busy machine may take a while to bring the server up.
  for (int i = 0; i < 300 && !ok_; ++i) {
    QThread::msleep(100);
    ok_ = Pactl({"info"});
  }
  // The defaults can be set only once the server answers, and both must succeed for Ok() to be
  // true.
  ok_ = ok_ && Pactl({"set-default-source", "wimmelo_mikro"}) && Pactl({"set-default-sink", "wimmelo_test"});
}

void SoundServer::Toeten() {
  server_.kill();
  // Waiting here leaves the process state at NotRunning, so the destructor then has nothing to do.
  server_.waitForFinished(5000);
}

SoundServer::~SoundServer() {
  if (server_.state() == QProcess::NotRunning) return;
  server_.terminate();
  if (!server_.waitForFinished(5000)) server_.kill();
  server_.waitForFinished(2000);
}

void NoSoundServer(const std::string& dir) {
  qputenv("PULSE_RUNTIME_PATH", QByteArray::fromStdString(dir + "/pulse"));
  qputenv("PULSE_SERVER", QByteArray::fromStdString("unix:" + dir + "/kein-tonserver"));
}

MonitorRecording::MonitorRecording() {
  parec_.start("parec", {"--device=wimmelo_test.monitor", "--raw", "--format=s16le", "--channels=1",
                         "--rate=" + QString::number(kRate)});
  started_ = parec_.waitForStarted(10000);
  // parec is recording once the server has its stream.
  for (int i = 0; started_ && i < 100; ++i) {
    QProcess p;
    p.start("pactl", {"list", "short", "source-outputs"});
    p.waitForFinished(10000);
    // The list stays empty until a recording stream exists. After 100 tries the constructor goes
    // on regardless.
    if (!p.readAllStandardOutput().trimmed().isEmpty()) break;
    QThread::msleep(50);
  }
}

MonitorRecording::~MonitorRecording() {
  if (parec_.state() != QProcess::NotRunning) {
    parec_.kill();
    parec_.waitForFinished(5000);
  }
}

std::vector<int16_t> MonitorRecording::Stop() {
  // SIGTERM lets parec end by itself; it is killed only if it has not done so within 10 seconds.
  parec_.terminate();
  if (!parec_.waitForFinished(10000)) {
    parec_.kill();
    parec_.waitForFinished(5000);
  }
  const QByteArray roh = parec_.readAllStandardOutput();
  // Two bytes make one sample, so an odd last byte is dropped.
  std::vector<int16_t> s(std::size_t(roh.size() / 2));
  std::memcpy(s.data(), roh.constData(), s.size() * 2);
  return s;
}

std::vector<TKlang> Klaenge(const std::vector<int16_t>& samples, int rate, int luecke) {
  // At 22050 Hz a window is 220 samples and counts as 10 ms. A rate below 100 gives 0, which the
  // loop condition turns into an empty result.
  const std::size_t fenster = std::size_t(rate / 100);
  // -40 dB is a factor of 0.01, so the threshold is an RMS of 327.68.
  const double schwelle = 32768.0 * std::pow(10.0, -40.0 / 20.0);
  std::vector<TKlang> out;
  bool offen = false;
  int64_t stilleSeit = -1;
  for (std::size_t i = 0; fenster && i + fenster <= samples.size(); i += fenster) {
    double summe = 0;
    for (std::size_t k = i; k < i + fenster; ++k) summe += double(samples[k]) * samples[k];
    const bool laut = std::sqrt(summe / double(fenster)) > schwelle;
    const int64_t ms = int64_t(i / fenster) * 10;
    if (laut) {
      if (!offen) out.push_back({ms, ms + 10});
      offen = true;
      // The end moves on loud windows only, so quiet at the end of a stretch is not part of it.
      out.back().BisMs = ms + 10;
      stilleSeit = -1;
    } else if (offen) {
      if (stilleSeit < 0) stilleSeit = ms;
      // With luecke 60, quiet from 100 ms keeps the stretch open up to the window at 150 (160 -
      // 100 = 60); the window at 160 gives 70 and closes it.
      if (ms + 10 - stilleSeit > luecke) offen = false;
    }
  }
  return out;
}

int64_t LaengsterKlangMs(const std::vector<int16_t>& samples, int rate, int luecke) {
  int64_t m = 0;
  for (const TKlang& k : Klaenge(samples, rate, luecke)) m = std::max(m, k.Ms());
  return m;
}

}  // namespace wimmelo::test

#pragma once
// A private PulseAudio server with a null sink, for tests that check what is
// heard: the sink's monitor is recorded (parec) and looked at. Set up before the
// process's first Qt audio call, which fixes the server for the process.
#include <QProcess>
#include <cstdint>
#include <string>
#include <vector>

namespace wimmelo::test {

class SoundServer {
 public:
  // Starts the server with its socket in `dir` and points this process at it
  // (PULSE_SERVER, PULSE_RUNTIME_PATH); the null sink "wimmelo_test" is the
  // default sink and its monitor, remapped as "wimmelo_mikro", the default source.
  explicit SoundServer(const std::string& dir);
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;
  bool Ok() const { return ok_; }
  // Ends the server at once (SIGKILL), as when the sound system crashes.
  void Toeten();

 private:
  QProcess server_;
  bool ok_ = false;
};

// Points this process at a sound server that is not there (a socket in `dir`
// that nobody opens), as on a machine without sound.
void NoSoundServer(const std::string& dir);

// Records the null sink's monitor from construction to Stop, as mono 16 bit at kRate.
class MonitorRecording {
 public:
  static constexpr int kRate = 22050;
  MonitorRecording();
  ~MonitorRecording();
  bool Started() const { return started_; }
  // Ends the recording and returns its samples.
  std::vector<int16_t> Stop();

 private:
  QProcess parec_;
  bool started_ = false;
};

// Stretches of sound in `samples` (10 ms windows above -40 dBFS RMS; pauses of
// up to `luecke` ms inside one stretch are bridged), as [start, end) in ms.
struct TKlang {
  int64_t VonMs = 0, BisMs = 0;
  int64_t Ms() const { return BisMs - VonMs; }
};
std::vector<TKlang> Klaenge(const std::vector<int16_t>& samples, int rate, int luecke = 60);
// The longest of them in ms (0 when all is silence).
int64_t LaengsterKlangMs(const std::vector<int16_t>& samples, int rate, int luecke = 60);

}  // namespace wimmelo::test

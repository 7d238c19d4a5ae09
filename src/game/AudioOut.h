#pragma once
// Where the player's PCM goes: one sound output, behind the few calls the
// player needs. Each back end is used from one thread at a time (the player's).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace wimmelo {

class IAudioOut {
 public:
  virtual ~IAudioOut() = default;
  // "pulse", "portable" or "none": what WIMMELO_AUDIO calls it.
  virtual const char* Name() const = 0;
  // A stream for 16-bit samples at `rate` with `kanaele` interleaved channels,
  // kept while the format stays; false when there is no output to be had.
  virtual bool Open(int rate, int kanaele) = 0;
  // Queues `n` samples (all channels counted), waiting while the output holds
  // its buffer full; false when the output went away (the stream is gone then).
  virtual bool Write(const int16_t* samples, std::size_t n) = 0;
  // Microseconds until the last sample written has been heard; -1 when the
  // output went away (the stream is gone then).
  virtual int64_t LatenzUs() = 0;
  // Drops what was written and not yet heard; the stream stays.
  virtual void Flush() = 0;
  // Lets the stream go (so that the sound card may sleep); Open makes a new one.
  virtual void Close() = 0;
};

// The PulseAudio server (also what PipeWire offers), through its simple API.
// A build without libpulse may return null here: that output is then never taken.
std::unique_ptr<IAudioOut> MakePulseAudioOut();
// SDL2's audio, which runs where PulseAudio is missing: WASAPI on Windows,
// PipeWire, PulseAudio or ALSA on Linux.
std::unique_ptr<IAudioOut> MakePortableAudioOut();
// No sound: what is written takes its length to be "played", as if a sound
// card played it, so that the game keeps its pace.
std::unique_ptr<IAudioOut> MakeSilentAudioOut();

// The output the user asked for in WIMMELO_AUDIO ("pulse", "portable" or
// "none"), or, without it (or with anything else), the first of pulse and
// portable that opens. Where the one asked for does not open, the silent
// output times the recording and Ohne() says so (not with "none": no sound
// was what was asked for). Says on stderr which output it took, each time
// that changes.
class TAudioWahl {
 public:
  TAudioWahl();
  // An output for this format (the silent one when nothing else opens).
  IAudioOut& Open(int rate, int kanaele);
  // The output in use went away; the next Open looks again.
  void Verloren();
  // Lets the stream in use go.
  void Close();
  bool Ohne() const { return ohne_; }

 private:
  std::string wunsch_;
  std::unique_ptr<IAudioOut> pulse_, portable_, stumm_;
  IAudioOut* aktiv_ = nullptr;
  std::string gemeldet_;
  bool ohne_ = false;
  bool Versuche(std::unique_ptr<IAudioOut>& out, std::unique_ptr<IAudioOut> (*make)(), int rate, int kanaele);
  void Melden(const std::string& text);
};

}  // namespace wimmelo

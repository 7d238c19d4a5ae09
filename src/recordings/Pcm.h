#pragma once
// Mono audio as floating-point samples in [-1, 1], and the level work done on own
// recordings: trimming the silence around a word and matching the packs' loudness.
#include <cstddef>
#include <vector>

namespace wimmelo {

struct TPcm {
  int SampleRate = 22050;
  std::vector<float> Samples;

  double Seconds() const { return SampleRate > 0 ? double(Samples.size()) / SampleRate : 0.0; }
};

// Root-mean-square level in dBFS (a full-scale sine is -3 dBFS); -120 for silence.
double RmsDbfs(const float* samples, std::size_t count);
double RmsDbfs(const TPcm& pcm);
// Highest absolute sample in dBFS; -120 for silence.
double PeakDbfs(const TPcm& pcm);

// The packs' recordings speak at about this level.
inline constexpr double kZielPegelDbfs = -20.0;
// Windows quieter than this count as silence around a word.
inline constexpr double kStillePegelDbfs = -45.0;

// Cuts what lies before the first and after the last 10 ms window louder than
// `schwelleDbfs`, keeping `randMs` of it on each side. Silence gives an empty result.
TPcm TrimSilence(const TPcm& pcm, double schwelleDbfs = kStillePegelDbfs, int randMs = 60);

// Scales to `zielDbfs` RMS; the gain is held back where it would push a peak over
// -1 dBFS, so that the word never clips. Silence stays silence.
TPcm Normalise(const TPcm& pcm, double zielDbfs = kZielPegelDbfs);

// Linear resampling, enough for speech headed for a 22 kHz MP3.
TPcm Resample(const TPcm& pcm, int sampleRate);

}  // namespace wimmelo

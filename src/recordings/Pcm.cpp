/*
 * Measures and reshapes mono samples. The level functions share one decibel conversion with a
 * floor of -120, which normalising also uses to recognise silence. Trimming, normalising and
 * resampling each return a new TPcm, leave their input unchanged and do not call one another, so
 * the caller sets the order.
 */
#include "recordings/Pcm.h"

#include <algorithm>
#include <cmath>

namespace wimmelo {

namespace {
// 20 * log10(1e-6) is -120, so the floor joins the curve without a jump and log10 never sees zero.
constexpr double kStille = -120.0;
double ToDb(double amplitude) { return amplitude > 1e-6 ? 20.0 * std::log10(amplitude) : kStille; }
}  // namespace

double RmsDbfs(const float* samples, std::size_t count) {
  if (count == 0) return kStille;
  double sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
  return ToDb(std::sqrt(sum / double(count)));
}

double RmsDbfs(const TPcm& pcm) { return RmsDbfs(pcm.Samples.data(), pcm.Samples.size()); }

double PeakDbfs(const TPcm& pcm) {
  float peak = 0;
  for (float s : pcm.Samples) peak = std::max(peak, std::fabs(s));
  return ToDb(peak);
}

TPcm TrimSilence(const TPcm& pcm, double schwelleDbfs, int randMs) {
  TPcm out;
  out.SampleRate = pcm.SampleRate;
  // 220 samples at 22050 Hz; at least 1, or the loop below would not advance.
  const std::size_t fenster = std::max<std::size_t>(1, std::size_t(pcm.SampleRate) / 100);
  const std::size_t n = pcm.Samples.size();
  std::size_t erstes = n, letztesEnde = 0;
  for (std::size_t start = 0; start < n; start += fenster) {
    const std::size_t len = std::min(fenster, n - start);
    if (RmsDbfs(pcm.Samples.data() + start, len) > schwelleDbfs) {
      erstes = std::min(erstes, start);
      letztesEnde = start + len;
    }
  }
  // No window was loud enough: erstes is still n and letztesEnde 0.
  if (erstes >= letztesEnde) return out;
  const std::size_t rand = std::size_t(pcm.SampleRate) * std::size_t(std::max(0, randMs)) / 1000;
  // Compared before subtracting because the unsigned difference would wrap near the start.
  const std::size_t von = erstes > rand ? erstes - rand : 0;
  const std::size_t bis = std::min(n, letztesEnde + rand);
  out.Samples.assign(pcm.Samples.begin() + std::ptrdiff_t(von), pcm.Samples.begin() + std::ptrdiff_t(bis));
  return out;
}

TPcm Normalise(const TPcm& pcm, double zielDbfs) {
  TPcm out = pcm;
  const double rms = RmsDbfs(pcm);
  const double peak = PeakDbfs(pcm);
  if (rms <= kStille) return out;
  double gainDb = zielDbfs - rms;
  // RMS -30 and peak -5 with target -20: 10 dB wanted, 4 dB allowed, so the result stays at -26.
  gainDb = std::min(gainDb, -1.0 - peak);
  const float gain = float(std::pow(10.0, gainDb / 20.0));
  for (float& s : out.Samples) s = std::clamp(s * gain, -1.0f, 1.0f);
  return out;
}

TPcm Resample(const TPcm& pcm, int sampleRate) {
  if (pcm.SampleRate == sampleRate || pcm.Samples.empty() || sampleRate <= 0) {
    TPcm same = pcm;
    if (same.Samples.empty()) same.SampleRate = sampleRate;
    return same;
  }
  TPcm out;
  out.SampleRate = sampleRate;
  const double schritt = double(pcm.SampleRate) / sampleRate;
  const std::size_t n = std::size_t(double(pcm.Samples.size()) / schritt);
  out.Samples.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    // From 22050 to 44100 Hz schritt is 0.5: output 3 lies at 1.5, halfway between samples 1 and
    // 2.
    const double pos = double(i) * schritt;
    const std::size_t a = std::size_t(pos);
    // Past the last sample there is no right neighbour, so the last one is repeated.
    const std::size_t b = std::min(a + 1, pcm.Samples.size() - 1);
    const double t = pos - double(a);
    out.Samples[i] = float(pcm.Samples[a] * (1.0 - t) + pcm.Samples[b] * t);
  }
  return out;
}

}  // namespace wimmelo

// The sound server's own simple API: the stream holds kPufferMs ahead, and its
// latency says when the last sample has been heard.
#include <pulse/simple.h>

#include "game/AudioOut.h"

namespace wimmelo {

namespace {

// At 44100 Hz in stereo this makes a target length of 17640 bytes.
constexpr int kPufferMs = 100;

class PulseAudioOut : public IAudioOut {
 public:
  ~PulseAudioOut() override { Close(); }
  const char* Name() const override { return "pulse"; }

  bool Open(int rate, int kanaele) override {
    // A stream keeps its format for life, so another rate or channel count needs a new one; the
    // same format reuses the open stream.
    if (pa_ && (int(spec_.rate) != rate || int(spec_.channels) != kanaele)) Close();
    if (pa_) return true;
    pa_sample_spec spec;
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = uint32_t(rate);
    spec.channels = uint8_t(kanaele);
    if (!pa_sample_spec_valid(&spec)) return false;
    pa_buffer_attr attr;
    // The value -1 leaves a buffer setting to the server; only the target length is fixed here.
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(pa_usec_to_bytes(pa_usec_t(kPufferMs) * 1000, &spec));
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    int fehler = 0;
    pa_ = pa_simple_new(nullptr, "Wimmelo", PA_STREAM_PLAYBACK, nullptr, "Wiedergabe", &spec, nullptr, &attr, &fehler);
    spec_ = spec;
    return pa_ != nullptr;
  }

  bool Write(const int16_t* samples, std::size_t n) override {
    int fehler = 0;
    // n counts samples across both channels, two bytes each. A failed write closes the stream, so
    // the next Open connects afresh.
    if (pa_ && pa_simple_write(pa_, samples, n * 2, &fehler) >= 0) return true;
    Close();
    return false;
  }

  int64_t LatenzUs() override {
    int fehler = 0;
    const pa_usec_t latenz = pa_ ? pa_simple_get_latency(pa_, &fehler) : pa_usec_t(-1);
    // The value -1 marks an error, or here no stream at all; 0 is a valid latency.
    if (latenz != pa_usec_t(-1)) return int64_t(latenz);
    Close();
    return -1;
  }

  void Flush() override {
    int fehler = 0;
    if (pa_) pa_simple_flush(pa_, &fehler);
  }

  void Close() override {
    // Freeing does not drain: sound still waiting is lost. The null pointer makes a second Close
    // harmless, as in the destructor.
    if (pa_) pa_simple_free(pa_);
    pa_ = nullptr;
  }

 private:
  pa_simple* pa_ = nullptr;
  pa_sample_spec spec_{};
};

}  // namespace

std::unique_ptr<IAudioOut> MakePulseAudioOut() { return std::make_unique<PulseAudioOut>(); }

}  // namespace wimmelo

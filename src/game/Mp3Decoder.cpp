#include "game/Mp3Decoder.h"

#include <mpg123.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace wimmelo {

int64_t TMp3Pcm::DauerMs() const {
  if (SampleRate <= 0 || Kanaele <= 0) return 0;
  // Two channels at 44100 Hz with 88200 samples give 44100 per channel, so 1000 ms. Multiplying
  // before dividing keeps fractions of a second.
  return int64_t(Samples.size() / std::size_t(Kanaele)) * 1000 / SampleRate;
}

namespace {

struct HandleFrei {
  void operator()(mpg123_handle* h) const {
    mpg123_close(h);
    mpg123_delete(h);
  }
};

// Decodes from what `oeffnen` opened on the handle; `was` names the source in errors.
template <class Oeffnen>
bool Decode(Oeffnen&& oeffnen, const std::string& was, TMp3Pcm& pcm, std::string& fehler, double maxSekunden) {
  static std::once_flag init;
  std::call_once(init, [] { mpg123_init(); });  // needed by libraries older than 1.27, harmless after
  pcm = TMp3Pcm{};
  int err = MPG123_OK;
  std::unique_ptr<mpg123_handle, HandleFrei> h(mpg123_new(nullptr, &err));
  if (!h) {
    fehler = "no MP3 decoder";
    return false;
  }
  mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // Every rate the files may have, always as signed 16 bit: what any sound card takes.
  mpg123_format_none(h.get());
  const long* rates = nullptr;
  size_t n = 0;
  mpg123_rates(&rates, &n);
  for (size_t i = 0; i < n; ++i) mpg123_format(h.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (!oeffnen(h.get())) {
    fehler = "cannot open " + was;
    return false;
  }
  long rate = 0;
  int kanaele = 0, enc = 0;
  if (mpg123_getformat(h.get(), &rate, &kanaele, &enc) != MPG123_OK || rate <= 0 || kanaele < 1 || kanaele > 2) {
    fehler = "no MPEG audio in " + was;
    return false;
  }
  mpg123_format_none(h.get());  // the format stays fixed for the rest of the file
  mpg123_format(h.get(), rate, kanaele, MPG123_ENC_SIGNED_16);
  const std::size_t grenze = std::size_t(maxSekunden * double(rate) * kanaele);
  std::vector<unsigned char> puffer(32768);
  for (;;) {
    size_t gelesen = 0;
    const int r = mpg123_read(h.get(), puffer.data(), puffer.size(), &gelesen);
    const std::size_t alt = pcm.Samples.size();
    pcm.Samples.resize(alt + gelesen / 2);
    std::memcpy(pcm.Samples.data() + alt, puffer.data(), (gelesen / 2) * 2);
    if (pcm.Samples.size() > grenze) {
      fehler = "longer than allowed: " + was;
      pcm.Samples.clear();
      return false;
    }
    if (r == MPG123_OK || r == MPG123_NEW_FORMAT) continue;
    break;  // MPG123_DONE, MPG123_NEED_MORE at the end of bytes, or an error: keep what came before it
  }
  pcm.SampleRate = int(rate);
  pcm.Kanaele = kanaele;
  // Whole frames only.
  pcm.Samples.resize(pcm.Samples.size() / std::size_t(kanaele) * std::size_t(kanaele));
  if (pcm.Samples.empty()) {
    fehler = "no audio decoded from " + was;
    return false;
  }
  return true;
}

}  // namespace

bool DecodeMp3(const std::string& pfad, TMp3Pcm& pcm, std::string& fehler, double maxSekunden) {
  return Decode([&](mpg123_handle* h) { return mpg123_open(h, pfad.c_str()) == MPG123_OK; }, pfad, pcm, fehler,
                maxSekunden);
}

bool DecodeMp3Bytes(std::string_view bytes, TMp3Pcm& pcm, std::string& fehler, double maxSekunden) {
  // The whole recording is handed over at once: the decoder then reads it like a file that has no more to come.
  return Decode(
      [&](mpg123_handle* h) {
        return mpg123_open_feed(h) == MPG123_OK &&
               mpg123_feed(h, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == MPG123_OK;
      },
      "MP3 bytes", pcm, fehler, maxSekunden);
}

}  // namespace wimmelo

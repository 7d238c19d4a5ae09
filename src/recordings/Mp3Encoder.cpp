/*
 * Feeds a recording in blocks through a LAME encoder created for one call, gathers the bytes in a
 * string and lets the unique_ptr close the encoder on return or throw.
 */
#include "recordings/Mp3Encoder.h"

#include <lame/lame.h>

#include <memory>

#include "common/Errors.h"

namespace wimmelo {

namespace {
struct LameFree {
  void operator()(lame_global_flags* g) const { lame_close(g); }
};
}  // namespace

std::string EncodeMp3(const TPcm& pcm) {
  std::unique_ptr<lame_global_flags, LameFree> lame(lame_init());
  if (!lame) throw EWimmeloError("EncodeMp3: LAME startet nicht");
  lame_set_num_channels(lame.get(), 1);
  lame_set_mode(lame.get(), MONO);
  lame_set_in_samplerate(lame.get(), pcm.SampleRate);
  lame_set_out_samplerate(lame.get(), pcm.SampleRate);
  lame_set_brate(lame.get(), 64);
  lame_set_quality(lame.get(), 3);
  // With the tag on, LAME would reserve a first frame that has to be filled in after encoding.
  lame_set_bWriteVbrTag(lame.get(), 0);
  if (lame_init_params(lame.get()) < 0) throw EWimmeloError("EncodeMp3: ungültige Abtastrate");

  std::string out;
  constexpr int kBlock = 4096;
  // LAME's worst case for one block: 1.25 * 4096 + 7200 = 12320 bytes, which also covers the
  // flush.
  std::string puffer(std::size_t(1.25 * kBlock + 7200), '\0');
  const std::size_t n = pcm.Samples.size();
  for (std::size_t i = 0; i < n; i += kBlock) {
    const int len = int(std::min<std::size_t>(kBlock, n - i));
    const int r = lame_encode_buffer_ieee_float(lame.get(), pcm.Samples.data() + i, nullptr, len,
                                                reinterpret_cast<unsigned char*>(puffer.data()),
                                                int(puffer.size()));
    if (r < 0) throw EWimmeloError("EncodeMp3: Fehler " + std::to_string(r));
    out.append(puffer.data(), std::size_t(r));
  }
  // LAME holds samples back between calls; without the flush the end of the recording would be
  // missing.
  const int r = lame_encode_flush(lame.get(), reinterpret_cast<unsigned char*>(puffer.data()), int(puffer.size()));
  if (r < 0) throw EWimmeloError("EncodeMp3: Fehler " + std::to_string(r));
  out.append(puffer.data(), std::size_t(r));
  return out;
}

}  // namespace wimmelo

#pragma once
// MP3 files decoded to 16-bit PCM for the sound card, so that the player knows
// every sample it hands over and therefore the exact end of a recording.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wimmelo {

struct TMp3Pcm {
  int SampleRate = 0;
  int Kanaele = 0;               // 1 or 2
  std::vector<int16_t> Samples;  // interleaved
  // Playing time in milliseconds (0 when empty).
  int64_t DauerMs() const;
};

// Decodes the whole file at `pfad` (UTF-8). False, with `fehler` set, when the
// file cannot be opened, holds no MPEG audio, or would be longer than
// `maxSekunden`; a file that breaks off half-way keeps what was decoded before.
// Bytes that are no frames (tags, our packs' markers behind the audio) are skipped.
// Thread-safe: each call has a decoder of its own.
bool DecodeMp3(const std::string& pfad, TMp3Pcm& pcm, std::string& fehler, double maxSekunden = 600.0);
// The same for the bytes of an MP3 file held in memory.
bool DecodeMp3Bytes(std::string_view bytes, TMp3Pcm& pcm, std::string& fehler, double maxSekunden = 600.0);

}  // namespace wimmelo

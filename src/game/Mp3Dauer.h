#pragma once
// The playing time of an MP3 file, read from its frame headers, so that the
// player can tell a real end from one reported too early.
#include <cstdint>
#include <string>
#include <string_view>

namespace wimmelo {

// Milliseconds of audio in the MPEG audio frames of `bytes` (an ID3v2 tag at the
// start is skipped, bytes between frames are stepped over); 0 when there is none.
int64_t Mp3DauerMs(std::string_view bytes);
// The same for a file (UTF-8 path); 0 when it cannot be read.
int64_t Mp3DateiDauerMs(const std::string& pfad);

}  // namespace wimmelo

#pragma once
// MP3 encoding of own recordings with LAME, in the packs' format (mono).
#include <string>

#include "recordings/Pcm.h"

namespace wimmelo {

// The MP3 bytes of `pcm` (mono, its own sample rate, 64 kbit/s); throws
// EWimmeloError when the encoder refuses the input.
std::string EncodeMp3(const TPcm& pcm);

}  // namespace wimmelo

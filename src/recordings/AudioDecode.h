#pragma once
// Reading any audio file the platform can decode (MP3, WAV, Ogg, M4A, ...) into
// mono samples. Needs a QCoreApplication; waits in a local event loop.
#include <string>

#include "recordings/Pcm.h"

namespace wimmelo {

struct TDecodeResult {
  bool Ok = false;
  TPcm Pcm;            // mono, at `sampleRate`
  std::string Fehler;  // German, for the user, when not Ok
};

// Decodes at most `maxSekunden` of audio; a longer file, an empty one, one that is
// not audio and one that fails half-way are refused with a message naming the file.
// `wartezeitMs` bounds the whole decoding.
TDecodeResult DecodeAudioFile(const std::string& pfad, int sampleRate = 22050, double maxSekunden = 30.0,
                              int wartezeitMs = 20000);

}  // namespace wimmelo

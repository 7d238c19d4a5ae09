#pragma once
// Real audio files of every format the import takes, made at test time with the
// same tools the content build uses (sox, lame, GStreamer).
#include <string>

namespace wimmelo::test {

// Runs a command line through /bin/sh; true on exit status 0.
bool Sh(const std::string& command);
// `dir`/name.ext: `seconds` of a 440 Hz tone at about -20 dBFS RMS with a quarter of a
// second of silence before and after it. ext is one of wav, mp3, ogg, m4a.
std::string MakeTone(const std::string& dir, const std::string& name, const std::string& ext,
                     double seconds = 0.6, double amplitude = 0.14);

}  // namespace wimmelo::test

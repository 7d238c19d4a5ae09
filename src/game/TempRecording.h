#pragma once
// Temporary recordings: files "Pimbo_mp3_" + time + "_" + random + ".mp3" in the
// temporary folder, created exclusively so that an existing file or link there is
// never opened or overwritten.
#include <string>
#include <string_view>

namespace wimmelo {

// Writes `data` to a new file in `folder` (UTF-8, a trailing delimiter is optional)
// and returns its path; the name is made from `now` and CurrentRandom(), and another
// random part is tried when the name is taken. Throws EWimmeloError when no file
// could be created or written (a half-written file is removed).
std::string WriteTempRecording(const std::string& folder, double now, std::string_view data);

}  // namespace wimmelo

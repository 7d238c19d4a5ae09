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

// Whether `name` (without folder) is one WriteTempRecording gives out.
bool IsTempRecordingName(const std::string& name);

// Deletes the temporary recordings a run that was killed left in `folder`: files
// of this user with such a name, last written at least `minAgeSeconds` ago. A run
// deletes its own after two minutes, so younger ones may still be another
// program's that runs beside this one. Links and anything else are left alone.
// Returns how many were deleted.
int RemoveLeftoverTempRecordings(const std::string& folder, int64_t minAgeSeconds = 600);

}  // namespace wimmelo

/*
 * Makes test sounds with command line tools: sox writes a WAV source, which is then copied or
 * encoded to the wanted format.
 */
#include "AudioFiles.h"

#include <cstdlib>

namespace wimmelo::test {

// The parentheses make the redirection cover the whole command line, not just its last part.
bool Sh(const std::string& command) { return std::system(("( " + command + " ) >/dev/null 2>&1").c_str()) == 0; }

std::string MakeTone(const std::string& dir, const std::string& name, const std::string& ext, double seconds,
                     double amplitude) {
  // The suffix keeps the source apart from the result when that is a WAV too.
  const std::string wav = dir + "/" + name + "_quelle.wav";
  const std::string out = dir + "/" + name + "." + ext;
  Sh("sox -n -r 22050 -c 1 -b 16 '" + wav + "' synth " + std::to_string(seconds) + " sine 440 vol " +
     std::to_string(amplitude) + " pad 0.25 0.25");
  if (ext == "wav") {
    Sh("cp '" + wav + "' '" + out + "'");
  } else if (ext == "mp3") {
    Sh("lame --quiet -b 64 '" + wav + "' '" + out + "'");
  } else if (ext == "ogg") {
    Sh("sox '" + wav + "' '" + out + "'");
  } else if (ext == "m4a") {
    Sh("gst-launch-1.0 -q filesrc location='" + wav + "' ! wavparse ! audioconvert ! audioresample ! avenc_aac ! mp4mux ! filesink location='" +
       out + "'");
  }
  return out;
}

}  // namespace wimmelo::test

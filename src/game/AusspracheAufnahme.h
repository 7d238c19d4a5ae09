#pragma once
// The microphone of the rating board: records the child from the moment the
// rating buttons show until the adult rates (or the longest time has passed).
// The window binds the real recorder; the game only starts and ends it.
#include <string>

namespace wimmelo {

class IAusspracheAufnahme {
 public:
  virtual ~IAusspracheAufnahme() = default;
  // Starts a recording; false when there is no input (the rating goes on without).
  virtual bool Starten() = 0;
  // Ends the recording started last. With `pfad` (UTF-8) not empty, the silence is
  // trimmed and the MP3 written there (its folder created); false when nothing was
  // written (no sound at all, or an error, which the recorder has reported).
  // With `pfad` empty the recording is thrown away.
  virtual bool Beenden(const std::string& pfad) = 0;
  // Why the last recording could not start, or why it broke off before it was
  // ended (the input went away), in German; "" otherwise. The game says it.
  virtual std::string Fehler() const { return {}; }
};

}  // namespace wimmelo

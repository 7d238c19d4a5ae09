#pragma once
// Where the recorder's samples come from: one sound input, behind the few calls
// the recorder needs, so that another input than Qt's may take its place.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wimmelo {

class IAudioIn {
 public:
  virtual ~IAudioIn() = default;
  // Opens the default input; false, with the user's text in `fehler`, when
  // there is none or it cannot be opened.
  virtual bool Start(std::string& fehler) = 0;
  // Samples per second of what Lesen gives (valid after Start).
  virtual int Rate() const = 0;
  // Appends what came since the last call, mono, -1 … 1. False once the input
  // went away (what it still had is appended first).
  virtual bool Lesen(std::vector<float>& ziel) = 0;
  virtual void Stop() = 0;

  // Called from the event loop, never inside Start, Lesen or Stop, when new
  // samples are there or the input stopped by itself.
  void SetOnBereit(std::function<void()> f) { bereit_ = std::move(f); }

 protected:
  void MeldeBereit() const {
    if (bereit_) bereit_();
  }

 private:
  std::function<void()> bereit_;
};

// Qt Multimedia's QAudioSource on the system's default input.
std::unique_ptr<IAudioIn> MakeQtAudioIn();
// Whether Qt Multimedia sees an input at all.
bool QtHatEingang();

}  // namespace wimmelo

/*
 * Chooses where the player's samples go and supplies a soundless output that only passes the time.
 * Open tries the output in use first, then the pulse and portable ones as far as the environment
 * variable permits, and ends at the silent one, so the caller gets an object in every case. The
 * back ends are created on first need and owned here; aktiv_ merely points at one of them.
 */
#include "game/AudioOut.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QThread>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>

namespace wimmelo {

namespace {

// Holds as much ahead as a sound server would, and no more, so that the
// player's end follows the length of what it wrote.
constexpr int64_t kStummPufferUs = 100000;

class StummAudioOut : public IAudioOut {
 public:
  const char* Name() const override { return "none"; }
  bool Open(int rate, int kanaele) override {
    if (rate <= 0 || kanaele <= 0) return false;
    // A new format forgets the old end time; the same format keeps it, so reopening does not cut
    // short what is still "playing".
    if (rate != rate_ || kanaele != kanaele_) endeUs_ = 0;
    rate_ = rate;
    kanaele_ = kanaele;
    if (!uhr_.isValid()) uhr_.start();
    return true;
  }
  bool Write(const int16_t*, std::size_t n) override {
    if (rate_ <= 0) return false;
    const int64_t jetzt = JetztUs();
    // After a pause the end counts from now, not from the past. 8820 samples at 44100 Hz stereo
    // add 100000 µs; a second such block written at once sleeps about 100 ms.
    endeUs_ = std::max(endeUs_, jetzt) + int64_t(n) * 1000000 / (int64_t(rate_) * kanaele_);
    // Like a card's buffer: written samples wait until they fit.
    const int64_t voraus = endeUs_ - JetztUs() - kStummPufferUs;
    if (voraus > 0) QThread::usleep(static_cast<unsigned long>(voraus));
    return true;
  }
  int64_t LatenzUs() override { return std::max<int64_t>(0, endeUs_ - JetztUs()); }
  void Flush() override { endeUs_ = 0; }
  void Close() override { endeUs_ = 0; }

 private:
  int64_t JetztUs() const { return uhr_.isValid() ? uhr_.nsecsElapsed() / 1000 : 0; }
  QElapsedTimer uhr_;
  int rate_ = 0, kanaele_ = 0;
  int64_t endeUs_ = 0;
};

}  // namespace

std::unique_ptr<IAudioOut> MakeSilentAudioOut() { return std::make_unique<StummAudioOut>(); }

TAudioWahl::TAudioWahl() : wunsch_(qgetenv("WIMMELO_AUDIO").trimmed().toLower().toStdString()) {
  if (wunsch_ != "pulse" && wunsch_ != "portable" && wunsch_ != "none") wunsch_.clear();
}

// The old output is closed only once the new one has opened; on failure aktiv_ and ohne_ stay as
// they were.
bool TAudioWahl::Versuche(std::unique_ptr<IAudioOut>& out, std::unique_ptr<IAudioOut> (*make)(), int rate,
                          int kanaele) {
  if (!out) out = make();
  if (!out || !out->Open(rate, kanaele)) return false;
  if (aktiv_ && aktiv_ != out.get()) aktiv_->Close();
  aktiv_ = out.get();
  ohne_ = false;
  return true;
}

IAudioOut& TAudioWahl::Open(int rate, int kanaele) {
  if (!stumm_) stumm_ = MakeSilentAudioOut();
  if (wunsch_ == "none") {
    stumm_->Open(rate, kanaele);
    aktiv_ = stumm_.get();
    ohne_ = false;
    Melden("Tonausgabe: none (WIMMELO_AUDIO)");
    return *stumm_;
  }
  // The one in use first: a stream that works is kept.
  if (aktiv_ && aktiv_ != stumm_.get() && aktiv_->Open(rate, kanaele)) return *aktiv_;
  const char* grund = wunsch_.empty() ? "" : " (WIMMELO_AUDIO)";
  if (wunsch_ != "portable" && Versuche(pulse_, MakePulseAudioOut, rate, kanaele)) {
    Melden(std::string("Tonausgabe: pulse") + grund);
    return *aktiv_;
  }
  if (wunsch_ != "pulse" && Versuche(portable_, MakePortableAudioOut, rate, kanaele)) {
    Melden(std::string("Tonausgabe: portable") + grund);
    return *aktiv_;
  }
  // The silent output is excluded from the shortcut above, so each later Open looks for real sound
  // again.
  stumm_->Open(rate, kanaele);
  aktiv_ = stumm_.get();
  ohne_ = true;
  Melden("Tonausgabe: keine erreichbar, die Aufnahmen werden nur abgewartet");
  return *stumm_;
}

void TAudioWahl::Verloren() {
  if (aktiv_) aktiv_->Close();
  aktiv_ = nullptr;
  ohne_ = true;
}

// Keeps aktiv_, so the next Open tries the same output first.
void TAudioWahl::Close() {
  if (aktiv_) aktiv_->Close();
}

void TAudioWahl::Melden(const std::string& text) {
  if (text == gemeldet_) return;
  gemeldet_ = text;
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace wimmelo

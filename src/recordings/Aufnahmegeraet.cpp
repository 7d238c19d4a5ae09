/*
 * Records from an audio input until speech is followed by silence, the time is up, the input fails
 * or Stop is called. A 50 ms timer and the input's own callback both lead to Lesen, which appends
 * samples, reports the level and checks for the end. Beenden closes the recording and emits
 * Fertig.
 */
#include "recordings/Aufnahmegeraet.h"

#include <QTimer>

#include <algorithm>

namespace wimmelo {

namespace {
// A word has begun once a 50 ms window is this loud.
constexpr double kSprachePegel = -38.0;
const char* const kAbgebrochen = "Die Aufnahme wurde vom Mikrofon abgebrochen.";
}  // namespace

TAufnahmegeraet::TAufnahmegeraet(QObject* parent, std::unique_ptr<IAudioIn> eingang)
    : QObject(parent), eingang_(eingang ? std::move(eingang) : MakeQtAudioIn()) {
  eingang_->SetOnBereit([this] { Lesen(); });
}

TAufnahmegeraet::~TAufnahmegeraet() {
  // The callback is removed first, so that stopping the input cannot call into an object being
  // destroyed.
  eingang_->SetOnBereit(nullptr);
  eingang_->Stop();
}

bool TAufnahmegeraet::HatEingang() { return QtHatEingang(); }

bool TAufnahmegeraet::Start() {
  if (laeuft_) return true;
  fehler_.clear();
  pcm_ = TPcm{};
  gesprochen_ = false;
  stilleSeit_ = 0;
  if (!eingang_->Start(fehler_)) return false;
  pcm_.SampleRate = eingang_->Rate();
  if (!uhr_) {
    uhr_ = new QTimer(this);
    uhr_->setInterval(50);
    connect(uhr_, &QTimer::timeout, this, &TAufnahmegeraet::Lesen);
  }
  uhr_->start();
  laeuft_ = true;
  return true;
}

void TAufnahmegeraet::Lesen() {
  if (!laeuft_) return;
  const std::size_t vorher = pcm_.Samples.size();
  if (!eingang_->Lesen(pcm_.Samples)) fehler_ = kAbgebrochen;
  // Samples that arrive together with a failure are still measured before the recording ends
  // further down.
  if (!fehler_.empty() && pcm_.Samples.size() == vorher) {
    Beenden();
    return;
  }
  const std::size_t rate = std::size_t(std::max(1, pcm_.SampleRate));
  // At 22050 samples per second the window has 1102 samples.
  const std::size_t fenster = rate / 20;
  if (pcm_.Samples.size() >= fenster && pcm_.Samples.size() > vorher) {
    const double pegel = RmsDbfs(pcm_.Samples.data() + pcm_.Samples.size() - fenster, fenster);
    emit Pegel(pegel);
    if (pegel > kSprachePegel) {
      gesprochen_ = true;
      stilleSeit_ = pcm_.Samples.size();
    }
  }
  const bool zeitUm = pcm_.Samples.size() >= rate * std::size_t(MaxMs) / 1000;
  const bool stilleDanach =
      gesprochen_ && pcm_.Samples.size() - stilleSeit_ >= rate * std::size_t(StilleMs) / 1000;
  if (zeitUm || stilleDanach || !fehler_.empty()) Beenden();
}

void TAufnahmegeraet::Stop() {
  if (!laeuft_) return;
  Lesen();
  // Lesen may have ended the recording itself; a second Beenden would emit Fertig twice.
  if (laeuft_) Beenden();
}

void TAufnahmegeraet::Beenden() {
  // Cleared first, so that a callback during the input's Stop returns from Lesen at once.
  laeuft_ = false;
  if (uhr_) uhr_->stop();
  eingang_->Stop();
  const std::size_t max = std::size_t(std::max(1, pcm_.SampleRate)) * std::size_t(MaxMs) / 1000;
  if (pcm_.Samples.size() > max) pcm_.Samples.resize(max);
  emit Fertig();
}

}  // namespace wimmelo

// SDL2's audio in its queue form: samples are queued, SDL's thread hands them
// to the device. The latency is what still waits in the queue plus the
// device's buffer, which SDL fills ahead.
#include <SDL.h>

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "game/AudioOut.h"

namespace wimmelo {

namespace {

constexpr int kPufferMs = 100;  // queued ahead, as with the sound server
constexpr int kGeraetFrames = 512;

// SDL's set-up and its list of devices are not for several threads at once
// (each player has its own). Where no device opens, SDL probes its drivers
// anew each time (and ALSA says so on stderr), so it is asked again only
// after a while.
std::mutex sdlMutex;
std::chrono::steady_clock::time_point naechsterVersuch;
constexpr auto kWiederVersuch = std::chrono::seconds(30);

class PortableAudioOut : public IAudioOut {
 public:
  ~PortableAudioOut() override {
    Close();
    std::lock_guard lock(sdlMutex);
    if (sdl_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  const char* Name() const override { return "portable"; }

  bool Open(int rate, int kanaele) override {
    if (dev_ && (spec_.freq != rate || spec_.channels != kanaele)) Close();
    if (dev_) return true;
    std::lock_guard lock(sdlMutex);
    const auto jetzt = std::chrono::steady_clock::now();
    if (jetzt < naechsterVersuch) return false;
    if (!sdl_) {
      SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Wimmelo");
      SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Wiedergabe");
      sdl_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
      if (!sdl_) {
        naechsterVersuch = jetzt + kWiederVersuch;
        return false;
      }
    }
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = Uint8(kanaele);
    want.samples = kGeraetFrames;
    // SDL converts to whatever the device takes; what is queued stays in this format.
    dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, 0);
    if (!dev_) {
      naechsterVersuch = jetzt + kWiederVersuch;
      return false;
    }
    spec_.freq = rate;
    spec_.channels = Uint8(kanaele);
    geraetUs_ = int64_t(kGeraetFrames) * 1000000 / rate;
    SDL_PauseAudioDevice(dev_, 0);
    return true;
  }

  bool Write(const int16_t* samples, std::size_t n) override {
    if (!Lebt()) return false;
    if (SDL_QueueAudio(dev_, samples, Uint32(n * 2)) != 0) {
      Close();
      return false;
    }
    const Uint32 grenze = Uint32(int64_t(spec_.freq) * spec_.channels * 2 * kPufferMs / 1000);
    while (SDL_GetQueuedAudioSize(dev_) > grenze) {
      if (!Lebt()) return false;
      QThread::msleep(5);
    }
    return true;
  }

  int64_t LatenzUs() override {
    if (!Lebt()) return -1;
    const int64_t bytes = SDL_GetQueuedAudioSize(dev_);
    const int64_t us = bytes / 2 / spec_.channels * 1000000 / spec_.freq;
    // The device's buffer is full while anything is queued; after that it drains.
    if (us > 0) {
      leerSeit_.invalidate();
      return us + geraetUs_ * 2;
    }
    if (!leerSeit_.isValid()) leerSeit_.start();
    return std::max<int64_t>(0, geraetUs_ * 2 - leerSeit_.nsecsElapsed() / 1000);
  }

  void Flush() override {
    if (dev_) SDL_ClearQueuedAudio(dev_);
  }

  void Close() override {
    if (!dev_) return;
    std::lock_guard lock(sdlMutex);
    SDL_CloseAudioDevice(dev_);
    dev_ = 0;
  }

 private:
  // A device that went away is stopped by SDL.
  bool Lebt() {
    if (dev_ && SDL_GetAudioDeviceStatus(dev_) == SDL_AUDIO_PLAYING) return true;
    Close();
    return false;
  }
  bool sdl_ = false;
  SDL_AudioDeviceID dev_ = 0;
  SDL_AudioSpec spec_{};
  int64_t geraetUs_ = 0;
  QElapsedTimer leerSeit_;
};

}  // namespace

std::unique_ptr<IAudioOut> MakePortableAudioOut() { return std::make_unique<PortableAudioOut>(); }

}  // namespace wimmelo

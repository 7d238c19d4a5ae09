#include "game/Mp3Dauer.h"

#include <QFile>
#include <array>

#include "common/DateiLesen.h"

namespace wimmelo {
namespace {

struct TFrame {
  int laenge = 0;   // bytes, header included
  int samples = 0;  // per channel
  int rate = 0;     // Hz
};

// The frame whose header starts at p, or laenge 0 when none starts there.
TFrame LiesKopf(const unsigned char* p) {
  TFrame f;
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return f;
  const int version = (p[1] >> 3) & 3;  // 0 MPEG 2.5, 2 MPEG 2, 3 MPEG 1
  const int layer = (p[1] >> 1) & 3;    // 1 III, 2 II, 3 I
  const int bitIndex = p[2] >> 4;
  const int rateIndex = (p[2] >> 2) & 3;
  const int padding = (p[2] >> 1) & 1;
  if (version == 1 || layer == 0 || bitIndex == 0 || bitIndex == 15 || rateIndex == 3) return f;
  static constexpr std::array<std::array<int, 15>, 5> kBitraten{{
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG 1, layer I
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG 1, layer II
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG 1, layer III
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG 2/2.5, layer I
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG 2/2.5, layers II and III
  }};
  static constexpr std::array<int, 3> kRaten{44100, 48000, 32000};
  const bool mpeg1 = version == 3;
  const int tabelle = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
  const int bitrate = kBitraten[static_cast<size_t>(tabelle)][static_cast<size_t>(bitIndex)] * 1000;
  f.rate = kRaten[static_cast<size_t>(rateIndex)] / (mpeg1 ? 1 : version == 2 ? 2 : 4);
  if (layer == 3) {
    f.samples = 384;
    f.laenge = (12 * bitrate / f.rate + padding) * 4;
  } else if (layer == 2 || mpeg1) {
    f.samples = 1152;
    f.laenge = 144 * bitrate / f.rate + padding;
  } else {
    f.samples = 576;
    f.laenge = 72 * bitrate / f.rate + padding;
  }
  return f;
}

}  // namespace

int64_t Mp3DauerMs(std::string_view bytes) {
  const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t pos = 0;
  if (n >= 10 && bytes.substr(0, 3) == "ID3") {
    const size_t groesse = (size_t{d[6]} & 0x7F) << 21 | (size_t{d[7]} & 0x7F) << 14 | (size_t{d[8]} & 0x7F) << 7 |
                           (size_t{d[9]} & 0x7F);
    pos = 10 + groesse + ((d[5] & 0x10) ? 10 : 0);
  }
  double ms = 0;
  while (pos + 4 <= n) {
    const TFrame f = LiesKopf(d + pos);
    if (f.laenge < 4 || pos + static_cast<size_t>(f.laenge) > n) {
      ++pos;  // no frame here (or a cut-off last one): look further
      continue;
    }
    ms += 1000.0 * f.samples / f.rate;
    pos += static_cast<size_t>(f.laenge);
  }
  return static_cast<int64_t>(ms);
}

int64_t Mp3DateiDauerMs(const std::string& pfad) {
  // A word, a question or a fanfare; far more is no recording of ours.
  constexpr std::size_t kMaxBytes = 64u << 20;
  std::string bytes;
  if (LeseDateiBegrenzt(pfad, kMaxBytes, bytes) != TLeseErgebnis::Ok) return 0;
  return Mp3DauerMs(bytes);
}

}  // namespace wimmelo

#pragma once
// What the game says, as MP3 bytes to be played from memory: a term's
// recording out of its pack (or the own recording that replaces it) and the
// system pack's sounds. Nothing is written to disk on the way.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace wimmelo {

class TKlangquelle {
 public:
  // The own recording for (term, pack file name, female voice, variant), when
  // one replaces the pack's.
  using TEigene =
      std::function<std::optional<std::string>(const std::string&, const std::string&, bool, int32_t)>;

  // The recording of `begriff` (Windows-1252) in the pack at `packPfad`, in
  // the female or male voice and variant 1 or 2 (any other counts as 2);
  // an own recording from `eigene` comes first. nullopt when there is none;
  // a pack that cannot be read throws.
  std::optional<std::string> Begriff(const std::string& packPfad, const std::string& begriff, bool weiblich,
                                     int32_t variante, const TEigene& eigene) const;

  // The system sound `name` (without ".mp3") of the system pack at `systemPfad`.
  std::optional<std::string> System(const std::string& systemPfad, const std::string& name) const;
};

}  // namespace wimmelo

#pragma once
// A term's recording as the pack holds it (the same names the game plays).
#include <optional>
#include <string>

namespace wimmelo {

// The MP3 bytes of the term's recording (term Windows-1252, pack path UTF-8) for the
// voice and variant; nullopt when the pack has none. Throws the pack's errors.
std::optional<std::string> LesePackAufnahme(const std::string& bildeckPfad, const std::string& begriff,
                                            bool weiblich, int variante);

}  // namespace wimmelo

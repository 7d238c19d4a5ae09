#pragma once
// Minimal pairs: the table a pack carries ("minimalpaare.txt" at its top level,
// Windows-1252, one pair a line: word A|word B|contrast|process), its resolution
// against the terms of this start-up, and the draw of a contrast game's boards.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "store/DbRecords.h"

namespace wimmelo {

class IRandom;
class TBildeck;

// Where a pack keeps its pairs.
inline constexpr const char* kMinimalpaareDatei = "minimalpaare.txt";

struct TPaarZeile {
  std::string WortA, WortB, Kontrast, Prozess;  // Windows-1252, trimmed
};

// Bounds of one table: a line of four columns fits well within the first (the
// columns are stored with at most 64, 64, 60 and 100 characters); a pack of pairs
// for practice has hundreds, not thousands.
inline constexpr size_t kPaarZeileHoechstens = 512;
inline constexpr size_t kPaareJeTabelleHoechstens = 5000;

// The lines of a table; blank lines and lines starting with '#' are skipped.
// Returns the number of lines left out: damaged ones (not four filled columns, or
// longer than kPaarZeileHoechstens) and those past the first kPaareJeTabelleHoechstens pairs.
int32_t LiesPaarTabelle(const std::string& bytes, std::vector<TPaarZeile>& out);
// The bytes of the pack's table, or nullopt when it carries none.
std::optional<std::string> PaarTabelleAus(const TBildeck& bildeck);

// The pairs whose two words `nummer` finds (a term number, 0 when this start-up
// has no such term with a picture); a pair is left out when a word is missing or
// both words are one term, and when it stands twice under the same contrast.
TMinimalpaare LoesePaareAuf(const std::vector<TPaarZeile>& zeilen,
                            const std::function<int32_t(const std::string&)>& nummer);

// The pairs on a board of `kartenzahl` cards (4 → 2, 6 → 3, 9 → 4, 15 → 7) and
// whether a further card is needed.
int32_t PaareFuerKarten(int32_t kartenzahl);

// Of `paare`, those of the contrasts in `kontraste`, each pair of words once.
TMinimalpaare PaareDerKontraste(const TMinimalpaare& paare, const TKontraste& kontraste);
// How many pairs without a shared word a board can hold at most from `paare`, as
// the draw finds them when it takes them in table order (never more than the draw can lay).
int32_t FreiePaare(const TMinimalpaare& paare);

// One board of a contrast game.
struct TPaarRunde {
  std::vector<int32_t> Begriffe;  // term numbers of the cards, no term twice
  int32_t Ziel = 0;               // the target, one word of the first pair
  int32_t Partner = 0;            // the other word of that pair
  std::string Kontrast, Prozess;  // the contrast of that pair
};

// The boards of one game: each holds one pair whose word is the target, beside
// further pairs; a pair comes again only once every other pair has been on a board.
class TPaarZiehung {
 public:
  explicit TPaarZiehung(TMinimalpaare paare = {}) : paare_(std::move(paare)) {}
  bool Leer() const { return paare_.empty(); }
  const TMinimalpaare& Paare() const { return paare_; }
  // `einzelne`: terms for the odd card (from ticked sounds, fields and terms);
  // without them the odd card is a word of a further pair. nullopt without pairs.
  std::optional<TPaarRunde> Ziehe(int32_t kartenzahl, const aoi& einzelne, IRandom& zufall);

 private:
  TMinimalpaare paare_;
  std::set<size_t> gezeigt_;  // pairs already on a board in this game
};

}  // namespace wimmelo

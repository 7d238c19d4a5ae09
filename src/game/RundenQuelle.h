#pragma once
// Where a round's board comes from: the terms of the chosen sounds, or the minimal
// pairs of the ticked contrasts. Each source draws the round's terms, and the
// target when it chooses it; the game lays the board out of them the same way.
#include <cstdint>
#include <optional>
#include <vector>

#include "game/Minimalpaare.h"
#include "store/Database.h"

namespace wimmelo {

struct TRundenZiehung {
  // How a term finds its picture in the pool.
  enum class TSuche {
    TextUndBildeck,  // the entry with the term's text from the term's pack
    Nummer,          // the first term picture (not a system one) with the term's number
  };
  TSuche Suche = TSuche::TextUndBildeck;
  // The drawn terms in the order the cards are laid (before the shuffle). With
  // TSuche::Nummer only their numbers count.
  TDBBegriffeArray Begriffe;
  // The target's term number; 0: a card of the shuffled board, drawn at random.
  int32_t Ziel = 0;
  // The pair the board is made of (contrast rounds).
  std::optional<TPaarRunde> Paar;
};

class IRundenQuelle {
 public:
  virtual ~IRundenQuelle() = default;
  virtual TRundenZiehung Ziehe(int32_t kartenzahl) = 0;
};

// Distinct random terms of the chosen sounds and terms.
class TLautRunden : public IRundenQuelle {
 public:
  TLautRunden(TDatenbank& db, const aoi& laute, const aoi& begriffe) : db_(db), laute_(laute), begriffe_(begriffe) {}
  TRundenZiehung Ziehe(int32_t kartenzahl) override;

 private:
  TDatenbank& db_;
  const aoi& laute_;
  const aoi& begriffe_;
};

// A board of pairs: one pair's word is the target; the chosen sounds and terms
// may fill the board's odd cards.
class TKontrastRunden : public IRundenQuelle {
 public:
  TKontrastRunden(TDatenbank& db, const aoi& laute, const aoi& begriffe, TPaarZiehung& paare)
      : db_(db), laute_(laute), begriffe_(begriffe), paare_(paare) {}
  TRundenZiehung Ziehe(int32_t kartenzahl) override;

 private:
  TDatenbank& db_;
  const aoi& laute_;
  const aoi& begriffe_;
  TPaarZiehung& paare_;
};

}  // namespace wimmelo

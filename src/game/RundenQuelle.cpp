/*
 * Draws the terms for one board: random ones from the database, or minimal pairs, where only term
 * numbers are filled in and the target is fixed.
 */
#include "game/RundenQuelle.h"

#include "common/Random.h"

namespace wimmelo {

TRundenZiehung TLautRunden::Ziehe(int32_t kartenzahl) {
  TRundenZiehung z;
  db_.GetZufallsBegriffe(laute_, begriffe_, kartenzahl, z.Begriffe);
  return z;
}

TRundenZiehung TKontrastRunden::Ziehe(int32_t kartenzahl) {
  TRundenZiehung z;
  z.Suche = TRundenZiehung::TSuche::Nummer;
  aoi einzelne;
  if (!laute_.empty() || !begriffe_.empty()) db_.GetMoeglicheBegriffe(laute_, begriffe_, einzelne);
  z.Paar = paare_.Ziehe(kartenzahl, einzelne, CurrentRandom());
  // Without a pair Begriffe stays empty, which NeueRunde treats as a round without a card.
  if (!z.Paar) return z;
  z.Ziel = z.Paar->Ziel;
  for (int32_t nr : z.Paar->Begriffe) {
    TDBBegriff b;
    b.Nr = nr;
    z.Begriffe.push_back(std::move(b));
  }
  return z;
}

}  // namespace wimmelo

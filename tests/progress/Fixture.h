#pragma once
// A real database in a private home with a small index of terms and sounds, a
// player and helpers to store games and moves as the game stores them.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "common/Clock.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"

namespace wimmelo::test {

class FortschrittDb : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A game of the player started at `tag` (day number); returns its number.
  int32_t Spiel(double tag, bool durchgespielt = true);
  // A move of that game asking for `begriff` (a key of Begriff()), clicked right or
  // not; a wrong click hits "Sonne", or "Hase" when Sonne was asked for.
  void Zug(int32_t spiel, const std::string& begriff, bool richtig, int32_t ms);

  // Term numbers by name: "Sonne" s1; "Hase" s2 and the field Tiere; "Schaf" sch1,
  // f3 and Tiere; "Maus", "Bus" s3; "Schnecke" the cluster schn1; "alter Hase" the
  // term Hase of a pack that has gone (no links); "Uhr" of that pack too.
  int32_t Begriff(const std::string& name) const { return begriffe_.at(name); }

  std::string Pfad() const { return pfad_; }

  TempHome home_;
  ScriptedPrompt prompt_;
  ManualClock clock_{46000.5};
  TDatenbank db_;
  std::string pfad_;
  int32_t spieler_ = 0;
  std::map<std::string, int32_t> begriffe_;
  std::map<int32_t, double> spielStart_;
  std::map<int32_t, int> zugZahl_;
};

}  // namespace wimmelo::test

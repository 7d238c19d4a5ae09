#pragma once
// For tests that start from a given state instead of driving the round there.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/RundenAblauf.h"
#include "game/Spiel.h"

namespace wimmelo {

struct TSpielZugang {
  // The game in a numbered state, playing (neither held nor rating).
  static void SetZustand(TSpiel& spiel, Zustand zustand) { Setze(spiel.ablauf_, {zustand, TLage::Spiel}); }
  static void Setze(TRundenAblauf& ablauf, const TStand& stand) { ablauf.stand_ = stand; }
  // Changes what a running game was started with, which nothing else can: for tests
  // that look at one game under another configuration.
  // A pool entry to change: a loaded picture forgotten, a failed load to be tried again.
  static TKarte& PoolEintrag(TSpiel& spiel, int32_t i) { return spiel.pool_.karten_.at(static_cast<size_t>(i)); }
  // The round data, the board and the recording variant, for tests that set them
  // instead of playing the game there.
  static TSpielOptionen& Optionen(TSpiel& spiel) { return spiel.optionen_; }
  static std::vector<TKarte>& Spielfeld(TSpiel& spiel) { return spiel.spielfeld_; }
  static int32_t& Variante(TSpiel& spiel) { return spiel.variante_; }
  static TStoppuhr& Stoppuhr(TSpiel& spiel) { return spiel.uhr_; }
  static void AendereKonfiguration(TSpiel& spiel, const std::function<void(TSpielKonfiguration&)>& aendern) {
    TSpielKonfiguration k = spiel.Konfiguration();
    aendern(k);
    spiel.konfiguration_ = std::make_shared<const TSpielKonfiguration>(std::move(k));
  }
};

// An observer that hands what the game tells to the test's functions, set on the
// game for its lifetime.
struct TTestBeobachter : ISpielBeobachter {
  explicit TTestBeobachter(TSpiel& spiel) : spiel_(spiel) { spiel_.SetBeobachter(this); }
  ~TTestBeobachter() override { spiel_.SetBeobachter(nullptr); }
  TTestBeobachter(const TTestBeobachter&) = delete;
  TTestBeobachter& operator=(const TTestBeobachter&) = delete;

  std::function<void(const std::string&)> Status;
  std::function<void()> Beendet;
  std::function<void(const std::string&)> Hilfe;
  std::function<void(bool)> Gehalten;

  void StatusGeaendert(const std::string& text) override {
    if (Status) Status(text);
  }
  void SpielBeendet() override {
    if (Beendet) Beendet();
  }
  void HilfeSeite(const std::string& seite) override {
    if (Hilfe) Hilfe(seite);
  }
  void Angehalten(bool an) override {
    if (Gehalten) Gehalten(an);
  }

 private:
  TSpiel& spiel_;
};

}  // namespace wimmelo

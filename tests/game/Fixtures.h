#pragma once
// Real packs for the game's tests, written with our own pack writer and signed
// with this build's development key, and a game set up in a private home.
#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/Random.h"
#include "game/Spiel.h"
#include "packs/BildeckWriter.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"

namespace wimmelo::test {

// Little-endian fields of an SVD picture, appended to s.
void Int32(std::string& s, int32_t v);
void Float64(std::string& s, double v);

// A picture: one closed rectangle w × h in the fill colour (0x00BBGGRR).
std::string SvdRechteck(uint32_t fill, double w = 100, double h = 100);

// The bytes of a short real MP3 (a tone made at build time).
const std::string& TonMp3();

struct LautVorlage {
  std::string laut;  // Windows-1252
  std::string position, typ;
};

struct BegriffVorlage {
  std::string begriff;  // Windows-1252
  std::vector<LautVorlage> laute;
  bool bild = true;
  bool mp3 = true;
  uint32_t farbe = 0x00C08040;
};

struct PackVorlage {
  std::string name;  // pack-level "name"
  std::vector<BegriffVorlage> begriffe;
  bool signieren = true;
  // After signing: change a term header (defective) or the pack name (mismatch).
  bool inhaltAendern = false;
  bool nameAendern = false;
  // Each recording carries its own file name behind the tone, to tell them apart.
  bool markieren = false;
};

// Signs the pack as it stands with this build's key and writes it (enciphered);
// with `inhalt` the content signature is added too, as the pack tool adds it.
void SigniereUndSpeichere(TBildeckWriter& w, const std::string& name, const std::string& path, bool inhalt = false);

// Writes an enciphered pack file.
void SchreibeBildeck(const std::string& path, const PackVorlage& vorlage);

struct SystemVorlage {
  bool bilder = true;  // the fixed and reward pictures
  bool mp3 = true;     // the system recordings
  bool markieren = false;
  // A table of minimal pairs at pack level (Windows-1252), when not empty.
  std::string minimalpaare;
};
void SchreibeSystemBildeck(const std::string& path, const SystemVorlage& vorlage = {});

// Colours of the system pictures, so that tests can find them in the drawing.
inline constexpr uint32_t kFarbeGrau = 0x00808080, kFarbeGruen = 0x0000C000, kFarbeRot = 0x000000E0,
                          kFarbeWillkommen = 0x00F0F000, kFarbeFrage = 0x0000F0F0, kFarbeWiederholen = 0x00F000F0,
                          kFarbeRueckseite = 0x00404040;

// Four terms with the sound "s" at the start, linked to one sound entry.
PackVorlage TierPack(const std::string& name = "Tiere", bool markieren = false);

// A player for machines without sound that notes what each playback was: the name
// carried behind the tone of a marked recording (see PackVorlage::markieren), or
// "ton" for an unmarked one.
class MerkenderPlayer : public ImmediatePlayer {
 public:
  bool Play() override;
  std::vector<std::string> Gespielt;
};

// The name behind the tone of a recording's bytes, "ton" when it has none.
std::string AufnahmeName(const std::string& bytes);

// A game with a database and packs in a private home; clock, random source and
// prompt are the test's.
class SpielUmgebung {
 public:
  // The player is made once the private home exists (GStreamer looks at its
  // XDG folders); without a factory it is an ImmediatePlayer.
  explicit SpielUmgebung(const std::function<std::unique_ptr<IMediaPlayer>()>& makePlayer = nullptr);
  ~SpielUmgebung();

  std::string Bildecks() const { return home.Path() + "/prog/bildecks"; }
  std::string DbPfad() const { return home.Documents() + "/Wimmelo/db.db"; }
  // FormShow and start-up, as the window does at its first show.
  void Starten(int w = 1007, int h = 492);
  // LAUTE_NR of the sound text at position 1, or 0.
  int32_t LautNr(const std::string& laut);
  // The board index of the round's target / of another card; -1 if none.
  int32_t ZielIndex() const;
  int32_t AndererIndex() const;
  // A point in the middle of board card i.
  std::pair<int, int> Mitte(int32_t i) const;

  TempHome home;
  ScriptedPrompt prompt;
  ManualClock clock;
  StdRandom random{20261220};
  TDatenbank db;
  std::unique_ptr<IMediaPlayer> player;
  std::unique_ptr<TSpiel> spiel;
};

// Runs the game's timers (30 ms a tick) until the rating board waits, clicking the
// target whenever the board waits for a click; whether it waits after `maxTicks`.
bool BisZurBewertung(SpielUmgebung& u, int maxTicks = 400);

// Where tests leave pictures for a person to look at.
std::string ArtefaktOrdner();

}  // namespace wimmelo::test

namespace wimmelo::test {

struct Zug {
  int32_t soll = 0, ist = 0, ausgang = 0;  // clicked term, target term, 1 right
  int64_t ms = 0;                          // from the end of the first question to the evaluation
};

// Plays a whole game as the window would: the timer handlers in turn (`warte` runs
// between ticks and lets time pass), and a left click in the middle of a card once
// the game waits: the target's, except in round `falsch` (0-based) another card's.
// In round `wiederholen` the repeat button is pressed first. Returns the moves as
// seen from outside; stops at state 2 or after `maxTicks`.
std::vector<Zug> SpieleSpiel(SpielUmgebung& u, int falsch, int wiederholen, const std::function<void()>& warte,
                             int maxTicks);

}  // namespace wimmelo::test

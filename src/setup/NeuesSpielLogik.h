#pragma once
// What the new-game dialog and the new-game command decide without a widget: the
// stored choice of a player, the card count picked on the layout picture, the checks
// of START, and the command itself (question, preferences, voice, start).
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/SpielKonfiguration.h"
#include "store/DbRecords.h"
#include "store/SpielerEinstellungen.h"

namespace wimmelo {

class TDatenbank;
class TSpiel;

// Reads the player's preferences (see EinstellungenAusZeilen), with the term numbers
// of a moved program folder mapped to today's. A value that is not a number throws
// EConvertError at that point: `out` then holds the values read before it and the
// defaults for it and everything after.
void LeseEinstellungen(TDatenbank& db, int32_t spielerNr, TSpielEinstellungen& out);
// The rows to store for the player (see EinstellungenZuZeilen).
TEinstellungsZeilen EinstellungsZeilen(TDatenbank& db, int32_t spielerNr, const TSpielEinstellungen& e);
// Stores those rows.
void SchreibeEinstellungen(TDatenbank& db, int32_t spielerNr, const TSpielEinstellungen& e);

// The card count that a click at x on the 450-pixel layout picture picks; 0 (nothing
// changes) outside 0 to 450. On a border the right-hand layout wins.
int32_t KartenzahlAusBildX(int x);

// Rounds of an item of the rounds list (0 → 3, 1 → 5, 2 → 10, 3 → 20); 2 otherwise.
int32_t RundenAusIndex(int32_t index);

// The outcome of START's checks: the first failing one with its message (UTF-8, "\r\n"
// for line breaks) and its buttons, or none.
struct TStartPruefung {
  enum class Fehler { Keiner, KeinSpieler, KeineKartenzahl, KeineAbfrage, ZuWenigBegriffe, ZuWenigPaare };
  Fehler fehler = Fehler::Keiner;
  std::string text;
  std::vector<std::string> buttons;
  // Too few pairs: the process (Windows-1252) whose contrasts together fill the
  // board, offered by the second button; empty when none does.
  std::string prozess;
  bool Ok() const { return fehler == Fehler::Keiner; }
};
// `moeglich` is asked only when the earlier checks pass.
TStartPruefung PruefeStart(int32_t kartenzahl, int32_t spielerNr, bool optisch, bool akustisch, bool geschrieben,
                           const std::function<int32_t()>& moeglich);

// With contrasts ticked, after PruefeStart: a board of `kartenzahl` cards needs
// PaareFuerKarten(kartenzahl) pairs without a shared word, `freiePaare` are there.
TStartPruefung PruefePaare(int32_t kartenzahl, int32_t freiePaare);

// The count label's number: the terms of the sounds and terms, and the words of
// the ticked contrasts' pairs, each once.
int32_t ZaehleMoeglicheBegriffe(TDatenbank& db, const aoi& laute, const aoi& begriffe, const TKontraste& kontraste);
// Pairs without a shared word that the ticked contrasts give a board.
int32_t FreiePaareDerKontraste(TDatenbank& db, const TKontraste& kontraste);
// PruefePaare for the ticked contrasts, saying what each of them gives and offering
// the first process of theirs whose contrasts together fill the board.
TStartPruefung PruefeKontrastPaare(TDatenbank& db, int32_t kartenzahl, const TKontraste& kontraste);

// What the command reads from the dialog after a confirmed start.
struct TNeuesSpielWahl {
  std::string Spielername;  // Windows-1252, as the list shows it
  int32_t Kartenzahl = 0;   // 4, 6, 9, 15, or 0 when no card count is ticked
  int32_t RundenIndex = -1;
  int32_t SpracheIndex = -1;
  bool Akustisch = false, Optisch = false, Geschrieben = false, ShowWords = false, ErfolgMisserfolg = false;
  bool AusspracheBewerten = false, AusspracheAufnehmen = false;
  aoi Laute, Begriffe, ParentLaute;
  TKontraste Kontraste;
};

// What the dialog's choice stores for the player, and the configuration a game
// starts with: `spielerNr` is the chosen player's (0 when not in the database, who
// then gets no preference rows).
TSpielEinstellungen EinstellungenAusWahl(const TNeuesSpielWahl& w);
TSpielKonfiguration KonfigurationAusWahl(TDatenbank& db, int32_t spielerNr, const TNeuesSpielWahl& w);

// The dialog as the command sees it.
class INeuesSpielDialog {
 public:
  virtual ~INeuesSpielDialog() = default;
  // Shows the dialog modally; true when it was closed through a passed START.
  virtual bool Execute() = 0;
  virtual TNeuesSpielWahl Wahl() const = 0;
};

// The new-game command: asks before it abandons a running game, shows the dialog,
// remembers the player in "letzterspieler", stores the preferences, sets the voice
// and starts the game through `starten` (the main window, which then shows its view
// menu; TSpiel::SpielStarten when empty). Returns whether a game was started.
bool NeuesSpielBefehl(TSpiel& spiel, TDatenbank& db, INeuesSpielDialog& dialog,
                      const std::function<void(const TSpielKonfiguration&)>& starten = nullptr);

}  // namespace wimmelo

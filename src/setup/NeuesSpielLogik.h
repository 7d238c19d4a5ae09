#pragma once
// What the new-game dialog and the new-game command decide without a widget: the
// stored choice of a player, the card count picked on the layout picture, the checks
// of START, and the command itself (question, preferences, voice, start).
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "store/DbRecords.h"

namespace wimmelo {

class TDatenbank;
class TSpiel;
struct TSpielKonfiguration;

// A player's choice as the preferences store it; the defaults are those of a player
// without stored preferences.
struct TSpielEinstellungen {
  int32_t Spielgroesse = 4;  // 4, 6, 9 or 15 (any other value ticks no card count)
  int32_t wielange = 2;      // item of the rounds list: 0 = 3, 1 = 5, 2 = 10, 3 = 20
  bool speakit = true;       // akustisch
  bool showit = true;        // optisch
  bool geschrieben = true;   // Wörter geschrieben
  bool ShowWords = true;     // words under the cards
  int32_t Speak = 1;         // item of the voice list: 0 female, 1 male
  bool ErfolgMisserfolg = true;
  aoi Laute, Begriffe, ParentLauteNr;
  TKontraste Kontraste;  // "Kontraste", only stored once a player used them
  // Keys of their own, stored after the others: "AusspracheBewerten", "AusspracheAufnehmen".
  bool AusspracheBewerten = false;
  bool AusspracheAufnehmen = false;

  bool operator==(const TSpielEinstellungen&) const = default;
};

// Reads the player's preferences in the order in which the dialog sets its controls
// (card count, the five check boxes, rounds, voice, then the three lists). A value
// that is not a number throws EConvertError at that point: `out` then holds the
// values read before it and the defaults for it and everything after.
void LeseEinstellungen(TDatenbank& db, int32_t spielerNr, TSpielEinstellungen& out);
// Stores them in the command's order: Spielgroesse, wielange, speakit, showit,
// geschrieben, ShowWords, Speak, ErfolgMisserfolg, Laute, Begriffe, ParentLauteNr;
// then AusspracheBewerten and AusspracheAufnehmen once either was ever on.
void SchreibeEinstellungen(TDatenbank& db, int32_t spielerNr, const TSpielEinstellungen& e);
// The same (key, value) pairs in that order, for storing them along with the game row.
std::vector<std::pair<std::string, std::string>> EinstellungsWerte(const TSpielEinstellungen& e);
// Adds "Kontraste" to `werte` when the player ticked contrasts now or before (so
// that an emptied choice is stored too); a player who never did keeps the other rows only.
void KontrastEinstellung(TDatenbank& db, int32_t spielerNr, const TSpielEinstellungen& e,
                         std::vector<std::pair<std::string, std::string>>& werte);
// The rating's own keys ("AusspracheBewerten", "AusspracheAufnehmen") to store after
// those: none while neither was ever on for the player.
std::vector<std::pair<std::string, std::string>> AusspracheWerte(TDatenbank& db, int32_t spielerNr,
                                                                 const TSpielEinstellungen& e);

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

// Preference texts of a contrast list: "process|contrast" a line.
std::string KontrasteToPrefStr(const TKontraste& kontraste);
TKontraste PrefStrToKontraste(const std::string& text);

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

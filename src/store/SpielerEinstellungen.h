#pragma once
// A player's choice in the new-game dialog as it is stored in PREFS, and the one
// place that turns it into rows and back. The rows are those the program always
// wrote: the same keys, in the same order, with the same value texts.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/DbRecords.h"

namespace wimmelo {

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

using TEinstellungsZeilen = std::vector<std::pair<std::string, std::string>>;
// A player's stored value of a key; nullopt when there is no row for it.
using TEinstellungsSuche = std::function<std::optional<std::string>(const std::string& key)>;

// The rows of `e` in the order the new-game command stores them: Spielgroesse,
// wielange, speakit, showit, geschrieben, ShowWords, Speak, ErfolgMisserfolg, Laute,
// Begriffe, ParentLauteNr; then "Kontraste" when `e` has contrasts or a non-empty
// one is stored (so that an emptied choice is stored too), then AusspracheBewerten
// and AusspracheAufnehmen when either is on or the first is stored non-empty. A
// player who never used contrasts or the rating keeps exactly the other rows.
TEinstellungsZeilen EinstellungenZuZeilen(const TSpielEinstellungen& e, const TEinstellungsSuche& gespeichert);

// Reads the stored rows in the order in which the dialog sets its controls (card
// count, the five check boxes, rounds, voice, the three lists, the rating's keys,
// the contrasts); a missing key keeps its default. A number or list that does not
// read throws EConvertError at that point: `out` then holds the values read before
// it and the defaults for it and everything after. `begriffeNeu`, when given, maps
// each stored term number to today's (packs renumbered after the program moved).
void EinstellungenAusZeilen(const TEinstellungsSuche& gespeichert, TSpielEinstellungen& out,
                            const std::function<int32_t(int32_t)>& begriffNeu = nullptr);

// Preference texts of a contrast list: "process|contrast" a line; a line without
// both parts is skipped.
std::string KontrasteToPrefStr(const TKontraste& kontraste);
TKontraste PrefStrToKontraste(const std::string& text);

}  // namespace wimmelo

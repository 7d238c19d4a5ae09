#pragma once
// A player's progress per speech sound, read from the stored games and moves.
//
// The sounds of a move's word are the links of the term that was asked for in the
// index, or, when the term has none (its pack is gone or was moved), the links of
// the terms that bear the same text. Counted by what was practised (the default),
// a move counts for those of its game's chosen sound entries that its word belongs
// to, and for the entry a term was ticked under on its own; a game stored before
// the choices were kept has none and counts for every sound of the word, as the
// second view does for all games. A move asked from a contrast its game practised
// counts for that contrast (Kontraste()) and, by what was practised, for the chosen
// sound entries only. Moves that count for no sound count only in the totals (and,
// unless they practised a contrast, as moves without a sound). Any stored outcome
// other than 0 is a success,
// as in the statistics window. Texts are Windows-1252 bytes, as stored.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "store/Database.h"
#include "store/DbRecords.h"
#include "store/SpielAuswahl.h"

namespace wimmelo {

// The median of the values (the mean of the two middle ones for an even count); 0 for none.
double Median(std::vector<int32_t> values);

// Number of moves, how many were right, and the median time to the click.
struct TKennzahl {
  int32_t Zuege = 0;
  int32_t Richtig = 0;
  double MedianMs = 0;  // 0 when there are no moves
  // Moves whose saying the adult rated, and how many of them were said right.
  int32_t Bewertet = 0;
  int32_t GesprochenRichtig = 0;
  // Share right from 0 to 1; 0 when there are no moves.
  double Anteil() const { return Zuege > 0 ? static_cast<double>(Richtig) / Zuege : 0.0; }
  // Share of the rated moves said right, from 0 to 1; 0 when none was rated.
  double AnteilGesprochen() const { return Bewertet > 0 ? static_cast<double>(GesprochenRichtig) / Bewertet : 0.0; }
};

// One sound entry of the index that some move touched.
struct TFortschrittLaut {
  int32_t Nr = 0;  // LAUTE_NR
  std::string Laut;
  int32_t Position = 0;
  int32_t Typ = 0;
  int32_t Links = 0;  // links in the index, for the order of the new-game tree
};

// One move with its game and the sounds it counts for.
struct TFortschrittZug {
  int32_t Nr = 0;        // SPIELZUG_NR
  int32_t SpieleNr = 0;  // SPIELE_NR
  double Zeitpunkt = 0;  // day number
  int32_t Ausgang = 0;
  int32_t GefragtNr = 0;       // ISTBEGRIFF: the term asked for
  std::string GefragtText;     // "-NULL-" when the term has no row
  int32_t GeklicktNr = 0;      // SOLLBEGRIFF: the term on the clicked card
  std::string GeklicktText;    // "-NULL-" when the term has no row
  int32_t Ms = 0;              // BENOETIGTE_ZEIT
  std::vector<int32_t> Laute;  // the sounds it counts for now, in the order of Zeilen()
  std::vector<int32_t> AlleLaute;     // every sound of the asked word
  std::vector<int32_t> GeuebteLaute;  // the chosen entries the word belongs to (AlleLaute without a choice)
  bool OhneAuswahl = false;           // its game has no stored choice
  bool GeuebterKontrast = false;      // asked from a contrast its game practised
  // A move of a contrast game: the target's pair's contrast and the partner word.
  std::string Kontrast, Prozess;  // empty for other moves
  int32_t Partner = 0;
  int32_t Bewertung = 0;              // how the word was said: 0 not rated, 1 right, 2 imprecise, 3 wrong
  std::string Aufnahme;               // its recording's file name in the player's folder, or ""
  bool Richtig() const { return Ausgang != 0; }
  // The partner was clicked instead of the target (any other wrong card is none).
  bool Verwechslung() const { return !Kontrast.empty() && !Richtig() && Partner != 0 && GeklicktNr == Partner; }
};

// One contrast of the minimal pairs that some move asked.
struct TKontrastZeile {
  std::string Prozess, Kontrast;  // Windows-1252
  TKennzahl Werte;
  int32_t Verwechslungen = 0;
};

// What a move counts for: the game's practised choice, or every sound of the word.
enum class TZaehlweise { Geuebt, AlleLaute };

// One line of the per-sound table.
struct TLautZeile {
  // Gruppe: one sound text over all its positions; Eintrag: one sound entry
  // (a sound at one position, a semantic field, a cluster).
  enum class Art { Gruppe, Eintrag };
  Art art = Art::Eintrag;
  int32_t Typ = 0;
  std::string Laut;
  int32_t Position = 0;          // 0 for a group
  std::vector<int32_t> LautNrn;  // the entries this line sums up
  int Ebene = 0;                 // 0 top line of its section, 1 below a group
  TKennzahl Werte;
};

// One point of the chart: one game in which the chosen sounds were asked.
struct TSpielPunkt {
  int32_t SpieleNr = 0;
  double Spielstart = 0;
  TKennzahl Werte;
};

class TFortschritt {
 public:
  // Reads the player's games, moves and the sounds of the asked terms. Database
  // errors are shown by the wrapper and give fewer rows; a stored value that does
  // not convert throws EConvertError, and the object is then empty.
  void Laden(TDatenbank& db, int32_t spielerNr);

  int32_t SpielerNr() const { return spielerNr_; }

  // Switches what the moves count for and sorts the lines anew (nothing is read).
  void SetZaehlweise(TZaehlweise z);
  TZaehlweise Zaehlweise() const { return zaehlweise_; }
  // The stored choice of a game; nullptr for a game stored without one.
  const TGespeicherteAuswahl* Auswahl(int32_t spieleNr) const;
  // How many of the games have no stored choice. A game of minimal pairs practised
  // its contrasts (Kontraste()) and is not one of them.
  int32_t SpieleOhneAuswahl() const;
  // Everything the games practised, each name once in the order of the games:
  // "sch Anlaut, s Anlaut" (Windows-1252); "" when no game has a stored choice.
  std::string GeuebtText() const;
  const aos& Spiele() const { return spiele_; }                         // oldest first
  const std::vector<TFortschrittZug>& Zuege() const { return zuege_; }  // by game, then time
  const TSpiele* Spiel(int32_t spieleNr) const;                         // nullptr when unknown
  const TFortschrittLaut* Laut(int32_t lautNr) const;                   // nullptr when no move touched it

  // All moves, and those that count for no sound (by what was practised, without
  // those that practised a contrast).
  TKennzahl Gesamt() const;
  TKennzahl OhneLaut() const;

  // The lines of the table, sorted as the new-game tree sorts its sounds: speech
  // sounds, semantic fields, consonant clusters, then any other type; within a type
  // by the number of links of the sound text, most first (ties by text); below a
  // text its positions by their links, most first. A text with more than one entry
  // gets a group line followed by one line per position; position-0 entries then
  // count in the group only. A text with one entry is that entry's line alone.
  const std::vector<TLautZeile>& Zeilen() const { return zeilen_; }

  // The figures of the moves that count for any of the given sounds, per game
  // (only games with such moves, oldest first). An empty list means every move.
  std::vector<TSpielPunkt> Verlauf(const std::vector<int32_t>& lautNrn) const;
  TKennzahl Werte(const std::vector<int32_t>& lautNrn) const;
  // The moves with a recording that count for any of the given sounds (every move
  // for an empty list), newest first.
  std::vector<const TFortschrittZug*> Aufnahmen(const std::vector<int32_t>& lautNrn) const;

  // The contrasts of the contrast games' moves, by process and then contrast text.
  std::vector<TKontrastZeile> Kontraste() const;
  // The figures per game of the moves of one contrast, like Verlauf.
  std::vector<TSpielPunkt> KontrastVerlauf(const std::string& prozess, const std::string& kontrast) const;

  // "sch Anlaut", "Tiere": a sound entry as the table names it (Windows-1252).
  static std::string LautName(const TFortschrittLaut& laut);
  // The sounds a move counts for, as "sch Anlaut, Tiere".
  std::string LautListe(const TFortschrittZug& zug) const;

  // Start and end day numbers of the moves (else of the games); 0, 0 when there are none.
  std::pair<double, double> Zeitraum() const;

 private:
  void Anwenden();
  void Ordnen();
  void Leeren();

  int32_t spielerNr_ = 0;
  TZaehlweise zaehlweise_ = TZaehlweise::Geuebt;
  aos spiele_;
  std::map<int32_t, std::size_t> spielIndex_;  // game number → index into spiele_
  std::map<int32_t, TGespeicherteAuswahl> auswahl_;
  std::set<int32_t> kontrastSpiele_;  // games with moves of a contrast
  std::vector<TFortschrittZug> zuege_;
  std::map<int32_t, TFortschrittLaut> alleLaute_;                // every sound entry of the index
  std::map<std::pair<int32_t, std::string>, int64_t> textSumme_;  // links per type and text
  std::vector<TFortschrittLaut> laute_;                           // the touched entries, in table order
  std::vector<TLautZeile> zeilen_;
};

// "Laute", "Semantische Felder", "Konsonantenverbindungen", "Weitere" for other types.
std::string LautTypName(int32_t typ);

}  // namespace wimmelo

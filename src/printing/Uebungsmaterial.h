#pragma once
// Therapy material on paper from the words of a choice: picture cards, a memory
// game, bingo boards with calling cards, minimal pairs side by side and a homework
// sheet. This part decides what stands where, without pictures or windows: which
// word goes into which field of which page.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "store/DbRecords.h"

namespace wimmelo {

class IRandom;
class TDatenbank;
class TSVGObject;

enum class TMaterialArt { Bildkarten, Memory, Bingo, Minimalpaare, Hausaufgabenblatt };

// The captions of the kinds, in the order of TMaterialArt (UTF-8).
const std::vector<std::string>& MaterialArtNamen();

// What the window lets the adult choose.
struct TMaterialEinstellung {
  TMaterialArt Art = TMaterialArt::Bildkarten;
  // Cards per page for picture and memory cards: 2 × 3 or 3 × 4 (columns × rows
  // on an upright page; a landscape page turns the grid).
  int32_t Spalten = 2, Zeilen = 3;
  bool WoerterDrucken = true;
  int32_t BingoBretter = 1;  // 1 .. 8
  int32_t BingoGroesse = 3;  // 3 or 4 fields a side
};

enum class TSeitenArt { Karten, Rueckseiten, Bingo, Rufkarten, Paare, Hausaufgabe };

// One printed page. Felder holds, row by row, what each field shows: a word's
// index (Karten, Bingo, Rufkarten, Hausaufgabe), a pair's index (Paare: one field
// a row), or for Rueckseiten 0 where a card back is printed; -1 leaves a field empty.
struct TMaterialSeite {
  TSeitenArt Art = TSeitenArt::Karten;
  int32_t Spalten = 0, Zeilen = 0;
  std::vector<int32_t> Felder;
  int32_t Brett = 0;  // Bingo: the board's number, from 1
  int32_t Teil = 1;   // Hausaufgabe: the sheet's page, from 1 (the first has the header)
};

// What the layout needs to know of the words.
struct TMaterialUmfang {
  int32_t Woerter = 0;                               // words 0 .. Woerter-1
  std::vector<std::pair<int32_t, int32_t>> Paare;    // minimal pairs as word indices
  std::vector<int32_t> Reihenfolge;                  // homework order; empty: 0 .. Woerter-1
};

// Fields per page of the cards, bingo and homework kinds.
inline constexpr int32_t kRufkartenSpalten = 3, kRufkartenZeilen = 4;
inline constexpr int32_t kPaareJeSeite = 5;
inline constexpr int32_t kHausaufgabeErsteSeite = 6, kHausaufgabeWeitereSeiten = 9;
// Above this many words the window asks before printing.
inline constexpr int32_t kVieleWoerter = 200;

// The pages of the material. `quer`: the page is wider than high, so the card
// grid is laid with its columns and rows swapped. Memory: after each page of
// fronts the page of its backs, mirrored (left to right upright, top to bottom in
// landscape) so that a sheet printed on both sides, turned over its long edge,
// has each back behind its card. Bingo: the
// boards (none when there are fewer words than fields), no two alike — different
// words where the words allow, else the same words in another order — then the
// calling cards of every word on a board. Paare: none without pairs.
// Homework: every word once, in `Reihenfolge`.
std::vector<TMaterialSeite> MaterialSeiten(const TMaterialUmfang& umfang, const TMaterialEinstellung& e, bool quer,
                                           IRandom& zufall);

// The columns and rows of the card grid on a page of that shape.
std::pair<int32_t, int32_t> KartenRaster(const TMaterialEinstellung& e, bool quer);

// ---- the words of a choice ------------------------------------------------

// What is ticked: sound entries, terms, contrasts; the player for the homework sheet.
struct TMaterialAuswahl {
  aoi Laute, Begriffe;
  TKontraste Kontraste;
  int32_t SpielerNr = 0;  // 0: no player
  bool Leer() const { return Laute.empty() && Begriffe.empty() && Kontraste.empty(); }
};

struct TMaterialWort {
  int32_t Nr = 0;       // BEGRIFFE_NR
  std::string Wort;     // Windows-1252, as stored
  std::shared_ptr<TSVGObject> Bild;
};

struct TMaterialPaar {
  int32_t A = 0, B = 0;  // indices into Woerter
  std::string Kontrast, Prozess;  // Windows-1252
};

struct TMaterialDaten {
  std::vector<TMaterialWort> Woerter;  // each with a picture, in German order
  std::vector<TMaterialPaar> Paare;    // of the ticked contrasts, both words with a picture
  std::vector<std::string> OhneBild;   // words left out for want of a picture (Windows-1252)
  std::vector<int32_t> Reihenfolge;    // homework order: most missed first, then the rest
  std::string Spielername;             // Windows-1252; "" without a player
  std::vector<std::string> Geuebt;     // "sch – Anlaut", "Tiere", "k – t (Vorverlagerung)" (UTF-8)
  TMaterialUmfang Umfang() const;
};

// The pictures of the terms, by term number; a term without a picture or whose
// picture cannot be read is missing (a throw counts as no pictures at all).
using TBegriffBilder = std::function<std::map<int32_t, std::shared_ptr<TSVGObject>>(const aoi& begriffe)>;

// The words of the choice: the terms of the sounds and terms and both words of
// each ticked contrast's pairs, each once; those without a picture are left out
// and named in OhneBild. With a player, the words missed most in the player's
// last `spiele` games come first in Reihenfolge.
TMaterialDaten MaterialSammeln(TDatenbank& db, const TMaterialAuswahl& auswahl, const TBegriffBilder& bilder,
                               int32_t spiele = 5);

// How often each target term was missed in the player's last `spiele` games.
std::map<int32_t, int32_t> Fehlversuche(TDatenbank& db, int32_t spielerNr, int32_t spiele);

// `n` word indices, those missed most (by `fehler`, keyed by index) first, the
// rest in their order.
std::vector<int32_t> MeistVerfehlteZuerst(int32_t n, const std::map<int32_t, int32_t>& fehler);

}  // namespace wimmelo

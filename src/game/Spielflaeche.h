#pragma once
// The game area as a picture: what it shows now (TSpielflaeche) goes in, the image
// and the places of everything on it that can be clicked (TTrefferflaechen) come
// out. The painter reads nothing else, so the window paints and hit-tests from one
// result, and the drawing can be tried without a game.
#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/Bildschirm.h"
#include "store/Aussprache.h"
#include "svd/SVGObject.h"

namespace wimmelo {

// A card of the board as it is to be drawn.
struct TFlaechenKarte {
  std::shared_ptr<const TSVGObject> Bild;  // the face's picture; none: an empty face
  std::string Begriff;                     // Windows-1252, written under it while words show
  bool Sichtbar = true;                    // in play: drawn with its shadow, clickable
  bool Aufgedeckt = true;                  // face up; face down shows the card back
  bool Markiert = false;                   // clicked in this round: drawn green
};

// Everything the game area shows now. The pictures are only read: the painter
// draws copies of them.
struct TSpielflaeche {
  TBildschirm Bildschirm = TBildschirm::Willkommen;
  int Breite = 1, Hoehe = 1;  // pixels

  // The fixed pictures of the system pack; each may be missing.
  std::shared_ptr<const TSVGObject> Willkommen, Frage, Wiederholen, SternGrau, SternGruen, SternRot, Rueckseite;

  // The board: its size and stars (one per round; 1 right, 2 wrong per finished round).
  int32_t Kartenzahl = 0;
  int32_t Runden = 0;
  std::vector<int32_t> Ergebnisse;
  bool WoerterZeigen = false;  // words under the cards and under the rating board's picture
  std::vector<TFlaechenKarte> Karten;

  // The round's target, on the question screen and the rating board.
  bool ZielDa = false;
  std::shared_ptr<const TSVGObject> ZielBild;
  std::string ZielBegriff;  // Windows-1252
  bool BildZeigen = false;
  bool WoerterGeschrieben = false;  // the question screen writes the target's word
};

// A board card's place: all four edges belong to the card; empty (Rechts < Links)
// for a card that was not drawn.
struct TKartenfeld {
  int32_t Links = 0, Oben = 0, Rechts = -1, Unten = -1;
  bool Leer() const { return Rechts < Links || Unten < Oben; }
  bool Enthaelt(int x, int y) const { return Links <= x && x <= Rechts && Oben <= y && y <= Unten; }
  bool operator==(const TKartenfeld&) const = default;
};

struct TBewertungsKnopf {
  TBewertung Bewertung = TBewertung::Nicht;
  TRectF Rechteck;
};

enum class TFlaeche { Keine, Karte, Wiederholen, Frage, BewertungKnopf, BewertungBild };

struct TTreffer {
  TFlaeche Art = TFlaeche::Keine;
  int32_t Karte = -1;  // the board index of a card
  TBewertung Bewertung = TBewertung::Nicht;  // the rating of a button
};

// Where the painted image put what can be clicked (image pixels).
struct TTrefferflaechen {
  TBildschirm Bildschirm = TBildschirm::Willkommen;  // the screen that was painted
  // The board: one field per board card, in board order.
  std::vector<TKartenfeld> Karten;
  std::optional<TRectF> Wiederholen;  // the placed repeat picture, when it has a size
  // The question screen: the placed question picture.
  std::optional<TRectF> Frage;
  // The rating board: the buttons in the order Richtig, Ungenau, Falsch, Nicht, and
  // the box of the target's picture.
  std::vector<TBewertungsKnopf> BewertungKnoepfe;
  std::optional<TRectF> BewertungBild;

  // Board index of the card drawn at (x, y), edges included; -1 if none.
  int32_t KarteBei(int x, int y) const;
  // What lies at (x, y): a rating button before the repeat button before a card;
  // the pictures of the question and the rating board under everything else.
  TTreffer Treffer(int x, int y) const;
};

// The rating buttons' texts (UTF-8), also their accessible names.
const char* BewertungsText(TBewertung bewertung);
// The line of the pause screen (UTF-8), also the status of a held game.
inline constexpr const char* kPauseZeile = "Pause \xE2\x80\x94 weiter mit Leertaste";

class TSpielflaechenMaler {
 public:
  struct TGemalt {
    QImage Bild;
    TTrefferflaechen Flaechen;
  };
  // A new image of the view's size.
  static TGemalt Malen(const TSpielflaeche& flaeche);
  // Paints into `ziel`, which is made the view's size first when it is not; every
  // pixel is painted, so what it held before does not matter.
  static TTrefferflaechen Malen(const TSpielflaeche& flaeche, QImage& ziel);

  // How many cards a board of `kartenzahl` cards has room for (the cards after
  // them are not drawn).
  static size_t Plaetze(int32_t kartenzahl);

  // The most threads that draw the card faces of a board side by side (the pixels
  // do not depend on it); 0 restores the default of 4, 1 draws them on the calling
  // thread. For tests and the benchmark.
  static void SetMaxKartenThreads(unsigned n);
};

}  // namespace wimmelo

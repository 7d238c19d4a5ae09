#pragma once
// The per-sound table as the progress window and the report show it, in German.
#include <QString>
#include <cstdint>
#include <vector>

#include "store/Fortschritt.h"

namespace wimmelo {

struct TTabellenZeile {
  enum class Art { Summe, Abschnitt, Gruppe, Eintrag, OhneLaut };
  Art art = Art::Eintrag;
  QString Laut;                  // "Alle Züge", "Laute", "sch", "sch Anlaut", "Tiere"
  QString Zuege, Richtig, Zeit;  // empty for a section heading
  QString Gesprochen;            // "gesprochen richtig": "-" when no move was rated
  int Ebene = 0;                 // 0 total and headings, 1 sounds, 2 positions below a sound
  std::vector<int32_t> LautNrn;  // empty for the total (all moves) and headings
  TKennzahl Werte;
};

// "75 %" of a share from 0 to 1, rounded to whole percent.
QString ProzentText(double anteil);
// "1,5 s" of milliseconds, one decimal.
QString SekundenText(double ms);
// "3 (75 %)"; "-" without moves.
QString RichtigText(const TKennzahl& k);
// "2 von 3 (67 %)": of the rated moves those said right; "-" when none was rated.
QString GesprochenText(const TKennzahl& k);

// The total, then each section of sounds with its heading, then the moves whose
// term has no sound (when there are any).
std::vector<TTabellenZeile> FortschrittTabelle(const TFortschritt& f);

}  // namespace wimmelo

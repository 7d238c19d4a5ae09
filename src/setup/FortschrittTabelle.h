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

// One line of the minimal-pair section: a process heading, or a contrast below it.
struct TKontrastTabellenZeile {
  bool Kopf = false;              // a process: only Titel is set
  QString Titel;                  // "Vorverlagerung" / "k – t"
  QString Zuege, Richtig, Verwechslungen;
  std::string Prozess, Kontrast;  // Windows-1252, of a contrast line
};
// The section "Minimalpaare": per process its contrasts with moves, share right
// and confusions (the partner clicked instead of the target); empty without such moves.
std::vector<TKontrastTabellenZeile> KontrastTabelle(const TFortschritt& f);
// "k – t (Vorverlagerung)": the chart title of a contrast.
QString KontrastTitel(const std::string& prozess, const std::string& kontrast);

// The total, then each section of sounds with its heading, then the moves whose
// term has no sound (when there are any).
std::vector<TTabellenZeile> FortschrittTabelle(const TFortschritt& f);

}  // namespace wimmelo

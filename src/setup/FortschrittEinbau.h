#pragma once
// Puts the progress page with its export and print buttons into the statistics
// window, and the backup buttons into player management. Called once, right after
// the windows are created; the windows own what is added.
#include <string>

namespace wimmelo {

class TDatenbank;
class TformStatistik;
class TformSpielerverwaltung;
class TFortschrittSeite;
class TSicherungsLeiste;
class TSpiel;

// The page "Fortschritt" beside the lists, and "Exportieren..." and "Bericht
// drucken..." in the bottom row; the page reads the player the window was filled for.
TFortschrittSeite* FortschrittEinbauen(TformStatistik& statistik, TDatenbank& db);

// "Sicherung speichern..." and "Sicherung laden..." in the bottom row; after a load
// the list of players is read again. `dbPfad` is the file `db` has open. A game
// of `spiel` that runs when a backup is to be loaded is ended first, after asking
// (LaufendesSpielAbbrechen).
TSicherungsLeiste* SicherungEinbauen(TformSpielerverwaltung& verwaltung, TDatenbank& db, const std::string& dbPfad,
                                     TSpiel* spiel = nullptr);

}  // namespace wimmelo

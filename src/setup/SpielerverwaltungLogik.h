#pragma once
// Player management without a widget: the player list, adding with the duplicate
// and blank rules, deleting after the question, the question when closing with a
// typed name, and the name added last that the new-game dialog preselects.
// Texts handed in and out are UTF-8; the database holds Windows-1252.
#include <cstdint>
#include <functional>
#include <string>

#include "store/DbRecords.h"

namespace wimmelo {

class TDatenbank;

class TSpielerverwaltungLogik {
 public:
  enum class Ergebnis { Hinzugefuegt, Doppelt, Leer, NichtDarstellbar, Fehler };

  explicit TSpielerverwaltungLogik(TDatenbank& db) : db_(db) {}

  // A new opening: the name added last is forgotten.
  void Oeffnen() { nameAddedLast_.clear(); modified_ = false; }
  // Reads the players anew (descending by name).
  void RefreshList();
  const TDBSpielerArray& Liste() const { return liste_; }

  void SetModified(bool m) { modified_ = m; }
  bool Modified() const { return modified_; }

  // Adds the typed name unless it equals a known one (upper-cased, trimmed; the
  // message quotes it as typed), is only blanks, or holds a character the database's
  // Windows-1252 text cannot keep. Clears the modified flag in every case.
  Ergebnis Hinzufuegen(const std::string& typed);
  // Asks, then deletes player row `row` of Liste() with all its games, moves and
  // preferences. The player of a running game (of this program or of another one
  // on the same database) is not deleted: that is said instead of the question.
  // Returns whether it was deleted. Clears the modified flag.
  bool Loeschen(int row);
  // Asks, then deletes the recordings of player row `row` (her ratings stay).
  // Returns whether they were deleted.
  bool AufnahmenLoeschen(int row);
  // The number of the player whose game runs now, 0 when none runs.
  std::function<int32_t()> LaufenderSpieler;
  // Before closing: when a typed name was not added, asks whether to add it, and does.
  void Schliessen(const std::string& typed);

  // The name added during the current opening (UTF-8), empty when none.
  const std::string& NameAddedLast() const { return nameAddedLast_; }

 private:
  TDatenbank& db_;
  TDBSpielerArray liste_;
  bool modified_ = false;
  std::string nameAddedLast_;
};

}  // namespace wimmelo

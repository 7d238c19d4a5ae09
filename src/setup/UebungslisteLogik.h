#pragma once
// Practice lists of the new-game dialog without a widget: the ticked entries of the
// choice tree as a list, and a stored list found again in a tree that may have been
// rebuilt from other packs (numbers first, then by text).
#include <optional>
#include <string>
#include <vector>

#include "setup/AuswahlBaum.h"
#include "store/Uebungslisten.h"

namespace wimmelo {

// The ticked nodes of the tree whose parent is not ticked as a whole: branches,
// sounds with all their positions, sounds at one position, terms with their node.
std::vector<TListenEintrag> ListeAusBaum(const TAuswahlBaum& baum, TUebungslisten& listen);

struct TListenWahl {
  std::vector<TAuswahlKnoten*> Knoten;  // the nodes to tick, valid while the tree is not rebuilt
  std::vector<std::string> Fehlend;     // what the tree no longer offers, as people read it (UTF-8)
};

// Where the entries of `liste` are in `baum` now, found by their texts (a new index
// gives new numbers): a sound by its text, kind and position, a term by its text
// below its sound's node; of two alike the one with the saved number.
TListenWahl ListeImBaum(const TAuswahlBaum& baum, const std::vector<TListenEintrag>& liste, TDatenbank& db);
// Unticks everything, then ticks the found nodes: a sound node with all the terms it
// has now, a term on its own.
void ListeAnwenden(TAuswahlBaum& baum, const TListenWahl& wahl);

// "sch Anlaut", or the text alone for a field (UTF-8).
std::string LautName(const TDBLaute& laut);

}  // namespace wimmelo

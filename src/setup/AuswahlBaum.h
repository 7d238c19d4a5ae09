#pragma once
// The choice of sounds and terms of the new-game dialog, without a widget: a tree of
// nodes in three states (1 not chosen, 2 chosen, 5 partly chosen), toggling, checking,
// the three readers that turn the tree into lists of numbers, and the restore of a
// stored choice. The dialog's tree view mirrors it node for node.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/DbRecords.h"

namespace wimmelo {

class TDatenbank;

// What a sound or term node stands for.
struct TAuswahl {
  int32_t LautNr = 0;     // sound node: LAUTE_NR; term node: 0
  int32_t BegriffNr = 0;  // term node: BEGRIFFE_NR; sound node: 0
  int32_t Nummer = 0;     // never written
  int32_t BildeckNr = 0;  // term node: the term's pack
  std::string Begriff;    // term node: the term (Windows-1252)
  // Contrast node of the minimal pairs (its sound and term numbers are 0).
  std::optional<TKontrast> Kontrast;
};

enum class TKnotenZustand : int { Nicht = 1, Gewaehlt = 2, Teilweise = 5 };

struct TAuswahlKnoten {
  std::string Text;  // caption, Windows-1252
  TKnotenZustand Zustand = TKnotenZustand::Nicht;
  std::optional<TAuswahl> Daten;  // none for the three top-level nodes
  TAuswahlKnoten* Parent = nullptr;
  std::vector<std::unique_ptr<TAuswahlKnoten>> Kinder;
  int32_t Index = 0;  // position in tree order (depth first)

  bool IstBegriff() const { return Daten && Daten->BegriffNr != 0; }
};

class TAuswahlBaum {
 public:
  using BegriffeZuLaut = std::function<void(int32_t lautNr, TDBBegriffeArray& out)>;

  // Rebuilds the tree: the three top-level nodes, then one sound node per line of
  // `summen` (most links first) with the entries of `moeglichkeiten` of the same text
  // below it, and under those the terms of each entry. Everything starts in state 1.
  // With contrasts, a fourth top-level node "Minimalpaare" holds one node per
  // process and under it one per contrast, in the order given.
  // When reading throws, the exception goes on to the caller and the tree is empty.
  void Aufbauen(const ALautAuswahl& summen, const ALautAuswahl& moeglichkeiten, const BegriffeZuLaut& begriffe,
                const TKontraste& kontraste = {});
  // The same from the database's index.
  void Aufbauen(TDatenbank& db);
  void Leeren();

  const std::vector<std::unique_ptr<TAuswahlKnoten>>& Wurzeln() const { return wurzeln_; }
  // Every node in tree order; Knoten(i)->Index == i.
  const std::vector<TAuswahlKnoten*>& Alle() const { return alle_; }

  // State 1 becomes 2, states 2 and 5 become 1, for the node and all its descendants;
  // then the ancestors follow.
  void ToggleNode(TAuswahlKnoten* node);
  // Only a node in state 1 changes: it and its descendants become 2, the ancestors follow.
  void CheckNode(TAuswahlKnoten* node);
  void AlleAbwaehlen();

  // Nodes in state 2, in tree order: their sound numbers, each once; the numbers of
  // the term nodes, each once per sound node it is ticked under (so a term may come
  // twice); and, parallel to those, the sound number of each term's parent node (0
  // when it has none).
  aoi GetSelectedLaute() const;
  aoi GetSelectedBegriffe() const;
  aoi GetSelectedParentLaute() const;
  // Contrast nodes in state 2, in tree order.
  TKontraste GetSelectedKontraste() const;

  // Sets every node to 1, then ticks what the stored lists name: a sound node whose
  // number is in `laute`, with all its descendants, unless a node below it has the
  // same number (then its state follows from those below); a term leaf at each
  // position k of `begriffe` that holds its number, when `parentLaute` has an element
  // k equal to the parent's sound number. Positions beyond the shorter of the two
  // lists are not read.
  // Contrast nodes are ticked when `kontraste` names them.
  void Wiederherstellen(const aoi& laute, const aoi& begriffe, const aoi& parentLaute, const TKontraste& kontraste = {});

  // Called for every node whose state was written, after the write.
  std::function<void(TAuswahlKnoten*)> OnZustand;

 private:
  TAuswahlKnoten* Neu(TAuswahlKnoten* parent, std::string text, std::optional<TAuswahl> daten);
  void Setze(TAuswahlKnoten* node, TKnotenZustand z);
  void SetzeMitNachkommen(TAuswahlKnoten* node, TKnotenZustand z);
  void VorfahrenNachziehen(TAuswahlKnoten* node);
  void Fuellen(const ALautAuswahl& summen, const ALautAuswahl& moeglichkeiten, const BegriffeZuLaut& begriffe,
               const TKontraste& kontraste);
  void Nummerieren();
  // The ticked terms with their parent's sound number, each pair once, in tree order.
  std::vector<std::pair<int32_t, int32_t>> GewaehlteBegriffe() const;
  // Whether a node below `node` carries sound number `lautNr`.
  static bool NummerDarunter(const TAuswahlKnoten* node, int32_t lautNr);

  std::vector<std::unique_ptr<TAuswahlKnoten>> wurzeln_;
  std::vector<TAuswahlKnoten*> alle_;
};

}  // namespace wimmelo

/*
 * Turns the database's sounds, terms and contrasts into a tree of three-state ticks, reads the
 * ticks out as plain lists and sets them again from such lists. The roots own the nodes; a flat
 * list of raw pointers in tree order, filled once the tree is complete, serves the readers, the
 * clearing and the restore. State changes run down to the descendants first and then up through
 * the ancestors, so that a parent's state sums up its children. Every change is announced through
 * one callback.
 */
#include "setup/AuswahlBaum.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "common/Helpers.h"
#include "store/Database.h"

namespace wimmelo {

namespace {

std::string Beschriftung(const std::string& laut, int32_t position, int32_t anzahl) {
  return laut + " " + PositionName(position) + " (" + std::to_string(anzahl) + ")";
}

}  // namespace

// The flat list points into the nodes the roots own, so both are emptied together; node pointers
// handed out earlier are invalid afterwards.
void TAuswahlBaum::Leeren() {
  wurzeln_.clear();
  alle_.clear();
}

// A null parent makes a root. The raw pointer stays good while siblings are added, since a growing
// container moves the owning pointers and not the nodes. Index is set later, by Nummerieren.
TAuswahlKnoten* TAuswahlBaum::Neu(TAuswahlKnoten* parent, std::string text, std::optional<TAuswahl> daten) {
  auto node = std::make_unique<TAuswahlKnoten>();
  node->Text = std::move(text);
  node->Daten = std::move(daten);
  node->Parent = parent;
  TAuswahlKnoten* raw = node.get();
  (parent ? parent->Kinder : wurzeln_).push_back(std::move(node));
  return raw;
}

void TAuswahlBaum::Aufbauen(const ALautAuswahl& summen, const ALautAuswahl& moeglichkeiten,
                            const BegriffeZuLaut& begriffe, const TKontraste& kontraste) {
  Leeren();
  try {
    Fuellen(summen, moeglichkeiten, begriffe, kontraste);
  } catch (...) {
    // Half a tree would have nodes without their numbers, which the view and the
    // readers go by: a failure leaves no tree at all.
    Leeren();
    throw;
  }
  Nummerieren();
}

// The three fixed roots appear even when empty, "Minimalpaare" only with contrasts. The sum lines
// decide which texts get a node: an entry whose text has no sum line does not show up.
void TAuswahlBaum::Fuellen(const ALautAuswahl& summen, const ALautAuswahl& moeglichkeiten,
                           const BegriffeZuLaut& begriffe, const TKontraste& kontraste) {
  TAuswahlKnoten* laute = Neu(nullptr, "Laute", std::nullopt);
  TAuswahlKnoten* felder = Neu(nullptr, "Semantische Felder", std::nullopt);
  TAuswahlKnoten* verbindungen = Neu(nullptr, "Konsonantenverbindungen", std::nullopt);

  TDBBegriffeArray terms;
  auto begriffeUnter = [&](TAuswahlKnoten* parent, int32_t lautNr) {
    terms.clear();
    if (begriffe) begriffe(lautNr, terms);
    for (const TDBBegriff& b : terms) {
      TAuswahl d;
      d.BegriffNr = b.Nr;
      d.BildeckNr = b.BildeckNr;
      d.Begriff = b.Begriff;
      Neu(parent, b.Begriff, d);
    }
  };

  // The entries of each text in their order, found at once for each sum line: a
  // pack may declare any number of sounds, and the tree is built at every opening.
  std::unordered_map<std::string, std::vector<const TLautAuswahl*>> jeText;
  // The map keeps pointers into `moeglichkeiten`, which must not change while the tree is being
  // filled.
  for (const TLautAuswahl& m : moeglichkeiten) jeText[m.Laut].push_back(&m);
  const std::vector<const TLautAuswahl*> keine;

  for (const TLautAuswahl& s : summen) {
    // Any other Typ leaves the parent null, and Neu then makes the entry a root of its own.
    TAuswahlKnoten* parent = nullptr;
    if (s.Typ == 1) parent = laute;
    else if (s.Typ == 2) parent = felder;
    else if (s.Typ == 3) parent = verbindungen;
    TAuswahl sd;
    sd.LautNr = s.LautNr;
    TAuswahlKnoten* sNode = Neu(parent, Beschriftung(s.Laut, 0, s.Anzahl), sd);
    const auto gleich = jeText.find(s.Laut);
    for (const TLautAuswahl* eintrag : gleich == jeText.end() ? keine : gleich->second) {
      const TLautAuswahl& m = *eintrag;
      // An entry with a position gets a node of its own between text and terms; position 0 hangs
      // its terms directly under the text's node.
      if (m.Position != 0) {
        TAuswahl md;
        md.LautNr = m.LautNr;
        TAuswahlKnoten* mNode = Neu(sNode, Beschriftung(m.Laut, m.Position, m.Anzahl), md);
        begriffeUnter(mNode, m.LautNr);
      } else {
        begriffeUnter(sNode, m.LautNr);
      }
    }
  }
  if (!kontraste.empty()) {
    TAuswahlKnoten* paare = Neu(nullptr, "Minimalpaare", std::nullopt);
    // Looked up, not searched: a pack's table may name as many processes as pairs.
    std::unordered_map<std::string, TAuswahlKnoten*> prozesse;
    for (const TKontrast& k : kontraste) {
      // A reference to the map's slot: the first contrast of a process creates its node and stores
      // it there, later ones find it. Processes thus stand in the order of their first contrast.
      TAuswahlKnoten*& prozess = prozesse[k.Prozess];
      if (!prozess) prozess = Neu(paare, k.Prozess, std::nullopt);
      TAuswahl d;
      d.Kontrast = k;
      Neu(prozess, k.Kontrast + "  (" + std::to_string(k.Paare) + ")", d);
    }
  }
}

// All three queries run before the old tree is dropped, so an error in one of them leaves that
// tree standing; an error while fetching terms does not.
void TAuswahlBaum::Aufbauen(TDatenbank& db) {
  ALautAuswahl moeglichkeiten, summen;
  db.GetLautMoeglichkeiten(moeglichkeiten);
  db.GetLautAuswahlSummen(summen);
  TKontraste kontraste;
  db.GetKontraste(kontraste);
  Aufbauen(summen, moeglichkeiten,
           [&db](int32_t lautNr, TDBBegriffeArray& out) { db.GetBegriffeZuLaut(lautNr, out); }, kontraste);
}

// Numbers parents before their children, with Index equal to the place in the flat list: the first
// root is 0, its first child 1, that child's first child 2.
void TAuswahlBaum::Nummerieren() {
  alle_.clear();
  std::function<void(TAuswahlKnoten*)> walk = [&](TAuswahlKnoten* n) {
    n->Index = static_cast<int32_t>(alle_.size());
    alle_.push_back(n);
    for (auto& k : n->Kinder) walk(k.get());
  };
  for (auto& w : wurzeln_) walk(w.get());
}

// The callback runs only on a real change and in the middle of an update, when ancestors may still
// have their old state.
void TAuswahlBaum::Setze(TAuswahlKnoten* node, TKnotenZustand z) {
  if (node->Zustand == z) return;
  node->Zustand = z;
  if (OnZustand) OnZustand(node);
}

void TAuswahlBaum::SetzeMitNachkommen(TAuswahlKnoten* node, TKnotenZustand z) {
  Setze(node, z);
  for (auto& k : node->Kinder) SetzeMitNachkommen(k.get(), z);
}

// Direct children are enough at each level, because the walk goes upwards and they are already up
// to date. One ticked child of three gives Teilweise, and so does a single child that is itself
// Teilweise.
void TAuswahlBaum::VorfahrenNachziehen(TAuswahlKnoten* node) {
  for (TAuswahlKnoten* p = node->Parent; p; p = p->Parent) {
    bool alle = true, einige = false;
    for (auto& k : p->Kinder) {
      if (k->Zustand != TKnotenZustand::Gewaehlt) alle = false;
      if (k->Zustand != TKnotenZustand::Nicht) einige = true;
    }
    if (alle && !p->Kinder.empty()) Setze(p, TKnotenZustand::Gewaehlt);
    else if (einige) Setze(p, TKnotenZustand::Teilweise);
    else Setze(p, TKnotenZustand::Nicht);
  }
}

// A partly ticked node counts as ticked here: toggling it clears everything below.
void TAuswahlBaum::ToggleNode(TAuswahlKnoten* node) {
  if (!node) return;
  SetzeMitNachkommen(node, node->Zustand == TKnotenZustand::Nicht ? TKnotenZustand::Gewaehlt
                                                                    : TKnotenZustand::Nicht);
  VorfahrenNachziehen(node);
}

// Does nothing on a node ticked wholly or partly, so repeated calls are harmless.
void TAuswahlBaum::CheckNode(TAuswahlKnoten* node) {
  if (!node || node->Zustand != TKnotenZustand::Nicht) return;
  SetzeMitNachkommen(node, TKnotenZustand::Gewaehlt);
  VorfahrenNachziehen(node);
}

// Needs no pass over the ancestors, as every node ends in the same state.
void TAuswahlBaum::AlleAbwaehlen() {
  for (TAuswahlKnoten* n : alle_) Setze(n, TKnotenZustand::Nicht);
}

// Partly ticked nodes don't count; a number borne by several ticked nodes is listed once, at its
// first place in the tree.
aoi TAuswahlBaum::GetSelectedLaute() const {
  aoi out;
  std::set<int32_t> seen;
  for (const TAuswahlKnoten* n : alle_) {
    if (n->Zustand != TKnotenZustand::Gewaehlt || !n->Daten || n->Daten->LautNr == 0) continue;
    if (seen.insert(n->Daten->LautNr).second) out.push_back(n->Daten->LautNr);
  }
  return out;
}

namespace {

int32_t ParentLaut(const TAuswahlKnoten* n) {
  const TAuswahlKnoten* p = n->Parent;
  return p && p->Daten ? p->Daten->LautNr : 0;
}

}  // namespace

// Term 12 under sounds 3 and 5 gives (12, 3) and (12, 5); a second node for (12, 3) adds nothing.
std::vector<std::pair<int32_t, int32_t>> TAuswahlBaum::GewaehlteBegriffe() const {
  // A term ticked under two sound entries is kept under both, so that a restore
  // ticks it in both places again.
  std::vector<std::pair<int32_t, int32_t>> out;
  std::set<std::pair<int32_t, int32_t>> seen;
  for (const TAuswahlKnoten* n : alle_) {
    if (n->Zustand != TKnotenZustand::Gewaehlt || !n->IstBegriff()) continue;
    const std::pair<int32_t, int32_t> paar{n->Daten->BegriffNr, ParentLaut(n)};
    if (seen.insert(paar).second) out.push_back(paar);
  }
  return out;
}

aoi TAuswahlBaum::GetSelectedBegriffe() const {
  aoi out;
  for (const auto& [begriff, laut] : GewaehlteBegriffe()) out.push_back(begriff);
  return out;
}

// Entry i belongs to entry i of GetSelectedBegriffe; both come from the same walk, so they match
// as long as no tick changes between the two calls.
aoi TAuswahlBaum::GetSelectedParentLaute() const {
  aoi out;
  for (const auto& [begriff, laut] : GewaehlteBegriffe()) out.push_back(laut);
  return out;
}

TKontraste TAuswahlBaum::GetSelectedKontraste() const {
  TKontraste out;
  for (const TAuswahlKnoten* n : alle_)
    if (n->Zustand == TKnotenZustand::Gewaehlt && n->Daten && n->Daten->Kontrast) out.push_back(*n->Daten->Kontrast);
  return out;
}

// Searches all depths but not the node itself. With text node 7 above position nodes 7 and 8, a
// saved 7 skips the text node and ticks position 7 whole, which leaves the text node Teilweise.
bool TAuswahlBaum::NummerDarunter(const TAuswahlKnoten* node, int32_t lautNr) {
  for (const auto& k : node->Kinder)
    if ((k->Daten && k->Daten->LautNr == lautNr) || NummerDarunter(k.get(), lautNr)) return true;
  return false;
}

void TAuswahlBaum::Wiederherstellen(const aoi& laute, const aoi& begriffe, const aoi& parentLaute,
                                    const TKontraste& kontraste) {
  AlleAbwaehlen();
  // The two lists are written together; a hand-edited pair of different length is
  // read only as far as both go.
  const std::size_t paare = std::min(begriffe.size(), parentLaute.size());
  const std::set<int32_t> gewaehlteLaute(laute.begin(), laute.end());
  std::set<std::pair<std::string, std::string>> gewaehltePaare;
  // Matched by process and contrast name alone, so a changed number of pairs does not lose the
  // tick.
  for (const TKontrast& k : kontraste) gewaehltePaare.emplace(k.Prozess, k.Kontrast);
  // Relies on parents coming first: after its children a node could already be Teilweise, and
  // CheckNode would pass over it.
  for (TAuswahlKnoten* n : alle_) {
    if (!n->Daten) continue;
    if (!n->Kinder.empty()) {
      // A sound entry ticked whole comes back whole, with the terms it has now. Its
      // number is not enough where a node below bears the same one (a sound text's
      // node takes the number of one of its positions): there the terms decide.
      if (n->Daten->LautNr != 0 && gewaehlteLaute.count(n->Daten->LautNr) &&
          !NummerDarunter(n, n->Daten->LautNr))
        CheckNode(n);
      continue;
    }
    const TAuswahl& d = *n->Daten;
    if (d.Kontrast && gewaehltePaare.count({d.Kontrast->Prozess, d.Kontrast->Kontrast})) CheckNode(n);
    // A sound without terms below it has only its number to be recognised by.
    if (d.LautNr != 0) {
      for (int32_t l : laute)
        if (l == d.LautNr) CheckNode(n);
    }
    // Term and parent sound must both match: a saved (12, 3) leaves term 12 under sound 5
    // unticked.
    if (d.BegriffNr != 0) {
      const int32_t parentLaut = n->Parent && n->Parent->Daten ? n->Parent->Daten->LautNr : 0;
      for (std::size_t k = 0; k < paare; ++k)
        if (begriffe[k] == d.BegriffNr && parentLaute[k] == parentLaut) CheckNode(n);
    }
  }
}

}  // namespace wimmelo

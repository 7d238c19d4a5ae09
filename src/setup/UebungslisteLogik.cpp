#include "setup/UebungslisteLogik.h"

#include <algorithm>
#include <map>

#include "common/Cp1252.h"
#include "common/Helpers.h"
#include "store/Database.h"

namespace wimmelo {

namespace {

int Tiefe(const TAuswahlKnoten* n) {
  int t = 0;
  for (const TAuswahlKnoten* p = n->Parent; p; p = p->Parent) ++t;
  return t;
}

// What a node is, told by texts rather than numbers: the same after a new index.
// A sound node is a branch's child (the sound with all its positions) or a child of
// such a node (one position); a term is known by its text below its node.
std::string Schluessel(const TListenEintrag& e) {
  auto laut = [](int32_t art, int32_t typ, const std::string& text, int32_t pos) {
    return std::to_string(art) + "|" + std::to_string(typ) + "|" + text + "|" + std::to_string(pos);
  };
  switch (e.Art) {
    case TListenArt::Wurzel: return "4|" + e.Text;
    case TListenArt::Gruppe: return laut(3, e.Typ, e.Text, 0);
    case TListenArt::Laut: return laut(1, e.Typ, e.Text, e.Position);
    case TListenArt::Begriff:
      if (e.Laut.Nr == 0) return "2|" + e.Text + "|";
      return "2|" + e.Text + "|" +
             (e.Laut.Position < 0 ? laut(3, e.Laut.Typ, e.Laut.Laut, 0)
                                  : laut(1, e.Laut.Typ, e.Laut.Laut, e.Laut.Position));
  }
  return {};
}

// The entry of a node as it is now; nullopt for a node whose sound has no row.
std::optional<TListenEintrag> EintragVon(const TAuswahlKnoten* n, TUebungslisten& listen) {
  TListenEintrag e;
  if (n->Daten && n->Daten->Kontrast) {
    // A contrast of the minimal pairs has no number that lasts; its texts do.
    e.Art = TListenArt::Wurzel;
    e.Text = n->Daten->Kontrast->Kontrast + " (" + n->Daten->Kontrast->Prozess + ")";
    return e;
  }
  if (!n->Daten) {
    e.Art = TListenArt::Wurzel;
    e.Text = n->Text;
    return e;
  }
  if (n->IstBegriff()) {
    e.Art = TListenArt::Begriff;
    e.Nr = n->Daten->BegriffNr;
    e.Text = n->Daten->Begriff;
    e.Laut = TDBLaute{0, "", 0, 0};
    if (n->Parent && n->Parent->Daten) {
      const std::optional<TListenEintrag> eltern = EintragVon(n->Parent, listen);
      if (!eltern) return std::nullopt;
      e.Laut = TDBLaute{eltern->Nr, eltern->Text, eltern->Art == TListenArt::Gruppe ? -1 : eltern->Position,
                        eltern->Typ};
    }
    return e;
  }
  const TDBLaute l = listen.LautVon(n->Daten->LautNr);
  if (l.Nr < 0) return std::nullopt;
  e.Art = Tiefe(n) == 1 ? TListenArt::Gruppe : TListenArt::Laut;
  e.Nr = l.Nr;
  e.Text = l.Laut;
  e.Position = e.Art == TListenArt::Gruppe ? 0 : l.Position;
  e.Typ = l.Typ;
  return e;
}

std::string Name(const TListenEintrag& e) {
  switch (e.Art) {
    case TListenArt::Wurzel: return Cp1252ToUtf8(e.Text);
    case TListenArt::Gruppe: return Cp1252ToUtf8(e.Text);
    case TListenArt::Laut: return LautName(TDBLaute{e.Nr, e.Text, e.Position, e.Typ});
    case TListenArt::Begriff:
      if (e.Laut.Nr == 0) return Cp1252ToUtf8(e.Text);
      return Cp1252ToUtf8(e.Text) + " (" +
             (e.Laut.Position < 0 ? Cp1252ToUtf8(e.Laut.Laut) : LautName(e.Laut)) + ")";
  }
  return {};
}

}  // namespace

std::string LautName(const TDBLaute& laut) {
  const std::string text = Cp1252ToUtf8(laut.Laut);
  const std::string stelle = PositionName(laut.Position);
  return stelle.empty() ? text : text + " " + stelle;
}

std::vector<TListenEintrag> ListeAusBaum(const TAuswahlBaum& baum, TUebungslisten& listen) {
  // The ticked nodes whose parent is not ticked as a whole: a ticked sound stands
  // for the terms it has when the list is used, not only for those it has today.
  std::vector<TListenEintrag> out;
  for (const TAuswahlKnoten* n : baum.Alle()) {
    if (n->Zustand != TKnotenZustand::Gewaehlt) continue;
    if (n->Parent && n->Parent->Zustand == TKnotenZustand::Gewaehlt) continue;
    if (const std::optional<TListenEintrag> e = EintragVon(n, listen)) out.push_back(*e);
  }
  return out;
}

TListenWahl ListeImBaum(const TAuswahlBaum& baum, const std::vector<TListenEintrag>& liste, TDatenbank& db) {
  TUebungslisten listen(db);
  std::multimap<std::string, std::pair<TAuswahlKnoten*, int32_t>> jetzt;
  for (TAuswahlKnoten* n : baum.Alle())
    if (const std::optional<TListenEintrag> e = EintragVon(n, listen))
      jetzt.emplace(Schluessel(*e), std::make_pair(n, e->Nr));
  TListenWahl w;
  for (const TListenEintrag& e : liste) {
    const auto [von, bis] = jetzt.equal_range(Schluessel(e));
    if (von == bis) {
      const std::string name = Name(e);
      if (std::find(w.Fehlend.begin(), w.Fehlend.end(), name) == w.Fehlend.end()) w.Fehlend.push_back(name);
      continue;
    }
    // Of two nodes alike (a term in two packs) the one of the saved number.
    TAuswahlKnoten* knoten = von->second.first;
    for (auto it = von; it != bis; ++it)
      if (it->second.second == e.Nr) knoten = it->second.first;
    w.Knoten.push_back(knoten);
  }
  return w;
}

void ListeAnwenden(TAuswahlBaum& baum, const TListenWahl& wahl) {
  baum.AlleAbwaehlen();
  for (TAuswahlKnoten* n : wahl.Knoten) baum.CheckNode(n);
}

}  // namespace wimmelo

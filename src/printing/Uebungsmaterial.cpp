/*
 * Gathers the words, pictures and minimal pairs of a choice from the database and lays them out on
 * pages as plain indices. MaterialSammeln builds the TMaterialDaten, Umfang reduces them to counts
 * and index lists, and MaterialSeiten turns those into pages without touching database or
 * pictures. Word indices are positions in TMaterialDaten::Woerter, so that list must keep its
 * order once Paare and Reihenfolge are built on it.
 */
#include "printing/Uebungsmaterial.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <set>

#include "common/Cp1252.h"
#include "common/Helpers.h"
#include "common/Random.h"
#include "common/Sortierung.h"
#include "game/Minimalpaare.h"
#include "store/Database.h"
#include "store/SqlText.h"

namespace wimmelo {

const std::vector<std::string>& MaterialArtNamen() {
  static const std::vector<std::string> namen = {"Bildkarten", "Memory", "Bingo", "Minimalpaare",
                                                 "Hausaufgabenblatt"};
  return namen;
}

// The lower bound of 1 keeps a page from having no fields, with which AufSeiten would never get
// past its first page. A 2 × 3 setting gives 2 columns and 3 rows upright, 3 columns and 2 rows in
// landscape.
std::pair<int32_t, int32_t> KartenRaster(const TMaterialEinstellung& e, bool quer) {
  const int32_t s = std::max(1, e.Spalten), z = std::max(1, e.Zeilen);
  return quer ? std::pair{z, s} : std::pair{s, z};
}

namespace {

// `felder` cut into pages of spalten × zeilen, the last one filled up with -1.
void AufSeiten(const std::vector<int32_t>& felder, TSeitenArt art, int32_t spalten, int32_t zeilen,
               std::vector<TMaterialSeite>& seiten, bool mitRueckseiten = false, bool quer = false) {
  const size_t jeSeite = static_cast<size_t>(spalten) * static_cast<size_t>(zeilen);
  for (size_t start = 0; start < felder.size(); start += jeSeite) {
    TMaterialSeite s;
    s.Art = art;
    s.Spalten = spalten;
    s.Zeilen = zeilen;
    s.Felder.assign(jeSeite, -1);
    // Seven words at 2 × 3 give two pages, the second with word 6 and five fields left at -1.
    for (size_t i = 0; i < jeSeite && start + i < felder.size(); ++i) s.Felder[i] = felder[start + i];
    seiten.push_back(s);
    if (!mitRueckseiten) continue;
    // Turned over its long edge, an upright sheet shows its columns the other way
    // round, a landscape sheet its rows.
    TMaterialSeite r = s;
    r.Art = TSeitenArt::Rueckseiten;
    for (int32_t zeile = 0; zeile < zeilen; ++zeile)
      for (int32_t spalte = 0; spalte < spalten; ++spalte) {
        // With 2 columns and 3 rows upright, field 0 has its back in field 1; with 3 columns and 2
        // rows in landscape it has it in field 3. An empty front keeps an empty back.
        const int32_t z = quer ? zeilen - 1 - zeile : zeile, sp = quer ? spalte : spalten - 1 - spalte;
        r.Felder[static_cast<size_t>(z * spalten + sp)] =
            s.Felder[static_cast<size_t>(zeile * spalten + spalte)] < 0 ? -1 : 0;
      }
    seiten.push_back(std::move(r));
  }
}

// Shuffles 0 to n-1 by swapping each place, from the last down, with one at or before it. `n` must
// not be negative, since it becomes the vector's size.
std::vector<int32_t> Gemischt(int32_t n, IRandom& zufall) {
  std::vector<int32_t> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  for (int32_t i = n - 1; i > 0; --i) {
    int32_t j = zufall.Random(i + 1);
    // A draw outside 0 to i leaves the element where it is instead of reaching past the vector.
    if (j < 0 || j > i) j = i;
    std::swap(v[static_cast<size_t>(i)], v[static_cast<size_t>(j)]);
  }
  return v;
}

std::vector<TMaterialSeite> BingoSeiten(const TMaterialUmfang& u, const TMaterialEinstellung& e, bool quer,
                                        IRandom& zufall) {
  std::vector<TMaterialSeite> seiten;
  const int32_t g = std::clamp(e.BingoGroesse, 3, 4);
  const int32_t felder = g * g;
  // Too few words to fill one board give no pages at all, calling cards included.
  if (u.Woerter < felder) return seiten;
  const int32_t bretter = std::clamp(e.BingoBretter, 1, 8);
  std::set<std::vector<int32_t>> mengen;   // the words of each board, sorted
  std::set<std::vector<int32_t>> bretterSchon;  // each board as laid out
  std::set<int32_t> gerufen;
  // Random draws find boards of other words while there are such sets left; the
  // last tries only ask for another order (with exactly as many words as fields
  // every board has the same words).
  constexpr int kVersuche = 500;
  for (int32_t b = 1; b <= bretter; ++b) {
    std::vector<int32_t> brett;
    // The first 500 draws are rejected when their sorted word set is already on a board, the next
    // 500 only when the same layout is. With 9 words on 3 × 3 fields, the second board therefore
    // uses up all 500 tries of the first kind before another order is accepted.
    for (int versuch = 0; versuch < 2 * kVersuche; ++versuch) {
      std::vector<int32_t> v = Gemischt(u.Woerter, zufall);
      v.resize(static_cast<size_t>(felder));
      std::vector<int32_t> menge = v;
      std::sort(menge.begin(), menge.end());
      if (versuch < kVersuche ? mengen.count(menge) == 0 : bretterSchon.count(v) == 0) {
        mengen.insert(menge);
        brett = std::move(v);
        break;
      }
    }
    // When no new board is found, the boards so far stay and their calling cards are still made.
    if (brett.empty()) break;
    bretterSchon.insert(brett);
    gerufen.insert(brett.begin(), brett.end());
    TMaterialSeite s;
    s.Art = TSeitenArt::Bingo;
    s.Spalten = g;
    s.Zeilen = g;
    s.Felder = brett;
    s.Brett = b;
    seiten.push_back(std::move(s));
  }
  const auto [sp, ze] = quer ? std::pair{kRufkartenZeilen, kRufkartenSpalten} : std::pair{kRufkartenSpalten, kRufkartenZeilen};
  // The set yields each called word once, in index order, however many boards carry it.
  AufSeiten(std::vector<int32_t>(gerufen.begin(), gerufen.end()), TSeitenArt::Rufkarten, sp, ze, seiten);
  return seiten;
}

}  // namespace

std::vector<TMaterialSeite> MaterialSeiten(const TMaterialUmfang& u, const TMaterialEinstellung& e, bool quer,
                                           IRandom& zufall) {
  std::vector<TMaterialSeite> seiten;
  const auto [spalten, zeilen] = KartenRaster(e, quer);
  switch (e.Art) {
    case TMaterialArt::Bildkarten: {
      std::vector<int32_t> w(static_cast<size_t>(std::max(0, u.Woerter)));
      std::iota(w.begin(), w.end(), 0);
      AufSeiten(w, TSeitenArt::Karten, spalten, zeilen, seiten);
      break;
    }
    case TMaterialArt::Memory: {
      std::vector<int32_t> w;
      for (int32_t i = 0; i < u.Woerter; ++i) w.insert(w.end(), {i, i});
      AufSeiten(w, TSeitenArt::Karten, spalten, zeilen, seiten, true, quer);
      break;
    }
    case TMaterialArt::Bingo: seiten = BingoSeiten(u, e, quer, zufall); break;
    case TMaterialArt::Minimalpaare: {
      std::vector<int32_t> p(u.Paare.size());
      std::iota(p.begin(), p.end(), 0);
      for (size_t start = 0; start < p.size(); start += kPaareJeSeite) {
        TMaterialSeite s;
        s.Art = TSeitenArt::Paare;
        s.Spalten = 1;
        s.Felder.assign(p.begin() + static_cast<std::ptrdiff_t>(start),
                        p.begin() + static_cast<std::ptrdiff_t>(std::min(p.size(), start + kPaareJeSeite)));
        // The row count is what the page really holds, so twelve pairs give pages of 5, 5 and 2
        // rows without empty fields.
        s.Zeilen = static_cast<int32_t>(s.Felder.size());
        seiten.push_back(std::move(s));
      }
      break;
    }
    case TMaterialArt::Hausaufgabenblatt: {
      std::vector<int32_t> w = u.Reihenfolge;
      // An order of another length than the word count is replaced by plain index order; one of
      // the right length must hold valid word indices.
      if (static_cast<int32_t>(w.size()) != u.Woerter) {
        w.assign(static_cast<size_t>(std::max(0, u.Woerter)), 0);
        std::iota(w.begin(), w.end(), 0);
      }
      size_t start = 0;
      for (int32_t teil = 1; start < w.size(); ++teil) {
        // Twenty words give pages of 6, 9 and 5.
        const size_t n = static_cast<size_t>(teil == 1 ? kHausaufgabeErsteSeite : kHausaufgabeWeitereSeiten);
        TMaterialSeite s;
        s.Art = TSeitenArt::Hausaufgabe;
        s.Spalten = 1;
        s.Teil = teil;
        s.Felder.assign(w.begin() + static_cast<std::ptrdiff_t>(start),
                        w.begin() + static_cast<std::ptrdiff_t>(std::min(w.size(), start + n)));
        s.Zeilen = static_cast<int32_t>(s.Felder.size());
        seiten.push_back(std::move(s));
        start += n;
      }
      break;
    }
  }
  return seiten;
}

TMaterialUmfang TMaterialDaten::Umfang() const {
  TMaterialUmfang u;
  u.Woerter = static_cast<int32_t>(Woerter.size());
  for (const TMaterialPaar& p : Paare) u.Paare.emplace_back(p.A, p.B);
  u.Reihenfolge = Reihenfolge;
  return u;
}

std::map<int32_t, int32_t> Fehlversuche(TDatenbank& db, int32_t spielerNr, int32_t spiele) {
  std::map<int32_t, int32_t> fehler;
  if (spielerNr <= 0 || spiele <= 0) return fehler;
  aos alle;
  db.GetSpiele(spielerNr, alle);
  // The games are taken from the end of the list: of 8 games with `spiele` 5, those from index 3
  // on. The order in which GetSpiele delivers them thus decides which count as the last.
  const size_t von = alle.size() > static_cast<size_t>(spiele) ? alle.size() - static_cast<size_t>(spiele) : 0;
  for (size_t i = von; i < alle.size(); ++i) {
    aosz zuege;
    db.GetSpielzuege(alle[i].Nr, zuege);
    // IstBegriff is the word asked for; the clicked card is the other column.
    for (const TSpielZug& z : zuege)
      if (z.Ausgang == 0 && z.IstBegriff > 0) ++fehler[z.IstBegriff];
  }
  return fehler;
}

// The stable sort keeps words with equal counts in index order. For n = 4 with one miss for word 0
// and three for word 2 the result is 2, 0, 1, 3.
std::vector<int32_t> MeistVerfehlteZuerst(int32_t n, const std::map<int32_t, int32_t>& fehler) {
  std::vector<int32_t> v(static_cast<size_t>(std::max(0, n)));
  std::iota(v.begin(), v.end(), 0);
  const auto zahl = [&](int32_t i) {
    auto it = fehler.find(i);
    return it == fehler.end() ? 0 : it->second;
  };
  std::stable_sort(v.begin(), v.end(), [&](int32_t a, int32_t b) { return zahl(a) > zahl(b); });
  return v;
}

TMaterialDaten MaterialSammeln(TDatenbank& db, const TMaterialAuswahl& auswahl, const TBegriffBilder& bilder,
                               int32_t spiele) {
  TMaterialDaten d;
  aoi nummern;
  if (!auswahl.Laute.empty() || !auswahl.Begriffe.empty())
    db.GetMoeglicheBegriffe(auswahl.Laute, auswahl.Begriffe, nummern);
  TMinimalpaare paare;
  if (!auswahl.Kontraste.empty()) {
    TMinimalpaare alle;
    db.GetMinimalpaare(alle);
    paare = PaareDerKontraste(alle, auswahl.Kontraste);
    for (const TMinimalpaar& p : paare) nummern.insert(nummern.end(), {p.BegriffA, p.BegriffB});
  }
  std::sort(nummern.begin(), nummern.end());
  // unique only removes neighbours, hence the sort before it.
  nummern.erase(std::unique(nummern.begin(), nummern.end()), nummern.end());

  std::vector<TMaterialWort> woerter;
  if (!nummern.empty()) {
    TRvSQLite& q = db.Database();
    q.Query("select BEGRIFFE_NR, BEGRIFF from BEGRIFFE where BEGRIFFE_NR in (" + SqlNumList(nummern) + ");");
    for (int r = 1; r <= q.RowCount(); ++r) {
      TMaterialWort w;
      try {
        w.Nr = StrToInt(q.FieldByName(r, "BEGRIFFE_NR"));
      } catch (const std::exception&) {
        continue;
      }
      w.Wort = TrimAnsi(q.FieldByName(r, "BEGRIFF"));
      woerter.push_back(std::move(w));
    }
  }
  std::stable_sort(woerter.begin(), woerter.end(), [](const TMaterialWort& a, const TMaterialWort& b) {
    return DeutschVergleichen(FromCp1252(a.Wort), FromCp1252(b.Wort)) < 0;
  });
  std::map<int32_t, std::shared_ptr<TSVGObject>> bildVon;
  try {
    aoi gefunden;
    for (const TMaterialWort& w : woerter) gefunden.push_back(w.Nr);
    // Without a picture function or after a throw the map stays empty, and each word ends up in
    // OhneBild.
    if (bilder && !gefunden.empty()) bildVon = bilder(gefunden);
  } catch (const std::exception&) {
    bildVon.clear();
  }
  std::map<int32_t, int32_t> index;  // term number → index in d.Woerter
  std::set<std::string> schon;       // a word of two packs is printed once
  for (TMaterialWort& w : woerter) {
    if (auto it = bildVon.find(w.Nr); it != bildVon.end()) w.Bild = it->second;
    if (!w.Bild) {
      if (std::find(d.OhneBild.begin(), d.OhneBild.end(), w.Wort) == d.OhneBild.end()) d.OhneBild.push_back(w.Wort);
      continue;
    }
    // A second term with the same text is not printed but gets the index of the first, so its
    // pairs and misses count for the printed word. If terms 12 and 40 have the same text and 12
    // sits at index 3, 40 leads to 3 as well.
    if (!schon.insert(w.Wort).second) {
      for (const TMaterialWort& x : d.Woerter)
        if (x.Wort == w.Wort) index[w.Nr] = index[x.Nr];
      continue;
    }
    index[w.Nr] = static_cast<int32_t>(d.Woerter.size());
    d.Woerter.push_back(std::move(w));
  }
  // A word printed after all (from another pack) is not missing.
  std::erase_if(d.OhneBild, [&](const std::string& w) { return schon.count(w) > 0; });

  std::set<std::pair<int32_t, int32_t>> paarSchon;
  for (const TMinimalpaar& p : paare) {
    auto a = index.find(p.BegriffA), b = index.find(p.BegriffB);
    // A pair falls away when one word has no picture or when both terms lead to the same printed
    // word.
    if (a == index.end() || b == index.end() || a->second == b->second) continue;
    // The smaller index comes first in the key, so 3 and 7 match 7 and 3; the first pair found
    // keeps its contrast and process.
    if (!paarSchon.insert({std::min(a->second, b->second), std::max(a->second, b->second)}).second) continue;
    d.Paare.push_back({a->second, b->second, p.Kontrast, p.Prozess});
  }

  std::map<int32_t, int32_t> fehlerJeIndex;
  // Misses are counted by term number but the order needs indices; terms sharing a printed word
  // add up. Without a player the map is empty and the order is simply 0 to n-1.
  for (const auto& [nr, zahl] : Fehlversuche(db, auswahl.SpielerNr, spiele)) {
    auto it = index.find(nr);
    if (it != index.end()) fehlerJeIndex[it->second] += zahl;
  }
  d.Reihenfolge = MeistVerfehlteZuerst(static_cast<int32_t>(d.Woerter.size()), fehlerJeIndex);
  if (auswahl.SpielerNr > 0) d.Spielername = db.GetSpielerName(auswahl.SpielerNr);

  if (!auswahl.Laute.empty()) {
    TRvSQLite& q = db.Database();
    q.Query("select * from LAUTE where LAUTE_NR in (" + SqlNumList(auswahl.Laute) + ") order by LAUTE_NR;");
    for (int r = 1; r <= q.RowCount(); ++r) {
      std::string text = Cp1252ToUtf8(TrimAnsi(q.FieldByName(r, "LAUT")));
      std::string position;
      try {
        position = PositionName(StrToInt(q.FieldByName(r, "POSITION")));
      } catch (const std::exception&) {
        // A sound without a position is named by itself.
      }
      if (!position.empty()) text += " \u2013 " + position;
      d.Geuebt.push_back(text);
    }
  }
  for (const TKontrast& k : auswahl.Kontraste)
    d.Geuebt.push_back(Cp1252ToUtf8(k.Kontrast) + " (" + Cp1252ToUtf8(k.Prozess) + ")");
  return d;
}

}  // namespace wimmelo

/*
 * Turns a pack's text table into pairs of term numbers and draws the boards of a contrast game
 * from them. The data passes from raw bytes to text rows, from there through the caller's word
 * lookup to numbered pairs, and then through the choice of contrasts. Counting the pairs that fit
 * on a board and drawing a board share one greedy selection, so a count taken in table order can
 * be reached again by the draw's fallback. Only the draw keeps state between calls: the indices of
 * the pairs already shown.
 */
#include "game/Minimalpaare.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <tuple>

#include "common/Cp1252.h"
#include "common/Random.h"
#include "packs/Bildeck.h"

namespace wimmelo {

namespace {

// Judged on the untrimmed line, before the length check, so that a very long comment line is
// skipped without counting as damaged.
bool IstLeerOderKommentar(std::string_view zeile) {
  for (const char c : zeile) {
    if (static_cast<unsigned char>(c) <= ' ') continue;  // what TrimAnsi takes away
    return c == '#';
  }
  return true;
}

}  // namespace

int32_t LiesPaarTabelle(const std::string& bytes, std::vector<TPaarZeile>& out) {
  out.clear();
  int32_t beschaedigt = 0;
  size_t anfang = 0;
  // Text without a final newline ends with ende at the size and anfang one past it, which stops
  // the loop. After a final newline one more, empty line is seen and skipped as blank.
  while (anfang <= bytes.size()) {
    size_t ende = bytes.find('\n', anfang);
    if (ende == std::string::npos) ende = bytes.size();
    const std::string_view roh(bytes.data() + anfang, ende - anfang);
    anfang = ende + 1;
    if (IstLeerOderKommentar(roh)) continue;
    // Checked before anything is copied: a pack's table is outside input, and one
    // endless line or a million pairs would be held and written at every start.
    if (roh.size() > kPaarZeileHoechstens || out.size() >= kPaareJeTabelleHoechstens) {
      ++beschaedigt;
      continue;
    }
    const std::string zeile = TrimAnsi(roh);
    std::vector<std::string> spalten;
    size_t s = 0;
    // Empty columns are kept, so "a|b||d" gives four columns with an empty third and "a|b|c|d|"
    // gives five; both are rejected below.
    for (;;) {
      const size_t bar = zeile.find('|', s);
      spalten.push_back(TrimAnsi(zeile.substr(s, bar == std::string::npos ? std::string::npos : bar - s)));
      if (bar == std::string::npos) break;
      s = bar + 1;
    }
    const bool gut = spalten.size() == 4 &&
                     std::none_of(spalten.begin(), spalten.end(), [](const std::string& t) { return t.empty(); });
    if (!gut) {
      ++beschaedigt;
      continue;
    }
    out.push_back({spalten[0], spalten[1], spalten[2], spalten[3]});
  }
  return beschaedigt;
}

std::optional<std::string> PaarTabelleAus(const TBildeck& bildeck) {
  const int32_t f = bildeck.GetFileIndex(kMinimalpaareDatei, -1);
  if (f < 0) return std::nullopt;
  const TFileData d = bildeck.GetFileData(f);
  return std::string(d.Data(), static_cast<size_t>(d.Size()));
}

TMinimalpaare LoesePaareAuf(const std::vector<TPaarZeile>& zeilen,
                            const std::function<int32_t(const std::string&)>& nummer) {
  TMinimalpaare out;
  // The smaller number comes first in the key, so 7/3 repeats 3/7. Contrast and process belong to
  // it too: the same words under another contrast must survive for the later choice by contrast.
  std::set<std::tuple<int32_t, int32_t, std::string, std::string>> gesehen;
  for (const TPaarZeile& z : zeilen) {
    const int32_t a = nummer(z.WortA), b = nummer(z.WortB);
    if (a == 0 || b == 0 || a == b) continue;
    if (!gesehen.emplace(std::min(a, b), std::max(a, b), z.Kontrast, z.Prozess).second) continue;
    TMinimalpaar p;
    p.BegriffA = a;
    p.BegriffB = b;
    p.Kontrast = z.Kontrast;
    p.Prozess = z.Prozess;
    out.push_back(std::move(p));
  }
  return out;
}

int32_t PaareFuerKarten(int32_t kartenzahl) { return kartenzahl / 2; }

TMinimalpaare PaareDerKontraste(const TMinimalpaare& paare, const TKontraste& kontraste) {
  TMinimalpaare out;
  // Here the key is the words alone. A pair listed under two chosen contrasts stays once, with the
  // contrast that comes first in the table.
  std::set<std::pair<int32_t, int32_t>> gesehen;
  for (const TMinimalpaar& p : paare) {
    const bool gewaehlt = std::any_of(kontraste.begin(), kontraste.end(), [&](const TKontrast& k) {
      return k.Prozess == p.Prozess && k.Kontrast == p.Kontrast;
    });
    if (!gewaehlt) continue;
    if (gesehen.emplace(std::min(p.BegriffA, p.BegriffB), std::max(p.BegriffA, p.BegriffB)).second) out.push_back(p);
  }
  return out;
}

namespace {

// Pairs taken in the order given, each when it shares no word with those taken before.
std::vector<size_t> Nimm(const TMinimalpaare& paare, const std::vector<size_t>& reihenfolge, size_t hoechstens) {
  // Greedy, so the order decides how many fit: from (2,3), (1,2), (3,4) only the first is taken,
  // while starting with (1,2) yields two pairs.
  std::vector<size_t> genommen;
  std::set<int32_t> woerter;
  for (size_t i : reihenfolge) {
    if (genommen.size() >= hoechstens) break;
    const TMinimalpaar& p = paare[i];
    if (woerter.count(p.BegriffA) || woerter.count(p.BegriffB)) continue;
    woerter.insert(p.BegriffA);
    woerter.insert(p.BegriffB);
    genommen.push_back(i);
  }
  return genommen;
}

template <typename T>
void Mische(std::vector<T>& v, IRandom& zufall) {
  // Fisher-Yates shuffle; it relies on Random(i) returning 0 to i-1.
  for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[static_cast<size_t>(zufall.Random(static_cast<int32_t>(i)))]);
}

}  // namespace

int32_t FreiePaare(const TMinimalpaare& paare) {
  std::vector<size_t> alle(paare.size());
  std::iota(alle.begin(), alle.end(), 0);
  return static_cast<int32_t>(Nimm(paare, alle, paare.size()).size());
}

std::optional<TPaarRunde> TPaarZiehung::Ziehe(int32_t kartenzahl, const aoi& einzelne, IRandom& zufall) {
  if (paare_.empty()) return std::nullopt;
  // At least one pair is asked for even with 0 or 1 cards, so genommen.front() below always
  // exists.
  const size_t anzahl = static_cast<size_t>(std::max(1, PaareFuerKarten(kartenzahl)));
  if (gezeigt_.size() >= paare_.size()) gezeigt_.clear();

  // Pairs not yet shown first, each group in random order; the target's pair is the first.
  std::vector<size_t> neu, alt;
  for (size_t i = 0; i < paare_.size(); ++i) (gezeigt_.count(i) ? alt : neu).push_back(i);
  std::vector<size_t> genommen;
  // Each try replaces the one before, so after 20 failures genommen holds the last try, not the
  // best.
  for (int versuch = 0; versuch < 20 && genommen.size() < anzahl; ++versuch) {
    Mische(neu, zufall);
    Mische(alt, zufall);
    std::vector<size_t> reihe = neu;
    reihe.insert(reihe.end(), alt.begin(), alt.end());
    genommen = Nimm(paare_, reihe, anzahl);
  }
  if (genommen.size() < anzahl) {
    // Chance found no set large enough; table order does whenever START let the game begin.
    std::vector<size_t> alle(paare_.size());
    std::iota(alle.begin(), alle.end(), 0);
    std::vector<size_t> fest = Nimm(paare_, alle, anzahl);
    // Only a larger set replaces the random one. If table order finds no more either, the board is
    // laid with fewer pairs.
    if (fest.size() > genommen.size()) {
      genommen = fest;
      // Without this shuffle the fallback would make the table's first pair the target each time.
      Mische(genommen, zufall);
    }
  }

  TPaarRunde r;
  std::set<int32_t> auf;
  for (size_t i : genommen) {
    gezeigt_.insert(i);
    r.Begriffe.push_back(paare_[i].BegriffA);
    r.Begriffe.push_back(paare_[i].BegriffB);
    auf.insert(paare_[i].BegriffA);
    auf.insert(paare_[i].BegriffB);
  }
  const TMinimalpaar& ziel = paare_[genommen.front()];
  const bool a = zufall.Random(2) == 0;
  r.Ziel = a ? ziel.BegriffA : ziel.BegriffB;
  r.Partner = a ? ziel.BegriffB : ziel.BegriffA;
  r.Kontrast = ziel.Kontrast;
  r.Prozess = ziel.Prozess;

  if (kartenzahl % 2 == 1) {
    std::vector<int32_t> frei;
    for (int32_t nr : einzelne)
      if (!auf.count(nr)) frei.push_back(nr);
    // No single term is left, so words of the pairs that are not on the board step in, each listed
    // once. If there are none either, the board stays one card short.
    if (frei.empty()) {
      for (const TMinimalpaar& p : paare_)
        for (int32_t nr : {p.BegriffA, p.BegriffB})
          if (!auf.count(nr) && std::find(frei.begin(), frei.end(), nr) == frei.end()) frei.push_back(nr);
    }
    if (!frei.empty()) r.Begriffe.push_back(frei[static_cast<size_t>(zufall.Random(static_cast<int32_t>(frei.size())))]);
  }
  return r;
}

}  // namespace wimmelo

/*
 * Turns a player's game settings into rows of key and text, and such rows back into settings. Both
 * directions go by the key names, so a key must be spelled the same in each. Stored values are
 * reached through a lookup function that the caller supplies, which keeps this code free of
 * queries. The contrasts have a text form of their own, one per line, with a writer and a parser
 * that must agree.
 */
#include "store/SpielerEinstellungen.h"

#include "common/Helpers.h"
#include "store/Database.h"

namespace wimmelo {

namespace {

// Without a lookup function nothing counts as stored, and neither does a row with an empty value.
bool Gespeichert(const TEinstellungsSuche& gespeichert, const std::string& key) {
  const std::optional<std::string> wert = gespeichert ? gespeichert(key) : std::nullopt;
  return wert && !wert->empty();
}

}  // namespace

TEinstellungsZeilen EinstellungenZuZeilen(const TSpielEinstellungen& e, const TEinstellungsSuche& gespeichert) {
  TEinstellungsZeilen z = {{"Spielgroesse", std::to_string(e.Spielgroesse)},
                           {"wielange", std::to_string(e.wielange)},
                           {"speakit", BoolToPrefStr(e.speakit)},
                           {"showit", BoolToPrefStr(e.showit)},
                           {"geschrieben", BoolToPrefStr(e.geschrieben)},
                           {"ShowWords", BoolToPrefStr(e.ShowWords)},
                           {"Speak", std::to_string(e.Speak)},
                           {"ErfolgMisserfolg", BoolToPrefStr(e.ErfolgMisserfolg)},
                           {"Laute", IntListToStr(e.Laute)},
                           {"Begriffe", IntListToStr(e.Begriffe)},
                           {"ParentLauteNr", IntListToStr(e.ParentLauteNr)}};
  // Rows that came later are written only once used: everyone else's preferences
  // stay the rows they always were.
  if (!e.Kontraste.empty() || Gespeichert(gespeichert, "Kontraste"))
    z.emplace_back("Kontraste", KontrasteToPrefStr(e.Kontraste));
  // The two switches are added together, so looking up one key is enough for both.
  if (e.AusspracheBewerten || e.AusspracheAufnehmen || Gespeichert(gespeichert, "AusspracheBewerten")) {
    z.emplace_back("AusspracheBewerten", BoolToPrefStr(e.AusspracheBewerten));
    z.emplace_back("AusspracheAufnehmen", BoolToPrefStr(e.AusspracheAufnehmen));
  }
  return z;
}

void EinstellungenAusZeilen(const TEinstellungsSuche& gespeichert, TSpielEinstellungen& out,
                            const std::function<int32_t(int32_t)>& begriffNeu) {
  // Starts from the defaults, so a key without a row leaves the default and not what the caller
  // had in `out`.
  out = TSpielEinstellungen{};
  const auto wert = [&](const char* key) { return gespeichert ? gespeichert(key) : std::nullopt; };
  const auto zahl = [&](const char* key, int32_t& ziel) {
    if (const auto w = wert(key)) ziel = StrToInt(*w);
  };
  const auto schalter = [&](const char* key, bool& ziel) {
    if (const auto w = wert(key)) ziel = PrefStrToBool(*w);
  };
  // A list is taken whole or not at all, so a damaged one leaves its default.
  const auto liste = [&](const char* key) { return StrToIntList(wert(key).value_or("")); };
  zahl("Spielgroesse", out.Spielgroesse);
  schalter("geschrieben", out.geschrieben);
  schalter("speakit", out.speakit);
  schalter("showit", out.showit);
  schalter("ShowWords", out.ShowWords);
  schalter("ErfolgMisserfolg", out.ErfolgMisserfolg);
  zahl("wielange", out.wielange);
  zahl("Speak", out.Speak);
  out.Laute = liste("Laute");
  // Each number on its own: the list runs parallel to "ParentLauteNr" and may name a
  // term twice (under two sounds), which a mapping of the whole list would merge.
  aoi begriffe = liste("Begriffe");
  // With terms 20,20 under sounds 5,9 and a mapping of 20 to 31 the result is 31,31, still in step
  // with the parents. Without a mapping the numbers stay as stored.
  if (begriffNeu)
    for (int32_t& nr : begriffe) nr = begriffNeu(nr);
  out.Begriffe = std::move(begriffe);
  out.ParentLauteNr = liste("ParentLauteNr");
  schalter("AusspracheBewerten", out.AusspracheBewerten);
  schalter("AusspracheAufnehmen", out.AusspracheAufnehmen);
  out.Kontraste = PrefStrToKontraste(wert("Kontraste").value_or(""));
}

std::string KontrasteToPrefStr(const TKontraste& kontraste) {
  std::string s;
  for (const TKontrast& k : kontraste) {
    if (!s.empty()) s += "\n";
    // The number of pairs is not written; PrefStrToKontraste sets it to 0.
    s += k.Prozess + "|" + k.Kontrast;
  }
  return s;
}

TKontraste PrefStrToKontraste(const std::string& text) {
  TKontraste out;
  size_t anfang = 0;
  while (anfang < text.size()) {
    size_t ende = text.find('\n', anfang);
    if (ende == std::string::npos) ende = text.size();
    const std::string zeile = text.substr(anfang, ende - anfang);
    anfang = ende + 1;
    const size_t bar = zeile.find('|');
    // Split at the first bar, so a contrast may contain one but a process may not. Lines lacking
    // either side are dropped: "a|b\n|c\nd|" gives the single entry a, b.
    if (bar == std::string::npos || bar == 0 || bar + 1 >= zeile.size()) continue;
    out.push_back({zeile.substr(0, bar), zeile.substr(bar + 1), 0});
  }
  return out;
}

}  // namespace wimmelo

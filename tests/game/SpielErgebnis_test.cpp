// The figures of the result the adult sees at the end of a game.
#include <gtest/gtest.h>

#include "game/SpielErgebnis.h"

namespace wimmelo {
namespace {

// Builds one move. The target goes into IstBegriff and the clicked term into SollBegriff, so with
// ausgang 0 the two must differ: Zug(1, "Sonne", 0, 1000) asks for term 1 and has 101 clicked. A
// miss is therefore expected under number 1, the target's.
TSpielZug Zug(int32_t ziel, const char* text, int32_t ausgang, int32_t ms) {
  TSpielZug z;
  z.IstBegriff = ziel;
  z.IstText = text;
  z.SollBegriff = ausgang ? ziel : ziel + 100;
  z.Ausgang = ausgang;
  z.BenoetigteZeit = ms;
  return z;
}

struct ErgebnisCase {
  const char* name;
  aosz zuege;
  const char* runden;
  const char* zeit;
  std::vector<std::pair<int32_t, int32_t>> verpasst;  // term, times missed
};

void PrintTo(const ErgebnisCase& c, std::ostream* os) { *os << c.name; }

class SpielErgebnisTabelle : public ::testing::TestWithParam<ErgebnisCase> {};

TEST_P(SpielErgebnisTabelle, figures) {
  const ErgebnisCase& c = GetParam();
  const TSpielErgebnis e = ErgebnisAusZuegen(c.zuege);
  EXPECT_EQ(RundenText(e), c.runden);
  EXPECT_EQ(ZeitText(e), c.zeit);
  // Flattened to pairs so that one comparison covers the terms, their counts and the order of the
  // entries.
  std::vector<std::pair<int32_t, int32_t>> verpasst;
  for (const auto& v : e.Verpasst) verpasst.emplace_back(v.BegriffNr, v.Mal);
  EXPECT_EQ(verpasst, c.verpasst);
}

// Wrong moves count in the mean too: 1000, 2000, 3000 and 4049 ms give 2512.25, shown as 2,5. A
// mean of 1945 ms becomes 1,9 and one of 1955 ms becomes 2,0.
INSTANTIATE_TEST_SUITE_P(
    Spiele, SpielErgebnisTabelle,
    ::testing::Values(
        ErgebnisCase{"none", {}, "0 von 0 Runden richtig", "", {}},
        ErgebnisCase{"one right", {Zug(1, "Sonne", 1, 870)}, "1 von 1 Runde richtig", "Mittlere Zeit: 0,9 s", {}},
        ErgebnisCase{"the same word missed twice is one entry",
                     {Zug(1, "Sonne", 0, 1000), Zug(2, "Sofa", 1, 2000), Zug(1, "Sonne", 0, 3000),
                      Zug(3, "Salz", 0, 4049)},
                     "1 von 4 Runden richtig", "Mittlere Zeit: 2,5 s", {{1, 2}, {3, 1}}},
        ErgebnisCase{"the mean is rounded down to tenths", {Zug(1, "Sonne", 1, 1940), Zug(2, "Sofa", 1, 1950)},
                     "2 von 2 Runden richtig", "Mittlere Zeit: 1,9 s", {}},
        ErgebnisCase{"the mean is rounded up to tenths", {Zug(1, "Sonne", 1, 1950), Zug(2, "Sofa", 1, 1960)},
                     "2 von 2 Runden richtig", "Mittlere Zeit: 2,0 s", {}}),
    [](const ::testing::TestParamInfo<ErgebnisCase>& i) {
      std::string n;
      // A googletest name may hold only letters, digits and underscores. The cast keeps a negative
      // char away from isalnum, whose result would be undefined.
      for (const char* p = i.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

}  // namespace
}  // namespace wimmelo

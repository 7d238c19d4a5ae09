// The choice tree of the new-game dialog, without widgets.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "setup/AuswahlBaum.h"

namespace wimmelo {
namespace {

using Z = TKnotenZustand;

// Three sound texts: "s" at two positions, a semantic field whose terms hang directly
// under it, a consonant cluster; "Maus" is linked to "s" Auslaut and to "Tiere";
// "z" has no position entry and so is a sound leaf; type 9 goes to the top level.
class AuswahlBaumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each entry reads number, text, position, type, count. The count ends up in parentheses in
    // the caption. Types 1, 2 and 3 go under the three fixed branches in that order. The totals
    // carry position 0, while the second list splits them up: "s" with 5 terms becomes number 1 at
    // position 1 (Anlaut, 3 terms) and number 2 at position 3 (Auslaut, 2 terms).
    const ALautAuswahl summen = {
        {1, "s", 0, 1, 5}, {5, "Tiere", 0, 2, 3}, {7, "bl", 0, 3, 2}, {9, "z", 0, 1, 1}, {11, "x", 0, 9, 1}};
    const ALautAuswahl moeglichkeiten = {{1, "s", 1, 1, 3}, {5, "Tiere", 0, 2, 3}, {2, "s", 3, 1, 2},
                                         {7, "bl", 1, 3, 2}, {11, "x", 2, 9, 1}};
    // Keyed by sound number. Term numbers run against the order of the rows (12, 11, 10), so an
    // expected list shows whether tree order was kept or numbers were sorted. Maus (14) stands
    // under both 2 and 5 on purpose, for the tests on duplicate terms.
    std::map<int32_t, TDBBegriffeArray> begriffe = {
        {1, {{12, "Salat", 1, ""}, {11, "Sofa", 1, ""}, {10, "Sonne", 1, ""}}},
        {2, {{13, "Haus", 1, ""}, {14, "Maus", 1, ""}}},
        {5, {{15, "Hund", 2, ""}, {16, "Katze", 2, ""}, {14, "Maus", 1, ""}}},
        {7, {{18, "Blatt", 2, ""}, {17, "Blume", 2, ""}}},
        {11, {{19, "Hexe", 2, ""}}}};
    baum.Aufbauen(summen, moeglichkeiten,
                  [begriffe](int32_t laut, TDBBegriffeArray& out) {
                    auto it = begriffe.find(laut);
                    // A sound without an entry leaves out as it came in.
                    if (it != begriffe.end()) out = it->second;
                  });
  }

  // A node by the path of its captions, "/" between them.
  TAuswahlKnoten* K(const std::string& pfad) {
    std::istringstream in(pfad);
    std::string teil;
    const std::vector<std::unique_ptr<TAuswahlKnoten>>* ebene = &baum.Wurzeln();
    TAuswahlKnoten* node = nullptr;
    // Descends one level per path part, starting from the roots. A caption must match in full,
    // including its blanks and count.
    while (std::getline(in, teil, '/')) {
      node = nullptr;
      for (auto& k : *ebene)
        if (k->Text == teil) node = k.get();
      if (!node) {
        // ADD_FAILURE records the miss without leaving the function; the ASSERT macros cannot be
        // used here because the function returns a value.
        ADD_FAILURE() << "no node " << pfad;
        return nullptr;
      }
      ebene = &node->Kinder;
    }
    return node;
  }

  TAuswahlBaum baum;
};

// The counts are part of the captions, so changing the numbers in SetUp means changing these paths
// too.
const char* kSofa = "Laute/s  (5)/s Anlaut (3)/Sofa";
const char* kAnlaut = "Laute/s  (5)/s Anlaut (3)";
const char* kAuslaut = "Laute/s  (5)/s Auslaut (2)";
const char* kS = "Laute/s  (5)";

TEST_F(AuswahlBaumTest, BuildsCaptionsAndPlacesByType) {
  std::vector<std::string> wurzeln;
  for (auto& w : baum.Wurzeln()) wurzeln.push_back(w->Text);
  // The type 9 sound follows the three branches as a root of its own.
  EXPECT_EQ(wurzeln, (std::vector<std::string>{"Laute", "Semantische Felder", "Konsonantenverbindungen", "x  (1)"}));
  // Two blanks between text and parenthesis on the sound-text node, one on positions.
  EXPECT_EQ(K(kS)->Daten->LautNr, 1);
  // The sound-text node carries the number from the totals, a position node that of its own entry,
  // so "s" and "s Anlaut" both have 1 and "s Auslaut" has 2.
  EXPECT_EQ(K(kAuslaut)->Daten->LautNr, 2);
  EXPECT_EQ(K("Laute/z  (1)")->Kinder.size(), 0u);
  EXPECT_EQ(K("x  (1)/x Inlaut (1)/Hexe")->Daten->BegriffNr, 19);
  // A position-0 entry puts its terms straight under the sound-text node.
  TAuswahlKnoten* tiere = K("Semantische Felder/Tiere  (3)");
  // Must stop the test on a wrong size, since the next lines index the third child.
  ASSERT_EQ(tiere->Kinder.size(), 3u);
  EXPECT_EQ(tiere->Kinder[2]->Text, "Maus");
  const TAuswahl& maus = *tiere->Kinder[2]->Daten;
  EXPECT_EQ(maus.BegriffNr, 14);
  // A term holds no sound number itself; which sound it belongs to follows from its parent node.
  EXPECT_EQ(maus.LautNr, 0);
  EXPECT_EQ(maus.BildeckNr, 1);
  EXPECT_EQ(maus.Begriff, "Maus");
  EXPECT_FALSE(K("Laute")->Daten.has_value());
  // Tree order numbering, everything unticked.
  for (std::size_t i = 0; i < baum.Alle().size(); ++i) {
    EXPECT_EQ(baum.Alle()[i]->Index, static_cast<int32_t>(i));
    EXPECT_EQ(baum.Alle()[i]->Zustand, Z::Nicht);
  }
  EXPECT_EQ(baum.Alle()[1]->Text, "s  (5)");
  EXPECT_EQ(baum.Alle()[2]->Text, "s Anlaut (3)");
  EXPECT_EQ(baum.Alle()[3]->Text, "Salat");
}

// begriffe and parents run in parallel: parents[i] is the sound number under which begriffe[i] was
// found.
struct ToggleCase {
  const char* name;
  std::vector<std::string> toggles;
  std::vector<std::pair<std::string, Z>> states;
  aoi laute, begriffe, parents;
};

TEST_F(AuswahlBaumTest, TogglingFollowsTheStateRules) {
  const std::vector<ToggleCase> cases = {
      {"top level ticks everything below",
       {"Laute"},
       {{"Laute", Z::Gewaehlt}, {kS, Z::Gewaehlt}, {kSofa, Z::Gewaehlt}, {"Laute/z  (1)", Z::Gewaehlt},
        {"Semantische Felder", Z::Nicht}},
       {1, 2, 9},
       {12, 11, 10, 13, 14},
       {1, 1, 1, 2, 2}},
      {"one term unticked under a ticked sound: partial up to the top",
       {"Laute", kSofa},
       {{kSofa, Z::Nicht}, {kAnlaut, Z::Teilweise}, {kS, Z::Teilweise}, {"Laute", Z::Teilweise},
        {kAuslaut, Z::Gewaehlt}},
       {2, 9},
       {12, 10, 13, 14},
       {1, 1, 2, 2}},
      {"a partial node toggles to unticked with all below",
       {"Laute", kSofa, kS},
       {{kS, Z::Nicht}, {kAnlaut, Z::Nicht}, {kAuslaut, Z::Nicht}, {"Laute/s  (5)/s Auslaut (2)/Haus", Z::Nicht},
        {"Laute", Z::Teilweise}, {"Laute/z  (1)", Z::Gewaehlt}},
       {9},
       {},
       {}},
      {"all terms ticked one by one tick their sound",
       {"Laute/s  (5)/s Anlaut (3)/Salat", kSofa, "Laute/s  (5)/s Anlaut (3)/Sonne"},
       {{kAnlaut, Z::Gewaehlt}, {kS, Z::Teilweise}, {"Laute", Z::Teilweise}, {kAuslaut, Z::Nicht}},
       {1},
       {12, 11, 10},
       {1, 1, 1}},
      {"ticking twice is unticking",
       {kAnlaut, kAnlaut},
       {{kAnlaut, Z::Nicht}, {kSofa, Z::Nicht}, {kS, Z::Nicht}, {"Laute", Z::Nicht}},
       {},
       {},
       {}},
      {"a term under two sounds is taken under each",
       {"Semantische Felder/Tiere  (3)", kAuslaut},
       {{"Semantische Felder", Z::Gewaehlt}, {kS, Z::Teilweise}},
       {2, 5},
       {13, 14, 15, 16, 14},
       {2, 2, 5, 5, 5}},
  };
  for (const ToggleCase& c : cases) {
    SCOPED_TRACE(c.name);
    baum.AlleAbwaehlen();
    for (const std::string& t : c.toggles) baum.ToggleNode(K(t));
    for (const auto& [pfad, z] : c.states) EXPECT_EQ(K(pfad)->Zustand, z) << pfad;
    EXPECT_EQ(baum.GetSelectedLaute(), c.laute);
    EXPECT_EQ(baum.GetSelectedBegriffe(), c.begriffe);
    EXPECT_EQ(baum.GetSelectedParentLaute(), c.parents);
    EXPECT_EQ(baum.GetSelectedParentLaute().size(), baum.GetSelectedBegriffe().size());
  }
}

TEST_F(AuswahlBaumTest, ReportsOnlyStatesThatChange) {
  std::vector<std::string> geaendert;
  baum.OnZustand = [&](TAuswahlKnoten* k) { geaendert.push_back(k->Text); };
  baum.ToggleNode(K(kSofa));
  // The report runs from the toggled node upwards, one call per ancestor that turns partial.
  EXPECT_EQ(geaendert, (std::vector<std::string>{"Sofa", "s Anlaut (3)", "s  (5)", "Laute"}));
  geaendert.clear();
  baum.ToggleNode(K("Laute/s  (5)/s Anlaut (3)/Salat"));  // ancestors stay partial
  EXPECT_EQ(geaendert, (std::vector<std::string>{"Salat"}));
  geaendert.clear();
  // CheckNode sets the tick, where ToggleNode would take it away again.
  baum.CheckNode(K(kSofa));  // already ticked: nothing
  EXPECT_TRUE(geaendert.empty());
}

TEST_F(AuswahlBaumTest, RestoreGivesBackWholeSoundsAndTheTermsUnderThem) {
  baum.ToggleNode(K("Semantische Felder/Tiere  (3)"));
  baum.ToggleNode(K(kAuslaut));
  baum.ToggleNode(K("Laute/z  (1)"));
  const aoi laute = baum.GetSelectedLaute(), begriffe = baum.GetSelectedBegriffe(),
            parents = baum.GetSelectedParentLaute();
  EXPECT_EQ(laute, (aoi{2, 9, 5}));
  baum.ToggleNode(K("Laute"));  // something else ticked before the restore
  baum.Wiederherstellen(laute, begriffe, parents);
  EXPECT_EQ(K(kAuslaut)->Zustand, Z::Gewaehlt);
  EXPECT_EQ(K("Laute/s  (5)/s Auslaut (2)/Maus")->Zustand, Z::Gewaehlt);
  EXPECT_EQ(K("Semantische Felder/Tiere  (3)/Maus")->Zustand, Z::Gewaehlt);
  EXPECT_EQ(K("Semantische Felder/Tiere  (3)")->Zustand, Z::Gewaehlt);
  EXPECT_EQ(K("Laute/z  (1)")->Zustand, Z::Gewaehlt);
  EXPECT_EQ(K(kAnlaut)->Zustand, Z::Nicht);
  EXPECT_EQ(baum.GetSelectedLaute(), laute);
}

// Whatever is ticked, storing the three lists and restoring them gives back the
// same state on every node, and the same lists for the next game.
TEST_F(AuswahlBaumTest, AStoredChoiceComesBackExactlyAsTicked) {
  const std::vector<std::vector<std::string>> faelle = {
      {kS},  // the sound text's node bears the number of "s Anlaut"
      {"Laute"},
      {kAnlaut},
      {kAuslaut, "Semantische Felder/Tiere  (3)"},
      {kS, "Laute/s  (5)/s Auslaut (2)/Maus"},
      {"Laute/s  (5)/s Auslaut (2)/Maus", "Semantische Felder/Tiere  (3)/Maus"},  // one term in two places
      {kSofa, "Laute/s  (5)/s Auslaut (2)/Haus", "Konsonantenverbindungen"},
      {"Laute", "Semantische Felder", "Konsonantenverbindungen", "x  (1)"},
  };
  for (const auto& toggles : faelle) {
    SCOPED_TRACE(toggles.front() + " ... (" + std::to_string(toggles.size()) + ")");
    baum.AlleAbwaehlen();
    for (const std::string& t : toggles) baum.ToggleNode(K(t));
    std::vector<Z> vorher;
    for (const TAuswahlKnoten* n : baum.Alle()) vorher.push_back(n->Zustand);
    const aoi laute = baum.GetSelectedLaute(), begriffe = baum.GetSelectedBegriffe(),
              parents = baum.GetSelectedParentLaute();
    baum.AlleAbwaehlen();
    baum.Wiederherstellen(laute, begriffe, parents);
    for (const TAuswahlKnoten* n : baum.Alle())
      EXPECT_EQ(n->Zustand, vorher[static_cast<std::size_t>(n->Index)]) << n->Text;
    EXPECT_EQ(baum.GetSelectedLaute(), laute);
    EXPECT_EQ(baum.GetSelectedBegriffe(), begriffe);
    EXPECT_EQ(baum.GetSelectedParentLaute(), parents);
  }
}

struct RestoreCase {
  const char* name;
  aoi laute, begriffe, parents;
  std::vector<std::string> ticked;  // every term or leaf in state 2 afterwards
};

TEST_F(AuswahlBaumTest, RestoreReadsNoFurtherThanBothLists) {
  const std::vector<RestoreCase> cases = {
      {"empty lists untick all", {}, {}, {}, {}},
      {"sound leaf named twice", {9, 9}, {}, {}, {"z  (1)"}},
      {"a sound node named comes whole, the text's node by its positions",
       {1, 2, 5},
       {},
       {},
       {"Salat", "Sofa", "Sonne", "Haus", "Maus", "Hund", "Katze", "Maus"}},
      {"the number a text's node shares with a position ticks that position only",
       {1},
       {},
       {},
       {"Salat", "Sofa", "Sonne"}},
      {"more terms than parents", {}, {10, 13, 14}, {1}, {"Sonne"}},
      {"more parents than terms", {}, {10}, {1, 2, 2, 2}, {"Sonne"}},
      {"a parent that does not match", {}, {10, 14}, {2, 2}, {"Maus"}},
      {"unknown numbers", {99}, {99}, {1}, {}},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    baum.ToggleNode(K("Konsonantenverbindungen"));
    baum.Wiederherstellen(c.laute, c.begriffe, c.parents);
    std::vector<std::string> ticked;
    for (TAuswahlKnoten* n : baum.Alle())
      if (n->Kinder.empty() && n->Zustand == Z::Gewaehlt) ticked.push_back(n->Text);
    EXPECT_EQ(ticked, c.ticked);
  }
}

// A term lookup that fails part-way (a link to a term that has no row) leaves no
// tree; the next build is whole again and numbered as its nodes stand.
TEST_F(AuswahlBaumTest, AFailedBuildLeavesNoTreeAndTheNextOneIsWhole) {
  // SetUp has already built the full tree, so the empty lists after the failure also show that the
  // earlier tree is gone.
  const ALautAuswahl summen = {{1, "s", 0, 1, 5}, {5, "Tiere", 0, 2, 3}};
  const ALautAuswahl moeglichkeiten = {{1, "s", 1, 1, 3}, {5, "Tiere", 0, 2, 3}};
  bool kaputt = true;
  // Captures kaputt by reference, so clearing the flag later repairs this same lookup. Sound 1
  // still succeeds while the flag is set; only sound 5 throws, after out has been filled.
  auto begriffe = [&](int32_t laut, TDBBegriffeArray& out) {
    out = {{10, "Sonne", 1, ""}};
    if (laut == 5 && kaputt) throw std::runtime_error("'-NULL-' is not a valid integer value");
  };
  EXPECT_THROW(baum.Aufbauen(summen, moeglichkeiten, begriffe), std::runtime_error);
  EXPECT_TRUE(baum.Wurzeln().empty());
  EXPECT_TRUE(baum.Alle().empty());
  EXPECT_TRUE(baum.GetSelectedLaute().empty());

  kaputt = false;
  baum.Aufbauen(summen, moeglichkeiten, begriffe);
  // The consonant branch is there although it has no entries, and Sonne counts twice because each
  // occurrence is a node of its own.
  ASSERT_EQ(baum.Alle().size(), 8u);  // 3 branches, s, s Anlaut, Sonne, Tiere, Sonne
  for (std::size_t i = 0; i < baum.Alle().size(); ++i) EXPECT_EQ(baum.Alle()[i]->Index, static_cast<int32_t>(i));
}

}  // namespace
}  // namespace wimmelo

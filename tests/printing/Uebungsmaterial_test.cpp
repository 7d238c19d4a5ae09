// The layout of the therapy material (which word stands in which field of which
// page) as a table of cases, and the gathering of the words from a real database
// with real packs: contrasts, sounds, a word without a picture, the child's misses.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "Fixtures.h"
#include "common/Random.h"
#include "printing/Bilderpool.h"
#include "printing/Uebungsmaterial.h"

namespace wimmelo {
namespace {

// One row of the layout table. The rows below fill it by position, so a new or moved field shifts
// the meaning of every row. The bingo fields are also filled, with 1 and 3, in the rows of the
// other kinds, where none of the checks looks at them.
struct LayoutFall {
  const char* name;
  TMaterialArt art;
  int32_t spalten, zeilen;  // card grid as chosen (upright)
  bool quer;
  int32_t woerter;
  int32_t paare;
  int32_t bretter, groesse;  // bingo
  // Zero is a real expectation, not a gap: nothing to print, or too few words for a board. Such a
  // row ends after the page count has been compared.
  size_t seiten;             // pages expected
  int32_t felderJeSeite;     // fields of the first page (0: not looked at)
};

// GoogleTest uses this when it prints the parameter of a failing case, so the message shows the
// row's name instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const LayoutFall& f) { return os << f.name; }

class Layout : public ::testing::TestWithParam<LayoutFall> {};

// Multiplies up factor by factor in double and rounds at the end. For n = 10 and k = 9 the value
// runs 2, 3, 4 and on to 10; for n = 9 and k = 9 it stays 1. With n = k - 1 the first factor is 0,
// and so is the result.
size_t Binomial(int32_t n, int32_t k) {
  double r = 1;
  for (int32_t i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return static_cast<size_t>(r + 0.5);
}

TEST_P(Layout, pagesFieldsAndEveryWord) {
  const LayoutFall& f = GetParam();
  TMaterialUmfang u;
  u.Woerter = f.woerter;
  // Pair i joins words 2i and 2i+1, so eleven pairs over 22 words use each word once. The modulo
  // keeps the indexes in range should a row have fewer words than that. A row with no words must
  // have no pairs either, or this would divide by zero.
  for (int32_t i = 0; i < f.paare; ++i) u.Paare.emplace_back((2 * i) % f.woerter, (2 * i + 1) % f.woerter);
  // Homework in a given order: the last word first.
  for (int32_t i = f.woerter - 1; i >= 0; --i) u.Reihenfolge.push_back(i);
  TMaterialEinstellung e;
  e.Art = f.art;
  e.Spalten = f.spalten;
  e.Zeilen = f.zeilen;
  e.BingoBretter = f.bretter;
  e.BingoGroesse = f.groesse;
  StdRandom zufall(7);
  const std::vector<TMaterialSeite> seiten = MaterialSeiten(u, e, f.quer, zufall);
  // This has to be an ASSERT: the code below reads seiten[0] and would run past the end if pages
  // were expected and none came.
  ASSERT_EQ(seiten.size(), f.seiten);
  if (seiten.empty()) return;
  if (f.felderJeSeite > 0) {
    EXPECT_EQ(static_cast<int32_t>(seiten[0].Felder.size()), f.felderJeSeite);
  }
  // The grid is given for an upright sheet and swaps its sides in landscape: 3 by 4 becomes four
  // columns and three rows. The card and memory checks below need the swapped values, not those of
  // the row.
  const auto [sp, ze] = f.quer ? std::pair{f.zeilen, f.spalten} : std::pair{f.spalten, f.zeilen};

  // Holds just the indexes that were seen, so a missing word shows in the size of the map and a
  // repeated one in its count. Both are checked for that reason.
  std::map<int32_t, int> gezaehlt;  // word (or pair) → fields showing it
  switch (f.art) {
    case TMaterialArt::Bildkarten:
    case TMaterialArt::Memory:
      for (size_t i = 0; i < seiten.size(); ++i) {
        const TMaterialSeite& s = seiten[i];
        ASSERT_EQ(s.Spalten, sp);
        ASSERT_EQ(s.Zeilen, ze);
        // A page carries its whole grid even when it is not full: one word on a 2 by 3 sheet still
        // gives six fields, the unused ones negative.
        ASSERT_EQ(s.Felder.size(), static_cast<size_t>(sp * ze));
        if (s.Art == TSeitenArt::Rueckseiten) {
          ASSERT_EQ(f.art, TMaterialArt::Memory);
          // Guards the access to page i - 1 in the next step: a back page can't come first.
          ASSERT_GT(i, 0u);
          const TMaterialSeite& vorne = seiten[i - 1];
          EXPECT_EQ(vorne.Art, TSeitenArt::Karten) << "a back page follows its front page";
          // Turned over the long edge, column c lies behind column sp-1-c on an
          // upright sheet, row z behind row ze-1-z on a landscape one.
          for (int32_t z = 0; z < ze; ++z) {
            for (int32_t c = 0; c < sp; ++c) {
              // Index of the back field lying behind the front field (z, c). Upright with 2
              // columns, row 1 column 0 is covered by 1 * 2 + 2 - 1 - 0 = 3, the other column of
              // the same row. In landscape with 4 columns and 3 rows, row 0 column 1 is covered by
              // 2 * 4 + 1 = 9, the same column of the last row.
              const int32_t hinten = f.quer ? (ze - 1 - z) * sp + c : z * sp + sp - 1 - c;
              // Compares two truth values, so it fails both ways: a card without a back, and a
              // back printed behind an empty field. On a back page 0 marks a back to print; it is
              // not word 0.
              EXPECT_EQ(s.Felder[static_cast<size_t>(hinten)] == 0, vorne.Felder[static_cast<size_t>(z * sp + c)] >= 0)
                  << "page " << i << " row " << z << " column " << c;
            }
          }
          // Back pages must not reach the count below, where their zeros would be taken for word
          // 0.
          continue;
        }
        EXPECT_EQ(s.Art, TSeitenArt::Karten);
        if (f.art == TMaterialArt::Memory) {
          EXPECT_TRUE(i + 1 < seiten.size() && seiten[i + 1].Art == TSeitenArt::Rueckseiten);
        }
        for (int32_t w : s.Felder)
          if (w >= 0) ++gezaehlt[w];
      }
      ASSERT_EQ(static_cast<int32_t>(gezaehlt.size()), f.woerter) << "every word is on a card";
      for (const auto& [w, n] : gezaehlt) EXPECT_EQ(n, f.art == TMaterialArt::Memory ? 2 : 1) << "word " << w;
      break;
    case TMaterialArt::Bingo: {
      // The first set keeps the boards as laid out, the second keeps their words sorted. Two
      // boards with the same words in another order are two entries in the first and one in the
      // second.
      std::set<std::vector<int32_t>> bretter, mengen;
      std::set<int32_t> aufBrettern, gerufen;
      const int32_t k = f.groesse * f.groesse;
      for (const TMaterialSeite& s : seiten) {
        if (s.Art == TSeitenArt::Bingo) {
          // Boards are numbered from 1. The expected number comes from the boards collected so
          // far, so it must be read before this board is inserted; a duplicate board would also
          // upset the numbers after it.
          EXPECT_EQ(s.Brett, static_cast<int32_t>(bretter.size()) + 1);
          ASSERT_EQ(static_cast<int32_t>(s.Felder.size()), k);
          std::vector<int32_t> menge = s.Felder;
          // std::unique finds equal neighbours only, hence the sorting, done on a copy because the
          // order of the fields is still needed for the comparison of whole boards.
          std::sort(menge.begin(), menge.end());
          EXPECT_EQ(std::unique(menge.begin(), menge.end()), menge.end()) << "a word twice on a board";
          EXPECT_TRUE(bretter.insert(s.Felder).second) << "two boards alike";
          mengen.insert(menge);
          aufBrettern.insert(s.Felder.begin(), s.Felder.end());
        } else {
          ASSERT_EQ(s.Art, TSeitenArt::Rufkarten);
          for (int32_t w : s.Felder)
            if (w >= 0) {
              EXPECT_TRUE(gerufen.insert(w).second) << "a calling card twice";
            }
        }
      }
      EXPECT_EQ(static_cast<int32_t>(bretter.size()), f.bretter);
      // Where the words allow, the boards differ in their words, not only in their order.
      if (Binomial(f.woerter, k) >= static_cast<size_t>(f.bretter)) {
        // Nine words on a 3 by 3 board allow one selection, so eight boards can differ in order
        // only and this check is passed over. Ten words allow ten selections, enough for eight
        // different ones.
        EXPECT_EQ(mengen.size(), bretter.size());
      }
      // Equality of the sets also rules out the reverse case, a calling card for a word that is on
      // no board.
      EXPECT_EQ(gerufen, aufBrettern) << "a calling card for every word on a board";
      break;
    }
    case TMaterialArt::Minimalpaare:
      for (const TMaterialSeite& s : seiten) {
        EXPECT_EQ(s.Art, TSeitenArt::Paare);
        EXPECT_LE(s.Felder.size(), static_cast<size_t>(kPaareJeSeite));
        // Here a field is an index into the pairs, not the words. Negative fields are not skipped,
        // so a padded page would add an entry and fail the size check.
        for (int32_t p : s.Felder) ++gezaehlt[p];
      }
      ASSERT_EQ(static_cast<int32_t>(gezaehlt.size()), f.paare) << "every pair is on a page";
      for (const auto& [p, n] : gezaehlt) EXPECT_EQ(n, 1);
      break;
    case TMaterialArt::Hausaufgabenblatt: {
      std::vector<int32_t> folge;
      for (size_t i = 0; i < seiten.size(); ++i) {
        EXPECT_EQ(seiten[i].Art, TSeitenArt::Hausaufgabe);
        EXPECT_EQ(seiten[i].Teil, static_cast<int32_t>(i) + 1);
        folge.insert(folge.end(), seiten[i].Felder.begin(), seiten[i].Felder.end());
      }
      // The pages are joined in their order and compared as one list, so a lost, repeated or
      // swapped word fails, wherever the page breaks fall.
      EXPECT_EQ(folge, u.Reihenfolge) << "every word once, in the order given";
      break;
    }
  }
}

using A = TMaterialArt;
// The page counts follow from the fields: 25 cards on 3 by 4 need 12 + 12 + 1, three pages; seven
// memory words make 14 cards, two sheets and so four pages with the backs. Fifteen words can't
// fill a board of sixteen, so no page comes. The lambda turns the row's name into the test's name,
// which must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Material, Layout,
    ::testing::Values(
        LayoutFall{"cards_none", A::Bildkarten, 2, 3, false, 0, 0, 1, 3, 0, 0},
        LayoutFall{"cards_one", A::Bildkarten, 2, 3, false, 1, 0, 1, 3, 1, 6},
        LayoutFall{"cards_six_fill_one_page", A::Bildkarten, 2, 3, false, 6, 0, 1, 3, 1, 6},
        LayoutFall{"cards_seven_need_two", A::Bildkarten, 2, 3, false, 7, 0, 1, 3, 2, 6},
        LayoutFall{"cards_twelve_on_3x4", A::Bildkarten, 3, 4, false, 12, 0, 1, 3, 1, 12},
        LayoutFall{"cards_25_on_3x4", A::Bildkarten, 3, 4, false, 25, 0, 1, 3, 3, 12},
        LayoutFall{"cards_landscape_turns_grid", A::Bildkarten, 2, 3, true, 8, 0, 1, 3, 2, 6},
        LayoutFall{"memory_three_words_one_sheet", A::Memory, 2, 3, false, 3, 0, 1, 3, 2, 6},
        LayoutFall{"memory_four_words_two_sheets", A::Memory, 2, 3, false, 4, 0, 1, 3, 4, 6},
        LayoutFall{"memory_seven_on_3x4", A::Memory, 3, 4, false, 7, 0, 1, 3, 4, 12},
        LayoutFall{"memory_landscape", A::Memory, 3, 4, true, 5, 0, 1, 3, 2, 12},
        LayoutFall{"bingo_exactly_nine", A::Bingo, 2, 3, false, 9, 0, 1, 3, 2, 9},
        LayoutFall{"bingo_nine_words_eight_boards", A::Bingo, 2, 3, false, 9, 0, 8, 3, 9, 9},
        LayoutFall{"bingo_ten_words_eight_boards", A::Bingo, 2, 3, false, 10, 0, 8, 3, 9, 9},
        LayoutFall{"bingo_4x4_twenty_words", A::Bingo, 2, 3, false, 20, 0, 8, 4, 10, 16},
        LayoutFall{"bingo_too_few_words", A::Bingo, 2, 3, false, 15, 0, 2, 4, 0, 0},
        LayoutFall{"pairs_two", A::Minimalpaare, 2, 3, false, 4, 2, 1, 3, 1, 2},
        LayoutFall{"pairs_eleven", A::Minimalpaare, 2, 3, false, 22, 11, 1, 3, 3, 5},
        LayoutFall{"pairs_none", A::Minimalpaare, 2, 3, false, 9, 0, 1, 3, 0, 0},
        LayoutFall{"homework_six", A::Hausaufgabenblatt, 2, 3, false, 6, 0, 1, 3, 1, 6},
        LayoutFall{"homework_seven", A::Hausaufgabenblatt, 2, 3, false, 7, 0, 1, 3, 2, 6},
        LayoutFall{"homework_sixteen", A::Hausaufgabenblatt, 2, 3, false, 16, 0, 1, 3, 3, 6}),
    [](const ::testing::TestParamInfo<LayoutFall>& i) { return std::string(i.param.name); });

// The map goes from word index to misses. In the third case word 3 leads with four misses, words 1
// and 4 tie with one each and keep their order, then 0 and 2 follow.
TEST(MeistVerfehlteZuerst, mostMissedFirstTheRestInTheirOrder) {
  const struct {
    int32_t n;
    std::map<int32_t, int32_t> fehler;
    std::vector<int32_t> erwartet;
  } faelle[] = {
      {4, {}, {0, 1, 2, 3}},
      {4, {{2, 1}}, {2, 0, 1, 3}},
      {5, {{1, 1}, {3, 4}, {4, 1}}, {3, 1, 4, 0, 2}},
      {3, {{7, 9}}, {0, 1, 2}},  // a word no longer chosen changes nothing
  };
  for (const auto& f : faelle) EXPECT_EQ(MeistVerfehlteZuerst(f.n, f.fehler), f.erwartet);
}

// The animal pack's nine "s" words, one of them without a picture, and pairs of
// two contrasts in the system pack.
class Sammeln : public ::testing::Test {
 protected:
  void SetUp() override {
    test::PackVorlage tiere = test::TierPack();
    // Taken by reference, so that the change lands in the pack that is written next.
    for (test::BegriffVorlage& b : tiere.begriffe)
      if (b.begriff == "Sieb") b.bild = false;
    test::SchreibeBildeck(u.Bildecks() + "/tiere.set", tiere);
    test::SystemVorlage sys;
    // Each line holds two words, the contrast and its process. The dash is the single Windows-1252
    // byte 0x96; the blank after it also ends the hex escape, which would otherwise swallow the
    // letter that follows.
    sys.minimalpaare = "Sonne|Salat|a \x96 b|Eins\r\nSofa|Seil|a \x96 b|Eins\r\nSack|Sieb|c \x96 d|Zwei\r\n";
    test::SchreibeSystemBildeck(u.Bildecks() + "/system.set", sys);
    u.Starten();
    // Drops whatever start-up recorded, so a test can ask whether the gathering itself prompted.
    u.prompt.Clear();
  }
  TMaterialDaten Sammle(const TMaterialAuswahl& a) {
    return MaterialSammeln(u.db, a, [this](const aoi& b) { return BegriffBilderAusPool(*u.spiel, b); });
  }
  static std::vector<std::string> Woerter(const TMaterialDaten& d) {
    std::vector<std::string> w;
    for (const TMaterialWort& x : d.Woerter) w.push_back(x.Wort);
    return w;
  }
  // Looks the number up by the word, leaving out system entries; 0 when the word is not in the
  // pool.
  int32_t Nr(const char* begriff) {
    for (const TKarte& k : u.spiel->Pool().Eintraege())
      if (!k.System && k.Begriff == begriff) return k.BegriffNr;
    return 0;
  }
  // Takes the contrast before the process, the reverse of the order in which the struct is filled.
  TKontrast Kontrast(const char* k, const char* p) { return TKontrast{p, k, 0}; }
  test::SpielUmgebung u;
};

TEST_F(Sammeln, aContrastGivesTheWordsOfItsPairsInGermanOrder) {
  TMaterialAuswahl a;
  a.Kontraste = {Kontrast("a \x96 b", "Eins")};
  const TMaterialDaten d = Sammle(a);
  EXPECT_EQ(Woerter(d), (std::vector<std::string>{"Salat", "Seil", "Sofa", "Sonne"}));
  ASSERT_EQ(d.Paare.size(), 2u);
  for (const TMaterialPaar& p : d.Paare) {
    EXPECT_EQ(p.Kontrast, "a \x96 b");
    EXPECT_EQ(p.Prozess, "Eins");
  }
  // A and B are indexes into the sorted word list, yet keep the sides of the pack's line: Sonne
  // stands last in the list and is still the first of its pair.
  EXPECT_EQ(d.Woerter[static_cast<size_t>(d.Paare[0].A)].Wort, "Sonne");
  EXPECT_EQ(d.Woerter[static_cast<size_t>(d.Paare[0].B)].Wort, "Salat");
  EXPECT_TRUE(d.OhneBild.empty());
  for (const TMaterialWort& w : d.Woerter) EXPECT_TRUE(w.Bild) << w.Wort;
  // The line to be shown has a Unicode dash, while the pair's contrast above keeps the byte from
  // the pack.
  EXPECT_EQ(d.Geuebt, std::vector<std::string>{"a \u2013 b (Eins)"});
}

TEST_F(Sammeln, aWordWithoutPictureIsLeftOutWithItsPairAndNamed) {
  TMaterialAuswahl a;
  a.Laute = {u.LautNr("s")};
  a.Kontraste = {Kontrast("c \x96 d", "Zwei")};
  const TMaterialDaten d = Sammle(a);
  // The nine words of the sound less Sieb. Sack stays, although its pair is dropped, because the
  // sound brings it in as well.
  EXPECT_EQ(d.Woerter.size(), 8u);
  const std::vector<std::string> woerter = Woerter(d);
  EXPECT_EQ(std::count(woerter.begin(), woerter.end(), "Sieb"), 0);
  EXPECT_EQ(d.OhneBild, std::vector<std::string>{"Sieb"});
  EXPECT_TRUE(d.Paare.empty()) << "Sack|Sieb cannot be printed without Sieb";
  EXPECT_EQ(d.Geuebt.front(), "s \u2013 Anlaut");
  // Nothing was asked or said while gathering: the window names the word once.
  EXPECT_TRUE(u.prompt.Calls().empty());
}

TEST_F(Sammeln, nothingTickedGivesNoWords) {
  const TMaterialDaten d = Sammle(TMaterialAuswahl{});
  EXPECT_TRUE(d.Woerter.empty());
  EXPECT_TRUE(d.Paare.empty());
  EXPECT_TRUE(d.OhneBild.empty());
}

TEST_F(Sammeln, theWordsMissedInTheLastFiveGamesComeFirst) {
  const int32_t lena = u.db.InsertSpieler("Lena", "", "", "", "");
  ASSERT_GT(lena, 0);
  const int32_t sand = Nr("Sand"), sofa = Nr("Sofa"), sonne = Nr("Sonne");
  // Six games: in the oldest, Sand is missed three times; it is not among the last five.
  for (int spiel = 0; spiel < 6; ++spiel) {
    const int32_t nr = u.db.InsertSpiel(lena, "");
    ASSERT_GT(nr, 0);
    double t = 45000 + spiel;
    // Outcome 0 is a miss, recorded with Sonne in place of the target; 1 records the target
    // itself. The time grows with every move, so moves and games have a clear order. The ASSERT
    // inside leaves just the lambda, not the test.
    auto zug = [&](int32_t ziel, int32_t ausgang) {
      t += 0.001;
      ASSERT_TRUE(u.db.InsertSpielzug(nr, t, ausgang, ausgang ? ziel : sonne, ziel, 900));
    };
    // Three misses would put Sand ahead of Seil, which has one, if the oldest game were counted.
    if (spiel == 0)
      for (int i = 0; i < 3; ++i) zug(sand, 0);
    if (spiel >= 2) zug(sofa, 0);  // missed in four games
    if (spiel == 5) zug(Nr("Seil"), 0);
    zug(sand, 1);  // said right: no miss
  }
  TMaterialAuswahl a;
  a.Laute = {u.LautNr("s")};
  a.SpielerNr = lena;
  const TMaterialDaten d = Sammle(a);
  EXPECT_EQ(d.Spielername, "Lena");
  ASSERT_EQ(d.Reihenfolge.size(), d.Woerter.size());
  // Reihenfolge holds indexes into Woerter, so the word list itself stays sorted and the order by
  // misses lies on top of it. Sofa leads with four misses, Seil follows with one.
  EXPECT_EQ(d.Woerter[static_cast<size_t>(d.Reihenfolge[0])].Wort, "Sofa");
  EXPECT_EQ(d.Woerter[static_cast<size_t>(d.Reihenfolge[1])].Wort, "Seil");
  // The rest keep their order: Sack, Salat, Sand, …
  EXPECT_EQ(d.Woerter[static_cast<size_t>(d.Reihenfolge[2])].Wort, "Sack");
  EXPECT_EQ(d.Woerter[static_cast<size_t>(d.Reihenfolge[4])].Wort, "Sand");
  const std::map<int32_t, int32_t> f = Fehlversuche(u.db, lena, 5);
  // A word without misses in the counted games has no entry at all, rather than one with the value
  // 0.
  EXPECT_EQ(f.count(sand), 0u);
  EXPECT_EQ(f.at(sofa), 4);
}

}  // namespace
}  // namespace wimmelo

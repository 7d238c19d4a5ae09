// The player's preferences as PREFS rows and back, without a database: the rows
// must stay exactly those the program always wrote, and rows written by earlier
// versions (other value spellings, keys that came later missing) must still load.
#include <gtest/gtest.h>

#include <map>

#include "common/Errors.h"
#include "store/SpielerEinstellungen.h"

namespace wimmelo {
namespace {

using TZeilen = std::map<std::string, std::string>;

// The lambda keeps a reference to the map, so the map has to outlive the lookup. A key that is
// absent gives nullopt, which stays distinct from a row stored with an empty value such as
// {"Laute", ""}.
TEinstellungsSuche Suche(const TZeilen& zeilen) {
  return [&zeilen](const std::string& key) -> std::optional<std::string> {
    const auto it = zeilen.find(key);
    if (it == zeilen.end()) return std::nullopt;
    return it->second;
  };
}

// Writes the rows as SetPref does: one value per key, overwritten.
void Speichern(TZeilen& zeilen, const TSpielEinstellungen& e) {
  // All rows are computed before the loop assigns the first one, so the lookup sees the map as it
  // was before this save. Keys that are not among the returned rows keep their old value.
  for (const auto& [key, value] : EinstellungenZuZeilen(e, Suche(zeilen))) zeilen[key] = value;
}

// Starts from a default object, so whatever has no row keeps its default.
TSpielEinstellungen Laden(const TZeilen& zeilen) {
  TSpielEinstellungen e;
  EinstellungenAusZeilen(Suche(zeilen), e);
  return e;
}

// Each value set here differs from its default, so a key lost in writing or in reading shows up as
// an inequality in the round trip.
TSpielEinstellungen Alles() {
  TSpielEinstellungen e;
  e.Spielgroesse = 15;
  e.wielange = 3;
  e.speakit = false;
  e.showit = false;
  e.geschrieben = false;
  e.ShowWords = false;
  e.Speak = 0;
  e.ErfolgMisserfolg = false;
  e.Laute = {4, 12};
  // The repeated 7 must survive: the row is "7,7,9", with order and duplicates kept.
  e.Begriffe = {7, 7, 9};
  e.ParentLauteNr = {4, 12, 0};
  // The literal is split after \xFC because a hex escape takes in all hex digits that follow, and
  // the "c" of "ckverlagerung" is one. The 0 at the end of each entry is not part of the row,
  // which holds only the two texts joined by "|".
  e.Kontraste = {{"Vorverlagerung", "k-t", 0}, {"R\xFC" "ckverlagerung", "t-k", 0}};
  e.AusspracheBewerten = true;
  e.AusspracheAufnehmen = true;
  return e;
}

TEST(SpielerEinstellungen, TheRowsAreThoseTheProgramAlwaysWrote) {
  // A null lookup is accepted and means that nothing was stored before; with the defaults this
  // leaves just the eleven basic rows. The comparison covers their order as well as their values.
  const TEinstellungsZeilen standard = EinstellungenZuZeilen(TSpielEinstellungen{}, nullptr);
  EXPECT_EQ(standard, (TEinstellungsZeilen{{"Spielgroesse", "4"},
                                           {"wielange", "2"},
                                           {"speakit", "true"},
                                           {"showit", "true"},
                                           {"geschrieben", "true"},
                                           {"ShowWords", "true"},
                                           {"Speak", "1"},
                                           {"ErfolgMisserfolg", "true"},
                                           {"Laute", ""},
                                           {"Begriffe", ""},
                                           {"ParentLauteNr", ""}}));
  // With nothing stored, the three later keys can only come from the choice itself.
  const TZeilen leer;
  EXPECT_EQ(EinstellungenZuZeilen(Alles(), Suche(leer)),
            (TEinstellungsZeilen{{"Spielgroesse", "15"},
                                 {"wielange", "3"},
                                 {"speakit", "false"},
                                 {"showit", "false"},
                                 {"geschrieben", "false"},
                                 {"ShowWords", "false"},
                                 {"Speak", "0"},
                                 {"ErfolgMisserfolg", "false"},
                                 {"Laute", "4,12"},
                                 {"Begriffe", "7,7,9"},
                                 {"ParentLauteNr", "4,12,0"},
                                 {"Kontraste", "Vorverlagerung|k-t\nR\xFC" "ckverlagerung|t-k"},
                                 {"AusspracheBewerten", "true"},
                                 {"AusspracheAufnehmen", "true"}}));
}

// The keys that came later are written once used, and from then on always, so that
// switching them off again is kept; a player who never used them keeps eleven rows.
TEST(SpielerEinstellungen, LaterKeysAreWrittenOnceUsed) {
  struct Fall {
    const char* name;
    TZeilen gespeichert;
    bool kontraste, bewerten;  // of the choice now
    std::vector<std::string> dazu;  // keys after the eleven
  };
  // What counts as used before differs by key: a stored "a|b" brings the Kontraste row back even
  // when the choice is now empty, while a stored "" does not. For the rating the row's presence is
  // enough, even with "false", and its two keys are written together.
  const std::vector<Fall> faelle = {
      {"never used", {}, false, false, {}},
      {"contrasts now", {}, true, false, {"Kontraste"}},
      {"contrasts before, emptied now", {{"Kontraste", "a|b"}}, false, false, {"Kontraste"}},
      {"an emptied contrast row", {{"Kontraste", ""}}, false, false, {}},
      {"rating now", {}, false, true, {"AusspracheBewerten", "AusspracheAufnehmen"}},
      {"rating before, off now", {{"AusspracheBewerten", "false"}}, false, false,
       {"AusspracheBewerten", "AusspracheAufnehmen"}},
      {"both", {{"Kontraste", "a|b"}}, false, true, {"Kontraste", "AusspracheBewerten", "AusspracheAufnehmen"}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    TSpielEinstellungen e;
    if (f.kontraste) e.Kontraste = {{"P", "k", 0}};
    e.AusspracheBewerten = f.bewerten;
    const TEinstellungsZeilen z = EinstellungenZuZeilen(e, Suche(f.gespeichert));
    ASSERT_EQ(z.size(), 11u + f.dazu.size());
    std::vector<std::string> dazu;
    // The later keys follow the eleven basic ones, so index 11 is the first of them; their order
    // is checked too.
    for (size_t i = 11; i < z.size(); ++i) dazu.push_back(z[i].first);
    EXPECT_EQ(dazu, f.dazu);
  }
}

TEST(SpielerEinstellungen, WhatIsWrittenReadsBackTheSame) {
  TSpielEinstellungen nurKontraste;
  nurKontraste.Kontraste = {{"P", "k-t", 0}};
  // Starting from an empty map, this comes back equal only if recording alone is enough to get its
  // key written.
  TSpielEinstellungen nurAufnehmen;  // as stored: recording without rating
  nurAufnehmen.AusspracheAufnehmen = true;
  for (const TSpielEinstellungen& e : {TSpielEinstellungen{}, Alles(), nurKontraste, nurAufnehmen}) {
    TZeilen zeilen;
    Speichern(zeilen, e);
    EXPECT_EQ(Laden(zeilen), e);
    // Over rows stored before, too (an emptied choice replaces them).
    TZeilen vorher;
    // With everything stored first, saving the defaults must overwrite "4,12" with "" and write
    // the contrast and rating keys again. If those were left out, the old rows would remain and
    // load as the player's choice.
    Speichern(vorher, Alles());
    Speichern(vorher, e);
    EXPECT_EQ(Laden(vorher), e);
  }
}

TEST(SpielerEinstellungen, RowsOfEarlierVersionsLoad) {
  struct Fall {
    const char* name;
    TZeilen zeilen;
    // Applied to a default object, so a case names only the fields its rows change.
    std::function<void(TSpielEinstellungen&)> erwartet;  // changes from the defaults
  };
  const std::vector<Fall> faelle = {
      {"none", {}, [](TSpielEinstellungen&) {}},
      {"the first eleven keys only, other spellings of yes and no",
       {{"Spielgroesse", "9"},
        {"wielange", "0"},
        {"speakit", "False"},
        {"showit", "JA"},
        {"geschrieben", "0"},
        {"ShowWords", "yes"},
        {"Speak", "0"},
        {"ErfolgMisserfolg", "nein"},
        {"Laute", "4,12,"},
        {"Begriffe", ""},
        {"ParentLauteNr", "4"}},
       [](TSpielEinstellungen& e) {
         // showit and ShowWords are missing here because "JA" and "yes" read as true, which is
         // their default. The trailing comma in "4,12," adds no third entry.
         e.Spielgroesse = 9;
         e.wielange = 0;
         e.speakit = false;
         e.geschrieben = false;
         e.Speak = 0;
         e.ErfolgMisserfolg = false;
         e.Laute = {4, 12};
         e.ParentLauteNr = {4};
       }},
      {"a card count no layout has", {{"Spielgroesse", "-5"}}, [](TSpielEinstellungen& e) { e.Spielgroesse = -5; }},
      {"contrast lines without both parts are skipped",
       {{"Kontraste", "Vorverlagerung|k-t\n|x\nkaputt\nP|\nR\xFC" "ckverlagerung|t-k"}},
       [](TSpielEinstellungen& e) {
         // Of the five lines only the first and the last remain: "|x" lacks the first part,
         // "kaputt" the separator and "P|" the second part. A bad line does not end the reading of
         // those after it.
         e.Kontraste = {{"Vorverlagerung", "k-t", 0}, {"R\xFC" "ckverlagerung", "t-k", 0}};
       }},
      {"rating keys", {{"AusspracheBewerten", "TRUE"}, {"AusspracheAufnehmen", "1"}},
       [](TSpielEinstellungen& e) { e.AusspracheBewerten = e.AusspracheAufnehmen = true; }},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    TSpielEinstellungen erwartet;
    f.erwartet(erwartet);
    EXPECT_EQ(Laden(f.zeilen), erwartet);
  }
}

TEST(SpielerEinstellungen, ADamagedNumberStopsTheReadingThere) {
  // The order of the map does not matter, since the reader asks for keys in its own order:
  // geschrieben comes before wielange there, although it is written after it.
  const TZeilen zeilen = {{"Spielgroesse", "15"}, {"geschrieben", "false"}, {"wielange", "zehn"}, {"Speak", "0"}};
  TSpielEinstellungen e;
  // Calls the reader directly instead of Laden, because the object has to be inspected after the
  // exception and Laden would lose it.
  EXPECT_THROW(EinstellungenAusZeilen(Suche(zeilen), e), EConvertError);
  EXPECT_EQ(e.Spielgroesse, 15);  // read before it
  EXPECT_FALSE(e.geschrieben);
  // "zehn" is no number, so wielange keeps 2, and the valid "0" for Speak is not reached.
  EXPECT_EQ(e.wielange, 2);  // it and everything after: defaults
  EXPECT_EQ(e.Speak, 1);
}

TEST(SpielerEinstellungen, EveryStoredTermNumberIsMappedOnItsOwn) {
  const TZeilen zeilen = {{"Begriffe", "7,8,7"}, {"ParentLauteNr", "1,1,2"}};
  TSpielEinstellungen e;
  // The function is applied to each entry of Begriffe, duplicates included, and the length and
  // order stay: 7,8,7 becomes 70,8,70, still three entries like ParentLauteNr.
  EinstellungenAusZeilen(Suche(zeilen), e, [](int32_t nr) { return nr == 7 ? 70 : nr; });
  EXPECT_EQ(e.Begriffe, (aoi{70, 8, 70}));
  EXPECT_EQ(e.ParentLauteNr, (aoi{1, 1, 2}));
}

}  // namespace
}  // namespace wimmelo

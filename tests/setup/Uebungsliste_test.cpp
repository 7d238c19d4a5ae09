// Saved practice lists: stored under a name for every player, found again by text
// after the packs were indexed anew, and what is gone said instead of guessed.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/Cp1252.h"
#include "setup/AuswahlBaum.h"
#include "setup/UebungslisteLogik.h"
#include "store/Database.h"
#include "store/Uebungslisten.h"
#include "support/TempHome.h"

namespace wimmelo {
namespace {

struct Term {
  const char* text;
  std::vector<std::pair<const char*, int>> laute;  // sound text and position (typ 1)
};

class UebungslisteTest : public ::testing::Test {
 protected:
  void SetUp() override { db.OpenDatabase(home.File("db.db")); }

  // Indexes the terms as start-up would, the sounds numbered in order of first use.
  void Indexieren(const std::vector<Term>& terms, int32_t bildeck = 1) {
    for (const Term& t : terms) {
      const int32_t b = db.GetBegriffNr(Utf8ToCp1252(t.text), bildeck, Utf8ToCp1252(t.text));
      for (const auto& [laut, pos] : t.laute) {
        TDBLaute l = db.FindLaut(laut, pos, 1);
        const int32_t nr = l.Nr > 0 ? l.Nr : db.InsertLaut(laut, pos, 1);
        db.InsertBegriffLaut(b, nr);
      }
    }
    baum.Aufbauen(db);
  }

  TAuswahlKnoten* Knoten(const std::string& text) {
    for (TAuswahlKnoten* n : baum.Alle())
      if (Cp1252ToUtf8(n->Text) == text) return n;
    ADD_FAILURE() << "no node " << text;
    return nullptr;
  }
  TAuswahlKnoten* Laut(const std::string& laut, int pos) {
    const int32_t nr = db.FindLaut(laut, pos, 1).Nr;
    for (TAuswahlKnoten* n : baum.Alle())
      if (n->Daten && !n->IstBegriff() && n->Daten->LautNr == nr && n->Daten->LautNr != 0) return n;
    ADD_FAILURE() << "no sound node " << laut;
    return nullptr;
  }
  std::vector<std::string> Gewaehlt() {
    std::vector<std::string> out;
    for (const TAuswahlKnoten* n : baum.Alle())
      if (n->IstBegriff() && n->Zustand == TKnotenZustand::Gewaehlt) out.push_back(Cp1252ToUtf8(n->Text));
    std::sort(out.begin(), out.end());
    return out;
  }

  test::TempHome home;
  TDatenbank db;
  TAuswahlBaum baum;
};

const std::vector<Term> kErst = {{"Sonne", {{"s", 1}}},
                                 {"Sofa", {{"s", 1}}},
                                 {"Salat", {{"s", 1}}},
                                 {"Haus", {{"s", 3}, {"h", 1}}},
                                 {"Hund", {{"h", 1}}},
                                 {"Schaf", {{"sch", 1}}}};

TEST_F(UebungslisteTest, storedForEveryPlayerReplacedRenamedAndDeleted) {
  Indexieren(kErst);
  TUebungslisten listen(db);
  baum.CheckNode(Laut("s", 1));
  const std::vector<TListenEintrag> liste = ListeAusBaum(baum, listen);
  ASSERT_FALSE(liste.empty());
  ASSERT_TRUE(listen.Speichern("s-Anlaut", liste));
  ASSERT_TRUE(listen.Speichern(Utf8ToCp1252("Übung für Zischlaute"), liste));
  EXPECT_EQ(listen.Namen(), (std::vector<std::string>{"s-Anlaut", Utf8ToCp1252("Übung für Zischlaute")}));
  EXPECT_EQ(listen.Lesen("s-Anlaut").size(), liste.size());

  // Saving under the same name replaces the list, it does not add to it.
  baum.AlleAbwaehlen();
  baum.CheckNode(Knoten("Hund"));
  ASSERT_TRUE(listen.Speichern("s-Anlaut", ListeAusBaum(baum, listen)));
  ASSERT_EQ(listen.Lesen("s-Anlaut").size(), 1u);
  EXPECT_EQ(listen.Lesen("s-Anlaut")[0].Text, "Hund");

  EXPECT_FALSE(listen.Umbenennen("s-Anlaut", Utf8ToCp1252("Übung für Zischlaute")));  // taken
  EXPECT_TRUE(listen.Umbenennen("s-Anlaut", "h am Anfang"));
  EXPECT_FALSE(listen.Existiert("s-Anlaut"));
  EXPECT_EQ(listen.Lesen("h am Anfang").size(), 1u);
  listen.Loeschen("h am Anfang");
  EXPECT_EQ(listen.Namen(), (std::vector<std::string>{Utf8ToCp1252("Übung für Zischlaute")}));
  // A quote in a name is a name like any other.
  ASSERT_TRUE(listen.Speichern("Tim's Liste'); drop table SPIELER;--", liste));
  EXPECT_TRUE(listen.Existiert("Tim's Liste'); drop table SPIELER;--"));
}

// Lists of a restored or hand-edited file whose names the program would never
// write: each is read, found, renamed and deleted by the bytes its rows hold.
TEST_F(UebungslisteTest, namesAsABlobOrWithANulAreFoundByTheirBytes) {
  Indexieren(kErst);
  struct Fall {
    const char* name;
    const char* sql;    // the stored name as an SQL expression
    std::string bytes;  // what Namen() gives
  };
  const std::vector<Fall> faelle = {
      {"a blob", "cast('blobname' as blob)", "blobname"},
      {"a text with a NUL", "'nul' || char(0) || 'x'", std::string("nul\0x", 5)},
      {"a blob with a NUL", "x'00626c6f62'", std::string("\0blob", 5)},
      {"the none entry's text", "'(keine)'", "(keine)"},
  };
  TUebungslisten listen(db);
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    for (const char* text : {"Laute", "Semantische Felder"})
      ASSERT_EQ(db.Database().Exec(std::string("insert into UEBUNGSLISTEN(NAME,ART,NR,TEXT) values(") + f.sql +
                                   ",4,0,'" + text + "');"),
                0);
    ASSERT_EQ(listen.Namen(), (std::vector<std::string>{f.bytes}));
    EXPECT_TRUE(listen.Existiert(f.bytes));
    EXPECT_EQ(listen.Lesen(f.bytes).size(), 2u);
    if (f.bytes != "blobname") {
      EXPECT_TRUE(listen.Lesen("blobna").empty());
    }
    ASSERT_TRUE(listen.Umbenennen(f.bytes, "Neu"));
    EXPECT_EQ(listen.Namen(), (std::vector<std::string>{"Neu"}));
    ASSERT_TRUE(listen.Umbenennen("Neu", "Alt"));
    db.Database().Exec(std::string("update UEBUNGSLISTEN set NAME=") + f.sql + ";");
    listen.Loeschen(f.bytes);
    EXPECT_TRUE(listen.Namen().empty());
    db.Database().Query("select count(*) ANZ from UEBUNGSLISTEN;");
    EXPECT_EQ(db.Database().FieldByName(1, "ANZ"), "0");
  }
}

TEST_F(UebungslisteTest, restoresWhatItSavedInTheSameTree) {
  Indexieren(kErst);
  TUebungslisten listen(db);
  baum.CheckNode(Laut("s", 1));    // a whole sound
  baum.CheckNode(Knoten("Hund"));  // and one term of another
  const std::vector<std::string> vorher = Gewaehlt();
  listen.Speichern("Liste", ListeAusBaum(baum, listen));
  baum.AlleAbwaehlen();
  const TListenWahl w = ListeImBaum(baum, listen.Lesen("Liste"), db);
  ListeAnwenden(baum, w);
  EXPECT_TRUE(w.Fehlend.empty());
  EXPECT_EQ(Gewaehlt(), vorher);
  EXPECT_EQ(Laut("s", 1)->Zustand, TKnotenZustand::Gewaehlt);
}

TEST_F(UebungslisteTest, afterTheIndexIsRebuiltTheListIsFoundByTextAndWhatIsGoneIsNamed) {
  Indexieren(kErst);
  TUebungslisten listen(db);
  baum.CheckNode(Knoten("Sonne"));  // two terms of "s Anlaut", not the whole sound
  baum.CheckNode(Knoten("Sofa"));
  baum.CheckNode(Laut("h", 1));     // a whole sound
  baum.CheckNode(Laut("sch", 1));
  listen.Speichern("Liste", ListeAusBaum(baum, listen));

  // New packs: other numbers for everything, "Sofa" and the sound "sch" gone, "Sand"
  // new under "s Anlaut", "Hahn" new under "h Anlaut".
  db.ClearBegriffeLaute();
  db.Database().Exec("delete from BEGRIFFE;");
  db.Database().Exec("delete from LAUTE;");
  Indexieren({{"Hahn", {{"h", 1}}},
              {"Sand", {{"s", 1}}},
              {"Haus", {{"h", 1}, {"s", 3}}},
              {"Hund", {{"h", 1}}},
              {"Sonne", {{"s", 1}}}},
             7);
  const TListenWahl w = ListeImBaum(baum, listen.Lesen("Liste"), db);
  ListeAnwenden(baum, w);
  // The whole sound comes back with the terms it has now; single terms stay single.
  EXPECT_EQ(Gewaehlt(), (std::vector<std::string>{"Hahn", "Haus", "Hund", "Sonne"}));
  EXPECT_EQ(w.Fehlend, (std::vector<std::string>{"Sofa (s Anlaut)", "sch"}));
}

TEST_F(UebungslisteTest, aTickedContrastOfTheMinimalPairsComesBackByItsTexts) {
  Indexieren(kErst);
  db.InsertMinimalpaar(db.GetBegriffNr("Haus", 1, "Haus"), db.GetBegriffNr("Hund", 1, "Hund"), "s \x96 n", "Weitere");
  db.InsertMinimalpaar(db.GetBegriffNr("Sonne", 1, "Sonne"), db.GetBegriffNr("Sofa", 1, "Sofa"), "n \x96 f", "Weitere");
  baum.Aufbauen(db);
  TUebungslisten listen(db);
  TAuswahlKnoten* sn = Knoten("s \u2013 n  (1)");
  ASSERT_TRUE(sn);
  baum.CheckNode(sn);
  listen.Speichern("Paare", ListeAusBaum(baum, listen));
  baum.AlleAbwaehlen();
  const TListenWahl w = ListeImBaum(baum, listen.Lesen("Paare"), db);
  EXPECT_TRUE(w.Fehlend.empty());
  ListeAnwenden(baum, w);
  EXPECT_EQ(Knoten("s \u2013 n  (1)")->Zustand, TKnotenZustand::Gewaehlt);
  EXPECT_EQ(Knoten("n \u2013 f  (1)")->Zustand, TKnotenZustand::Nicht);
  EXPECT_EQ(baum.GetSelectedKontraste().size(), 1u);
}

}  // namespace
}  // namespace wimmelo

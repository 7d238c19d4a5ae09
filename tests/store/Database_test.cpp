// The pack registry and the index of terms and sounds.
#include "store/Database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <deque>
#include <set>
#include <tuple>

#include "StoreTest.h"
#include "support/ScriptedRandom.h"
#include "common/Errors.h"
#include "common/Random.h"

namespace wimmelo::test {
namespace {

// The three fields together identify a sound: "s" at position 1 and "s" at position 2, both of
// type 1, become two rows with two numbers, while the same triple used by several terms shares one
// row.
struct Sound {
  std::string laut;
  int32_t position;
  int32_t typ;
};
struct Term {
  std::string begriff;
  std::vector<Sound> laute;
};
// The path is the key under which Rebuild looks a pack up again, so a second run with the same
// path reuses the pack's number instead of registering it twice.
struct Pack {
  std::string path;
  std::vector<Term> terms;
};

// What start-up does with the packs it accepted.
void Rebuild(TDatenbank& db, const std::vector<Pack>& packs) {
  // Only the links are thrown away. Packs, terms and sounds stay, so the lookups below find the
  // old rows on a second run and hand out the same numbers. A failing ASSERT leaves Rebuild alone;
  // the calling test goes on with the failure recorded.
  ASSERT_EQ(db.ClearBegriffeLaute(), 0);
  ASSERT_EQ(db.BeginTransaction(), 0);
  for (const Pack& p : packs) {
    int32_t nr = db.GetBildeckNr(p.path);
    // A pack that is not registered has the number 0, whereas FindLaut further down reports a
    // missing sound with -1. The two checks cannot be swapped.
    if (nr == 0) nr = db.InsertBildeck(p.path, false);
    ASSERT_GT(nr, 0);
    for (const Term& t : p.terms) {
      // This one call both finds and inserts. The pack number is part of the key, so "Sonne" in
      // two packs gives two term rows.
      const int32_t b = db.GetBegriffNr(t.begriff, nr, "");
      ASSERT_GT(b, 0);
      for (const Sound& s : t.laute) {
        int32_t l = db.FindLaut(s.laut, s.position, s.typ).Nr;
        if (l == -1) l = db.InsertLaut(s.laut, s.position, s.typ);
        ASSERT_GT(l, 0);
        ASSERT_TRUE(db.LinkBegriffLaut(b, l));
      }
    }
  }
  ASSERT_EQ(db.CommitTransaction(), 0);
}

// Many expectations below are counted from this table: 2 packs, 6 terms (Sonne twice), 8 different
// sounds and 2+3+2+2+1+1 = 11 links. "s" occurs at positions 1, 2 and 3, "Tiere" is the only sound
// at position 0. A change here shifts the sizes, sums and next link numbers that the tests name.
const std::vector<Pack> kPacks = {
    {"/p/tiere.set",
     {{"Sonne", {{"s", 1, 1}, {"n", 2, 1}}},
      {"Hase", {{"s", 2, 1}, {"h", 1, 1}, {"Tiere", 0, 2}}},
      {"Maus", {{"s", 3, 1}, {"Tiere", 0, 2}}},
      {"Schnee", {{"sch", 1, 1}, {"schn", 1, 3}}}}},
    {"/p/haus.set", {{"Sonne", {{"s", 1, 1}}}, {"Tasse", {{"s", 2, 1}}}}},
};

using DatabaseIndex = StoreFixture;

TEST_F(DatabaseIndex, FirstOpenCreatesFolderAndAllTables) {
  EXPECT_TRUE(QFileInfo(QString::fromStdString(home_.File("db"))).isDir());
  RawDb raw(Path());
  // SQLite makes sqlite_sequence by itself for AUTOINCREMENT tables, so it is left out. The list
  // is compared as a whole and in order, hence a new table has to be entered at its alphabetical
  // place.
  const auto rows = raw.Rows("select name from sqlite_master where type='table' and name<>'sqlite_sequence' order by name");
  std::vector<std::string> names;
  for (const auto& r : rows) names.push_back(r[0]);
  EXPECT_EQ(names, (std::vector<std::string>{"AUSSPRACHE", "BEGRIFFE", "BILDECKS", "BILDECKSTAND", "LAUTE", "MINIMALPAARE", "PREFS",
                                             "SPIELAUSWAHL", "SPIELAUSWAHLKONTRAST", "SPIELE", "SPIELER", "SPIELZUG",
                                             "SPIELZUGKONTRAST", "UEBUNGSLISTEN", "XBEGRIFFELAUTE"}));
  EXPECT_EQ(raw.Scalar("select count(*) from sqlite_master where type in ('view','trigger')"), "0");
  // Only the lookup indexes, one column each.
  const auto indexes = raw.Rows("select name from sqlite_master where type='index' and sql is not null order by name");
  // Indexes that SQLite creates for a UNIQUE or PRIMARY KEY constraint have null as their sql, so
  // the query above returns just those made by a CREATE INDEX.
  names.clear();
  for (const auto& r : indexes) names.push_back(r[0]);
  EXPECT_EQ(names, (std::vector<std::string>{"IX_BEGRIFFE_BEGRIFF", "IX_LAUTE_LAUT", "IX_XBEGRIFFELAUTE_LAUTE_NR"}));
  // SQLite keeps the text of a CREATE TABLE as it was written, so even a changed double blank in
  // the statement makes this fail.
  EXPECT_EQ(raw.Scalar("select sql from sqlite_master where name='PREFS'"),
            "CREATE TABLE [PREFS] (  [PREFS_NR] INTEGER  NOT NULL PRIMARY KEY, [SPIELER_NR] INTEGER  NOT NULL, "
            "[KEY_] VARCHAR(64)  NOT NULL, [VALUE_] VARCHAR(500)  NOT NULL )");
}

TEST_F(DatabaseIndex, SecondOpenDoesNotCreateAgainAndKeepsData) {
  ASSERT_GT(db_.InsertBildeck("/p/a.set", false), 0);
  db_.Database().Close();
  TDatenbank again;
  again.OpenDatabase(Path());
  EXPECT_TRUE(prompt_.Messages().empty());  // a CREATE on existing tables would have been reported
  // The first row of an empty table gets number 1. Finding it again shows that the second open
  // kept the row and did not start with fresh tables.
  EXPECT_EQ(again.GetBildeckNr("/p/a.set"), 1);
}

// Files left by a first start that was stopped, or whose CREATE failed, get the
// tables they lack in one go, and so do the files of builds before the games'
// choices were kept; a file with all tables is left exactly as it is.
struct SchemaFall {
  const char* name;
  const char* vorher;  // run on the file before it is opened ("" = a file of 0 bytes)
  bool fehlschlag;     // a CREATE fails: nothing of the attempt is kept
  int neu;             // tables created by the open
};

// The last number counts only the nine tables that the test's query names, not every table an open
// creates. The stopped file already has SPIELER and SPIELE, so 9 - 2 = 7 are added; its "spiele"
// is in lower case because SQLite compares table names without regard to case. In the last case a
// view occupies the name LAUTE, so the table of that name cannot be created and the count stays at
// 0.
const SchemaFall kSchemaFaelle[] = {
    {"empty file", "", false, 9},
    {"file with an unrelated table", "create table X(a);", false, 9},
    {"stopped after two tables",
     " CREATE TABLE [SPIELER] ( [SPIELER_NR] INTEGER  PRIMARY KEY NOT NULL, [VORNAME] VARCHAR(64)  NOT NULL, "
     "[NACHNAME] VARCHAR(64)  NOT NULL, [STRASSE] VARCHAR(64)  NOT NULL, [PLZ] VARCHAR(10)  NOT NULL, [ORT] "
     "VARCHAR(64)  NOT NULL, [SCHATZKISTE] INTEGER NOT NULL default(0) ); insert into SPIELER(VORNAME,NACHNAME,"
     "STRASSE,PLZ,ORT) values('Anna','','','',''); create table spiele(SPIELE_NR INTEGER PRIMARY KEY);",
     false, 7},
    {"a CREATE fails", "create view LAUTE as select 1 A;", true, 0},
};

// GoogleTest finds this overload through the type's namespace and then names the case in its
// messages instead of dumping the struct's bytes.
void PrintTo(const SchemaFall& f, std::ostream* os) { *os << f.name; }

class DatabaseSchema : public ::testing::TestWithParam<SchemaFall> {};

TEST_P(DatabaseSchema, missingTablesAreCreatedInOneTransaction) {
  const SchemaFall& f = GetParam();
  TempHome home;
  ScriptedPrompt prompt;
  const std::string path = home.File("db.db");
  // Opening for writing is enough to leave a file of 0 bytes, which exists but has no schema. The
  // other cases run their SQL through a connection that is closed at the end of its block, before
  // the database is opened.
  if (std::string(f.vorher).empty()) {
    QFile datei(QString::fromStdString(path));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
  } else {
    RawDb raw(path);
    raw.Exec(f.vorher);
  }
  RawDb raw(path);
  // Counts through a second connection that stays open across the open under test, so it sees what
  // was committed. upper(name) makes the lower-case "spiele" count, and type='table' keeps the
  // view LAUTE out.
  const auto unsere = [&] {
    return std::stoi(raw.Scalar("select count(*) from sqlite_master where type='table' and upper(name) in "
                                "('SPIELER','SPIELE','SPIELZUG','BILDECKS','BEGRIFFE','LAUTE','XBEGRIFFELAUTE',"
                                "'PREFS','SPIELAUSWAHL')"));
  };
  // The starting count is 2 for the stopped file and 0 for the other cases; the difference taken
  // after the open is what the case's number is compared with.
  const int vorher = unsere();
  TDatenbank db;
  db.OpenDatabase(path);
  EXPECT_EQ(unsere() - vorher, f.neu);
  EXPECT_EQ(prompt.Messages().empty(), !f.fehlschlag);
  // After a failed attempt the tables are missing, so the calls below would have nothing to work
  // on.
  if (f.fehlschlag) return;
  EXPECT_EQ(unsere(), 9);
  // Rows that were there stay; everything works.
  if (std::string(f.name) == "stopped after two tables") {
    // Anna was inserted by plain SQL without a number and got 1 as the first row. The lookup shows
    // that the open completed the file around her row rather than replacing it.
    EXPECT_EQ(db.GetSpielerNr("Anna"), 1);
  }
  EXPECT_GT(db.InsertBildeck("/p/a.set", false), 0);
  EXPECT_GT(db.GetBegriffNr("Sonne", 1, ""), 0);
  EXPECT_GT(db.InsertSpieler("Bert", "", "", "", ""), 0);
  db.SetPref(1, "k", "v");
  EXPECT_EQ(db.GetPref(1, "k", ""), "v");
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(prompt.Messages().empty()) << prompt.Messages().front();
}

INSTANTIATE_TEST_SUITE_P(Files, DatabaseSchema, ::testing::ValuesIn(kSchemaFaelle));

TEST_F(DatabaseIndex, FileWithAllTablesIsOpenedUnchanged) {
  ASSERT_GT(db_.InsertSpieler("Anna", "", "", "", ""), 0);
  // The connection is closed before the file is read, so the bytes taken below are those of a
  // database nobody has open.
  db_.Database().Close();
  // Each call opens a temporary connection that ends with the statement, so none is left open
  // while the file's bytes are read.
  const auto schema = [&] { return RawDb(Path()).Rows("select type, name, sql from sqlite_master order by name"); };
  const auto vorher = schema();
  QFile datei(QString::fromStdString(Path()));
  ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
  const QByteArray bytes = datei.readAll();
  datei.close();
  TDatenbank again;
  again.OpenDatabase(Path());
  EXPECT_EQ(schema(), vorher);
  again.Database().Close();
  ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
  // The byte comparison goes further than the schema: it would also show a changed row or a
  // rewritten header. It needs the close above, so that the second open has finished with the
  // file.
  EXPECT_EQ(datei.readAll(), bytes);
  EXPECT_TRUE(prompt_.Messages().empty());
}

TEST(DatabasePath, DefaultIsWimmeloInDocumentsWithFolderCreated) {
  TempHome home;
  // Asking for the path has a side effect that the last check relies on: the folder exists
  // afterwards, though no database was opened.
  const std::string path = DefaultDatabasePath();
  EXPECT_EQ(path, home.Documents() + "/Wimmelo/db.db");
  EXPECT_TRUE(QDir(QString::fromStdString(home.Documents() + "/Wimmelo")).exists());
}

TEST_F(DatabaseIndex, PackRegistry) {
  EXPECT_EQ(db_.GetBildeckNr("/p/a.set"), 0);
  const int32_t a = db_.InsertBildeck("/p/a.set", false);
  const int32_t s = db_.InsertBildeck("/p/System.set", true);
  // The apostrophe and the double quotes would end a string literal if the path were pasted into
  // the SQL text, so this path must be stored and found again unaltered.
  const int32_t q = db_.InsertBildeck("/p/O'Neil's \"Tiere\".set", false);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(s, 2);
  EXPECT_EQ(db_.GetBildeckNr("/p/a.set"), a);
  EXPECT_EQ(db_.GetBildeckNr("/p/O'Neil's \"Tiere\".set"), q);
  // Paths are compared with regard to case: "/p/A.set" is not "/p/a.set".
  EXPECT_EQ(db_.GetBildeckNr("/p/A.set"), 0);

  const TDBBildeck one = db_.GetBildeck(s);
  EXPECT_EQ(one.Nr, s);
  EXPECT_EQ(one.Dateiname, "/p/System.set");
  EXPECT_FALSE(one.IsSystem);  // this lookup fills number and name only
  // An unknown number gives an empty record with Nr 0 and no name, not an error.
  EXPECT_EQ(db_.GetBildeck(99).Nr, 0);
  EXPECT_EQ(db_.GetBildeck(99).Dateiname, "");

  // The old entry has to disappear: three packs are registered, so a call that appended would give
  // four.
  TDBBildeckArray all{{5, "alt", true}};
  db_.GetBildecks(all);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].Dateiname, "/p/System.set");
  EXPECT_TRUE(all[1].IsSystem);
  EXPECT_FALSE(all[0].IsSystem);
  EXPECT_EQ(db_.GetSystemBildeckNr(), s);
}

TEST_F(DatabaseIndex, NoSystemPackGivesZero) {
  db_.InsertBildeck("/p/a.set", false);
  EXPECT_EQ(db_.GetSystemBildeckNr(), 0);
}

TEST_F(DatabaseIndex, FindLautByTextPositionAndType) {
  EXPECT_EQ(db_.FindLaut("s", 1, 1).Nr, -1);
  const int32_t nr = db_.InsertLaut("s", 1, 1);
  // These two neighbours differ from the first sound in one field each, the position and the type.
  // A lookup that ignored either field could return the wrong row.
  db_.InsertLaut("s", 2, 1);
  db_.InsertLaut("s", 1, 3);
  const TDBLaute l = db_.FindLaut("s", 1, 1);
  EXPECT_EQ(l.Nr, nr);
  EXPECT_EQ(l.Laut, "s");
  EXPECT_EQ(l.Position, 1);
  EXPECT_EQ(l.Typ, 1);
  EXPECT_EQ(db_.FindLaut("S", 1, 1).Nr, -1);
  EXPECT_EQ(db_.FindLaut("s", 3, 1).Nr, -1);
}

TEST_F(DatabaseIndex, GetBegriffNrFindsOrInserts) {
  const int32_t a = db_.GetBegriffNr("Sonne", 1, "");
  EXPECT_GT(a, 0);
  EXPECT_EQ(db_.GetBegriffNr("Sonne", 1, ""), a);
  // Text, pack and folder form the key together. Of the four calls the second finds the first
  // one's row, and the other pack and the other folder each add a row, which makes the three
  // counted at the end.
  EXPECT_NE(db_.GetBegriffNr("Sonne", 2, ""), a);
  EXPECT_NE(db_.GetBegriffNr("Sonne", 1, "ordner"), a);
  RawDb raw(Path());
  EXPECT_EQ(raw.Count("BEGRIFFE"), 3);
}

TEST_F(DatabaseIndex, TwoStartsGiveTheSameNumbersAndLinks) {
  Rebuild(db_, kPacks);
  RawDb raw(Path());
  // The link's own number is left out on purpose: it goes on counting after a clear, so the second
  // run has the same pairs under higher numbers.
  const char* links = "select BEGRIFFE_NR, LAUTE_NR from XBEGRIFFELAUTE order by 1, 2";
  const auto first = raw.Rows(links);
  const auto terms = raw.Rows("select * from BEGRIFFE order by 1");
  const auto sounds = raw.Rows("select * from LAUTE order by 1");
  EXPECT_EQ(first.size(), 11u);
  Rebuild(db_, kPacks);
  EXPECT_EQ(raw.Rows(links), first);
  EXPECT_EQ(raw.Rows("select * from BEGRIFFE order by 1"), terms);
  EXPECT_EQ(raw.Rows("select * from LAUTE order by 1"), sounds);
  EXPECT_EQ(raw.Count("BILDECKS"), 2);
}

TEST_F(DatabaseIndex, RebuildBecomesVisibleOnlyAtCommit) {
  // A connection of its own sees only what has been committed. Counting through db_ would show the
  // new rows already inside the transaction.
  RawDb reader(Path());
  ASSERT_EQ(db_.BeginTransaction(), 0);
  const int32_t p = db_.InsertBildeck("/p/a.set", false);
  db_.InsertBegriffLaut(db_.GetBegriffNr("Sonne", p, ""), db_.InsertLaut("s", 1, 1));
  EXPECT_EQ(reader.Count("BEGRIFFE"), 0);
  ASSERT_EQ(db_.CommitTransaction(), 0);
  EXPECT_EQ(reader.Count("BEGRIFFE"), 1);
  EXPECT_EQ(reader.Count("XBEGRIFFELAUTE"), 1);
}

TEST_F(DatabaseIndex, TermInTwoPacksIsListedOnceButCountedTwice) {
  Rebuild(db_, kPacks);
  const int32_t s1 = db_.FindLaut("s", 1, 1).Nr;
  TDBBegriffeArray terms;
  // The list for a sound merges equal texts, so the two Sonne rows show up as one entry. The calls
  // for possible terms work on term numbers and keep both, one for each pack.
  db_.GetBegriffeZuLaut(s1, terms);
  ASSERT_EQ(terms.size(), 1u);
  EXPECT_EQ(terms[0].Begriff, "Sonne");
  aoi possible;
  db_.GetMoeglicheBegriffe({s1}, {}, possible);
  EXPECT_EQ(possible.size(), 2u);
  EXPECT_EQ(db_.CountMoeglicheBegriffe({s1}, {}), 2);
}

TEST_F(DatabaseIndex, BegriffeZuLautAreOrderedByText) {
  Rebuild(db_, kPacks);
  TDBBegriffeArray terms;
  db_.GetBegriffeZuLaut(db_.FindLaut("Tiere", 0, 2).Nr, terms);
  ASSERT_EQ(terms.size(), 2u);
  EXPECT_EQ(terms[0].Begriff, "Hase");
  EXPECT_EQ(terms[1].Begriff, "Maus");
  EXPECT_EQ(terms[0].BildeckNr, db_.GetBildeckNr("/p/tiere.set"));
}

TEST_F(DatabaseIndex, SoundAtTwoPositionsIsTwoLinesButOneSum) {
  Rebuild(db_, kPacks);
  ALautAuswahl lines;
  db_.GetLautMoeglichkeiten(lines);
  // s/1: Sonne of both packs; s/2: Hase, Tasse; Tiere: Hase, Maus; then five single links.
  ASSERT_EQ(lines.size(), 8u);
  // Ties are possible at the top: s/1, s/2 and "Tiere" each have two links. So only the count of
  // the first line is checked, not which sound it is.
  EXPECT_EQ(lines[0].Anzahl, 2);
  EXPECT_EQ(lines.back().Anzahl, 1);
  int sLines = 0;
  for (const auto& l : lines)
    if (l.Laut == "s") {
      ++sLines;
      EXPECT_EQ(l.LautNr, db_.FindLaut("s", l.Position, 1).Nr);
      EXPECT_EQ(l.Typ, 1);
    }
  EXPECT_EQ(sLines, 3);
  // The comparison says that counts fall or stay equal from line to line; it leaves the order
  // among equal counts open.
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(),
                             [](const TLautAuswahl& a, const TLautAuswahl& b) { return a.Anzahl > b.Anzahl; }));

  ALautAuswahl sums;
  db_.GetLautAuswahlSummen(sums);
  ASSERT_FALSE(sums.empty());
  EXPECT_EQ(sums[0].Laut, "s");
  // Five term rows have an "s" somewhere: Sonne in both packs, Hase, Tasse and Maus. The
  // per-position lines give 2 + 2 + 1 for the same terms.
  EXPECT_EQ(sums[0].Anzahl, 5);
  // A sum spans several positions, so it carries 0 instead of one of them.
  EXPECT_EQ(sums[0].Position, 0);
  EXPECT_EQ(std::count_if(sums.begin(), sums.end(), [](const TLautAuswahl& a) { return a.Laut == "s"; }), 1);
}

// A word with the sound at two places ("Tomate": t at the start and inside) is one
// word of the sound: the sound's sum counts words, as the count of possible words
// of the new-game dialog does, not links.
TEST_F(DatabaseIndex, TheSumOfASoundCountsEachWordOnceAsThePossibleWordsDo) {
  // There are three links but two words: t/1 belongs to Tomate and T\xFCr, t/2 to Tomate alone.
  // Adding up the lines would give 3, the sum must give 2.
  Rebuild(db_, {{"/p/t.set", {{"Tomate", {{"t", 1, 1}, {"t", 2, 1}}}, {"T\xFCr", {{"t", 1, 1}}}}}});
  ALautAuswahl sums;
  db_.GetLautAuswahlSummen(sums);
  ASSERT_EQ(sums.size(), 1u);
  EXPECT_EQ(sums[0].Laut, "t");
  EXPECT_EQ(sums[0].Anzahl, 2);
  ALautAuswahl lines;
  db_.GetLautMoeglichkeiten(lines);
  aoi alle;
  for (const auto& l : lines) alle.push_back(l.LautNr);
  ASSERT_EQ(alle.size(), 2u);
  EXPECT_EQ(db_.CountMoeglicheBegriffe(alle, {}), sums[0].Anzahl);
}

// A link whose sound or term has no row (a damaged or hand-edited file) is left
// out of every list the new-game tree and the draw are built from; nothing throws.
TEST_F(DatabaseIndex, LinksToAMissingSoundOrTermAreLeftOut) {
  Rebuild(db_, kPacks);
  using Zeile = std::tuple<std::string, int32_t, int32_t, int32_t, int32_t>;
  // Takes a snapshot of what the list calls return: first the lines per position, then the sums,
  // then the terms of each listed sound. Two snapshots can be compared whole.
  auto Stand = [&] {
    std::vector<std::vector<Zeile>> out;
    for (bool summen : {false, true}) {
      ALautAuswahl lines;
      if (summen) db_.GetLautAuswahlSummen(lines);
      else db_.GetLautMoeglichkeiten(lines);
      std::vector<Zeile> z;
      for (const auto& l : lines) z.emplace_back(l.Laut, l.Position, l.Anzahl, l.Typ, l.LautNr);
      // Lines with equal counts may come in any order, so they are sorted before the comparison.
      // That also fixes the order in which the loop below visits the sounds.
      std::sort(z.begin(), z.end());
      out.push_back(z);
    }
    std::vector<Zeile> begriffe;
    for (const auto& l : out[0]) {
      TDBBegriffeArray terms;
      db_.GetBegriffeZuLaut(std::get<4>(l), terms);
      // The last field tells the two sources apart: 0 for rows from the term list, 1 for numbers
      // from the possible terms. A number that moved from one list to the other would therefore be
      // noticed.
      for (const auto& t : terms) begriffe.emplace_back(t.Begriff, t.Nr, t.BildeckNr, std::get<4>(l), 0);
      aoi possible;
      db_.GetMoeglicheBegriffe({std::get<4>(l)}, {}, possible);
      for (int32_t nr : possible) begriffe.emplace_back("", nr, 0, std::get<4>(l), 1);
    }
    out.push_back(begriffe);
    return out;
  };
  const auto vorher = Stand();
  ASSERT_EQ(vorher[0].size(), 8u);
  const int32_t maus = db_.GetBegriffNr("Maus", 1, "");
  const int32_t s1 = db_.FindLaut("s", 1, 1).Nr;
  struct Fall {
    const char* name;
    int32_t begriff, laut;
  };
  // The packs give 6 terms and 8 sounds, so 888 and 999 have no rows. Each case breaks the link at
  // one end or at both.
  for (const Fall& f : {Fall{"missing sound", maus, 999}, Fall{"missing term", 888, s1},
                        Fall{"neither", 888, 999}}) {
    SCOPED_TRACE(f.name);
    RawDb raw(Path());
    raw.Exec("insert into XBEGRIFFELAUTE(BEGRIFFE_NR,LAUTE_NR) values(" + std::to_string(f.begriff) + "," +
             std::to_string(f.laut) + ");");
    std::vector<std::vector<Zeile>> nachher;
    ASSERT_NO_THROW(nachher = Stand());
    EXPECT_EQ(nachher, vorher);
    EXPECT_TRUE(prompt_.Messages().empty());
    TDBBegriffeArray drawn;
    // Ten are asked for although s/1 has two candidates, so every candidate is drawn and a term
    // without a row could not stay hidden by chance.
    db_.GetZufallsBegriffe({s1}, {}, 10, drawn);
    EXPECT_EQ(drawn.size(), 2u);  // the two Sonne, never the term without a row
    // Takes the bad link out again, so that the next case starts from the state the first snapshot
    // describes.
    raw.Exec("delete from XBEGRIFFELAUTE where BEGRIFFE_NR=888 or LAUTE_NR=999;");
  }
}

// Links written several to a statement are the rows, in the order and with the
// numbers, that one statement per link gives, whatever the count: each size of
// statement, their leftovers, and the counter going on after them.
TEST_F(DatabaseIndex, LinksInGroupsAreTheRowsOfSingleLinks) {
  // Size 1 has to come before size 0. SQLite adds a table's row to sqlite_sequence at its first
  // insert, so with 0 first the query for seq would find no row to read a number from.
  for (const std::size_t n : {std::size_t{1}, std::size_t{0}, std::size_t{3}, std::size_t{5}, std::size_t{64},
                              std::size_t{150}}) {
    SCOPED_TRACE(n);
    std::vector<std::pair<int32_t, int32_t>> links;
    // The two remainders mix the pairs: i=1 gives (2, 6), i=2 gives (3, 11). They repeat after 7 *
    // 11 = 77 links, so i=77 is (1, 1) again like i=0, and the size 150 also covers duplicate
    // links.
    for (std::size_t i = 0; i < n; ++i)
      links.emplace_back(static_cast<int32_t>(1 + i % 7), static_cast<int32_t>(1 + (i * 5) % 11));
    ASSERT_EQ(db_.ClearBegriffeLaute(), 0);
    ASSERT_EQ(db_.BeginTransaction(), 0);
    for (const auto& [b, l] : links) ASSERT_TRUE(db_.LinkBegriffLaut(b, l));
    ASSERT_EQ(db_.CommitTransaction(), 0);
    RawDb raw(Path());
    // Numbers are taken relative to the smallest one, because the second round continues the
    // counter. Three single links numbered 3, 4, 5 and three grouped ones numbered 6, 7, 8 both
    // read as 0, 1, 2.
    const char* rows = "select XBEGRIFFELAUTE_NR - (select min(XBEGRIFFELAUTE_NR) from XBEGRIFFELAUTE), "
                       "BEGRIFFE_NR, LAUTE_NR from XBEGRIFFELAUTE order by 1";
    const auto einzeln = raw.Rows(rows);
    // seq holds the last number given out, and it survives the clear. The grouped links must start
    // right after it and move it on by n: from 5, three links take 6 to 8 and leave 8. With no
    // links the smallest number is null and seq stays as it is.
    const int64_t weiter = std::stoll(raw.Scalar("select seq from sqlite_sequence where name='XBEGRIFFELAUTE'"));

    ASSERT_EQ(db_.ClearBegriffeLaute(), 0);
    ASSERT_EQ(db_.BeginTransaction(), 0);
    ASSERT_TRUE(db_.LinkBegriffeLaute(links));
    ASSERT_EQ(db_.CommitTransaction(), 0);
    EXPECT_EQ(raw.Rows(rows), einzeln);
    EXPECT_EQ(raw.Scalar("select min(XBEGRIFFELAUTE_NR) from XBEGRIFFELAUTE"),
              n == 0 ? "<null>" : std::to_string(weiter + 1));
    EXPECT_EQ(std::stoll(raw.Scalar("select seq from sqlite_sequence where name='XBEGRIFFELAUTE'")),
              weiter + static_cast<int64_t>(n));
  }
}

// Forgetting packs takes their links and nothing else; when that is every link the
// table empties, and link numbers still go on from where they were.
TEST_F(DatabaseIndex, ForgettingPacksTakesOnlyTheirLinks) {
  Rebuild(db_, kPacks);
  RawDb raw(Path());
  const int32_t tiere = db_.GetBildeckNr("/p/tiere.set"), haus = db_.GetBildeckNr("/p/haus.set");
  // A link does not name its pack, so the query reaches it through the term's row.
  const char* linksOf = "select X.XBEGRIFFELAUTE_NR, X.BEGRIFFE_NR, X.LAUTE_NR from XBEGRIFFELAUTE X join BEGRIFFE B "
                        "on B.BEGRIFFE_NR=X.BEGRIFFE_NR where B.BILDECKS_NR=";
  const auto hausLinks = raw.Rows(linksOf + std::to_string(haus) + " order by 1");
  ASSERT_EQ(hausLinks.size(), 2u);

  ASSERT_TRUE(db_.VergissBildecke({tiere}));
  // Nine of the 11 links belong to tiere.set; the two left are Sonne with s/1 and Tasse with s/2
  // of haus.set.
  EXPECT_EQ(raw.Count("XBEGRIFFELAUTE"), 2);
  EXPECT_EQ(raw.Rows(linksOf + std::to_string(haus) + " order by 1"), hausLinks);

  // tiere.set is named a second time although its links are already gone; this must succeed just
  // the same.
  ASSERT_TRUE(db_.VergissBildecke({tiere, haus}));
  EXPECT_EQ(raw.Count("XBEGRIFFELAUTE"), 0);
  EXPECT_EQ(raw.Count("BEGRIFFE"), 6);
  // Rebuild used the link numbers 1 to 11, so the next is 12 even though the table is empty.
  EXPECT_EQ(db_.InsertBegriffLaut(1, 1), 12);
}

TEST_F(DatabaseIndex, ClearDropsLinksButKeepsTermsAndSounds) {
  Rebuild(db_, kPacks);
  EXPECT_EQ(db_.ClearBegriffeLaute(), 0);
  RawDb raw(Path());
  EXPECT_EQ(raw.Count("XBEGRIFFELAUTE"), 0);
  EXPECT_EQ(raw.Count("BEGRIFFE"), 6);
  EXPECT_EQ(raw.Count("LAUTE"), 8);
  // AUTOINCREMENT: link numbers are never handed out again.
  const int32_t link = db_.InsertBegriffLaut(1, 1);
  EXPECT_EQ(link, 12);
}

TEST_F(DatabaseIndex, MoeglicheBegriffeAppendsGivenTermsOnce) {
  Rebuild(db_, kPacks);
  // The 77 must not survive: the call replaces the content of the array.
  aoi out{77};
  db_.GetMoeglicheBegriffe({}, {5, 3, 5, 9, 3}, out);
  // Given numbers keep the order of their first mention. They are taken as they are: 9 is returned
  // although the packs have only six terms.
  EXPECT_EQ(out, (aoi{5, 3, 9}));
  const int32_t sch = db_.FindLaut("sch", 1, 1).Nr;
  const int32_t schnee = db_.GetBegriffNr("Schnee", 1, "");
  const int32_t hase = db_.GetBegriffNr("Hase", 1, "");
  db_.GetMoeglicheBegriffe({sch}, {hase, schnee}, out);
  // Terms found through the sounds come first, then the given ones that are not there yet. Schnee
  // is both, so it stays in front and is not repeated.
  EXPECT_EQ(out, (aoi{schnee, hase}));
}

class DatabaseDraw : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    // The draw uses whichever generator is bound, and that is a member of the fixture here. The
    // fixed seed 42 makes runs repeatable.
    BindRandom(&random_);
    Rebuild(db_, kPacks);
    s_ = {db_.FindLaut("s", 1, 1).Nr, db_.FindLaut("s", 2, 1).Nr, db_.FindLaut("s", 3, 1).Nr};
  }
  // Unbinds before random_ is destroyed with the fixture; otherwise the bound pointer would
  // outlive its object.
  void TearDown() override { BindRandom(nullptr); }
  std::set<int32_t> Numbers(const TDBBegriffeArray& a) {
    std::set<int32_t> out;
    for (const auto& b : a) out.insert(b.Nr);
    return out;
  }
  StdRandom random_{42};
  aoi s_;
};

TEST_F(DatabaseDraw, DrawsDistinctCandidatesInDatabaseOrder) {
  aoi candidates;
  db_.GetMoeglicheBegriffe(s_, {}, candidates);
  ASSERT_EQ(candidates.size(), 5u);  // Sonne of both packs, Hase, Maus, Tasse
  const std::set<int32_t> all(candidates.begin(), candidates.end());
  // One draw could meet the conditions by luck, so they are checked over 20 rounds of a generator
  // that keeps running.
  for (int round = 0; round < 20; ++round) {
    TDBBegriffeArray drawn;
    db_.GetZufallsBegriffe(s_, {}, 3, drawn);
    ASSERT_EQ(drawn.size(), 3u);
    const auto nrs = Numbers(drawn);
    EXPECT_EQ(nrs.size(), 3u);
    for (int32_t n : nrs) EXPECT_TRUE(all.count(n));
    // The result is ordered by rising term number, whatever order the terms were drawn in.
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end(),
                               [](const TDBBegriff& a, const TDBBegriff& b) { return a.Nr < b.Nr; }));
    for (const auto& b : drawn) EXPECT_FALSE(b.Begriff.empty());
  }
}

// Which candidates are drawn: the scripted values index the candidates that are
// left, in the order GetMoeglicheBegriffe gives them, each drawn one taken out.
TEST_F(DatabaseDraw, ScriptedValuesChooseTheCandidates) {
  aoi c;
  db_.GetMoeglicheBegriffe(s_, {}, c);
  ASSERT_EQ(c.size(), 5u);
  struct Fall {
    std::deque<int32_t> werte;
    int32_t count;
    std::set<int32_t> gezogen;  // indexes into c
  };
  // Traced for {2, 2, 2}: the first 2 takes c[2] and leaves 0, 1, 3, 4; the next takes c[3] and
  // leaves 0, 1, 4; the last takes c[4]. In {4, 3, 2} each value is the last valid index of what
  // is left, so it tests the upper end.
  const Fall faelle[] = {
      {{0, 0, 0}, 3, {0, 1, 2}},
      {{4, 3, 2}, 3, {4, 3, 2}},
      {{2, 2, 2}, 3, {2, 3, 4}},
      {{1, 0}, 2, {1, 0}},
      {{3, 3, 1, 0, 0}, 5, {0, 1, 2, 3, 4}},
      {{4}, 1, {4}},
  };
  for (const Fall& f : faelle) {
    ScriptedRandom zufall(f.werte);
    TDBBegriffeArray drawn;
    db_.GetZufallsBegriffe(s_, {}, f.count, drawn);
    std::set<int32_t> erwartet;
    for (int32_t i : f.gezogen) erwartet.insert(c[static_cast<size_t>(i)]);
    // Compared as sets, since the result comes in number order and no longer shows the order of
    // drawing.
    EXPECT_EQ(Numbers(drawn), erwartet) << f.werte.front();
    // Uniform over what is left: 5, 4, 3, ...
    std::vector<int32_t> bereiche;
    // For a count of 3 the generator must have been asked for 5, 4 and 3. A draw that picked from
    // all five and repeated on a duplicate would ask for 5 each time.
    for (int32_t k = 0; k < f.count; ++k) bereiche.push_back(5 - k);
    EXPECT_EQ(zufall.Asked(), bereiche);
  }
  // The scripted generators ended with their rounds of the loop, so the fixture's own is bound
  // again.
  BindRandom(&random_);
}

TEST_F(DatabaseDraw, SameSeedSameDraw) {
  TDBBegriffeArray a, b;
  // Seeding again before the second draw puts the generator back to the same start; without it the
  // second draw would go on from where the first stopped.
  random_.Seed(9);
  db_.GetZufallsBegriffe(s_, {}, 2, a);
  random_.Seed(9);
  db_.GetZufallsBegriffe(s_, {}, 2, b);
  EXPECT_EQ(Numbers(a), Numbers(b));
}

TEST_F(DatabaseDraw, CountAtOrAboveCandidatesGivesEveryCandidateOnce) {
  aoi candidates;
  db_.GetMoeglicheBegriffe(s_, {}, candidates);
  const std::set<int32_t> all(candidates.begin(), candidates.end());
  // 5 is exactly the number of candidates, 6 is just above and 1000 far above. None of them may
  // repeat a term or report an error.
  for (int32_t count : {5, 6, 1000}) {
    TDBBegriffeArray drawn;
    db_.GetZufallsBegriffe(s_, {}, count, drawn);
    EXPECT_EQ(drawn.size(), 5u) << count;
    EXPECT_EQ(Numbers(drawn), all) << count;
  }
  EXPECT_TRUE(prompt_.Messages().empty());
}

TEST_F(DatabaseDraw, NothingToDraw) {
  // The stale entry shows that the output is cleared even when there are no candidates to draw
  // from.
  TDBBegriffeArray drawn{{1, "alt", 0, ""}};
  db_.GetZufallsBegriffe({}, {}, 5, drawn);
  EXPECT_TRUE(drawn.empty());
  db_.GetZufallsBegriffe(s_, {}, 0, drawn);
  EXPECT_TRUE(drawn.empty());
  EXPECT_TRUE(prompt_.Messages().empty());
}

TEST_F(DatabaseIndex, GetBegriffTrimsAndClears) {
  db_.GetBegriffNr("  Igel ", 3, " wald ");
  // The search goes by the stored text, blanks included; text and folder are trimmed only in the
  // record that comes back.
  const TDBBegriff b = db_.GetBegriff("  Igel ");
  EXPECT_EQ(b.Begriff, "Igel");
  EXPECT_EQ(b.Ordner, "wald");
  EXPECT_EQ(b.BildeckNr, 3);
  EXPECT_GT(b.Nr, 0);
  const TDBBegriff none = db_.GetBegriff("Igel");  // the stored text has the blanks
  EXPECT_EQ(none.Nr, 0);
  EXPECT_EQ(none.Begriff, "");
}

TEST_F(DatabaseIndex, BegriffeInSetOrderedIgnoringAsciiCase) {
  // \xC4 is a single byte of value 196, above "z" with 122. Only A to Z are treated like a to z,
  // so this word sorts last instead of next to Apfel.
  for (const char* t : {"zebra", "Apfel", "\xC4hre", "banane", "Birne"}) db_.GetBegriffNr(t, 4, "");
  // A term of another pack, which must not turn up in the list of pack 4.
  db_.GetBegriffNr("Fremd", 5, "");
  TDBBegriffeArray terms;
  db_.GetBegriffeInSet(4, terms);
  std::vector<std::string> texts;
  for (const auto& t : terms) texts.push_back(t.Begriff);
  EXPECT_EQ(texts, (std::vector<std::string>{"Apfel", "banane", "Birne", "zebra", "\xC4hre"}));
}

}  // namespace
}  // namespace wimmelo::test

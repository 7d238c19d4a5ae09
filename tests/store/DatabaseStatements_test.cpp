// Bound statements and lookup indexes change nothing that is stored or read: a file
// written through the module holds the very rows that the statements with spliced
// literals wrote; the queries give the same results with and without the indexes;
// files of either kind stay usable by the other.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <functional>
#include <random>

#include "StoreTest.h"
#include "common/Clock.h"
#include "common/Random.h"
#include "store/Database.h"
#include "store/SqlText.h"

namespace wimmelo::test {
namespace {

// Every row of every table (sqlite_sequence included), each cell as its storage
// class and its exact value: the bit pattern of a REAL, the bytes of a TEXT.
std::vector<std::string> Dump(const std::string& path) {
  // The result is one flat list, a "table" line and then that table's rows, so two dumps compared
  // with == also differ when a table is missing, extra or empty on one side.
  std::vector<std::string> out;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::vector<std::string> tables;
  sqlite3_stmt* st = nullptr;
  // Sorting by name makes the order in which the tables were created irrelevant. Indexes are left
  // out by the type filter, so files that differ in their indexes alone still give equal dumps.
  sqlite3_prepare_v2(db, "select name from sqlite_master where type='table' order by name", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  for (const std::string& t : tables) {
    out.push_back("table " + t);
    // The order by rowid fixes the sequence, which SQLite otherwise leaves open and which could
    // change with an index.
    sqlite3_prepare_v2(db, ("select * from [" + t + "] order by rowid").c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        // The bar separates the cells and the letter after it tells the storage class, so the
        // integer 1 and the text "1" stay different. A row of 1, 'Anna' and NULL becomes
        // "|i1|tAnna|n".
        row += '|';
        switch (sqlite3_column_type(st, c)) {
          case SQLITE_INTEGER: row += "i" + std::to_string(sqlite3_column_int64(st, c)); break;
          case SQLITE_FLOAT: {
            // The bits are compared because std::to_string of a double prints six decimals:
            // 46000.123456789 would become 46000.123457 and hide a deviation further back.
            const double d = sqlite3_column_double(st, c);
            uint64_t bits = 0;
            std::memcpy(&bits, &d, sizeof bits);
            row += "r" + std::to_string(bits);
            break;
          }
          case SQLITE_TEXT:
            // The length comes from SQLite and not from the terminator, so a text is not cut at a
            // NUL byte.
            row += "t" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                     static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
            break;
          case SQLITE_NULL: row += "n"; break;
          default: row += "b"; break;
        }
      }
      out.push_back(row);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

// SQLite's automatic indexes for UNIQUE and PRIMARY KEY constraints have a NULL in the sql column;
// the condition keeps them out, and what is counted are indexes made by a CREATE INDEX.
int IndexCount(const std::string& path) {
  RawDb raw(path);
  return std::stoi(raw.Scalar("select count(*) from sqlite_master where type='index' and sql is not null"));
}

// There is no IF EXISTS, so the three indexes must be there or the assertion fails. An ASSERT in a
// helper leaves just the helper: the calling test records the failure and runs on.
void DropIndexes(TRvSQLite& sql) {
  ASSERT_EQ(sql.Exec("DROP INDEX IX_BEGRIFFE_BEGRIFF; DROP INDEX IX_LAUTE_LAUT; DROP INDEX IX_XBEGRIFFELAUTE_LAUTE_NR;"),
            0);
}

// The writes of the module as they were made before values were bound: each
// statement a text with its values spliced in, run by the wrapper's Exec.
class OldWriter {
 public:
  // The connection is borrowed, not owned; it must outlive the writer.
  explicit OldWriter(TRvSQLite& sql) : sql_(sql) {}
  // Takes the status of an insert that has just run. After a failure it must not ask SQLite,
  // because last_insert_rowid() would still give the number of the last insert that succeeded. Row
  // numbers of the wrapper's result start at 1.
  int32_t LastId(int status) {
    if (status != 0) return 0;
    sql_.Query("SELECT last_insert_rowid() ID;");
    return sql_.RowCount() < 1 ? 0 : std::stoi(sql_.FieldByName(1, "ID"));
  }
  int32_t InsertBildeck(const std::string& d, bool sys) {
    return LastId(
        sql_.Exec("insert into BILDECKS(DATEINAME,IS_SYSTEM) values(" + SqlQuote(d) + "," + (sys ? "1" : "0") + ");"));
  }
  // Looks the term up by text, pack and folder together and inserts it if that combination is
  // missing. The same text in another pack or folder is therefore a row of its own.
  int32_t GetBegriffNr(const std::string& b, int32_t p, const std::string& o) {
    sql_.Query("select BEGRIFFE_NR from BEGRIFFE where BEGRIFF=" + SqlQuote(b) + " and BILDECKS_NR=" + SqlNum(p) +
               " and ORDNER=" + SqlQuote(o) + ";");
    if (sql_.RowCount() >= 1) return std::stoi(sql_.FieldByName(1, "BEGRIFFE_NR"));
    return LastId(sql_.Exec("insert into BEGRIFFE(BEGRIFF,BILDECKS_NR,ORDNER) values(" + SqlQuote(b) + "," +
                            SqlNum(p) + "," + SqlQuote(o) + ");"));
  }
  int32_t InsertLaut(const std::string& l, int32_t pos, int32_t typ) {
    return LastId(sql_.Exec("insert into LAUTE(LAUT,POSITION,TYP) values(" + SqlQuote(l) + "," + SqlNum(pos) + "," +
                            SqlNum(typ) + ");"));
  }
  int32_t InsertBegriffLaut(int32_t b, int32_t l) {
    return LastId(
        sql_.Exec("insert into XBEGRIFFELAUTE(BEGRIFFE_NR,LAUTE_NR) values(" + SqlNum(b) + "," + SqlNum(l) + ");"));
  }
  int32_t InsertSpieler(const std::string& v) {
    return LastId(sql_.Exec("insert into SPIELER(VORNAME,NACHNAME,STRASSE,PLZ,ORT) values(" + SqlQuote(v) +
                            ",'','','','');"));
  }
  // The start time is read from the bound clock at the moment of the call, so the caller has to
  // set the clock first if two writers are to store the same value.
  int32_t InsertSpiel(int32_t s, const std::string& e) {
    return LastId(sql_.Exec("insert into SPIELE(SPIELER_NR,EINSTELLUNGEN,SPIELSTART) values(" + SqlNum(s) + "," +
                            SqlQuote(e) + "," + SqlDayNumber(CurrentClock().Now()) + ");"));
  }
  void UpdateSpiel(int32_t g, bool d, int32_t v) {
    sql_.Exec(std::string("update SPIELE set DURCHGESPIELT=") + (d ? "1" : "0") + ",VERSUCHE=" + SqlNum(v) +
              " where SPIELE_NR=" + SqlNum(g));
  }
  void InsertSpielzug(int32_t g, double t, int32_t a, int32_t soll, int32_t ist, int32_t ms) {
    sql_.Exec("insert into SPIELZUG(SPIELE_NR,ZEITPUNKT,AUSGANG,SOLLBEGRIFF,ISTBEGRIFF,BENOETIGTE_ZEIT) values (" +
              SqlNum(g) + "," + SqlDayNumber(t) + "," + SqlNum(a) + "," + SqlNum(soll) + "," + SqlNum(ist) + "," +
              SqlNum(ms) + ");");
  }
  // Reads first and then chooses insert or update, so a second value for the same player and key
  // replaces the first instead of adding a row.
  void SetPref(int32_t s, const std::string& k, const std::string& v) {
    const std::string where = " where SPIELER_NR=" + SqlNum(s) + " and KEY_=" + SqlQuote(k);
    sql_.Query("select VALUE_ from PREFS" + where + ";");
    if (sql_.RowCount() < 1)
      sql_.Exec("insert into PREFS(SPIELER_NR,KEY_,VALUE_) values(" + SqlNum(s) + "," + SqlQuote(k) + "," +
                SqlQuote(v) + ");");
    else
      sql_.Exec("update PREFS set VALUE_=" + SqlQuote(v) + where + ";");
  }
  // The moves have to go first: they are found through the player's rows in SPIELE, which the next
  // statement deletes. In the other order they would stay behind with no game to find them by.
  void DeleteSpieler(int32_t s) {
    const std::string nr = SqlNum(s);
    sql_.Exec("delete from SPIELZUG where SPIELZUG_NR in ( select SPIELZUG_NR from SPIELZUG Z left join SPIELE S on "
              "Z.SPIELE_NR=S.SPIELE_NR where S.SPIELER_NR=" + nr + " );");
    sql_.Exec("delete from SPIELE where SPIELER_NR=" + nr + ";");
    sql_.Exec("delete from PREFS where SPIELER_NR=" + nr + ";");
    sql_.Exec("delete from SPIELER where SPIELER_NR=" + nr + ";");
  }
  void ClearBegriffeLaute() { sql_.Exec("delete from XBEGRIFFELAUTE;"); }
  void Begin() { sql_.Exec("BEGIN TRANSACTION;"); }
  void Commit() { sql_.Exec("COMMIT TRANSACTION;"); }

 private:
  TRvSQLite& sql_;
};

// One script of writes, run against either writer; `ids` collects every number handed out.
template <class W>
void Script(W& w, std::vector<int32_t>& ids, ManualClock& clock) {
  // Texts that splicing could get wrong: quotes, comment and parameter marks, control characters,
  // bytes that are no valid UTF-8. The literals are split after some hex escapes because a
  // following letter such as d or e would be read as a further hex digit.
  const std::vector<std::string> texts = {
      "Sonne", "", " Blank ", "O'Neil", "''", "\"dq\"", "M\xE4" "dchen \xDF\xFC\xF6", "a;b--c/*d*/", "x?y",
      std::string(700, 'w'), "\x80\x9F\xFF", "tab\there\r\nzeile"};
  const std::vector<int32_t> numbers = {0, 1, -1, 7, 2147483647, -2147483647 - 1, 4711};
  // Fractions with many digits, zero and a negative day: the old writer sends them as decimal
  // text, the module as bound values, and Dump compares the resulting bits.
  const std::vector<double> days = {46000.5, 46000.123456789, 45999.9999995, 0.0, 1.0 / 3, 46000.0000004999,
                                    -693593.25, 2958465.999999, 36526.5 + 1e-7, 46123.456789012345};
  int k = 0;
  w.Begin();  // one commit instead of hundreds keeps the test quick
  for (const std::string& t : texts) {
    // Twelve texts share seven numbers, so the eighth text starts again at 0. The increment
    // happens here, so k is already 1 for the first text when the next line tests it: the first
    // pack is not a system pack, the second is.
    const int32_t n = numbers[static_cast<std::size_t>(k++) % numbers.size()];
    const int32_t pack = w.InsertBildeck("/p/" + t + ".set", k % 2 == 0);
    ids.push_back(pack);
    const int32_t term = w.GetBegriffNr(t, pack, t);
    ids.push_back(term);
    ids.push_back(w.GetBegriffNr(t, pack, t));  // found again
    const int32_t laut = w.InsertLaut(t, n, -n);
    ids.push_back(laut);
    ids.push_back(w.InsertBegriffLaut(term, laut));
    // These numbers need not belong to a stored term or sound. The eighth text links 0 with 0
    // again, so both writers must also treat a repeated link alike.
    ids.push_back(w.InsertBegriffLaut(n, n));
    const int32_t player = w.InsertSpieler(t);
    ids.push_back(player);
    for (double d : days) {
      // Sets the time that InsertSpiel reads as the game's start; without it the two runs could
      // not store equal values.
      clock.Set(d);
      const int32_t game = w.InsertSpiel(player, "Spielgr\xF6\xDF" "e: " + t);
      ids.push_back(game);
      w.InsertSpielzug(game, d, n, n, term, n);
      w.UpdateSpiel(game, d > 1, n);
    }
    // The first call inserts the preference and the second, with the same key, updates it. The
    // third uses a player number that may belong to nobody.
    w.SetPref(player, t, t);
    w.SetPref(player, t, t + "2");
    w.SetPref(n, "k" + t, std::to_string(n));
  }
  w.Commit();
  // Outside a transaction, each statement committed on its own.
  w.DeleteSpieler(3);
  // The number of the first link after the table was emptied goes into ids, so both writers must
  // also continue counting in the same way.
  w.ClearBegriffeLaute();
  ids.push_back(w.InsertBegriffLaut(5, 6));
  // Game 2 outlives the deletion above: with ten games per text, player 1 owns games 1 to 10 and
  // player 3 owned 21 to 30.
  w.InsertSpielzug(2, 46000.25, 1, 2, 3, 4);
}

// The module against OldWriter's text statements: the same calls are made on both.
class NewWriter {
 public:
  // Offers the same method names and parameters as OldWriter, which is what lets the Script
  // template take either. The database is borrowed and must outlive the writer.
  explicit NewWriter(TDatenbank& db) : db_(db) {}
  int32_t InsertBildeck(const std::string& d, bool s) { return db_.InsertBildeck(d, s); }
  int32_t GetBegriffNr(const std::string& b, int32_t p, const std::string& o) { return db_.GetBegriffNr(b, p, o); }
  int32_t InsertLaut(const std::string& l, int32_t p, int32_t t) { return db_.InsertLaut(l, p, t); }
  int32_t InsertBegriffLaut(int32_t b, int32_t l) { return db_.InsertBegriffLaut(b, l); }
  // The four empty strings match the '' literals that OldWriter puts into the remaining columns.
  int32_t InsertSpieler(const std::string& v) { return db_.InsertSpieler(v, "", "", "", ""); }
  int32_t InsertSpiel(int32_t s, const std::string& e) { return db_.InsertSpiel(s, e); }
  void UpdateSpiel(int32_t g, bool d, int32_t v) { db_.UpdateSpiel(g, d, v); }
  void InsertSpielzug(int32_t g, double t, int32_t a, int32_t s, int32_t i, int32_t m) {
    db_.InsertSpielzug(g, t, a, s, i, m);
  }
  void SetPref(int32_t s, const std::string& k, const std::string& v) { db_.SetPref(s, k, v); }
  void DeleteSpieler(int32_t s) { db_.DeleteSpieler(s); }
  void ClearBegriffeLaute() { db_.ClearBegriffeLaute(); }
  void Begin() { db_.BeginTransaction(); }
  void Commit() { db_.CommitTransaction(); }

 private:
  TDatenbank& db_;
};

// Runs one script into two fresh files, through text statements and through the module, and then
// compares the numbers handed out, the messages shown and the stored rows.
TEST(DatabaseStatements, BoundValuesStoreTheRowsThatSplicedLiteralsStored) {
  TempHome home;
  ScriptedPrompt prompt;
  ManualClock clock;
  BindClock(&clock);
  const std::string oldPath = home.File("alt.db"), newPath = home.File("neu.db");
  std::vector<int32_t> oldIds, newIds;
  std::vector<std::string> oldMessages, newMessages;
  {
    TDatenbank schema;  // the tables, made as every build makes them
    schema.OpenDatabase(oldPath);
    // The old writer is to work on a file without lookup indexes; the count of 0 at the end
    // confirms that it stayed so.
    DropIndexes(schema.Database());
  }
  {
    TRvSQLite sql;
    ASSERT_EQ(sql.Open(oldPath), 0);
    OldWriter w(sql);
    Script(w, oldIds, clock);
    // Copied before the prompt is cleared for the second run, which uses the same prompt.
    oldMessages = prompt.Messages();
  }
  prompt.Clear();
  {
    TDatenbank db;
    db.OpenDatabase(newPath);
    NewWriter w(db);
    Script(w, newIds, clock);
    newMessages = prompt.Messages();
  }
  // The clock is a local object, so the binding has to be taken back before the test ends.
  BindClock(nullptr);
  // A failed insert gives 0 in either list, so this also compares which calls failed.
  EXPECT_EQ(newIds, oldIds);
  EXPECT_EQ(newMessages, oldMessages);
  const auto oldRows = Dump(oldPath), newRows = Dump(newPath);
  // Guards against two nearly empty dumps that happen to be equal. Twelve texts with ten games
  // make 120 games and 120 moves; without the deleted player's and with the final move, 110 and
  // 111 rows remain.
  ASSERT_GT(oldRows.size(), 150u);
  EXPECT_EQ(newRows, oldRows);
  // Dump does not see indexes, so they are checked on their own.
  EXPECT_EQ(IndexCount(oldPath), 0);
  EXPECT_EQ(IndexCount(newPath), 3);
}

// A text with a NUL byte ended the spliced statement inside its literal, so the
// statement failed; bound it would be stored. It still fails, with the same messages.
TEST(DatabaseStatements, TextWithANulFailsAsItsLiteralDid) {
  TempHome home;
  ScriptedPrompt prompt;
  const std::string path = home.File("db.db");
  std::vector<std::string> oldMessages;
  {
    TDatenbank schema;
    schema.OpenDatabase(path);
    OldWriter w(schema.Database());
    // The length is given because a std::string made from the bare literal would end at the NUL.
    // The five bytes are A, n, NUL, n, a.
    EXPECT_EQ(w.InsertSpieler(std::string("An\0na", 5)), 0);
    oldMessages = prompt.Messages();
    // Without a message here, the comparison below would also pass if both inserts failed
    // silently.
    ASSERT_FALSE(oldMessages.empty());
    prompt.Clear();
    EXPECT_EQ(schema.InsertSpieler(std::string("An\0na", 5), "", "", "", ""), 0);
    EXPECT_EQ(prompt.Messages(), oldMessages);
    prompt.Clear();
    EXPECT_EQ(schema.GetSpielerNr(std::string("An\0na", 5)), 0);
    // Code 1 is SQLITE_ERROR, SQLite's general error, which a malformed statement gives as well. A
    // lookup with such a text fails like a write and returns its default of 0.
    EXPECT_EQ(prompt.Messages(), (std::vector<std::string>{"Fehler. Rückgabe von SQLite: 1"}));
  }
  RawDb raw(path);
  EXPECT_EQ(raw.Count("SPIELER"), 0);
}

// ------------------------------------------------------------------ queries

struct Catalogue {
  int packs = 0;
  // One entry per draw in Fill, repeats included, so the same pair can be looked up several times.
  std::vector<std::pair<std::string, int32_t>> terms;  // text, pack
};

// A large, untidy index: terms shared between packs and entered in no particular
// pack order, one sound text at several positions, many equal link counts.
Catalogue Fill(TDatenbank& db, unsigned seed) {
  // The C++ standard fixes the sequence of mt19937 for a seed, and plain remainders are used
  // instead of the distributions, whose results may differ between libraries. A failing seed can
  // thus be run again with the same data.
  std::mt19937 rng(seed);
  Catalogue c;
  db.BeginTransaction();
  c.packs = 12;
  for (int p = 0; p < c.packs; ++p) db.InsertBildeck("/p/pack" + std::to_string(p) + ".set", p == 5);
  const char* laute[] = {"s", "sch", "a", "\xE4", "r", "l", "k", "O'", "t", "m"};
  std::vector<int32_t> lautNr;
  for (int i = 0; i < 40; ++i) {
    // The first thirty rounds draw letter sounds at random. The last ten cycle through four texts,
    // "Feld 0" to "Feld 3", and share position and type, so at most 34 different sounds arise.
    const std::string text = i < 30 ? laute[rng() % 10] : "Feld " + std::to_string(i % 4);
    const int32_t pos = i < 30 ? static_cast<int32_t>(rng() % 4) : 0;
    // The comparison counts as 0 or 1: a remainder of 0 gives 1 + 1 * 2 = 3, the others give 1.
    // The last ten rounds get type 2.
    const int32_t typ = i < 30 ? 1 + static_cast<int32_t>(rng() % 3 == 0) * 2 : 2;
    // FindLaut gives -1 for an unknown sound. A known one is entered in lautNr again, so it is
    // drawn more often for the links below.
    const int32_t found = db.FindLaut(text, pos, typ).Nr;
    lautNr.push_back(found != -1 ? found : db.InsertLaut(text, pos, typ));
  }
  for (int i = 0; i < 600; ++i) {
    const std::string text = "Wort" + std::to_string(rng() % 250);
    // Packs are numbered from 1, hence the added 1: the draw covers 1 to 12.
    const int32_t pack = 1 + static_cast<int32_t>(rng() % static_cast<unsigned>(c.packs));
    const int32_t nr = db.GetBegriffNr(text, pack, i % 50 == 0 ? "x" : "");
    c.terms.emplace_back(text, pack);
    // The number of links, 1 to 4, is drawn once when the loop starts; the same sound may be drawn
    // twice for one term.
    for (unsigned s = 0, n = 1 + rng() % 4; s < n; ++s) db.InsertBegriffLaut(nr, lautNr[rng() % lautNr.size()]);
  }
  const int32_t player = db.InsertSpieler("Anna", "", "", "", "");
  for (int g = 0; g < 3; ++g) {
    const int32_t game = db.InsertSpiel(player, "x");
    // At most 600 terms are entered above, so the chosen term 900 + m does not exist, while 1 + m
    // * 7 runs from 1 to 64. The moves therefore also cover reading a term that is missing.
    for (int m = 0; m < 10; ++m) db.InsertSpielzug(game, 46000.5 + m, m % 2, 1 + m * 7, 900 + m, m);
  }
  db.CommitTransaction();
  return c;
}

// Every reading operation of the module, as one text to compare.
std::string ReadEverything(TDatenbank& db, const Catalogue& c) {
  std::string out;
  // Results are added in the order in which they were returned, so a changed sort order shows up
  // as a difference just like a changed row.
  auto add = [&out](const std::string& s) { out += s + "\n"; };
  ALautAuswahl moeglich, summen;
  db.GetLautMoeglichkeiten(moeglich);
  db.GetLautAuswahlSummen(summen);
  for (const auto& l : moeglich) add("M " + std::to_string(l.LautNr) + " " + l.Laut + " " + std::to_string(l.Position) +
                                     " " + std::to_string(l.Typ) + " " + std::to_string(l.Anzahl));
  for (const auto& l : summen)
    add("S " + std::to_string(l.LautNr) + " " + l.Laut + " " + std::to_string(l.Typ) + " " + std::to_string(l.Anzahl));
  // The range goes past both ends on purpose: 0 and the numbers above 34 belong to no sound that
  // Fill made.
  for (int32_t laut = 0; laut <= 42; ++laut) {
    TDBBegriffeArray terms;
    db.GetBegriffeZuLaut(laut, terms);
    for (const auto& b : terms)
      add("Z " + std::to_string(laut) + " " + std::to_string(b.Nr) + " " + b.Begriff + " " + std::to_string(b.BildeckNr));
  }
  for (const auto& [text, pack] : c.terms) {
    const TDBBegriff b = db.GetBegriff(text);
    add("B " + std::to_string(b.Nr) + " " + std::to_string(b.BildeckNr) + " " + b.Ordner + " " +
        std::to_string(db.GetBegriffNr(text, pack, "")));
  }
  // Starts at 0, a number no pack has, to include the empty result.
  for (int32_t p = 0; p <= c.packs; ++p) {
    TDBBegriffeArray terms;
    db.GetBegriffeInSet(p, terms);
    for (const auto& b : terms) add("I " + std::to_string(b.Nr) + " " + b.Begriff);
  }
  // No sound, one, three and eleven, because the length of the list is part of what the query has
  // to handle. Sound 40 does not exist in Fill's data.
  for (const aoi& laute : {aoi{}, aoi{1}, aoi{3, 1, 40}, aoi{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}}) {
    aoi terms;
    db.GetMoeglicheBegriffe(laute, {5, 1, 77}, terms);
    for (int32_t t : terms) add("P " + std::to_string(t));
    // A new generator with the same seed for each list makes the draws repeatable, so both
    // readings can be compared. It is unbound before it goes out of scope.
    StdRandom random(9);
    BindRandom(&random);
    TDBBegriffeArray drawn;
    db.GetZufallsBegriffe(laute, {}, 15, drawn);
    BindRandom(nullptr);
    for (const auto& b : drawn) add("R " + std::to_string(b.Nr) + " " + b.Begriff);
  }
  for (int i = 0; i < 40; ++i) {
    // Gives hits and misses. Letter sounds are stored with type 1 or 3, so a round such as i = 1,
    // which asks for type 2, finds nothing and adds -1.
    const TDBLaute l = db.FindLaut(i < 30 ? std::string(1, "ssarlktm"[i % 8]) : "Feld 1", i % 4, 1 + i % 3);
    add("L " + std::to_string(l.Nr));
  }
  aosz moves;
  db.GetSpielzuege(2, moves);
  for (const auto& z : moves) add("Zug " + std::to_string(z.Nr) + " " + z.SollText + " " + z.IstText);
  TDBBildeckArray packs;
  db.GetBildecks(packs);
  for (const auto& b : packs) add("D " + std::to_string(b.Nr) + " " + b.Dateiname);
  return out;
}

// The same file is read before and after the indexes are dropped, so a difference can come from
// the way SQLite searches and not from other data.
TEST(DatabaseStatements, QueriesGiveTheSameResultsWithAndWithoutTheLookupIndexes) {
  for (unsigned seed : {1u, 2u, 3u}) {
    TempHome home;
    ScriptedPrompt prompt;
    TDatenbank db;
    db.OpenDatabase(home.File("db.db"));
    const Catalogue c = Fill(db, seed);
    const std::string with = ReadEverything(db, c);
    DropIndexes(db.Database());
    const std::string without = ReadEverything(db, c);
    // Makes sure the comparison is about real content and not about two almost empty texts.
    EXPECT_GT(with.size(), 10000u);
    EXPECT_EQ(with, without) << "seed " << seed;
    EXPECT_TRUE(prompt.Messages().empty());
  }
}

// ------------------------------------------------------------------ files of either build

TEST(DatabaseStatements, FileWithoutIndexesGainsThemAndKeepsEveryRow) {
  TempHome home;
  ScriptedPrompt prompt;
  const std::string path = home.File("db.db");
  {
    TDatenbank db;
    db.OpenDatabase(path);
    Fill(db, 4);
    DropIndexes(db.Database());
  }
  // Taken after the block has ended, so that the module's own connection is out of the way.
  const auto before = Dump(path);
  ASSERT_EQ(IndexCount(path), 0);
  {
    TDatenbank db;
    db.OpenDatabase(path);
    EXPECT_EQ(db.GetSpielerNr("Anna"), 1);
  }
  EXPECT_EQ(IndexCount(path), 3);
  // The dump covers sqlite_sequence too, so building the indexes must leave the counters as they
  // were.
  EXPECT_EQ(Dump(path), before);
  EXPECT_TRUE(prompt.Messages().empty());
}

TEST(DatabaseStatements, FileWithIndexesStaysUsableByTextStatements) {
  TempHome home;
  ScriptedPrompt prompt;
  const std::string path = home.File("db.db");
  {
    TDatenbank db;
    db.OpenDatabase(path);
    Fill(db, 5);
  }
  // What a build without the indexes does with it: its own text statements.
  TRvSQLite sql;
  // Opened through the wrapper alone, so none of the module's start-up work runs on the file.
  ASSERT_EQ(sql.Open(path), 0);
  OldWriter w(sql);
  const int32_t term = w.GetBegriffNr("Neu", 1, "");
  EXPECT_GT(term, 0);
  EXPECT_EQ(w.GetBegriffNr("Neu", 1, ""), term);
  EXPECT_GT(w.InsertBegriffLaut(term, 2), 0);
  // Emptying the table and filling it again by text statements makes SQLite update the existing
  // indexes both ways.
  w.ClearBegriffeLaute();
  EXPECT_GT(w.InsertBegriffLaut(term, 3), 0);
  // Searches by LAUTE_NR, an indexed column. A single row proves that the earlier links to sound 3
  // are gone and the new one is found.
  sql.Query("select B.BEGRIFF from XBEGRIFFELAUTE X left join BEGRIFFE B on B.BEGRIFFE_NR=X.BEGRIFFE_NR where "
            "X.LAUTE_NR=3 group by B.BEGRIFF order by B.BEGRIFF;");
  ASSERT_EQ(sql.RowCount(), 1);
  EXPECT_EQ(sql.FieldByName(1, "BEGRIFF"), "Neu");
  // This check also compares the indexes with their tables, so an entry missing from an index
  // would be reported instead of "ok".
  sql.Query("PRAGMA integrity_check;");
  EXPECT_EQ(sql.FieldByName(1, "integrity_check"), "ok");
  EXPECT_TRUE(prompt.Messages().empty());
}

// ------------------------------------------------------------------ the kept statements

int OpenDescriptorsOf(const std::string& path) {
  // On Linux /proc/self/fd holds one symbolic link per open descriptor of this process. The links
  // show resolved paths, so the path is made canonical before comparing.
  int n = 0;
  const QString target = QFileInfo(QString::fromStdString(path)).canonicalFilePath();
  for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
    if (fd.symLinkTarget() == target) ++n;
  return n;
}

TEST_F(StoreFixture, CloseFinalizesTheKeptStatementsAndReleasesTheFile) {
  // These calls leave several kinds of statement prepared; SQLite keeps a connection, and with it
  // the file, open as long as one of them is not finalized.
  db_.InsertSpieler("Anna", "", "", "", "");
  EXPECT_EQ(db_.GetSpielerNr("Anna"), 1);
  db_.SetPref(1, "karten", "9");
  // Shows that the helper does find the open file, without which the 0 after closing would prove
  // nothing.
  ASSERT_GE(OpenDescriptorsOf(Path()), 1);
  db_.Database().Close();
  EXPECT_EQ(OpenDescriptorsOf(Path()), 0);
  // Opened again, the statements are prepared anew on the new connection.
  ASSERT_EQ(db_.Database().Open(Path()), 0);
  EXPECT_EQ(db_.GetPref(1, "karten", ""), "9");
  EXPECT_TRUE(prompt_.Messages().empty());
}

// A kept statement that is not reset would hold its read lock, and another
// process could never write; each one ends with its run.
TEST_F(StoreFixture, KeptStatementsHoldNoLockBetweenRuns) {
  db_.InsertSpieler("Anna", "", "", "", "");
  EXPECT_EQ(db_.GetSpielerNr("Anna"), 1);
  TDBSpielerArray players;
  db_.GetSpielerListe(players);
  RawDb other(Path());
  // With no waiting time, a lock still held by db_ makes BEGIN EXCLUSIVE fail at once with
  // SQLITE_BUSY.
  sqlite3_busy_timeout(other.Handle(), 0);
  EXPECT_EQ(other.Exec("BEGIN EXCLUSIVE; COMMIT;"), SQLITE_OK);
}

}  // namespace
}  // namespace wimmelo::test

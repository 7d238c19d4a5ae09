#include "store/Schema.h"

namespace wimmelo {

const std::vector<TTabellenSchema>& ProgrammTabellen() {
  // The eight statements are those every existing file was made with, byte for byte.
  static const std::vector<TTabellenSchema> tabellen{
      {"SPIELER",
       " CREATE TABLE [SPIELER] ( [SPIELER_NR] INTEGER  PRIMARY KEY NOT NULL, [VORNAME] VARCHAR(64)  NOT NULL, "
       "[NACHNAME] VARCHAR(64)  NOT NULL, [STRASSE] VARCHAR(64)  NOT NULL, [PLZ] VARCHAR(10)  NOT NULL, [ORT] "
       "VARCHAR(64)  NOT NULL, [SCHATZKISTE] INTEGER NOT NULL default(0) ) ",
       true},
      {"SPIELE",
       " CREATE TABLE [SPIELE] (  [SPIELE_NR] INTEGER NOT NULL PRIMARY KEY,  [SPIELER_NR] INTEGER NOT NULL,  "
       "[EINSTELLUNGEN] VARCHAR(200)  NOT NULL,  [SPIELSTART] FLOAT NOT NULL,  [VERSUCHE] INTEGER NOT NULL "
       "default(0),  [DURCHGESPIELT] INTEGER NOT NULL default(0) ) ",
       true},
      {"SPIELZUG",
       " CREATE TABLE [SPIELZUG] (  [SPIELZUG_NR] INTEGER NOT NULL PRIMARY KEY,  [SPIELE_NR] INTEGER NOT NULL,  "
       "[ZEITPUNKT] FLOAT NOT NULL,  [AUSGANG] INTEGER NOT NULL,  [SOLLBEGRIFF] INTEGER NOT NULL,  [ISTBEGRIFF] "
       "INTEGER NOT NULL,  [BENOETIGTE_ZEIT] INTEGER NOT NULL  ) ",
       true},
      {"BILDECKS",
       " CREATE TABLE [BILDECKS] (  [BILDECKS_NR] INTEGER  NOT NULL PRIMARY KEY,  [DATEINAME] VARCHAR(256)  NOT "
       "NULL,  [IS_SYSTEM] INTEGER NOT NULL DEFAULT(0) ) ",
       true},
      {"BEGRIFFE",
       " CREATE TABLE [BEGRIFFE] ( [BEGRIFFE_NR] INTEGER  PRIMARY KEY AUTOINCREMENT NOT NULL, [BEGRIFF] "
       "VARCHAR(64)  NOT NULL, [BILDECKS_NR] INTEGER  NOT NULL, [ORDNER] VARCHAR(64)  NOT NULL )",
       true},
      {"LAUTE",
       " CREATE TABLE [LAUTE] (   [LAUTE_NR] INTEGER  NOT NULL PRIMARY KEY AUTOINCREMENT,   [TYP] INTEGER  NOT "
       "NULL DEFAULT(0),   [LAUT] VARCHAR(60)  NOT NULL,   [POSITION] INTEGER  NOT NULL DEFAULT(0)  ) ",
       true},
      {"XBEGRIFFELAUTE",
       " CREATE TABLE [XBEGRIFFELAUTE] (   [XBEGRIFFELAUTE_NR] INTEGER  NOT NULL PRIMARY KEY AUTOINCREMENT,   "
       "[BEGRIFFE_NR] INTEGER NOT NULL,   [LAUTE_NR] INTEGER NOT NULL  ) ",
       true},
      {"PREFS",
       " CREATE TABLE [PREFS] (  [PREFS_NR] INTEGER  NOT NULL PRIMARY KEY, [SPIELER_NR] INTEGER  NOT NULL, [KEY_] "
       "VARCHAR(64)  NOT NULL, [VALUE_] VARCHAR(500)  NOT NULL )",
       true},
      // What each game practised: one row per chosen sound entry (BEGRIFFE_NR 0), one
      // per term chosen on its own under the sound entry LAUTE_NR. Files of older
      // builds gain it at their next opening; their games have no rows in it.
      {"SPIELAUSWAHL",
       " CREATE TABLE [SPIELAUSWAHL] (  [SPIELAUSWAHL_NR] INTEGER NOT NULL PRIMARY KEY,  [SPIELE_NR] INTEGER NOT "
       "NULL,  [LAUTE_NR] INTEGER NOT NULL default(0),  [BEGRIFFE_NR] INTEGER NOT NULL default(0) ) ",
       false},
      // The adults' saved choices of the new-game dialog, shared by all players: one
      // row per ticked entry, with its texts, so that a list survives new numbers.
      {"UEBUNGSLISTEN",
       " CREATE TABLE [UEBUNGSLISTEN] ( [UEBUNGSLISTEN_NR] INTEGER NOT NULL PRIMARY KEY, [NAME] VARCHAR(80) NOT "
       "NULL, [ART] INTEGER NOT NULL, [NR] INTEGER NOT NULL, [TEXT] VARCHAR(64) NOT NULL, [POSITION] INTEGER NOT "
       "NULL DEFAULT(0), [TYP] INTEGER NOT NULL DEFAULT(0), [LAUT_NR] INTEGER NOT NULL DEFAULT(0), [LAUT_TEXT] "
       "VARCHAR(60) NOT NULL DEFAULT(''), [LAUT_POSITION] INTEGER NOT NULL DEFAULT(0), [LAUT_TYP] INTEGER NOT NULL "
       "DEFAULT(0) )",
       false},
      // The minimal pairs of this start-up (refilled with the term index), and per
      // move of a contrast game its contrast and the target's partner; the moves
      // themselves stay as they are.
      {"MINIMALPAARE",
       " CREATE TABLE [MINIMALPAARE] (  [MINIMALPAARE_NR] INTEGER NOT NULL PRIMARY KEY,  [BEGRIFF_A] INTEGER NOT "
       "NULL,  [BEGRIFF_B] INTEGER NOT NULL,  [KONTRAST] VARCHAR(60)  NOT NULL,  [PROZESS] VARCHAR(100)  NOT NULL ) ",
       false},
      {"SPIELZUGKONTRAST",
       " CREATE TABLE [SPIELZUGKONTRAST] (  [SPIELZUG_NR] INTEGER NOT NULL PRIMARY KEY,  [KONTRAST] VARCHAR(60)  "
       "NOT NULL,  [PROZESS] VARCHAR(100)  NOT NULL,  [PARTNER] INTEGER NOT NULL ) ",
       false},
      // The contrasts of the minimal pairs a game practised, one row each, by their
      // texts (the pairs' numbers are given anew at every start). Games stored
      // before it have none; their moves' contrasts tell what they practised.
      {"SPIELAUSWAHLKONTRAST",
       " CREATE TABLE [SPIELAUSWAHLKONTRAST] (  [SPIELAUSWAHLKONTRAST_NR] INTEGER NOT NULL PRIMARY KEY,  "
       "[SPIELE_NR] INTEGER NOT NULL,  [KONTRAST] VARCHAR(60)  NOT NULL,  [PROZESS] VARCHAR(100)  NOT NULL ) ",
       false},
      // The adult's judgement of how the child said a move's target word (1 right,
      // 2 imprecise, 3 wrong) and the file name of its recording in the player's
      // folder beside the database, or empty. A move without a judgement has no row.
      {"AUSSPRACHE",
       " CREATE TABLE [AUSSPRACHE] ( [AUSSPRACHE_NR] INTEGER NOT NULL PRIMARY KEY, [SPIELZUG_NR] INTEGER NOT "
       "NULL, [BEWERTUNG] INTEGER NOT NULL, [AUFNAHME] VARCHAR(80) NOT NULL DEFAULT('') )",
       false},
      // What start-up last found of each pack it read: the file's facts with the
      // check keys as one text (STAND), the check's result with its messages, the
      // term directories it indexed and the pack's table of minimal pairs. A pack
      // whose facts are unchanged is taken from here instead of being read again.
      // The messages are kept as they are shown (UTF-8), the terms and pairs as the
      // pack spells them (Windows-1252).
      {"BILDECKSTAND",
       " CREATE TABLE [BILDECKSTAND] ( [BILDECKS_NR] INTEGER NOT NULL PRIMARY KEY, [STAND] VARCHAR(200) NOT NULL, "
       "[REIHE] INTEGER NOT NULL DEFAULT(0), [ERGEBNIS] INTEGER NOT NULL DEFAULT(0), [MELDUNGEN] TEXT NOT NULL "
       "DEFAULT(''), [BEGRIFFE] TEXT NOT NULL DEFAULT(''), [MIT_PAAREN] INTEGER NOT NULL DEFAULT(0), [PAARE] TEXT "
       "NOT NULL DEFAULT('') )",
       false},
  };
  return tabellen;
}

const TTabellenSchema& AufnahmenSicherung() {
  static const TTabellenSchema t{
      "AUFNAHMEN_SICHERUNG",
      " CREATE TABLE [AUFNAHMEN_SICHERUNG] ( [AUFNAHMEN_SICHERUNG_NR] INTEGER NOT NULL PRIMARY KEY, [NAME] "
      "VARCHAR(120) NOT NULL, [DATEN] BLOB NOT NULL )", false};
  return t;
}

const std::vector<const char*>& ProgrammIndexe() {
  // Lookup indexes for the searches of the index rebuild and of the new-game tree,
  // added to every file when it is opened (older files gain them; older builds read
  // and write such files as before). Each is chosen so that no result changes:
  // rows with an equal key come out of an index in table order, as from a scan, so
  // each index covers a single column (an index over term, pack and folder would
  // hand GetBegriff the term of the lowest pack number instead of the first row);
  // and the links' index runs downwards, because the sound-choice query then takes
  // its groups in the order that leaves its equal counts as they came before.
  static const std::vector<const char*> indexe{
      "CREATE INDEX IF NOT EXISTS [IX_BEGRIFFE_BEGRIFF] ON [BEGRIFFE] ([BEGRIFF]);",
      "CREATE INDEX IF NOT EXISTS [IX_LAUTE_LAUT] ON [LAUTE] ([LAUT]);",
      "CREATE INDEX IF NOT EXISTS [IX_XBEGRIFFELAUTE_LAUTE_NR] ON [XBEGRIFFELAUTE] ([LAUTE_NR] DESC);",
  };
  return indexe;
}

}  // namespace wimmelo

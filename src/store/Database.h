#pragma once
// The database module: the one SQLite file of the program with its tables,
// the registry of packs, the index of terms and sounds, and the players, games,
// moves and per-player preferences.
//
// Every operation runs its statement through the wrapper, which shows any library
// error itself: a fixed text whose values are bound to its '?' (prepared once per
// connection), or, where a list of numbers is spliced in, a text built with
// SqlNumList. Either way a value is stored as its literal would be (SqlText.h). A missing result row gives 0, -1 (FindLaut), an empty text, an
// empty record or the given default. A number column that does not convert
// throws EConvertError to the caller, except where noted.
// Texts in and out are Windows-1252 bytes. Arrays are emptied, then filled.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/DbRecords.h"
#include "store/RvSQLite.h"

namespace wimmelo {

// Documents/Wimmelo/db.db (UTF-8); the folder "Wimmelo" is created when missing.
std::string DefaultDatabasePath();

// Preference texts of booleans: "true"/"false"; "true", "ja", "yes", "1" in any
// letter case read as true, everything else as false.
std::string BoolToPrefStr(bool value);
bool PrefStrToBool(const std::string& text);

// A game row as it was stored at the game's start. Game numbers (and player
// numbers) are given out again once the highest rows were deleted, so by now the
// number alone may stand for another child's game; player and start tell them apart.
struct TSpielKennung {
  int32_t Nr = 0;  // 0: the game has no row
  int32_t SpielerNr = 0;
  double Spielstart = 0;  // day number, as it was written
};

// What start-up last found of one pack it read (a row of BILDECKSTAND). The texts
// are start-up's own; the store keeps them as they are (they hold no NUL).
struct TBildeckStand {
  int32_t Nr = 0;
  std::string Stand;  // the file's facts and the check keys, compared as a whole
  int32_t Reihe = 0;  // its place in the pack list of that start
  int32_t Ergebnis = 0;
  std::string Meldungen;
  std::string Begriffe;
  bool MitPaaren = false;
  std::string Paare;
};

// What became of a write for a running game: stored, not stored because the game's
// row is gone or is another game's now, or failed (reported by the wrapper).
enum class TSpielSchreiben { Gespeichert, SpielFehlt, Fehler };

class TDatenbank {
 public:
  TDatenbank() = default;
  TDatenbank(const TDatenbank&) = delete;
  TDatenbank& operator=(const TDatenbank&) = delete;

  // Opens the file at `path` (UTF-8), creating its folder with all missing parents.
  // Tables that the file does not hold (a new file, one left by a first start that
  // was stopped or failed, or one of an older build without the games' choices)
  // are created in one transaction; a file that holds all of them is not changed.
  void OpenDatabase(const std::string& path);
  // The same creation of missing tables on the open file, after its content was
  // replaced (a restored backup of an older build).
  void TabellenErgaenzen();
  // The same at DefaultDatabasePath().
  void OpenDatabase();

  // Before a new game: when writing had failed (TRvSQLite::SchreibenGesperrt), it
  // is tried again, and the tables a failed first start could not make are made.
  void SchreibenWiederVersuchen();

  // The wrapper; valid for the life of this object.
  TRvSQLite& Database() { return database_; }

  // The start-up index rebuild runs between these two (status 0 = success).
  // When the commit fails the transaction is rolled back, so that the connection
  // is back to committing every statement on its own.
  int BeginTransaction();
  int CommitTransaction();

  // Pack registry. `dateiname` is the DATEINAME of a path (BildeckDateiname).
  int32_t GetBildeckNr(const std::string& dateiname);  // 0 when unknown
  int32_t InsertBildeck(const std::string& dateiname, bool isSystem);  // 0 on failure
  TDBBildeck GetBildeck(int32_t nr);  // fills Nr and Dateiname only
  // Shows "Fehler in GetBildecks: ..." instead of throwing; keeps the records read.
  void GetBildecks(TDBBildeckArray& out);
  int32_t GetSystemBildeckNr();  // 0 when there is none

  // The packs the current start-up found (looked up or registered). Rows of packs
  // that moved or are gone stay in the registry; the pack viewer and a player's
  // stored choice go by these. Before any start-up, every registered pack counts.
  void BildeckeNeuErfassen();
  void BildeckGefunden(int32_t nr);
  bool BildeckGefundenBeimStart(int32_t nr) const;
  // A stored choice of term numbers as this start knows them: a number whose pack
  // this start did not find stands for the first term of the same text in a pack
  // it found; a number without either is kept. Each number once, in order.
  aoi AktuelleBegriffe(const aoi& begriffe);

  // The first number of every DATEINAME in the registry, as GetBildeckNr would give it.
  void GetBildeckNummern(std::map<std::string, int32_t>& out);

  // What start-up last found of the packs, by pack number.
  // False when the file has no such table (it could not be made): nothing is known.
  bool GetBildeckStaende(std::map<int32_t, TBildeckStand>& out);
  // Stores the row for s.Nr, replacing the one there; false on failure.
  bool SetBildeckStand(const TBildeckStand& s);
  bool SetBildeckReihe(int32_t nr, int32_t reihe);
  // Drops what start-up found of these packs and the links of their terms (one
  // statement each, however many packs), so that the next reading makes them anew.
  bool VergissBildecke(const std::vector<int32_t>& nummern);

  // Term and sound index.
  int ClearBegriffeLaute();
  // Whether any term-sound link is stored.
  bool HatBegriffeLaute();
  // Every term of the top folder as (text, pack) -> number, in table order: the first
  // row of a text and pack wins, as in GetBegriffNr. Entries already in `out` stay.
  void BegriffNummern(std::map<std::pair<std::string, int32_t>, int32_t>& out);
  // Finds the term by text, pack and folder text, or inserts it; 0 on failure.
  int32_t GetBegriffNr(const std::string& begriff, int32_t bildeckNr, const std::string& ordner);
  TDBLaute FindLaut(const std::string& laut, int32_t position, int32_t typ);  // Nr -1 when none
  int32_t InsertLaut(const std::string& laut, int32_t position, int32_t typ);  // 0 on failure
  int32_t InsertBegriffLaut(int32_t begriffNr, int32_t lautNr);  // 0 on failure
  // The same link without asking for its row number (the index rebuild never
  // reads it); false on failure, which the wrapper has reported.
  bool LinkBegriffLaut(int32_t begriffNr, int32_t lautNr);
  // Links (term, sound) in this order, several to a statement: the rows and their
  // numbers are those of one LinkBegriffLaut each. False when any statement failed.
  bool LinkBegriffeLaute(const std::vector<std::pair<int32_t, int32_t>>& links);

  // Queries over the index. GetLautMoeglichkeiten and GetLautAuswahlSummen throw
  // EWimmeloError "<name>: Fehler: <class>/<message>" on a conversion failure,
  // keeping the lines read before it.
  void GetLautMoeglichkeiten(ALautAuswahl& out);
  void GetLautAuswahlSummen(ALautAuswahl& out);
  void GetBegriffeZuLaut(int32_t lautNr, TDBBegriffeArray& out);
  // Terms linked to any of the sounds, then the given terms; each once, in that order.
  void GetMoeglicheBegriffe(const aoi& laute, const aoi& begriffe, aoi& out);
  int32_t CountMoeglicheBegriffe(const aoi& laute, const aoi& begriffe);
  // `count` distinct random candidates (CurrentRandom()); all of them when there are
  // fewer. Records come in the database's order, not in drawing order.
  void GetZufallsBegriffe(const aoi& laute, const aoi& begriffe, int32_t count, TDBBegriffeArray& out);
  // Throws EWimmeloError "GetBegriff: Fehler: ..." / "GetBegriffeInSet: Fehler: ...".
  TDBBegriff GetBegriff(const std::string& begriff);
  void GetBegriffeInSet(int32_t bildeckNr, TDBBegriffeArray& out);

  // Minimal pairs, refilled at every start with the term index.
  int ClearMinimalpaare();
  bool InsertMinimalpaar(int32_t begriffA, int32_t begriffB, const std::string& kontrast, const std::string& prozess);
  void GetMinimalpaare(TMinimalpaare& out);  // table order
  // One line per contrast in the order its first pair came, with its number of pairs.
  void GetKontraste(TKontraste& out);
  // Marks move `spielzugNr` as asked from a minimal pair: its contrast and the
  // target's partner (a click on it is a confusion of the contrast). False when
  // nothing was stored (no such move, or a failure the wrapper has reported).
  bool InsertZugKontrast(int32_t spielzugNr, const std::string& kontrast, const std::string& prozess,
                         int32_t partner);

  // Players.
  int32_t InsertSpieler(const std::string& vorname, const std::string& nachname, const std::string& strasse,
                        const std::string& plz, const std::string& ort);  // 0 on failure
  int32_t GetSpielerNr(const std::string& vorname);  // exact match; 0 when none
  std::string GetSpielerName(int32_t spielerNr);
  void GetSpielerListe(TDBSpielerArray& out);  // names in descending byte order
  // The games' choices, ratings of moves, moves, games, preferences, then the player; each statement on its own.
  void DeleteSpieler(int32_t spielerNr);

  // Games and moves. Every move is one statement of its own, committed at once.
  int32_t InsertSpiel(int32_t spielerNr, const std::string& einstellungen);  // now (CurrentClock()); 0 on failure
  // The player's preferences (key, value) and the game row in one transaction: either
  // all of them are stored or, when one statement or the commit fails, none (0).
  int32_t InsertSpiel(int32_t spielerNr, const std::string& einstellungen,
                      const std::vector<std::pair<std::string, std::string>>& prefs);
  void UpdateSpiel(int32_t spieleNr, bool durchgespielt, int32_t versuche);
  // The game of the last InsertSpiel that stored one (Nr 0 when it stored none).
  const TSpielKennung& LetztesSpiel() const { return letztesSpiel_; }
  // The same writes for a game that must still be the one that was started: its
  // row unchanged in number, player and start.
  TSpielSchreiben UpdateSpiel(const TSpielKennung& spiel, bool durchgespielt, int32_t versuche);
  TSpielSchreiben InsertSpielzug(const TSpielKennung& spiel, double zeitpunkt, int32_t ausgang,
                                 int32_t sollBegriff, int32_t istBegriff, int32_t benoetigteZeit);
  // Whether the game's row is known to be gone or changed. False also when the
  // database could not be read (the wrapper said so): that is no reason to end a game.
  bool SpielFehlt(const TSpielKennung& spiel);
  // A move is stored only while its game's row exists: game numbers are given out
  // again after a player was deleted, and a move of the deleted game would land in
  // the next player's statistics. Returns whether the move was stored.
  bool InsertSpielzug(int32_t spieleNr, double zeitpunkt, int32_t ausgang, int32_t sollBegriff,
                      int32_t istBegriff, int32_t benoetigteZeit);
  // SPIELZUG_NR of the move the last InsertSpielzug stored; 0 when it stored none.
  int32_t LetzterSpielzug() const { return letzterSpielzug_; }
  void GetSpiele(int32_t spielerNr, aos& out);  // oldest first
  void GetSpielzuege(int32_t spieleNr, aosz& out);  // in time order

  // Preferences, one value per player and key.
  void SetPref(int32_t spielerNr, const std::string& key, const std::string& value);
  void SetPrefInt(int32_t spielerNr, const std::string& key, int32_t value);
  void SetPrefBool(int32_t spielerNr, const std::string& key, bool value);
  std::string GetPref(int32_t spielerNr, const std::string& key, const std::string& deflt);
  // The stored value, or nullopt when the player has no row for the key.
  std::optional<std::string> FindPref(int32_t spielerNr, const std::string& key);
  int32_t GetPrefInt(int32_t spielerNr, const std::string& key, int32_t deflt);  // throws EConvertError
  bool GetPrefBool(int32_t spielerNr, const std::string& key, bool deflt);

 private:
  // "SELECT last_insert_rowid() ID;" after a successful insert; 0 when the insert failed.
  int32_t LastInsertId(int insertStatus);
  // True when the file now holds every table; false when it cannot be read or
  // the missing ones could not be made (the wrapper has said so).
  bool CreateMissingTables();
  // Brings contrast names of earlier versions to today's (KontrastNamen.h); writes
  // nothing when the file holds none.
  void KontrastNamenErneuern();
  int ExecBegriffLaut(int32_t begriffNr, int32_t lautNr);  // the wrapper's status
  int StorePref(int32_t spielerNr, const std::string& key, const std::string& value);  // the wrapper's status

  TRvSQLite database_;
  bool bildeckeErfasst_ = false;
  int32_t letzterSpielzug_ = 0;
  TSpielKennung letztesSpiel_;
  std::set<int32_t> gefunden_;
};

}  // namespace wimmelo

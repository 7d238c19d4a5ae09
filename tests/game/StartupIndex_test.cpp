// The index that outlives a start: an unchanged pack is neither read nor checked
// again and an unchanged start does not write the database; what changed is read,
// checked and indexed in one transaction.
#include <gtest/gtest.h>
#include <sqlite3.h>
#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Fixtures.h"
#include "common/Settings.h"
#include "packs/PackCipher.h"

namespace wimmelo {
namespace {

using test::SpielUmgebung;

// A VFS around the default one that counts what reaches the disk: every write,
// every sync (the fsync/fdatasync of the files and of their folder) and every
// journal opened (one for each write transaction).
struct Zaehler {
  // writes takes xWrite and xTruncate calls, syncs takes xSync calls plus deletions that ask for a
  // folder sync, journale takes each opening of a rollback, WAL or super journal. The counters
  // count requests, so a call that fails in the real VFS still adds one.
  int writes = 0, syncs = 0, journale = 0;
};
// Global because SQLite calls the z* functions through plain C function pointers, which carry no
// object of ours. All connections opened through the counting VFS add to the same three numbers,
// so a test has to zero them right before the part it measures.
Zaehler gZaehler;
// The VFS that was the default when ZaehlVfs was built. Each VFS-level function below forwards to
// it, so it has to be set before SQLite can call zOpen; the constructor sees to that by filling it
// before it registers anything.
sqlite3_vfs* gEchtes = nullptr;

// One block of memory holds two file objects: this wrapper and, directly behind it, the file
// object of the real VFS. SQLite allocates the block itself from szOsFile and hands it out as an
// sqlite3_file*, which is why basis has to stay the first member.
struct ZaehlDatei {
  sqlite3_file basis;
  // this + 1 is the first byte after the wrapper. With 8-byte pointers and basis as the sole
  // member the real file starts at offset 8. A member added here moves it along, since the
  // constructor of ZaehlVfs uses the same sizeof.
  sqlite3_file* echt() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

// Valid only for files that zOpen has prepared: the pointer SQLite passes is the address of basis,
// and that is also the address of the whole ZaehlDatei.
ZaehlDatei* Z(sqlite3_file* f) { return reinterpret_cast<ZaehlDatei*>(f); }

int zClose(sqlite3_file* f) { return Z(f)->echt()->pMethods->xClose(Z(f)->echt()); }
int zRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return Z(f)->echt()->pMethods->xRead(Z(f)->echt(), p, n, o); }
// The count goes up before the call is forwarded and its result is passed on unchanged, so SQLite
// behaves as it would without the counter. Database and journal files both come through here.
int zWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
  ++gZaehler.writes;
  return Z(f)->echt()->pMethods->xWrite(Z(f)->echt(), p, n, o);
}
// Cutting a file changes it on disk just as writing does, so it goes into the same counter; a
// start that merely truncated a file would otherwise pass as one that wrote nothing.
int zTruncate(sqlite3_file* f, sqlite3_int64 n) {
  ++gZaehler.writes;
  return Z(f)->echt()->pMethods->xTruncate(Z(f)->echt(), n);
}
// Counts the requests of SQLite, not what the system makes of them. The folder sync after a
// deleted journal does not come this way; zDelete counts that one.
int zSync(sqlite3_file* f, int flags) {
  ++gZaehler.syncs;
  return Z(f)->echt()->pMethods->xSync(Z(f)->echt(), flags);
}
int zFileSize(sqlite3_file* f, sqlite3_int64* n) { return Z(f)->echt()->pMethods->xFileSize(Z(f)->echt(), n); }
int zLock(sqlite3_file* f, int l) { return Z(f)->echt()->pMethods->xLock(Z(f)->echt(), l); }
int zUnlock(sqlite3_file* f, int l) { return Z(f)->echt()->pMethods->xUnlock(Z(f)->echt(), l); }
int zCheck(sqlite3_file* f, int* r) { return Z(f)->echt()->pMethods->xCheckReservedLock(Z(f)->echt(), r); }
int zControl(sqlite3_file* f, int op, void* a) { return Z(f)->echt()->pMethods->xFileControl(Z(f)->echt(), op, a); }
int zSector(sqlite3_file* f) { return Z(f)->echt()->pMethods->xSectorSize(Z(f)->echt()); }
int zDevice(sqlite3_file* f) { return Z(f)->echt()->pMethods->xDeviceCharacteristics(Z(f)->echt()); }
// The four xShm functions are what SQLite needs for a database in WAL mode. kMethoden offers them
// by declaring version 2, so the real file's method table has to have them as well.
int zShmMap(sqlite3_file* f, int i, int n, int w, void volatile** p) {
  return Z(f)->echt()->pMethods->xShmMap(Z(f)->echt(), i, n, w, p);
}
int zShmLock(sqlite3_file* f, int o, int n, int fl) { return Z(f)->echt()->pMethods->xShmLock(Z(f)->echt(), o, n, fl); }
void zShmBarrier(sqlite3_file* f) { Z(f)->echt()->pMethods->xShmBarrier(Z(f)->echt()); }
int zShmUnmap(sqlite3_file* f, int d) { return Z(f)->echt()->pMethods->xShmUnmap(Z(f)->echt(), d); }

// The entries are matched by position, so their order has to be that of sqlite3_io_methods.
// Version 2 ends with the shared memory functions; the last two entries, xFetch and xUnfetch,
// belong to version 3 and stay null, so SQLite does not map files into memory through this layer.
const sqlite3_io_methods kMethoden = {2,       zClose,     zRead,    zWrite,  zTruncate,   zSync,
                                      zFileSize, zLock,     zUnlock,  zCheck,  zControl,    zSector,
                                      zDevice,   zShmMap,   zShmLock, zShmBarrier, zShmUnmap, nullptr,
                                      nullptr};

// Opens the real file in the space behind the wrapper and then puts kMethoden in front of it, so
// that each later call on the file passes through the counters first.
int zOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
  ZaehlDatei* z = Z(f);
  // SQLite calls xClose on a file whose pMethods is set, even when xOpen reported an error. Null
  // until the real file is open keeps zClose from forwarding to a file that has no methods.
  z->basis.pMethods = nullptr;
  const int rc = gEchtes->xOpen(gEchtes, name, z->echt(), flags, out);
  if (rc == SQLITE_OK && z->echt()->pMethods) z->basis.pMethods = &kMethoden;
  // The kind of file is known only from the flags given at opening; the later calls on the file do
  // not carry it. That is why journals are counted here and not in zWrite.
  if (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL)) ++gZaehler.journale;
  return rc;
}
// A nonzero syncDir asks the real VFS to sync the folder once the file is gone. That happens
// inside its xDelete and never reaches zSync, so it has to be counted here.
int zDelete(sqlite3_vfs*, const char* name, int syncDir) {
  if (syncDir) ++gZaehler.syncs;
  return gEchtes->xDelete(gEchtes, name, syncDir);
}
int zAccess(sqlite3_vfs*, const char* n, int fl, int* r) { return gEchtes->xAccess(gEchtes, n, fl, r); }
int zFullPath(sqlite3_vfs*, const char* n, int m, char* o) { return gEchtes->xFullPathname(gEchtes, n, m, o); }
int zRandom(sqlite3_vfs*, int n, char* o) { return gEchtes->xRandomness(gEchtes, n, o); }
int zSleep(sqlite3_vfs*, int us) { return gEchtes->xSleep(gEchtes, us); }
int zTime(sqlite3_vfs*, double* t) { return gEchtes->xCurrentTime(gEchtes, t); }
// A VFS may leave xGetLastError null, so this forwards only if there is one and otherwise answers
// 0, meaning no error code.
int zLastError(sqlite3_vfs*, int n, char* o) { return gEchtes->xGetLastError ? gEchtes->xGetLastError(gEchtes, n, o) : 0; }
// xCurrentTimeInt64 is part of the VFS structure from version 2 on. vfs_ declares version 2 and so
// promises it, which relies on the real VFS having it too.
int zTime64(sqlite3_vfs*, sqlite3_int64* t) { return gEchtes->xCurrentTimeInt64(gEchtes, t); }

// Made the default while it lives; connections opened meanwhile keep counting.
class ZaehlVfs {
 public:
  // Has to run before the connection to be counted is opened, since SQLite picks the VFS at
  // opening. The tests therefore declare ZaehlVfs ahead of SpielUmgebung; being destroyed in
  // reverse order, the environment then also goes before the VFS its connection uses.
  ZaehlVfs() {
    gEchtes = sqlite3_vfs_find(nullptr);
    // szOsFile is the sum of both file objects because SQLite reserves exactly that much per file;
    // with a wrapper of 8 bytes and a real object of 120 it would reserve 128. The four null
    // entries after zFullPath are the functions for loading shared libraries, which this VFS does
    // not offer.
    vfs_ = {2,       static_cast<int>(sizeof(ZaehlDatei)) + gEchtes->szOsFile,
            gEchtes->mxPathname, nullptr, "wimmelo-zaehler", nullptr, zOpen, zDelete, zAccess, zFullPath, nullptr,
            nullptr, nullptr, nullptr, zRandom, zSleep, zTime, zLastError, zTime64};
    // The 1 makes it the default, so code that opens a database without naming a VFS is counted
    // without knowing of it. SQLite keeps the pointer and not a copy, so vfs_ has to stay in place
    // until it is unregistered.
    sqlite3_vfs_register(&vfs_, 1);
    gZaehler = {};
  }
  // Takes the counting VFS off the list first and then makes the earlier one the default by name,
  // so that the next test, or the next ZaehlVfs, starts from the real VFS again and does not wrap
  // a wrapper.
  ~ZaehlVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(gEchtes, 1);
  }
  // Called between the first start and the restart, so that building the index the first time does
  // not show up in the numbers.
  static void Null() { gZaehler = {}; }
  // Returns a copy. Queries made after it, such as those of Zeilennummern, can no longer change
  // what the test compares.
  static Zaehler Stand() { return gZaehler; }

 private:
  sqlite3_vfs vfs_{};
};

// Every row number of the index and its neighbours, as one text per table.
std::vector<std::string> Zeilennummern(TDatenbank& db) {
  std::vector<std::string> out;
  // The order of the statements is part of the result: the first test reads [3] as the links and
  // [4] as the minimal pairs. Sorting by the first column makes two snapshots of equal tables
  // equal as text.
  for (const char* sql : {"select BILDECKS_NR, DATEINAME, IS_SYSTEM from BILDECKS order by 1;",
                          "select BEGRIFFE_NR, BEGRIFF, BILDECKS_NR from BEGRIFFE order by 1;",
                          "select LAUTE_NR, LAUT from LAUTE order by 1;",
                          "select XBEGRIFFELAUTE_NR, BEGRIFFE_NR, LAUTE_NR from XBEGRIFFELAUTE order by 1;",
                          "select MINIMALPAARE_NR, BEGRIFF_A, BEGRIFF_B from MINIMALPAARE order by 1;",
                          "select BILDECKS_NR, STAND, REIHE, ERGEBNIS from BILDECKSTAND order by 1;"}) {
    db.Database().Query(sql);
    std::string t;
    // Rows are numbered from 1 and columns from 0 in this interface, hence the different bounds of
    // the two loops.
    for (int r = 1; r <= db.Database().RowCount(); ++r) {
      for (int c = 0; c < db.Database().ColumnCount(); ++c) t += db.Database().Cell(r, c) + "|";
      t += "\n";
    }
    out.push_back(t);
  }
  return out;
}

// The statement has to name its value N and return a row, because the result is read from row 1 by
// that name; std::stoi throws if the text there is not a number.
int Anzahl(TDatenbank& db, const std::string& sql) {
  db.Database().Query(sql);
  return std::stoi(db.Database().FieldByName(1, "N"));
}

int PoolBegriffe(const TSpiel& s) {
  int n = 0;
  // Pictures of the system pack share the pool with the terms but carry the System mark, so they
  // are left out. A term of a pack that was found twice counts twice.
  for (const TKarte& k : s.Pool().Eintraege()) n += k.System ? 0 : 1;
  return n;
}

// What a pool entry is made of, for comparing two starts.
std::string PoolText(const TSpiel& s) {
  std::string t;
  // One line per entry in pool order, for example "Sonne|1|1|tiere.set|00-". The order is
  // therefore compared too, while of a picture only its presence is: B when it is loaded, - when
  // it is not.
  for (const TKarte& k : s.Pool().Eintraege())
    t += k.Begriff + "|" + std::to_string(k.BegriffNr) + "|" + std::to_string(k.BildeckNr) + "|" + k.Dateiname + "|" +
         std::to_string(k.System) + std::to_string(k.Rueckseite) + (k.Bild ? "B" : "-") + "\n";
  return t;
}

// The program started again on the same files: a new connection, a new game.
void NeuStarten(SpielUmgebung& u) {
  // The game goes first because it was built with a reference to the database; only then is the
  // connection closed. The prompt is not touched, so messages of the earlier start stay in its
  // list unless the test clears them.
  u.spiel.reset();
  u.db.Database().Close();
  u.spiel = std::make_unique<TSpiel>(u.db, *u.player, u.home.Path() + "/prog");
  u.Starten();
}

// A pack with other terms, so that two packs can be told apart.
test::PackVorlage ObstPack() {
  // Three terms with one sound each, so the pack adds three rows to the terms and three to the
  // links. None of them occurs in TierPack, whose nine terms bring a start with both packs to
  // twelve.
  test::PackVorlage p;
  p.name = "Obst";
  for (const char* t : {"Apfel", "Ananas", "Aprikose"}) {
    test::BegriffVorlage b;
    b.begriff = t;
    b.laute = {{"a", "1", "1"}};
    p.begriffe.push_back(b);
  }
  return p;
}

// Changes one letter of the first term header ("Sonne" -> "Tonne") in the enciphered
// file itself, in place: same size, same file, only its contents differ.
void BegriffImPackAendern(const std::string& pfad) {
  std::string bytes;
  {
    std::ifstream in(pfad, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The first 14 bytes of a pack are not enciphered and are left alone; the cipher works on
  // everything after them. ASSERT also explains the void return type, since it leaves the function
  // with a plain return.
  ASSERT_GT(bytes.size(), 14u);
  auto* daten = reinterpret_cast<uint8_t*>(bytes.data()) + 14;
  // Apply with the same key works in both directions: here it makes the text readable in place,
  // and the second call further down enciphers it again. The length stays the same, so no other
  // offset in the file moves.
  TPackCipher::Apply(TPackCipher::CurrentKey(), daten, bytes.size() - 14);
  std::string klar(reinterpret_cast<const char*>(daten), bytes.size() - 14);
  // A field is its name, eight bytes of length with the lowest first, then the value: 7 + 8 + 5 =
  // 20 bytes here. The explicit 8 is needed because a string built from the literal alone would
  // end at the first zero byte.
  const std::string feld = std::string("begriff") + std::string("\x05\0\0\0\0\0\0\0", 8) + "Sonne";
  const size_t pos = klar.find(feld);
  ASSERT_NE(pos, std::string::npos);
  // feld.size() - 5 = 15 skips the name and the length and lands on the S. Replacing one letter by
  // another keeps the stored length of 5 true, so the pack still reads well and fails only at its
  // content check.
  daten[pos + feld.size() - 5] = 'T';
  TPackCipher::Apply(TPackCipher::CurrentKey(), daten, bytes.size() - 14);
  std::fstream out(pfad, std::ios::binary | std::ios::in | std::ios::out);  // no truncation: the same inode
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(GameStartupIndex, anUnchangedStartReadsNoPackAndWritesNothing) {
  ZaehlVfs vfs;
  SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  test::SchreibeBildeck(u.Bildecks() + "/obst.set", ObstPack());
  test::SystemVorlage sys;
  // Both terms are in TierPack, so the line yields a row in MINIMALPAARE and that table takes part
  // in the comparison.
  sys.minimalpaare = "Sonne|Salat|n - l|Vorverlagerung\r\n";
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set", sys);
  u.Starten();
  ASSERT_TRUE(u.prompt.Calls().empty()) << u.prompt.Calls().front().text;
  ASSERT_EQ(PoolBegriffe(*u.spiel), 12);
  const std::vector<std::string> vorher = Zeilennummern(u.db);
  const std::string pool = PoolText(*u.spiel);
  const int32_t erstesTiere = u.spiel->Pool().ErstesBildeck("Sonne");
  const std::string tierePfad = u.spiel->Pool().BildeckPfad(erstesTiere);
  // Guards the comparison further down: two empty tables would be equal as well and prove nothing.
  ASSERT_FALSE(vorher[3].empty());
  ASSERT_FALSE(vorher[4].empty());

  // From here to Stand() nothing but the restart touches the database. The queries and the
  // inserted player come after the copy was taken.
  ZaehlVfs::Null();
  NeuStarten(u);
  const Zaehler z = ZaehlVfs::Stand();
  EXPECT_EQ(z.syncs, 0);
  EXPECT_EQ(z.writes, 0);
  EXPECT_EQ(z.journale, 0);
  EXPECT_TRUE(u.prompt.Calls().empty()) << u.prompt.Calls().front().text;
  EXPECT_EQ(Zeilennummern(u.db), vorher);
  // The pool is the one that reading the packs gave, with the system pack's pictures.
  EXPECT_EQ(PoolText(*u.spiel), pool);
  EXPECT_EQ(u.spiel->Pool().ErstesBildeck("Sonne"), erstesTiere);
  EXPECT_EQ(u.spiel->Pool().BildeckPfad(erstesTiere), tierePfad);
  EXPECT_TRUE(u.spiel->Pool().SternGrau() && u.spiel->Pool().Willkommen() && u.spiel->Pool().Frage() && u.spiel->Pool().Wiederholen());

  // And the game plays from it: a whole game, its pictures loaded from the packs.
  const int32_t mia = u.db.InsertSpieler("Mia", "", "", "", "");
  TSpielAuswahl a;
  a.Spielername = "Mia";
  a.SpielerNr = mia;
  a.Kartenzahl = 6;
  a.Runden = 3;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  // With -1 for both no move is played wrong or repeated, so the three rounds give three moves
  // that all end with ausgang 1. The callback moves the test clock on by 30 ms each time it is
  // called, so no real time passes.
  const auto zuege = test::SpieleSpiel(u, /*falsch=*/-1, /*wiederholen=*/-1, [&] { u.clock.AdvanceMs(30); }, 2000);
  ASSERT_EQ(zuege.size(), 3u);
  for (const test::Zug& zug : zuege) EXPECT_EQ(zug.ausgang, 1);
  EXPECT_EQ(u.spiel->GetZustand(), Zustand::SpielVorbei);
  for (const TKarte& k : u.spiel->Spielfeld()) {
    // Term pictures are not in the pool after a start; they are loaded on demand. KartenIndex is
    // the position in Eintraege, so the check shows that an entry made from the index still leads
    // to its picture in the pack.
    u.spiel->LoadKartenBild(k.KartenIndex);
    EXPECT_TRUE(u.spiel->Pool().Eintraege()[static_cast<size_t>(k.KartenIndex)].Bild) << k.Begriff;
  }
}

// Watches a file for being opened or read (stat is neither). Linux only; elsewhere
// it sees nothing.
class Lesewache {
 public:
#ifdef __linux__
  // IN_NONBLOCK lets Ereignisse come back when nothing is queued; a blocking read would wait
  // forever in the very case the test hopes for, namely no event. The watch has to be placed after
  // the first start, which does read the pack.
  explicit Lesewache(const std::string& pfad) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) inotify_add_watch(fd_, pfad.c_str(), IN_OPEN | IN_ACCESS);
  }
  ~Lesewache() {
    if (fd_ >= 0) close(fd_);
  }
  bool Gueltig() const { return fd_ >= 0; }
  // Empties the queue and returns how many events were in it, so a second call reports only what
  // came since. Reading ends when read returns nothing or fails, which on this descriptor is also
  // how an empty queue shows.
  int Ereignisse() {
    // The buffer is read through inotify_event pointers, so it needs that type's alignment, which
    // a plain char array does not promise.
    alignas(inotify_event) char puffer[4096];
    int n = 0;
    for (;;) {
      const ssize_t r = read(fd_, puffer, sizeof puffer);
      if (r <= 0) return n;
      // One read can deliver several events, each a fixed part followed by len bytes of name. A
      // watch on a single file has no name, so the step is then just the 16 bytes of the fixed
      // part.
      for (ssize_t o = 0; o < r;) {
        const auto* e = reinterpret_cast<const inotify_event*>(puffer + o);
        ++n;
        o += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
  }
#else
  explicit Lesewache(const std::string&) {}
  bool Gueltig() const { return true; }
  // Without inotify the count is always 0, so there the test still checks messages, syncs and the
  // index, but not whether the pack was opened.
  int Ereignisse() { return 0; }
#endif

 private:
  int fd_ = -1;
};

TEST(GameStartupIndex, aPackChangedInPlaceWithItsTimeSetBackIsCheckedAgain) {
  SpielUmgebung u;
  const std::string pfad = u.Bildecks() + "/tiere.set";
  test::SchreibeBildeck(pfad, test::TierPack());
  u.Starten();
  ASSERT_EQ(PoolBegriffe(*u.spiel), 9);
  ASSERT_EQ(Anzahl(u.db, "select count(*) N from XBEGRIFFELAUTE;"), 9);

  // As `touch -r` after an edit: the size, the file and its modification time are
  // what they were; only the time of the change tells.
  namespace fs = std::filesystem;
  const auto groesse = fs::file_size(pfad);
  const auto zeit = fs::last_write_time(pfad);
  BegriffImPackAendern(pfad);
  // Has to follow the edit, because writing sets a new modification time. The two assertions after
  // it make sure that neither size nor time can give the change away.
  fs::last_write_time(pfad, zeit);
  ASSERT_EQ(fs::file_size(pfad), groesse);
  ASSERT_EQ(fs::last_write_time(pfad), zeit);

  NeuStarten(u);
  const auto dialoge = u.prompt.Dialogs();
  EXPECT_NE(std::find(dialoge.begin(), dialoge.end(),
                      "Das Bildeck \"tiere.set\" ist defekt.\r\n\r\nDieses Bildeck kann nicht verwendet werden."),
            dialoge.end());
  // The nine terms and links of the first start are gone, so the stored result of the earlier
  // check was not used for the changed file.
  EXPECT_EQ(PoolBegriffe(*u.spiel), 0);
  EXPECT_EQ(Anzahl(u.db, "select count(*) N from XBEGRIFFELAUTE;"), 0);
  // Its rows of the registry and of the terms stay, as for any refused pack.
  EXPECT_EQ(Anzahl(u.db, "select count(*) N from BILDECKS;"), 1);
  EXPECT_EQ(Anzahl(u.db, "select count(*) N from BEGRIFFE;"), 9);
}

TEST(GameStartupIndex, aRefusedPackStaysRefusedUnreadAndSaysSoAtEveryStart) {
  struct Fall {
    const char* name;
    bool signieren, inhaltAendern;
    const char* meldung;
    bool dialog;
  };
  // One refusal of each kind: the first speaks through a plain message, the second through a
  // dialog, and dialog picks the list to search. The empty parentheses are where a signed pack
  // shows the name it was signed with.
  const Fall faelle[] = {
      {"unsigned", false, false, "Mit dem Bildeck Tiere () passt etwas nicht", false},
      {"changed content", true, true,
       "Das Bildeck \"tiere.set\" ist defekt.\r\n\r\nDieses Bildeck kann nicht verwendet werden.", true},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    ZaehlVfs vfs;
    SpielUmgebung u;
    test::PackVorlage p = test::TierPack();
    p.signieren = f.signieren;
    p.inhaltAendern = f.inhaltAendern;
    const std::string pfad = u.Bildecks() + "/tiere.set";
    test::SchreibeBildeck(pfad, p);
    test::SchreibeBildeck(u.Bildecks() + "/obst.set", ObstPack());
    u.Starten();
    const std::vector<test::ScriptedPrompt::Call> erste = u.prompt.Calls();
    ASSERT_FALSE(erste.empty());

    // Placed once the first start has read the pack and before the restart, so any event in the
    // queue comes from the restart.
    Lesewache wache(pfad);
    ASSERT_TRUE(wache.Gueltig()) << std::strerror(errno);
    u.prompt.Clear();
    ZaehlVfs::Null();
    NeuStarten(u);
    EXPECT_EQ(wache.Ereignisse(), 0) << "the refused pack was opened again";
    EXPECT_EQ(ZaehlVfs::Stand().syncs, 0);
    // The same messages in the same order, and still nothing of the pack.
    ASSERT_EQ(u.prompt.Calls().size(), erste.size());
    for (size_t i = 0; i < erste.size(); ++i) EXPECT_EQ(u.prompt.Calls()[i].text, erste[i].text);
    const auto texte = f.dialog ? u.prompt.Dialogs() : u.prompt.Messages();
    EXPECT_NE(std::find(texte.begin(), texte.end(), f.meldung), texte.end());
    // Only the three terms of the fruit pack beside it: a refusal affects its own pack and the
    // other one still comes from the index.
    EXPECT_EQ(PoolBegriffe(*u.spiel), 3);
    EXPECT_EQ(Anzahl(u.db, "select count(*) N from XBEGRIFFELAUTE;"), 3);
  }
}

TEST(GameStartupIndex, anAddedAndARemovedPackChangeTheIndexInOneTransaction) {
  ZaehlVfs vfs;
  SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  // The nine links come from the animal pack alone; the system pack adds pictures but no links.
  ASSERT_EQ(Anzahl(u.db, "select count(*) N from XBEGRIFFELAUTE;"), 9);
  // Kept now because after the restart the pool no longer knows the pack, and its number is needed
  // to look for leftovers in the tables.
  const int tiereNr = u.spiel->Pool().ErstesBildeck("Sonne");

  ASSERT_TRUE(QFile::remove(QString::fromStdString(u.Bildecks() + "/tiere.set")));
  test::SchreibeBildeck(u.Bildecks() + "/obst.set", ObstPack());
  ZaehlVfs::Null();
  NeuStarten(u);
  EXPECT_TRUE(u.prompt.Calls().empty()) << u.prompt.Calls().front().text;
  // Two changes at once, a pack gone and a pack new, and still a single journal: dropping the old
  // links and adding the new ones happen together or not at all.
  EXPECT_EQ(ZaehlVfs::Stand().journale, 1) << "one write transaction";
  EXPECT_EQ(PoolBegriffe(*u.spiel), 3);
  // 0 is the answer for a term that no pack in the pool has.
  EXPECT_EQ(u.spiel->Pool().ErstesBildeck("Sonne"), 0);
  EXPECT_NE(u.spiel->Pool().ErstesBildeck("Apfel"), 0);
  // The links are those of the pack there now; the gone pack keeps its registry
  // and term rows (stored moves point at them) but no links.
  EXPECT_EQ(Anzahl(u.db, "select count(*) N from XBEGRIFFELAUTE;"), 3);
  EXPECT_EQ(Anzahl(u.db, "select count(*) N from XBEGRIFFELAUTE X join BEGRIFFE B on B.BEGRIFFE_NR=X.BEGRIFFE_NR "
                         "where B.BILDECKS_NR=" + std::to_string(tiereNr) + ";"),
            0);
  EXPECT_EQ(Anzahl(u.db, "select count(*) N from BEGRIFFE;"), 12);
  EXPECT_EQ(Anzahl(u.db, "select count(*) N from BILDECKSTAND where BILDECKS_NR=" + std::to_string(tiereNr) + ";"), 0);

  // The pack back again: read, checked and linked anew, once.
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  ZaehlVfs::Null();
  NeuStarten(u);
  EXPECT_EQ(ZaehlVfs::Stand().journale, 1);
  EXPECT_EQ(PoolBegriffe(*u.spiel), 12);
  EXPECT_EQ(Anzahl(u.db, "select count(*) N from XBEGRIFFELAUTE;"), 12);
  // Still twelve and not twenty-one: the returning pack takes up its nine old term rows again
  // instead of getting new ones, while its links were written anew.
  EXPECT_EQ(Anzahl(u.db, "select count(*) N from BEGRIFFE;"), 12);
}

TEST(GameStartupIndex, aPackFoundTwiceKeepsItsLinksTwiceAndLosesOneWithItsSecondEntry) {
  ZaehlVfs vfs;
  SpielUmgebung u;
  const std::string pfad = u.Bildecks() + "/tiere.set";
  test::SchreibeBildeck(pfad, test::TierPack());
  // The registry names the same file that the folder already offers, so the pack is on the list
  // twice: nine links each time make eighteen.
  WriteRegString("Software\\Ravelt-Software\\Bildecks\\Tiere\\Daten", "pfad", pfad);
  u.Starten();
  EXPECT_EQ(Anzahl(u.db, "select count(*) N from XBEGRIFFELAUTE;"), 18);
  ZaehlVfs::Null();
  NeuStarten(u);
  // Being listed twice is a settled state like any other. If the restart compared the links with
  // those of a single reading, it would write here.
  EXPECT_EQ(ZaehlVfs::Stand().journale, 0);
  EXPECT_EQ(PoolBegriffe(*u.spiel), 18);
  EXPECT_EQ(Anzahl(u.db, "select count(*) N from XBEGRIFFELAUTE;"), 18);
  WriteRegString("Software\\Ravelt-Software\\Bildecks\\Tiere\\Daten", "pfad", "");
  NeuStarten(u);
  // With the path emptied only the folder's finding remains, and exactly one of the two sets of
  // links goes: 18 becomes 9, not 0.
  EXPECT_EQ(PoolBegriffe(*u.spiel), 9);
  EXPECT_EQ(Anzahl(u.db, "select count(*) N from XBEGRIFFELAUTE;"), 9);
}

TEST(GameStartupIndex, termsWithAnyBytesComeBackFromTheIndexAsThePackSpellsThem) {
  SpielUmgebung u;
  test::PackVorlage p;
  p.name = "Sonderbar";
  // Percent signs, something that looks like an escape, a tab, a line break, bytes that are not
  // valid UTF-8 and a lone blank: each could be altered by a careless way of storing text. The
  // last literal but one is split because b and e are hex digits and would be drawn into \xFC.
  for (const std::string t : {std::string("100%"), std::string("%41%"), std::string("Tab\there"),
                              std::string("Zeile\r\nzwei"), std::string("\xC4rger \xFC" "ber"), std::string(" ")}) {
    test::BegriffVorlage b;
    b.begriff = t;
    b.mp3 = false;
    b.laute = {{"s", "1", "1"}};
    p.begriffe.push_back(b);
  }
  p.begriffe.back().bild = false;  // and a term without a picture, whose message comes again
  test::SchreibeBildeck(u.Bildecks() + "/sonder.set", p);
  u.Starten();
  const std::string pool = PoolText(*u.spiel);
  const std::vector<std::string> meldungen = u.prompt.Messages();
  // Makes sure there is something to repeat; with no messages in the first start the comparison
  // after the restart would hold for nothing.
  ASSERT_EQ(meldungen.size(), 2u);
  u.prompt.Clear();
  NeuStarten(u);
  EXPECT_EQ(PoolText(*u.spiel), pool);
  EXPECT_EQ(u.prompt.Messages(), meldungen);
  EXPECT_NE(u.spiel->Pool().ErstesBildeck("Tab\there"), 0);
}

TEST(GameStartupIndex, theLinksOfAnOlderIndexGoInTheFirstTransaction) {
  SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  u.Starten();
  // As an older build leaves it: links of a pack no longer there, and no record of
  // what was read.
  u.db.Database().Exec("insert into XBEGRIFFELAUTE(BEGRIFFE_NR,LAUTE_NR) values(999,1);");
  u.db.Database().Exec("delete from BILDECKSTAND;");
  NeuStarten(u);
  // Nine and not eighteen or ten: without a record the pack is read again, and its links replace
  // the old ones instead of joining them.
  EXPECT_EQ(Anzahl(u.db, "select count(*) N from XBEGRIFFELAUTE;"), 9);
  EXPECT_EQ(Anzahl(u.db, "select count(*) N from XBEGRIFFELAUTE where BEGRIFFE_NR=999;"), 0);
  // And without any pack at all.
  u.db.Database().Exec("insert into XBEGRIFFELAUTE(BEGRIFFE_NR,LAUTE_NR) values(999,1);");
  u.db.Database().Exec("delete from BILDECKSTAND;");
  ASSERT_TRUE(QFile::remove(QString::fromStdString(u.Bildecks() + "/tiere.set")));
  NeuStarten(u);
  // With no pack to index there is still something to clear away, so an empty pack list must not
  // end the start before the old links are removed.
  EXPECT_EQ(Anzahl(u.db, "select count(*) N from XBEGRIFFELAUTE;"), 0);
}

}  // namespace
}  // namespace wimmelo

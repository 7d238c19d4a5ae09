// Start-up prepares the term packs on worker threads; what it shows and stores must
// still follow the pack list's order, and a damaged pack must end it at its turn.
#include <QFile>
#include <cctype>
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "common/Errors.h"
#include "common/Settings.h"
#include "game/BildeckVorbereitung.h"
#include "packs/PackCipher.h"
#include "store/RvSQLite.h"

namespace wimmelo {
namespace {

using test::SpielUmgebung;
using Call = test::ScriptedPrompt::Call;

// Reads row 1 by name, so each statement passed in has to call its count N.
int Count(TDatenbank& db, const std::string& sql) {
  db.Database().Query(sql);
  return std::stoi(db.Database().FieldByName(1, "N"));
}

// Registered packs come in the order of their names.
void Register(const std::string& name, const std::string& pfad) {
  // The key name, not the file name, decides the place in the list. The tests use single letters
  // as keys and so fix the order exactly, which the files of a folder would not give them.
  WriteRegString("Software\\Ravelt-Software\\Bildecks\\" + name + "\\Daten", "pfad", pfad);
}

void SchreibeKaputt(const std::string& pfad) {
  QFile f(QString::fromStdString(pfad));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The first 14 bytes look like the start of a pack, the 7 after them are no valid content, so
  // the file is recognised and then fails to load. The length of 21 is given because the zero
  // bytes would otherwise end the text early.
  f.write(QByteArray("RVBIDE\x02\0\0\0\0\0\0\0garbage", 21));
}

// Nine terms in each variant. Without a signature or with a changed name the pack is refused by a
// message, with changed content by a dialog; only the defaults give a pack that is accepted.
test::PackVorlage Pack(const std::string& name, bool signieren = true, bool inhalt = false, bool nameNeu = false) {
  test::PackVorlage p = test::TierPack(name);
  p.signieren = signieren;
  p.inhaltAendern = inhalt;
  p.nameAendern = nameNeu;
  return p;
}

// Comes twice for each unsigned pack, ahead of the message that names the pack. It does not name
// one itself, so only its place in the list shows where it belongs.
const char* const kEntschluesseln = "Fehler beim Entschlüsseln des Passworts";

std::string Defekt(const std::string& datei) {
  return "Das Bildeck \"" + datei + "\" ist defekt.\r\n\r\nDieses Bildeck kann nicht verwendet werden.";
}

void ExpectCalls(const std::vector<Call>& ist, const std::vector<Call>& soll) {
  // Has to be an ASSERT: the loop runs over the expected calls and would read past the end of a
  // shorter list.
  ASSERT_EQ(ist.size(), soll.size());
  for (size_t i = 0; i < soll.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ist[i].dialog, soll[i].dialog);
    EXPECT_EQ(ist[i].text, soll[i].text);
    EXPECT_EQ(ist[i].captions, soll[i].captions);
  }
}

TEST(GameStartupOrder, refusedPacksReportInListOrderAmongGoodOnes) {
  SpielUmgebung u;
  // Unsigned packs are checked fastest (nothing to decipher), so workers finish
  // out of order; the messages must not.
  struct Eintrag {
    const char* datei;
    test::PackVorlage vorlage;
  };
  const Eintrag eintraege[] = {
      {"a.set", Pack("Tiere")},
      {"b.set", Pack("Ohne", false)},
      {"c.set", Pack("Inhalt", true, true)},
      {"d.set", Pack("Obst")},
      {"e.set", Pack("Name", true, false, true)},
      {"g.set", Pack("Auch ohne", false)},
      {"h.set", Pack("Wieder", true, true)},
      {"i.set", Pack("Gemuese")},
  };
  for (const Eintrag& e : eintraege) {
    test::SchreibeBildeck(u.home.File(std::string("packs/") + e.datei), e.vorlage);
    // The key is the file's first letter in upper case, c.set becoming C, so the list follows the
    // table above and F fits between E and G.
    Register(std::string(1, static_cast<char>(std::toupper(e.datei[0]))), u.home.File(std::string("packs/") + e.datei));
  }
  const std::string weg = u.home.File("packs/f.set");  // between them, missing
  // The file is never written. A missing pack takes its place in the list but gives a warning
  // instead of a prompt call, so it must not shift the messages of its neighbours.
  Register("F", weg);
  u.Starten();

  const std::vector<std::string> ok{"OK"};
  // Nine calls: three for each of the two unsigned packs, one dialog for each of the two with
  // changed content, one message for the changed name. Any message shown as soon as a worker is
  // done would break this order.
  ExpectCalls(u.prompt.Calls(), {
                                    {false, kEntschluesseln, {}},
                                    {false, kEntschluesseln, {}},
                                    {false, "Mit dem Bildeck Ohne () passt etwas nicht", {}},
                                    {true, Defekt("c.set"), ok},
                                    {false, "Mit dem Bildeck Name (neu) (Name) passt etwas nicht", {}},
                                    {false, kEntschluesseln, {}},
                                    {false, kEntschluesseln, {}},
                                    {false, "Mit dem Bildeck Auch ohne () passt etwas nicht", {}},
                                    {true, Defekt("h.set"), ok},
                                });
  EXPECT_EQ(u.spiel->Warnungen(), std::vector<std::string>{"Das Bildeck " + weg + " konnte nicht gefunden werden!"});
  // The three accepted packs, in list order, each with its own terms.
  ASSERT_EQ(u.spiel->Pool().Eintraege().size(), 27u);
  // Nine terms per accepted pack put the first entries at 0, 9 and 18.
  EXPECT_EQ(u.spiel->Pool().Eintraege()[0].Dateiname, "a.set");
  EXPECT_EQ(u.spiel->Pool().Eintraege()[9].Dateiname, "d.set");
  EXPECT_EQ(u.spiel->Pool().Eintraege()[18].Dateiname, "i.set");
  // Nine packs are registered and eight have a row: the refused ones get one too, the missing one
  // does not. Terms and links come only from the three accepted packs, 3 x 9 = 27.
  EXPECT_EQ(Count(u.db, "select count(*) N from BILDECKS;"), 8);
  EXPECT_EQ(Count(u.db, "select count(*) N from BEGRIFFE;"), 27);
  EXPECT_EQ(Count(u.db, "select count(*) N from XBEGRIFFELAUTE;"), 27);
  // Rows in list order: the links of a.set come first.
  EXPECT_EQ(Count(u.db,
                  "select count(*) N from XBEGRIFFELAUTE X join BEGRIFFE B on B.BEGRIFFE_NR=X.BEGRIFFE_NR "
                  "join BILDECKS P on P.BILDECKS_NR=B.BILDECKS_NR where X.XBEGRIFFELAUTE_NR<=9 and "
                  "P.DATEINAME like '%a.set';"),
            9);
}

// Writes the calls down as one flat list, so a test can compare which packs were announced and in
// what order. The fraction done is left out.
class RecordingProgress : public IProgress {
 public:
  void Anzeigen(const std::string& t, const std::string&) override { calls.push_back("Anzeigen " + t); }
  void Fortschritt(const std::string& d, double) override { calls.push_back(d); }
  void Schliessen() override { calls.push_back("Schliessen"); }
  std::vector<std::string> calls;
};

TEST(GameStartupOrder, damagedPackInTheMiddleEndsStartUpAtItsTurn) {
  SpielUmgebung u;
  const std::string a = u.home.File("packs/a.set"), b = u.home.File("packs/b.set"), c = u.home.File("packs/c.set"),
                    d = u.home.File("packs/d.set");
  test::SchreibeBildeck(a, Pack("Tiere"));
  SchreibeKaputt(b);
  test::SchreibeBildeck(c, Pack("Ohne", false));  // would be refused, with messages, if it were reached
  test::SchreibeBildeck(d, Pack("Obst"));
  Register("A", a);
  Register("B", b);
  Register("C", c);
  Register("D", d);
  RecordingProgress progress;
  u.spiel->SetProgress(&progress);
  u.Starten();

  // One message only: c.set, which may already have been prepared when the start ends, must not
  // let its refusal be seen, as its turn never came.
  ASSERT_EQ(u.prompt.Calls().size(), 1u);
  EXPECT_EQ(u.prompt.Calls()[0].text,
            "Fehler in Karteninitialisieren: EBildeckException/Fehler in LoadFromFile: Fehler in Dateiformat");
  // A pack is announced before its result is used, so b.set still appears, c.set and d.set do not,
  // and the display is closed although the start ended early.
  EXPECT_EQ(progress.calls, (std::vector<std::string>{"Anzeigen Kartensätze laden...", "Datei: " + a,
                                                       "Datei: " + b, "Schliessen"}));
  ASSERT_EQ(u.spiel->Pool().Eintraege().size(), 9u);
  for (const TKarte& k : u.spiel->Pool().Eintraege()) EXPECT_EQ(k.Dateiname, "a.set");
  // The damaged pack got its row before it was opened, as always; the later ones none.
  EXPECT_EQ(Count(u.db, "select count(*) N from BILDECKS;"), 2);
  // Committed: another connection sees the first pack's index.
  TRvSQLite other;
  // A second connection sees only what has been committed, so finding nine rows shows that the
  // work on a.set was not rolled back with the failure.
  other.Open(u.DbPfad());
  other.Query("select count(*) N from XBEGRIFFELAUTE;");
  EXPECT_EQ(other.FieldByName(1, "N"), "9");
  other.Query("select count(*) N from BEGRIFFE;");
  EXPECT_EQ(other.FieldByName(1, "N"), "9");
  // SQLite refuses to begin a transaction inside another, so 0 here shows that the failed start
  // left none open.
  EXPECT_EQ(u.db.BeginTransaction(), 0);
  EXPECT_EQ(u.db.CommitTransaction(), 0);
}

// The pool hands out exactly what the work done alone gives, whatever its threads,
// its lead and the entries skipped.
TEST(GameStartupOrder, preparationGivesTheSameAsDoingItAlone) {
  SpielUmgebung u;
  std::vector<std::string> pfade;
  // Adds the path whether or not a file is written there; fehlt.set stays without one. The
  // positions are used below: 0 good, 1 missing, 2 damaged, 3 unsigned, 4 changed content, 5 good.
  auto Datei = [&](const std::string& name) {
    pfade.push_back(u.home.File("packs/" + name));
    return pfade.back();
  };
  test::SchreibeBildeck(Datei("gut.set"), Pack("Tiere"));
  Datei("fehlt.set");
  SchreibeKaputt(Datei("kaputt.set"));
  test::SchreibeBildeck(Datei("ohne.set"), Pack("Ohne", false));
  test::SchreibeBildeck(Datei("inhalt.set"), Pack("Inhalt", true, true));
  test::SchreibeBildeck(Datei("obst.set"), Pack("Obst"));
  const TPublicKey key = TrustedPublicKey();
  const std::string chiffre = TPackCipher::CurrentKey();

  // Compares a result from the pool with the one worked out alone. If the expected one holds an
  // exception, its class name and text are compared and nothing else, since no check result or
  // terms came of it.
  auto Gleich = [](const TVorbereitetesBildeck& ist, const TVorbereitetesBildeck& soll) {
    ASSERT_EQ(static_cast<bool>(ist.Fehler), static_cast<bool>(soll.Fehler));
    if (soll.Fehler) {
      auto Text = [](const std::exception_ptr& e) {
        try {
          // An exception_ptr cannot be looked into, so the exception has to be thrown again here
          // to get at its type and text.
          std::rethrow_exception(e);
        } catch (const std::exception& x) {
          return ExceptionClassName(x) + "/" + x.what();
        }
      };
      EXPECT_EQ(Text(ist.Fehler), Text(soll.Fehler));
      return;
    }
    EXPECT_EQ(ist.Pruefung.Result, soll.Pruefung.Result);
    ASSERT_EQ(ist.Pruefung.Messages.size(), soll.Pruefung.Messages.size());
    for (size_t m = 0; m < soll.Pruefung.Messages.size(); ++m) {
      EXPECT_EQ(ist.Pruefung.Messages[m].Text, soll.Pruefung.Messages[m].Text);
      EXPECT_EQ(ist.Pruefung.Messages[m].Dialog, soll.Pruefung.Messages[m].Dialog);
    }
    ASSERT_EQ(ist.Begriffe.size(), soll.Begriffe.size());
    for (size_t b = 0; b < soll.Begriffe.size(); ++b) {
      EXPECT_EQ(ist.Begriffe[b].Begriff, soll.Begriffe[b].Begriff);
      EXPECT_EQ(ist.Begriffe[b].Laute.size(), soll.Begriffe[b].Laute.size());
    }
  };
  std::vector<TVorbereitetesBildeck> allein;
  for (const std::string& p : pfade) allein.push_back(BereiteBildeckVor(p, key, chiffre));
  // Fixes what the reference itself has to be before anything is measured against it; otherwise
  // pool and reference could agree on the same wrong result.
  ASSERT_TRUE(allein[1].Fehler && allein[2].Fehler);
  EXPECT_EQ(allein[0].Pruefung.Result, TPackCheck::Accepted);
  EXPECT_EQ(allein[0].Begriffe.size(), 9u);
  EXPECT_EQ(allein[3].Pruefung.Result, TPackCheck::Mismatch);
  // The check comes before the terms: a refused pack hands out none, even though the file itself
  // could be read.
  EXPECT_TRUE(allein[3].Begriffe.empty());
  EXPECT_EQ(allein[4].Pruefung.Result, TPackCheck::Defective);

  // threads and vorlauf go to the constructor, holen lists the positions that are fetched, in
  // rising order.
  struct Case {
    unsigned threads;
    size_t vorlauf;
    std::vector<size_t> holen;
  };
  // Covers no worker at all, a lead of 10 for only six files, gaps as in 1, 4, 5, an end before
  // the last entry, and an object from which nothing is fetched.
  const Case cases[] = {
      {0, 1, {0, 1, 2, 3, 4, 5}}, {1, 1, {0, 1, 2, 3, 4, 5}}, {4, 10, {0, 1, 2, 3, 4, 5}},
      {2, 1, {1, 4, 5}},          {4, 2, {0, 3}},             {3, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.threads << " threads, lead " << c.vorlauf);
    // Lives for one case only, so its destructor also runs with results still unfetched, as in {0,
    // 3} and {}; it has to end its threads without waiting for a caller.
    TBildeckVorbereitung v(pfade, key, chiffre, c.threads, c.vorlauf);
    EXPECT_EQ(v.Threads(), c.threads);
    for (size_t j : c.holen) {
      SCOPED_TRACE(j);
      Gleich(v.Holen(j), allein[j]);
    }
  }
  // Preparing only collects messages in Pruefung. Showing them is left to the start, which alone
  // knows whose turn it is.
  EXPECT_TRUE(u.prompt.Calls().empty());
}

}  // namespace
}  // namespace wimmelo

// Start-up with packs signed by the pack tool and changed afterwards behind the
// "hash" header's back: a term pack is refused, a system pack is left out with one
// warning, and packs from before content signatures still play.
#include <QProcess>
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "packs/ContentSignature.h"
#include "support/PackTables.h"

namespace wimmelo {
namespace {

using test::PackTables;
using test::SpielUmgebung;

// Passed to SpielUmgebung as the maker of its player. The static_casts to MerkenderPlayer below
// are valid only in tests that pass it.
std::unique_ptr<IMediaPlayer> Merkend() { return std::make_unique<test::MerkenderPlayer>(); }

// Signs the pack file in place with wimmelo-pack and this build's key.
void SigniereMitWerkzeug(const std::string& pfad) {
  QProcess p;
  // start returns at once, so the wait of up to 30 seconds is needed before the exit code means
  // anything. A failed assertion here leaves this helper but not the test that called it.
  p.start(WIMMELO_PACK_TOOL, {"sign", QString::fromStdString(pfad), "--key", WIMMELO_TEST_SIGNING_KEY});
  ASSERT_TRUE(p.waitForFinished(30000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// Counts the entries not marked System. Together with PoolSystem it covers the whole pool, so the
// tests can tell which pack's entries are gone.
int PoolTerms(const TSpiel& s) {
  int n = 0;
  for (const TKarte& k : s.Pool().Eintraege()) n += k.System ? 0 : 1;
  return n;
}

int PoolSystem(const TSpiel& s) {
  int n = 0;
  for (const TKarte& k : s.Pool().Eintraege()) n += k.System ? 1 : 0;
  return n;
}

// Touches only the "name" header whose DirIndex is -1, turning a value X into "X 2". The two
// unused strings are there to fit the change pointer of Aenderung.
void ChangePackName(PackTables& t, const std::string&, const std::string&) {
  for (THeaderField& h : t.headers)
    if (h.DirIndex == -1 && h.Name == "name") h.Value += " 2";
}

// The control case: the pack is still read and written back, which shows that this round trip
// alone does not get it refused.
void KeepAsSigned(PackTables&, const std::string&, const std::string&) {}

// One row of a case table. a and b are handed to change as they are and stay empty where the
// function has no use for them.
struct Aenderung {
  const char* what;
  void (*change)(PackTables&, const std::string&, const std::string&);
  std::string a, b;
  bool refused;
};

TEST(GameContentSignature, termPackChangedAfterSigningIsRefused) {
  const std::vector<Aenderung> cases = {
      {"as signed", KeepAsSigned, "", "", false},
      {"recording swapped", test::SwapFiles, "sonne w1.mp3", "salat w1.mp3", true},
      {"picture changed by one byte", test::ChangeOneByte, "Salat.svd", "", true},
      {"pair table added", test::AddPairTable, "", "", true},
      {"term header changed", test::ChangeTermHeader, "Sonne", "", true},
  };
  for (const Aenderung& c : cases) {
    SCOPED_TRACE(c.what);
    SpielUmgebung u(Merkend);
    const std::string pfad = u.Bildecks() + "/tiere.set";
    test::PackVorlage p = test::TierPack("Tiere", true);
    // Switched off so that the signature under test comes from the pack tool.
    p.signieren = false;
    test::SchreibeBildeck(pfad, p);
    test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
    SigniereMitWerkzeug(pfad);
    // The order matters: the tables are read after signing and changed before the start. A change
    // made before signing would be covered by the signature.
    PackTables t = PackTables::Read(pfad);
    c.change(t, c.a, c.b);
    t.Write(pfad);
    u.Starten();
    if (!c.refused) {
      // front() is evaluated only when the expectation fails, and then the list has an entry. On
      // an empty list it would be undefined.
      EXPECT_TRUE(u.prompt.Calls().empty()) << u.prompt.Calls().front().text;
      EXPECT_EQ(PoolTerms(*u.spiel), 9);
      continue;
    }
    // One changed byte costs the whole pack, so 0 terms are expected and not 8 of the 9.
    EXPECT_EQ(PoolTerms(*u.spiel), 0);
    EXPECT_EQ(u.prompt.Dialogs(), (std::vector<std::string>{
                                      "Das Bildeck \"tiere.set\" ist defekt.\r\n\r\nDieses Bildeck kann nicht verwendet werden."}));
    EXPECT_TRUE(u.prompt.Messages().empty());
  }
}

TEST(GameContentSignature, packWithoutTheEntryStillPlays) {
  SpielUmgebung u(Merkend);
  auto& player = static_cast<test::MerkenderPlayer&>(*u.player);
  const std::string pfad = u.Bildecks() + "/tiere.set";
  test::PackVorlage p = test::TierPack("Tiere", true);
  p.signieren = false;
  test::SchreibeBildeck(pfad, p);
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  SigniereMitWerkzeug(pfad);
  PackTables t = PackTables::Read(pfad);
  // pop_back removes whatever comes last, so the signature entry must be known to be there.
  // Otherwise the test would drop an ordinary file and prove nothing about older packs.
  ASSERT_EQ(t.files.back().name, kContentSignatureFile);
  t.files.pop_back();  // as packs were before content signatures
  t.Write(pfad);
  u.Starten();
  EXPECT_TRUE(u.prompt.Calls().empty()) << u.prompt.Calls().front().text;
  ASSERT_EQ(PoolTerms(*u.spiel), 9);
  ASSERT_TRUE(u.spiel->PlayBegriff("Sonne"));
  EXPECT_EQ(player.Gespielt.back(), "sonne m1.mp3");
  TSpielKonfiguration a;
  a.Kartenzahl = 4;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  EXPECT_TRUE(u.spiel->NeueRunde());
}

TEST(GameContentSignature, systemPackChangedAfterSigningIsLeftOutWithOneWarning) {
  const std::vector<Aenderung> cases = {
      {"as signed", KeepAsSigned, "", "", false},
      {"recording swapped", test::SwapFiles, "gut.mp3", "schlecht.mp3", true},
      {"picture changed by one byte", test::ChangeOneByte, "star_gruen.svd", "", true},
      {"pair table added", test::AddPairTable, "", "", true},
      {"header changed", ChangePackName, "", "", true},
  };
  for (const Aenderung& c : cases) {
    SCOPED_TRACE(c.what);
    SpielUmgebung u(Merkend);
    auto& player = static_cast<test::MerkenderPlayer&>(*u.player);
    test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
    const std::string pfad = u.Bildecks() + "/system.set";
    test::SystemVorlage sys;
    sys.markieren = true;
    test::SchreibeSystemBildeck(pfad, sys);
    SigniereMitWerkzeug(pfad);
    PackTables t = PackTables::Read(pfad);
    c.change(t, c.a, c.b);
    t.Write(pfad);
    u.Starten();
    // Holds for the refused cases too: a changed system pack is reported through Warnungen,
    // whereas a changed term pack brings up a dialog.
    EXPECT_TRUE(u.prompt.Calls().empty()) << u.prompt.Calls().front().text;
    EXPECT_EQ(PoolTerms(*u.spiel), 9);  // the term pack is not touched
    if (!c.refused) {
      EXPECT_TRUE(u.spiel->Warnungen().empty());
      // One card back, six fixed pictures and 23 rewards, 30 entries in all.
      EXPECT_EQ(PoolSystem(*u.spiel), 1 + 6 + 23);
      EXPECT_TRUE(u.spiel->Pool().SternGruen());
      ASSERT_TRUE(u.spiel->PlaySystemBegriff("gut"));
      EXPECT_EQ(player.Gespielt.back(), "gut");
      continue;
    }
    ASSERT_EQ(u.spiel->Warnungen().size(), 1u);
    // \xC3\xA4 is the letter ä in UTF-8. A hex escape takes in every hex digit that follows, which
    // works here because n and u are none.
    EXPECT_EQ(u.spiel->Warnungen()[0], "Das Systembildeck " + pfad +
                                           " wurde nach seiner Signatur ver\xC3\xA4ndert. Wimmelo l\xC3\xA4uft ohne "
                                           "seine Bilder und Aufnahmen weiter.");
    // Neither its pictures nor its recordings, changed or not, are used.
    EXPECT_EQ(PoolSystem(*u.spiel), 0);
    EXPECT_FALSE(u.spiel->Pool().SternGrau() || u.spiel->Pool().SternGruen() || u.spiel->Pool().SternRot() || u.spiel->Pool().Willkommen() ||
                 u.spiel->Pool().Frage() || u.spiel->Pool().Wiederholen());
    EXPECT_FALSE(u.spiel->PlaySystemBegriff("gut"));
    EXPECT_FALSE(u.spiel->PlaySystemBegriff("schlecht"));
    EXPECT_TRUE(player.Gespielt.empty());
    // The game goes on without them.
    TSpielKonfiguration a;
    // The four cards can come only from the term pack, as no system entries are left in the pool.
    a.Kartenzahl = 4;
    a.Laute = {u.LautNr("s")};
    u.spiel->SpielStarten(a);
    EXPECT_TRUE(u.spiel->NeueRunde());
    u.spiel->DrawGame();

    // The next start knows the pack from its index and leaves it out again, with its warning.
    u.spiel.reset();
    // The game refers to this database, so it is destroyed before the database is closed, and a
    // new one is built for the second start.
    u.db.Database().Close();
    u.spiel = std::make_unique<TSpiel>(u.db, *u.player, u.home.Path() + "/prog");
    u.Starten();
    ASSERT_EQ(u.spiel->Warnungen().size(), 1u);
    // 18 characters are the fixed beginning up to and including the space before the path.
    EXPECT_EQ(u.spiel->Warnungen()[0].substr(0, 18), "Das Systembildeck ");
    EXPECT_TRUE(u.spiel->SystemBildeckVerworfen());
    EXPECT_EQ(PoolSystem(*u.spiel), 0);
    EXPECT_FALSE(u.spiel->Pool().SternGrau());
    EXPECT_EQ(PoolTerms(*u.spiel), 9);
  }
}

}  // namespace
}  // namespace wimmelo

// Start-up and a whole game with the real content packs of this build, where they exist.
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "Fixtures.h"
#include "common/Settings.h"
#include "packs/PackHash.h"
#include "packs/SigningKey.h"

namespace wimmelo {
namespace {

using test::SpielUmgebung;

// The program folder whose "bildecks" holds the packs: this build's, or another
// build's (WIMMELO_CONTENT_BIN) together with the key that signed them
// (WIMMELO_CONTENT_KEY).
std::string ContentBin() {
  // getenv gives null only for an unset variable, and then the folder compiled into the test is
  // used. A variable that is set but empty counts as set and gives an empty folder name.
  const char* other = std::getenv("WIMMELO_CONTENT_BIN");
  return other ? other : WIMMELO_TEST_CONTENT_BIN;
}

// Plays three rounds on nine cards from start-up to the end state, then compares the outcomes
// stored in the database with those the play helper returned.
TEST(GameContentPacks, startUpAndAWholeGame) {
  const std::string bin = ContentBin();
  if (!QFileInfo::exists(QString::fromStdString(bin + "/bildecks/system.set")))
    GTEST_SKIP() << "no content packs in " << bin << "/bildecks (configure with WIMMELO_CONTENT=ON and build them)";
  SpielUmgebung u;
  // Both halves of the public key go into the settings before the game is built and started, so
  // that start-up already finds them there.
  if (const char* key = std::getenv("WIMMELO_CONTENT_KEY")) {
    const TSigningKey k = TSigningKey::LoadFromFile(key);
    WriteSetting(kTrustedModulusSetting, k.Modulus);
    WriteSetting(kTrustedExponentSetting, k.PublicExponent);
  }
  // The new game takes its packs from bin, so it has to be in place before Starten. make_unique
  // runs first, so a game already held here is destroyed only after the new one is built.
  u.spiel = std::make_unique<TSpiel>(u.db, *u.player, bin);
  u.Starten(1007, 492);
  // ADD_FAILURE does not end the test, so the text of each prompt is reported, not just the first.
  for (const auto& c : u.prompt.Calls()) ADD_FAILURE() << c.text;
  EXPECT_TRUE(u.spiel->Warnungen().empty());
  ASSERT_TRUE(u.spiel->Pool().Willkommen() && u.spiel->Pool().Frage() && u.spiel->Pool().Wiederholen() && u.spiel->Pool().SternGrau());
  EXPECT_GE(u.spiel->Pool().RueckseiteIndex(), 0);
  EXPECT_TRUE(u.spiel->BackBuffer().save(QString::fromStdString(test::ArtefaktOrdner() + "/content_welcome.png")));

  ALautAuswahl laute;
  u.db.GetLautMoeglichkeiten(laute);
  ASSERT_FALSE(laute.empty());
  TSpielKonfiguration a;
  a.Kartenzahl = 9;
  a.Runden = 3;
  a.WoerterZeigen = true;
  // Enough sounds for a board of nine.
  for (const TLautAuswahl& l : laute) {
    // The count includes the sound just added. If the first sounds allowed 5, then 8, then 11
    // terms, the loop would stop at three sounds, the first total of at least 9.
    a.Laute.push_back(l.LautNr);
    if (u.db.CountMoeglicheBegriffe(a.Laute, {}) >= a.Kartenzahl) break;
  }
  u.spiel->SpielStarten(a);
  u.spiel->SetAussprache(TAussprache::Weiblich);
  int bilder = 0;
  const auto zuege = test::SpieleSpiel(
      u, 1, 2,
      [&] {
        u.clock.AdvanceMs(30);
        // bilder is counted up only while a click is awaited, because && stops at a false left
        // side. The first such call therefore saves the picture and later ones do not.
        if (u.spiel->GetZustand() == Zustand::WarteAufKlick && bilder++ == 0)
          u.spiel->BackBuffer().save(QString::fromStdString(test::ArtefaktOrdner() + "/content_board.png"));
      },
      4000);
  ASSERT_EQ(u.spiel->GetZustand(), Zustand::SpielVorbei);
  aosz gespeichert;
  u.db.GetSpielzuege(u.spiel->SpieleNr(), gespeichert);
  ASSERT_EQ(gespeichert.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(gespeichert[i].Ausgang, zuege[i].ausgang);
  for (const auto& c : u.prompt.Calls()) ADD_FAILURE() << c.text;
}


// Every pair of the content table reaches the game, and a game of "k – t" lays
// each target beside its partner.
TEST(GameContentPacks, minimalPairsAndAContrastGame) {
  const std::string bin = ContentBin();
  if (!QFileInfo::exists(QString::fromStdString(bin + "/bildecks/system.set")))
    GTEST_SKIP() << "no content packs in " << bin << "/bildecks";
  SpielUmgebung u;
  if (const char* key = std::getenv("WIMMELO_CONTENT_KEY")) {
    const TSigningKey k = TSigningKey::LoadFromFile(key);
    WriteSetting(kTrustedModulusSetting, k.Modulus);
    WriteSetting(kTrustedExponentSetting, k.PublicExponent);
  }
  u.spiel = std::make_unique<TSpiel>(u.db, *u.player, bin);
  u.Starten(1007, 492);
  EXPECT_TRUE(u.spiel->Warnungen().empty());
  TMinimalpaare paare;
  u.db.GetMinimalpaare(paare);
  std::set<std::pair<int32_t, int32_t>> verschieden;
  // The smaller number goes first, so (7, 12) and (12, 7) are one entry, and a pair listed under
  // several contrasts counts once.
  for (const auto& p : paare) verschieden.emplace(std::min(p.BegriffA, p.BegriffB), std::max(p.BegriffA, p.BegriffB));
  EXPECT_GE(verschieden.size(), 40u);
  TKontraste kontraste;
  u.db.GetKontraste(kontraste);
  EXPECT_GE(kontraste.size(), 8u);

  TSpielKonfiguration a;
  a.Kartenzahl = 4;
  a.Runden = 3;
  a.WoerterZeigen = true;
  // The dash is the single byte 0x96, and the comparison with p.Kontrast below needs the same
  // byte. The space after it also ends the hex escape.
  a.Kontraste = {{"Vorverlagerung", "k \x96 t", 0}};
  u.spiel->SpielStarten(a);
  u.spiel->SetAussprache(TAussprache::Weiblich);
  int bilder = 0;
  std::vector<std::set<std::string>> bretter;
  const auto zuege = test::SpieleSpiel(
      u, 1, 2,
      [&] {
        u.clock.AdvanceMs(30);
        // Takes a board only while there are no more boards than results: the first at 0 < 1, none
        // on further calls at 1 < 1, the next at 1 < 2 once a result is in.
        if (u.spiel->GetZustand() == Zustand::WarteAufKlick && bretter.size() < u.spiel->Optionen().Ergebnisse.size() + 1) {
          std::set<std::string> b;
          for (const TKarte& c : u.spiel->Spielfeld()) b.insert(c.Begriff);
          bretter.push_back(b);
          if (bilder++ == 0)
            u.spiel->BackBuffer().save(QString::fromStdString(test::ArtefaktOrdner() + "/content_kontrast_board.png"));
        }
      },
      4000);
  ASSERT_EQ(u.spiel->GetZustand(), Zustand::SpielVorbei);
  ASSERT_EQ(zuege.size(), 3u);
  // Two whole pairs of k – t on every board, nothing else.
  auto text = [&](int32_t nr) {
    // Boards are collected as words but pairs come as term numbers, so the numbers are turned into
    // words before the two are compared.
    u.db.Database().Query("select BEGRIFF from BEGRIFFE where BEGRIFFE_NR=" + std::to_string(nr) + ";");
    return u.db.Database().FieldByName(1, "BEGRIFF");
  };
  // Holds each pair in both directions, so either word finds the other. A word has room for one
  // partner here: a second pair with the same word would replace the first.
  std::map<std::string, std::string> partner;
  for (const auto& p : paare) {
    if (p.Kontrast != "k \x96 t" || p.Prozess != "Vorverlagerung") continue;
    partner[text(p.BegriffA)] = text(p.BegriffB);
    partner[text(p.BegriffB)] = text(p.BegriffA);
  }
  EXPECT_GE(partner.size(), 14u) << "seven pairs of k \x96 t, a 15-card board of them alone";
  for (const auto& b : bretter) {
    EXPECT_EQ(b.size(), 4u);
    // The assertion comes first because at() throws for an unknown word. Four different words,
    // each with its partner present, can only be two whole pairs.
    for (const std::string& w : b) {
      ASSERT_TRUE(partner.count(w)) << w << " is no word of k \x96 t";
      EXPECT_TRUE(b.count(partner.at(w))) << w << " without its partner";
    }
  }
  for (const auto& c : u.prompt.Calls()) ADD_FAILURE() << c.text;
}

}  // namespace
}  // namespace wimmelo

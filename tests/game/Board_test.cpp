// A round's board under a scripted random source: which terms, which pool
// pictures, in which order, which target; and what the drawing shows of the
// question's written word and of the clicked card.
#include <QDir>
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "support/SpielZugang.h"
#include "common/Settings.h"
#include "support/ScriptedRandom.h"

namespace wimmelo {
namespace {

using test::SpielUmgebung;

const char* const kVier[] = {"Sonne", "Salat", "Sofa", "Seil"};

// Two packs with the same four terms: the pool holds each term twice, first
// from "a.set", then from "b.set"; the game is made of b's terms.
class GameBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a", "b"}) {
      test::PackVorlage p;
      p.name = name;
      for (const char* t : kVier) p.begriffe.push_back({t, {{"s", "1", "1"}}});
      const std::string pfad = u.home.File(std::string(name) + ".set");
      test::SchreibeBildeck(pfad, p);
      WriteRegString(std::string("Software\\Ravelt-Software\\Bildecks\\") + name + "\\Daten", "pfad", pfad);
    }
    test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
    u.Starten();
    b_ = u.db.GetBildeckNr(u.home.File("b.set"));
    ASSERT_GT(b_, 0);
    ASSERT_EQ(u.spiel->Pool().Eintraege().size(), 8u + 7u + 23u);  // two packs, card back and fixed, rewards
    for (const char* t : kVier) begriffeB_.push_back(u.db.GetBegriffNr(t, b_, ""));
  }
  // The pool entry of term t from pack b.
  int32_t PoolB(const std::string& t) const {
    for (size_t k = 0; k < u.spiel->Pool().Eintraege().size(); ++k)
      if (u.spiel->Pool().Eintraege()[k].Begriff == t && u.spiel->Pool().Eintraege()[k].BildeckNr == b_) return static_cast<int32_t>(k);
    return -1;
  }
  SpielUmgebung u;
  int32_t b_ = 0;
  aoi begriffeB_;
};

TEST_F(GameBoard, scriptedChanceFixesTermsPicturesOrderAndTarget) {
  TSpielKonfiguration a;
  a.Kartenzahl = 4;
  a.Begriffe = begriffeB_;
  u.spiel->SpielStarten(a);
  // Drawing: 4 of 4 candidates (any order: the database returns them by number).
  // Shuffle: 50 swaps of cells 0 and 1, one pair that is no swap, 50 more of 0
  // and 1, then 2 and 3 as the 101st; the target is cell 3.
  test::ScriptedRandom zufall({3, 0, 1, 0});
  for (int i = 0; i < 50; ++i) zufall.Add(0), zufall.Add(1);
  zufall.Add(1), zufall.Add(1);
  for (int i = 0; i < 50; ++i) zufall.Add(1), zufall.Add(0);
  zufall.Add(2), zufall.Add(3);
  zufall.Add(3);
  ASSERT_TRUE(u.spiel->NeueRunde());
  EXPECT_EQ(zufall.Left(), 0u);
  // The terms come by number (Sonne, Salat, Sofa, Seil); cells 2 and 3 swapped.
  const std::vector<std::string> reihe = {"Sonne", "Salat", "Seil", "Sofa"};
  ASSERT_EQ(u.spiel->Spielfeld().size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const TKarte& k = u.spiel->Spielfeld()[i];
    EXPECT_EQ(k.Begriff, reihe[i]);
    EXPECT_EQ(k.BegriffNr, u.db.GetBegriffNr(reihe[i], b_, ""));
    // The picture of the term's own pack, not the first one of that text.
    EXPECT_EQ(k.KartenIndex, PoolB(reihe[i]));
  }
  EXPECT_EQ(u.spiel->Zielkarte(), PoolB("Sofa"));
}

// The written word of the question screen and the highlight of a clicked card,
// found by comparing what is drawn.
bool HatSchwarz(const QImage& img, int l, int t, int r, int b) {
  for (int y = std::max(t, 0); y < std::min(b, img.height()); ++y)
    for (int x = std::max(l, 0); x < std::min(r, img.width()); ++x)
      if (qGray(img.pixel(x, y)) < 64) return true;
  return false;
}

TEST_F(GameBoard, questionScreenShowsPictureAndWordAsChosen) {
  struct Fall {
    bool bild, wort;
  };
  for (const Fall f : {Fall{true, true}, Fall{true, false}, Fall{false, true}, Fall{false, false}}) {
    SCOPED_TRACE(std::to_string(f.bild) + std::to_string(f.wort));
    TSpielKonfiguration a;
    a.Kartenzahl = 4;
    a.Begriffe = begriffeB_;
    a.BildZeigen = f.bild;
    a.WoerterGeschrieben = f.wort;
    u.spiel->SpielStarten(a);
    ASSERT_TRUE(u.spiel->NeueRunde());
    TSpielZugang::SetZustand(*u.spiel, Zustand::FrageLaeuft);
    u.spiel->DrawGame();
    const QImage& img = u.spiel->BackBuffer();
    const TRectF r = u.spiel->Flaechen().Frage.value();
    const double X0 = r.Left + 0.22 * r.Width, Y0 = r.Top + 0.15 * r.Height, S = 0.3 * r.Width;
    const int l = static_cast<int>(X0 - S / 2), rr = static_cast<int>(X0 + 1.5 * S);
    // Below the picture when both are shown, in its place when only the word is.
    const bool unten = HatSchwarz(img, l, static_cast<int>(Y0 + 0.86 * S), rr, static_cast<int>(Y0 + 1.05 * S));
    const bool mitte = HatSchwarz(img, l, static_cast<int>(Y0 + 0.35 * S), rr, static_cast<int>(Y0 + 0.65 * S));
    EXPECT_EQ(unten, f.bild && f.wort);
    EXPECT_EQ(mitte, !f.bild && f.wort);
    const QRgb zielFarbe = img.pixel(static_cast<int>(X0 + S / 2), static_cast<int>(Y0 + 0.4 * S));
    const QRgb frage = qRgb(test::kFarbeFrage & 0xFF, (test::kFarbeFrage >> 8) & 0xFF, test::kFarbeFrage >> 16);
    // (Where only the word is written, a letter may cover the probe.)
    if (f.bild || !f.wort) {
      EXPECT_EQ(zielFarbe != frage, f.bild);
    }
  }
}

TEST_F(GameBoard, theClickedCardAloneIsHighlighted) {
  TSpielKonfiguration a;
  a.Kartenzahl = 4;
  a.Begriffe = begriffeB_;
  u.spiel->SpielStarten(a);
  ASSERT_TRUE(u.spiel->NeueRunde());
  TSpielZugang::SetZustand(*u.spiel, Zustand::WarteAufKlick);
  u.spiel->DrawGame();
  const QImage vorher = u.spiel->BackBuffer().copy();
  const int32_t geklickt = 2;
  const auto [x, y] = u.Mitte(geklickt);
  u.spiel->PaintBox1MouseDown(TMausTaste::Links, x, y);
  ASSERT_EQ(u.spiel->GetZustand(), Zustand::KarteGeklickt);
  const QImage& nachher = u.spiel->BackBuffer();
  for (int32_t i = 0; i < 4; ++i) {
    const TKartenfeld& k = u.spiel->Flaechen().Karten.at(static_cast<size_t>(i));
    const QRect feld(k.Links, k.Oben, k.Rechts - k.Links + 1, k.Unten - k.Oben + 1);
    EXPECT_EQ(vorher.copy(feld) == nachher.copy(feld), i != geklickt) << "card " << i;
  }
  EXPECT_TRUE(nachher.save(QString::fromStdString(test::ArtefaktOrdner() + "/board_clicked.png")));
}

}  // namespace
}  // namespace wimmelo

// The painter of the game area: the same view always gives the same image and the
// same hit rectangles, with or without a game behind it, and a click is tested
// against exactly the rectangles it returned.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Fixtures.h"
#include "game/Spielflaeche.h"
#include "support/SpielZugang.h"

namespace wimmelo {
namespace {

bool Gleich(const TRectF& a, const TRectF& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}
bool Gleich(const std::optional<TRectF>& a, const std::optional<TRectF>& b) {
  return a.has_value() == b.has_value() && (!a || Gleich(*a, *b));
}
void ErwarteGleich(const TTrefferflaechen& a, const TTrefferflaechen& b) {
  EXPECT_EQ(a.Bildschirm, b.Bildschirm);
  EXPECT_EQ(a.Karten, b.Karten);
  EXPECT_TRUE(Gleich(a.Wiederholen, b.Wiederholen));
  EXPECT_TRUE(Gleich(a.Frage, b.Frage));
  EXPECT_TRUE(Gleich(a.BewertungBild, b.BewertungBild));
  ASSERT_EQ(a.BewertungKnoepfe.size(), b.BewertungKnoepfe.size());
  for (size_t k = 0; k < a.BewertungKnoepfe.size(); ++k) {
    EXPECT_EQ(a.BewertungKnoepfe[k].Bewertung, b.BewertungKnoepfe[k].Bewertung);
    EXPECT_TRUE(Gleich(a.BewertungKnoepfe[k].Rechteck, b.BewertungKnoepfe[k].Rechteck));
  }
}

// What a picture keeps of its last drawing: painting the view must not change it.
struct Spur {
  TTransform t;
  TRectF r;
};
Spur SpurVon(const TSVGObject& b) { return {b.Transform(), b.PlacedRect()}; }
bool Gleich(const Spur& a, const Spur& b) {
  return a.t.OffsetX == b.t.OffsetX && a.t.OffsetY == b.t.OffsetY && a.t.ScaleX == b.t.ScaleX &&
         a.t.ScaleY == b.t.ScaleY && Gleich(a.r, b.r);
}
std::vector<std::shared_ptr<const TSVGObject>> BilderVon(const TSpielflaeche& a) {
  std::vector<std::shared_ptr<const TSVGObject>> bilder{a.Willkommen, a.Frage,      a.Wiederholen, a.SternGrau,
                                                        a.SternGruen, a.SternRot,   a.Rueckseite,  a.ZielBild};
  for (const TFlaechenKarte& k : a.Karten) bilder.push_back(k.Bild);
  return bilder;
}

class Spielflaeche : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
    test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
    u.Starten(1007, 492);
  }
  void TearDown() override { TSpielflaechenMaler::SetMaxKartenThreads(0); }
  // A game of nine cards waiting for its click, the board drawn.
  void Brett(int karten = 9, bool woerter = false) {
    TSpielAuswahl a;
    a.Spielername = "Mia";
    a.Kartenzahl = karten;
    a.Runden = 5;
    a.WoerterZeigen = woerter;
    a.Laute = {u.LautNr("s")};
    u.spiel->SpielStarten(a);
    ASSERT_TRUE(u.spiel->NeueRunde());
    TSpielZugang::SetZustand(*u.spiel, Zustand::WarteAufKlick);
    u.spiel->DrawGame();
  }
  // A view with something on every screen: the engine's board, a marked card, a
  // card face down, one out of play, two rounds played, and the round's target.
  TSpielflaeche VolleAnsicht() {
    TSpielZugang::Optionen(*u.spiel).Ergebnisse = {1, 2};
    TSpielZugang::Spielfeld(*u.spiel)[1].Markiert = 1;
    TSpielZugang::Spielfeld(*u.spiel)[2].Aufgedeckt = 0;
    TSpielZugang::Spielfeld(*u.spiel)[3].Sichtbar = 0;
    TSpielflaeche a = u.spiel->Spielflaeche();
    TSpielZugang::SetZustand(*u.spiel, Zustand::FrageLaeuft);
    const TSpielflaeche frage = u.spiel->Spielflaeche();
    TSpielZugang::SetZustand(*u.spiel, Zustand::WarteAufKlick);
    a.ZielDa = frage.ZielDa;
    a.ZielBild = frage.ZielBild;
    a.ZielBegriff = frage.ZielBegriff;
    a.BildZeigen = true;
    a.WoerterGeschrieben = true;
    return a;
  }
  test::SpielUmgebung u;
};

TEST_F(Spielflaeche, theSameViewGivesTheSameImageOnEveryScreenWhateverTheBufferHeld) {
  Brett();
  TSpielflaeche a = VolleAnsicht();
  ASSERT_TRUE(a.ZielDa && a.ZielBild && a.Frage && a.Wiederholen && a.Rueckseite);
  QImage vorig(1007, 492, QImage::Format_RGB32);
  vorig.fill(qRgb(0, 0, 0));
  for (const TBildschirm b : {TBildschirm::Willkommen, TBildschirm::Frage, TBildschirm::Brett, TBildschirm::Pause,
                              TBildschirm::Bewertung}) {
    SCOPED_TRACE(static_cast<int>(b));
    a.Bildschirm = b;
    std::vector<Spur> vorher;
    for (const auto& bild : BilderVon(a)) vorher.push_back(bild ? SpurVon(*bild) : Spur{});

    const TSpielflaechenMaler::TGemalt eins = TSpielflaechenMaler::Malen(a);
    ASSERT_EQ(eins.Bild.size(), QSize(1007, 492));
    EXPECT_EQ(eins.Flaechen.Bildschirm, b);
    const TSpielflaechenMaler::TGemalt zwei = TSpielflaechenMaler::Malen(a);
    EXPECT_TRUE(eins.Bild == zwei.Bild);
    ErwarteGleich(eins.Flaechen, zwei.Flaechen);

    // A buffer of the screen before, or of one colour, or of another size, or none.
    QImage bunt(1007, 492, QImage::Format_RGB32);
    bunt.fill(qRgb(255, 0, 255));
    for (QImage ziel : {vorig, bunt, QImage(20, 10, QImage::Format_RGB32), QImage()}) {
      const TTrefferflaechen f = TSpielflaechenMaler::Malen(a, ziel);
      EXPECT_TRUE(ziel == eins.Bild);
      ErwarteGleich(f, eins.Flaechen);
    }
    vorig = eins.Bild;
    // The view's pictures are only read.
    const auto bilder = BilderVon(a);
    for (size_t i = 0; i < bilder.size(); ++i) {
      if (!bilder[i]) continue;
      EXPECT_TRUE(Gleich(SpurVon(*bilder[i]), vorher[i])) << "picture " << i;
    }
  }
}

// Each screen puts only its own things where they can be clicked.
TEST_F(Spielflaeche, eachScreenHasItsOwnHitRectangles) {
  Brett();
  TSpielflaeche a = VolleAnsicht();
  a.Bildschirm = TBildschirm::Brett;
  const TTrefferflaechen brett = TSpielflaechenMaler::Malen(a).Flaechen;
  ASSERT_EQ(brett.Karten.size(), 9u);
  for (size_t k = 0; k < 9; ++k) EXPECT_EQ(brett.Karten[k].Leer(), k == 3) << "card " << k;  // out of play
  EXPECT_TRUE(brett.Wiederholen);
  EXPECT_FALSE(brett.Frage || brett.BewertungBild || !brett.BewertungKnoepfe.empty());

  a.Bildschirm = TBildschirm::Frage;
  const TTrefferflaechen frage = TSpielflaechenMaler::Malen(a).Flaechen;
  EXPECT_TRUE(frage.Frage);
  EXPECT_TRUE(frage.Karten.empty());
  EXPECT_FALSE(frage.Wiederholen || frage.BewertungBild || !frage.BewertungKnoepfe.empty());

  a.Bildschirm = TBildschirm::Bewertung;
  const TTrefferflaechen bewertung = TSpielflaechenMaler::Malen(a).Flaechen;
  ASSERT_EQ(bewertung.BewertungKnoepfe.size(), 4u);
  EXPECT_TRUE(bewertung.BewertungBild);
  EXPECT_TRUE(bewertung.Karten.empty());
  EXPECT_FALSE(bewertung.Wiederholen || bewertung.Frage);

  for (const TBildschirm b : {TBildschirm::Willkommen, TBildschirm::Pause}) {
    a.Bildschirm = b;
    const TTrefferflaechen f = TSpielflaechenMaler::Malen(a).Flaechen;
    EXPECT_TRUE(f.Karten.empty() && !f.Wiederholen && !f.Frage && !f.BewertungBild && f.BewertungKnoepfe.empty());
    EXPECT_EQ(f.Treffer(503, 246).Art, TFlaeche::Keine);
  }
}

// The engine draws exactly what the painter makes of the engine's view, and that
// view needs no engine any more to be painted again.
TEST_F(Spielflaeche, theEnginesDrawingIsThePaintersImageOfItsView) {
  Brett(15, true);
  const TSpielflaeche a = u.spiel->Spielflaeche();
  u.spiel->DrawGame();
  const QImage gezeichnet = u.spiel->BackBuffer().copy();
  const TTrefferflaechen flaechen = u.spiel->Flaechen();
  u.spiel.reset();
  const TSpielflaechenMaler::TGemalt g = TSpielflaechenMaler::Malen(a);
  EXPECT_TRUE(g.Bild == gezeichnet);
  ErwarteGleich(g.Flaechen, flaechen);
}

// Cards sharing one picture object are drawn side by side as well: each draws its own
// copy, with the pixels of drawing them one after the other.
TEST_F(Spielflaeche, cardsSharingAPictureGiveThePixelsOfOneThread) {
  Brett(15);
  TSpielflaeche a = u.spiel->Spielflaeche();
  ASSERT_GE(a.Karten.size(), 4u);
  const auto bild = a.Karten[0].Bild;
  ASSERT_TRUE(bild);
  TSpielflaeche eigene = a;
  for (TFlaechenKarte& k : a.Karten) k.Bild = bild;
  for (TFlaechenKarte& k : eigene.Karten) k.Bild = std::make_shared<TSVGObject>(*bild);
  TSpielflaechenMaler::SetMaxKartenThreads(1);
  const QImage nacheinander = TSpielflaechenMaler::Malen(eigene).Bild;
  TSpielflaechenMaler::SetMaxKartenThreads(4);
  EXPECT_TRUE(TSpielflaechenMaler::Malen(a).Bild == nacheinander);
}

// Every edge of a card's rectangle is the card's, the pixel beside it is not, and
// the repeat button answers where the painter put it.
TEST_F(Spielflaeche, aClickIsTestedAgainstThePaintersRectangles) {
  Brett();
  const std::vector<TKartenfeld> felder = u.spiel->Flaechen().Karten;
  ASSERT_EQ(felder.size(), 9u);
  for (size_t k = 0; k < felder.size(); ++k) {
    const TKartenfeld& f = felder[k];
    SCOPED_TRACE(k);
    ASSERT_FALSE(f.Leer());
    const std::pair<int, int> ecken[] = {{f.Links, f.Oben}, {f.Rechts, f.Oben}, {f.Links, f.Unten},
                                         {f.Rechts, f.Unten}};
    const std::pair<int, int> daneben[] = {{f.Links - 1, f.Oben}, {f.Rechts + 1, f.Unten}, {f.Links, f.Oben - 1},
                                           {f.Rechts, f.Unten + 1}};
    for (const auto& [x, y] : daneben) {
      u.spiel->PaintBox1MouseDown(TMausTaste::Links, x, y);
      ASSERT_EQ(u.spiel->GetZustand(), Zustand::WarteAufKlick) << x << "," << y;
    }
    const auto [x, y] = ecken[k % 4];
    u.spiel->PaintBox1MouseDown(TMausTaste::Links, x, y);
    EXPECT_EQ(u.spiel->GetZustand(), Zustand::KarteGeklickt) << x << "," << y;
    EXPECT_EQ(u.spiel->Optionen().KarteA, static_cast<int32_t>(k));
    // The next card from the same board.
    TSpielZugang::Spielfeld(*u.spiel)[k].Markiert = 0;
    TSpielZugang::SetZustand(*u.spiel, Zustand::WarteAufKlick);
    u.spiel->DrawGame();
    ASSERT_EQ(u.spiel->Flaechen().Karten, felder);
  }
  const TRectF w = u.spiel->Flaechen().Wiederholen.value();
  const int x = static_cast<int>(std::ceil(w.Left)), y = static_cast<int>(std::floor(w.Top + w.Height));
  EXPECT_EQ(u.spiel->Flaechen().Treffer(x, y).Art, TFlaeche::Wiederholen);
  EXPECT_EQ(u.spiel->Flaechen().Treffer(x - 1, y).Art, TFlaeche::Keine);
  u.spiel->PaintBox1MouseDown(TMausTaste::Links, x, y);
  EXPECT_EQ(u.spiel->GetZustand(), Zustand::FrageStellen);
}

// The rating board's buttons, each its own rating, edges included.
TEST(SpielflaecheBewertung, eachButtonRatesWhereThePainterPutIt) {
  for (size_t knopf = 0; knopf < 4; ++knopf) {
    SCOPED_TRACE(knopf);
    test::SpielUmgebung u;
    test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
    test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
    u.Starten(1007, 492);
    TSpielAuswahl a;
    a.Kartenzahl = 4;
    a.Runden = 3;
    a.AusspracheBewerten = true;
    a.Laute = {u.LautNr("s")};
    u.spiel->SpielStarten(a);
    ASSERT_TRUE(test::BisZurBewertung(u));
    const TTrefferflaechen& f = u.spiel->Flaechen();
    ASSERT_EQ(f.Bildschirm, TBildschirm::Bewertung);
    ASSERT_EQ(f.BewertungKnoepfe.size(), 4u);
    const TBewertungsKnopf k = f.BewertungKnoepfe[knopf];
    const int x = static_cast<int>(std::ceil(k.Rechteck.Left));
    const int y = static_cast<int>(std::floor(k.Rechteck.Top + k.Rechteck.Height));
    u.spiel->PaintBox1MouseDown(TMausTaste::Links, x, y + 1);  // just below: nothing
    ASSERT_TRUE(u.spiel->BewertungWartet());
    u.spiel->PaintBox1MouseDown(TMausTaste::Links, x, y);
    EXPECT_FALSE(u.spiel->BewertungWartet());
    ASSERT_EQ(u.spiel->Optionen().Bewertungen.size(), 1u);
    EXPECT_EQ(u.spiel->Optionen().Bewertungen[0], static_cast<int32_t>(k.Bewertung));
  }
}

}  // namespace
}  // namespace wimmelo

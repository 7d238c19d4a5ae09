// The game area: layout of the board, hit test, stars, and the three screens.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "support/SpielZugang.h"

namespace wimmelo {
namespace {

using test::SpielUmgebung;

QRgb Farbe(uint32_t bgr) { return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// The colour of a term's picture in the test pack.
QRgb FarbeVon(const std::string& begriff) {
  for (const auto& b : test::TierPack().begriffe)
    if (b.begriff == begriff) return Farbe(b.farbe);
  return 0;
}

class GameDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
    test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
    u.Starten(1007, 492);
  }
  void Spiel(int karten, int runden, bool woerter = false) {
    TSpielKonfiguration a;
    a.Spielername = "Mia";
    a.Kartenzahl = karten;
    a.Runden = runden;
    a.WoerterZeigen = woerter;
    a.Laute = {u.LautNr("s")};
    u.spiel->SpielStarten(a);
    ASSERT_TRUE(u.spiel->NeueRunde());
    TSpielZugang::SetZustand(*u.spiel, Zustand::WarteAufKlick);
    u.spiel->DrawGame();
  }
  void Speichern(const char* name) {
    EXPECT_TRUE(u.spiel->BackBuffer().save(QString::fromStdString(test::ArtefaktOrdner() + "/" + name)));
  }
  SpielUmgebung u;
};

TEST_F(GameDrawing, nineCardsAt1007x492) {
  Spiel(9, 3);
  const auto& f = u.spiel->Spielfeld();
  const auto& feld = u.spiel->Flaechen().Karten;
  ASSERT_EQ(f.size(), 9u);
  // Card size min(271, 125) = 125; cells 125 + 125 / 12 = 135.42 pixels apart.
  const double step = 125 + 125 / 12.0;
  // BW = BH = trunc(125 / 12 × 2 + 375) = 395.
  const double x0 = 100.7 + 906 / 2 - 395 / 2;
  const int y0 = 418 / 2 - 395 / 2;
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(feld[k].Rechts - feld[k].Links, 125);
    EXPECT_EQ(feld[k].Unten - feld[k].Oben, 125);
    EXPECT_EQ(feld[k].Links, static_cast<int>(x0 + (k % 3) * step));
    EXPECT_EQ(feld[k].Oben, static_cast<int>(y0 + (k / 3) * step));
  }
  // Edges belong to the card, the gap to none.
  EXPECT_EQ(u.spiel->GetKarteAt(feld[0].Rechts, feld[0].Unten), 0);
  EXPECT_EQ(u.spiel->GetKarteAt(feld[0].Links, feld[0].Oben), 0);
  EXPECT_EQ(u.spiel->GetKarteAt(feld[0].Rechts + 1, feld[0].Oben + 10), -1);
  EXPECT_EQ(u.spiel->GetKarteAt(feld[1].Links - 1, feld[1].Oben + 10), -1);
  EXPECT_EQ(u.spiel->GetKarteAt(feld[1].Links, feld[1].Oben + 10), 1);
  EXPECT_EQ(u.spiel->GetKarteAt(feld[0].Links + 10, feld[0].Unten + 1), -1);
  EXPECT_EQ(u.spiel->GetKarteAt(feld[8].Rechts, feld[8].Unten), 8);
  // The card's face: a white frame of 5 pixels in the gradient, then its picture;
  // the shadow lies 3 pixels down and right.
  const QImage& img = u.spiel->BackBuffer();
  const TKarte& pool = u.spiel->Pool().Eintraege()[f[4].KartenIndex];
  const int cx = (feld[4].Links + feld[4].Rechts) / 2, cy = (feld[4].Oben + feld[4].Unten) / 2;
  EXPECT_EQ(img.pixel(cx, cy), FarbeVon(pool.Begriff)) << pool.Begriff;
  // The face is 125 high: its upper half has 62 rows for 128 bands, so the first
  // band that covers a row is band 2, trunc(250 - 100 / 127 × 2) = 248.
  EXPECT_EQ(img.pixel(feld[4].Links + 2, feld[4].Oben), qRgb(248, 248, 250));
  EXPECT_EQ(img.pixel(feld[4].Links + 125 + 1, feld[4].Oben + 60), qRgb(0, 0, 0));
  EXPECT_TRUE(pool.Bild);  // loaded on first drawing
  Speichern("board_9.png");
}

TEST_F(GameDrawing, twentyRoundsFillTwoColumnsOfStarsRowByRow) {
  Spiel(6, 20);
  TSpielZugang::Optionen(*u.spiel).Ergebnisse = {1, 2, 2};
  u.spiel->DrawGame();
  const QImage& img = u.spiel->BackBuffer();
  // s = min(trunc(100.7 / 27 × 12), trunc(492 / 131 × 12)) = min(44, 45) = 44.
  const int s = 44;
  const int BW = static_cast<int>(s / 12.0 + 2 * s), BH = static_cast<int>(s / 12.0 * 9 + 10 * s);
  const int x0 = 100 / 2 - BW / 2, y0 = 492 / 2 - BH / 2;
  const double step = s + s / 12.0;
  auto Stern = [&](int col, int row) {
    return img.pixel(static_cast<int>(x0 + col * step) + s / 2, static_cast<int>(y0 + row * step) + s / 2);
  };
  EXPECT_EQ(Stern(0, 0), Farbe(test::kFarbeGruen));
  EXPECT_EQ(Stern(1, 0), Farbe(test::kFarbeRot));
  EXPECT_EQ(Stern(0, 1), Farbe(test::kFarbeRot));
  EXPECT_EQ(Stern(1, 1), Farbe(test::kFarbeGrau));
  EXPECT_EQ(Stern(1, 9), Farbe(test::kFarbeGrau));
  // Between the stars the strip shows through.
  EXPECT_NE(img.pixel(static_cast<int>(x0 + s + 1), static_cast<int>(y0 + s / 2)), Farbe(test::kFarbeGruen));
  Speichern("board_6_20rounds.png");
}

TEST_F(GameDrawing, screensByState) {
  const QImage& img = u.spiel->BackBuffer();
  // Welcome: the picture in the middle three fifths.
  EXPECT_EQ(img.pixel(503, 246), Farbe(test::kFarbeWillkommen));
  EXPECT_NE(img.pixel(100, 246), Farbe(test::kFarbeWillkommen));
  Speichern("welcome.png");

  Spiel(15, 5, true);
  const auto& f = u.spiel->Spielfeld();
  const auto& feld = u.spiel->Flaechen().Karten;
  EXPECT_EQ(f.size(), 9u);  // only nine terms for 15 cells: the rest stay empty
  EXPECT_EQ(u.spiel->GetKarteAt(feld[8].Rechts + 20, feld[8].Oben + 5), -1);
  Speichern("board_15_words.png");
  // The repeat button lies below the board and is clickable in state 10.
  u.spiel->PaintBox1MouseDown(TMausTaste::Links, 1007 / 2 + 50, static_cast<int>(0.85 * 492) + 30);
  EXPECT_EQ(u.spiel->GetZustand(), Zustand::FrageStellen);

  // Question: picture in the middle five sevenths; the target in its frame.
  TSpielZugang::AendereKonfiguration(*u.spiel, [](TSpielKonfiguration& k) { k.WoerterGeschrieben = true; });
  TSpielZugang::SetZustand(*u.spiel, Zustand::FrageLaeuft);
  u.spiel->DrawGame();
  Speichern("question_written.png");
  const TRectF r = u.spiel->Flaechen().Frage.value();
  const double X0 = r.Left + 0.22 * r.Width, Y0 = r.Top + 0.15 * r.Height, S = 0.3 * r.Width;
  const QRgb ziel = FarbeVon(u.spiel->Pool().Eintraege()[u.spiel->Zielkarte()].Begriff);
  EXPECT_EQ(img.pixel(static_cast<int>(X0 + S / 2), static_cast<int>(Y0 + 0.4 * S)), ziel);
  EXPECT_EQ(img.pixel(static_cast<int>(r.Left + 5), static_cast<int>(r.Top + 5)), Farbe(test::kFarbeFrage));

  TSpielZugang::AendereKonfiguration(*u.spiel, [](TSpielKonfiguration& k) {
    k.BildZeigen = false;
    k.WoerterGeschrieben = false;
  });
  u.spiel->DrawGame();
  EXPECT_EQ(img.pixel(static_cast<int>(X0 + S / 2), static_cast<int>(Y0 + 0.4 * S)), Farbe(test::kFarbeFrage));
  Speichern("question_alone.png");
}

TEST_F(GameDrawing, wordsLeaveTheBottomSixthForTheText) {
  Spiel(4, 3, false);
  const TKartenfeld c = u.spiel->Flaechen().Karten.at(0);
  const int s = c.Rechts - c.Links;
  const QImage& img = u.spiel->BackBuffer();
  const QRgb bild = FarbeVon(u.spiel->Spielfeld()[0].Begriff);
  const int probeY = c.Unten - s / 12;  // inside the bottom sixth
  EXPECT_EQ(img.pixel(c.Links + s / 2, probeY), bild);
  TSpielZugang::Optionen(*u.spiel).WoerterZeigen = true;
  u.spiel->DrawGame();
  EXPECT_NE(img.pixel(c.Links + s / 2, probeY - 2), bild);
  // Somewhere in the bottom sixth the word is written in black.
  bool schwarz = false;
  for (int x = c.Links; x <= c.Rechts && !schwarz; ++x)
    for (int y = c.Unten - s / 6; y < c.Unten && !schwarz; ++y) schwarz = qGray(img.pixel(x, y)) < 64;
  EXPECT_TRUE(schwarz);
}

// The view menu's switch: the running board is drawn again with or without the
// words as soon as the setting changes, and not again when it stays.
TEST_F(GameDrawing, switchingTheWordsRedrawsTheRunningBoardWhenTheSettingChanges) {
  struct Zaehler : ISpielBeobachter {
    int bilder = 0;
    void Neugezeichnet(const QImage&) override { ++bilder; }
  } zaehler;
  Spiel(4, 3, false);
  u.spiel->SetBeobachter(&zaehler);
  const QImage ohne = u.spiel->BackBuffer().copy();
  u.spiel->SetWoerterZeigen(true);
  EXPECT_EQ(zaehler.bilder, 1);
  EXPECT_TRUE(u.spiel->Optionen().WoerterZeigen);
  const QImage mit = u.spiel->BackBuffer().copy();
  EXPECT_NE(mit, ohne);
  u.spiel->DrawGame();
  EXPECT_EQ(u.spiel->BackBuffer(), mit) << "the switch drew what a repaint draws";
  zaehler.bilder = 0;
  u.spiel->SetWoerterZeigen(true);
  EXPECT_EQ(zaehler.bilder, 0);
  u.spiel->SetWoerterZeigen(false);
  EXPECT_EQ(zaehler.bilder, 1);
  EXPECT_EQ(u.spiel->BackBuffer(), ohne);
  u.spiel->SetBeobachter(nullptr);
}

// A game area too small for any card leaves no card of the last drawing clickable;
// grown again, the cards are where they are drawn.
TEST_F(GameDrawing, anAreaTooSmallForCardsLeavesNoneClickable) {
  Spiel(4, 3);
  const auto [x, y] = u.Mitte(u.ZielIndex());
  ASSERT_EQ(u.spiel->GetKarteAt(x, y), u.ZielIndex());
  // Cards of a pixel or two are still drawn (their shadow strips are empty) and hit.
  u.spiel->FormResize(1007, 3);
  const TKartenfeld& klein = u.spiel->Flaechen().Karten.at(0);
  ASSERT_EQ(klein.Rechts - klein.Links, 1);
  EXPECT_EQ(u.spiel->GetKarteAt(klein.Links, klein.Oben), 0);
  for (const auto& [w, h] : {std::pair{2, 492}, std::pair{1007, 2}, std::pair{1, 1}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    u.spiel->FormResize(1007, 492);
    ASSERT_EQ(u.spiel->GetKarteAt(x, y), u.ZielIndex());
    u.spiel->FormResize(w, h);
    for (int py = 0; py < 492; py += 3)
      for (int px = 0; px < 1007; px += 3) ASSERT_EQ(u.spiel->GetKarteAt(px, py), -1) << px << "," << py;
    u.spiel->PaintBox1MouseDown(TMausTaste::Links, x, y);
    EXPECT_EQ(u.spiel->GetZustand(), Zustand::WarteAufKlick);
  }
  u.spiel->FormResize(1007, 492);
  EXPECT_EQ(u.spiel->GetKarteAt(x, y), u.ZielIndex());
}

TEST_F(GameDrawing, resizeBeforeTheFirstShowDrawsNothing) {
  SpielUmgebung fresh;
  fresh.spiel->FormResize(300, 200);
  EXPECT_TRUE(fresh.spiel->BackBuffer().isNull());
  fresh.spiel->DrawGame();
  EXPECT_TRUE(fresh.spiel->BackBuffer().isNull());
}

}  // namespace
}  // namespace wimmelo

namespace wimmelo {
namespace {

TEST(GameDrawingEdge, aPictureThatCanNoLongerBeLoadedStaysEmpty) {
  test::SpielUmgebung u;
  const std::string pfad = u.Bildecks() + "/tiere.set";
  test::SchreibeBildeck(pfad, test::TierPack());
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  // The pack changes after start-up: its pictures are gone.
  test::PackVorlage ohne = test::TierPack();
  for (auto& b : ohne.begriffe) b.bild = false;
  test::SchreibeBildeck(pfad, ohne);
  TSpielKonfiguration a;
  a.Kartenzahl = 4;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  ASSERT_TRUE(u.spiel->NeueRunde());
  TSpielZugang::SetZustand(*u.spiel, Zustand::WarteAufKlick);
  u.spiel->DrawGame();
  const TKarte& c = u.spiel->Spielfeld()[0];
  EXPECT_FALSE(u.spiel->Pool().Eintraege()[c.KartenIndex].Bild);
  EXPECT_TRUE(u.spiel->Pool().Eintraege()[c.KartenIndex].BildVersucht);
  // Drawn as an empty card: the gradient's middle colour in its centre.
  const TKartenfeld& cf = u.spiel->Flaechen().Karten.at(0);
  const QColor mitte(u.spiel->BackBuffer().pixel((cf.Links + cf.Rechts) / 2, (cf.Oben + cf.Unten) / 2));
  EXPECT_LE(std::abs(mitte.red() - 150), 2);
  EXPECT_LE(std::abs(mitte.blue() - 250), 2);
  // An unreadable pack file is no different.
  QFile::resize(QString::fromStdString(pfad), 20);
  TSpielZugang::PoolEintrag(*u.spiel, u.spiel->Spielfeld()[1].KartenIndex).BildVersucht = false;
  u.spiel->LoadKartenBild(u.spiel->Spielfeld()[1].KartenIndex);
  EXPECT_FALSE(u.spiel->Pool().Eintraege()[u.spiel->Spielfeld()[1].KartenIndex].Bild);
  EXPECT_TRUE(u.prompt.Calls().empty());
}

// Bytes this process has read from files so far (Linux: rchar of /proc/self/io).
int64_t GelesenBytes() {
  QFile io("/proc/self/io");
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& zeile : io.readAll().split('\n'))
    if (zeile.startsWith("rchar:")) return zeile.mid(6).trimmed().toLongLong();
  return -1;
}

// A pack is read and deciphered as a whole, so the board's pictures come from one read
// of it, not one per card.
TEST_F(GameDrawing, aBoardReadsItsPackOnceForAllItsPictures) {
  TSpielKonfiguration a;
  a.Kartenzahl = 9;
  a.Runden = 3;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  ASSERT_TRUE(u.spiel->NeueRunde());
  TSpielZugang::SetZustand(*u.spiel, Zustand::WarteAufKlick);
  ASSERT_GE(u.spiel->Spielfeld().size(), 3u);
  for (const TKarte& card : u.spiel->Spielfeld()) ASSERT_FALSE(u.spiel->Pool().Eintraege()[card.KartenIndex].Bild);
  const int64_t packBytes = QFileInfo(QString::fromStdString(u.Bildecks() + "/tiere.set")).size();
  const int64_t vorher = GelesenBytes();
  if (vorher < 0) GTEST_SKIP() << "no /proc/self/io";
  u.spiel->DrawGame();
  const int64_t gelesen = GelesenBytes() - vorher;
  for (const TKarte& card : u.spiel->Spielfeld()) EXPECT_TRUE(u.spiel->Pool().Eintraege()[card.KartenIndex].Bild) << card.Begriff;
  EXPECT_GE(gelesen, packBytes);
  EXPECT_LT(gelesen, 2 * packBytes) << u.spiel->Spielfeld().size() << " cards";
}

TEST(GameDrawingEdge, aRoundWithOneCardIsNotShuffledAndAsksForIt) {
  test::SpielUmgebung u;
  test::PackVorlage p = test::TierPack();
  for (size_t i = 1; i < p.begriffe.size(); ++i) p.begriffe[i].bild = false;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", p);
  u.Starten();
  u.prompt.Clear();
  TSpielKonfiguration a;
  a.Kartenzahl = 9;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  ASSERT_TRUE(u.spiel->NeueRunde());
  ASSERT_EQ(u.spiel->Spielfeld().size(), 1u);
  EXPECT_EQ(u.spiel->Spielfeld()[0].Begriff, "Sonne");
  EXPECT_EQ(u.spiel->Zielkarte(), u.spiel->Spielfeld()[0].KartenIndex);
  TSpielZugang::SetZustand(*u.spiel, Zustand::WarteAufKlick);
  u.spiel->DrawGame();
  // The other eight cells are empty and not clickable: only cell 0 answers.
  const TKartenfeld& c = u.spiel->Flaechen().Karten.at(0);
  const int step = static_cast<int>((c.Rechts - c.Links) * 13 / 12.0);
  EXPECT_EQ(u.spiel->GetKarteAt(c.Links + 5, c.Oben + 5), 0);
  EXPECT_EQ(u.spiel->GetKarteAt(c.Links + step + 5, c.Oben + 5), -1);
  EXPECT_EQ(u.spiel->GetKarteAt(c.Links + 5, c.Oben + step + 5), -1);
}

}  // namespace
}  // namespace wimmelo

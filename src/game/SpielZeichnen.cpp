// The game area: welcome screen, question screen, or the board with its stars,
// cards and repeat button, drawn from scratch into the back buffer.
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include "game/Spiel.h"
#include "svd/GradientFill.h"

namespace wimmelo {

namespace {

struct Verlauf {
  QColor oben, mitte, unten;
};
const Verlauf kHintergrund{{100, 160, 180}, {140, 160, 220}, {100, 180, 240}};
const Verlauf kStreifen{{100, 80, 100}, {80, 80, 140}, {100, 100, 155}};
const Verlauf kKarte{{250, 250, 250}, {150, 150, 250}, {250, 250, 250}};
const Verlauf kMarkiert{{150, 250, 150}, {50, 150, 50}, {150, 250, 150}};

void Fill(QImage& img, int l, int t, int r, int b, const Verlauf& v) {
  GradientFill(img, l, t, r, b, v.oben, v.mitte, v.unten, 128);
}

struct Raster {
  int spalten, zeilen;
};
Raster KartenRaster(int32_t karten) {
  switch (karten) {
    case 4: return {2, 2};
    case 6: return {3, 2};
    case 9: return {3, 3};
    case 15: return {5, 3};
    default: {
      // Not a board size the dialog offers; keep every card on the board.
      int c = 1;
      while (c * c < karten) ++c;
      return {c, std::max(1, (karten + c - 1) / c)};
    }
  }
}
Raster SternRaster(int32_t runden) {
  switch (runden) {
    case 3: return {1, 3};
    case 5: return {1, 5};
    case 10: return {2, 5};
    case 20: return {2, 10};
    default: return {1, 1};
  }
}

int Trunc(double v) { return static_cast<int>(v); }

// Filled rectangle l..r-1 × t..b-1, clipped.
void FillRect(QImage& img, int l, int t, int r, int b, QRgb colour) {
  l = std::max(l, 0);
  t = std::max(t, 0);
  r = std::min(r, img.width());
  b = std::min(b, img.height());
  if (l >= r) return;  // tiny cards: the shadow strips can be empty or reversed
  for (int y = t; y < b; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    std::fill(line + l, line + r, colour);
  }
}

// Copies src to (x, y) of dst, clipped.
void Blit(QImage& dst, const QImage& src, int x, int y) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + src.width(), dst.width()), y1 = std::min(y + src.height(), dst.height());
  if (x0 >= x1 || y0 >= y1) return;
  for (int row = y0; row < y1; ++row) {
    const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(row - y)) + (x0 - x);
    auto* d = reinterpret_cast<QRgb*>(dst.scanLine(row)) + x0;
    std::copy(s, s + (x1 - x0), d);
  }
}

// The picture object makes its whole target bitmap opaque after every drawing; on the
// back buffer that would cost a pass over all pixels per picture. So pictures and
// texts are drawn into a view of just the pixels they can reach (no copy).
constexpr int kRand = 4;  // room for the line width of strokes at the box's edge

QImage Ausschnitt(QImage& img, int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, img.width());
  y1 = std::min(y1, img.height());
  if (x0 >= x1 || y0 >= y1) return {};
  return QImage(img.bits() + static_cast<qsizetype>(y0) * img.bytesPerLine() + x0 * 4, x1 - x0, y1 - y0,
                img.bytesPerLine(), QImage::Format_RGB32);
}

}  // namespace

namespace {
std::atomic<unsigned> gKartenThreads{0};
constexpr unsigned kKartenThreads = 4;
}  // namespace

void TSpiel::SetMaxKartenThreads(unsigned n) { gKartenThreads = n; }

unsigned TSpiel::KartenThreads(size_t karten) {
  const unsigned gesetzt = gKartenThreads;
  const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::min<size_t>({gesetzt == 0 ? kKartenThreads : gesetzt, hw, karten}));
}

TRectF TSpiel::Male(TSVGObject& bild, QImage& ziel, int l, int t, int w, int h) {
  const int x0 = std::max(l - kRand, 0), y0 = std::max(t - kRand, 0);
  QImage view = Ausschnitt(ziel, x0, y0, l + w + kRand, t + h + kRand);
  if (view.isNull()) {
    bild.PaintSVG_to_bitmap(l, t, w, h, ziel);
    return bild.PlacedRect();
  }
  bild.PaintSVG_to_bitmap(l - x0, t - y0, w, h, view);
  TRectF r = bild.PlacedRect();
  r.Left += x0;
  r.Top += y0;
  return r;
}

void TSpiel::Schreibe(const std::string& text, QImage& ziel, int cx, int cy, int fontWidth, int fontHeight) {
  // Generous bounds: glyphs are well below half the font height over the line and
  // narrower than that per character.
  const int h = std::max(std::abs(fontHeight) / 16, 8);
  const int w = std::max(static_cast<int>(text.size() + 2) * h, 16);
  const int x0 = std::max(cx - w, 0), y0 = std::max(cy - h, 0);
  QImage view = Ausschnitt(ziel, x0, y0, cx + w, cy + h);
  TSVGObject schrift;
  if (view.isNull()) {
    schrift.Text_To_Existing_Bitmap(text, ziel, cx, cy, fontWidth, fontHeight);
    return;
  }
  schrift.Text_To_Existing_Bitmap(text, view, cx - x0, cy - y0, fontWidth, fontHeight);
}

void TSpiel::FormResize(int width, int height) {
  if (!shown_) return;
  backBuffer_ = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  backBuffer_.fill(Qt::white);
  DrawGame();
}

void TSpiel::DrawGame() {
  if (backBuffer_.isNull()) return;
  const int W = backBuffer_.width(), H = backBuffer_.height();
  Fill(backBuffer_, 0, 0, W, H, kHintergrund);
  switch (Bildschirm()) {
    case TBildschirm::Pause: DrawPause(); break;
    case TBildschirm::Bewertung: DrawBewertung(); break;
    case TBildschirm::Willkommen: DrawWelcome(); break;
    case TBildschirm::Frage: DrawQuestion(); break;
    case TBildschirm::Brett: DrawBoard(); break;
  }
  beobachter_->Neugezeichnet(backBuffer_);
}

void TSpiel::DrawWelcome() {
  const int W = backBuffer_.width(), H = backBuffer_.height();
  if (Willkommen) Male(*Willkommen, backBuffer_, W / 5, H / 5, (3 * W) / 5, (3 * H) / 5);
}

void TSpiel::DrawQuestion() {
  const int W = backBuffer_.width(), H = backBuffer_.height();
  if (!Frage) return;  // without the question picture there is no frame to put the target in
  const TRectF f = Male(*Frage, backBuffer_, W / 7, H / 7, (5 * W) / 7, (5 * H) / 7);
  frageRechteck_ = f;
  const double X0 = f.Left + 0.22 * f.Width, Y0 = f.Top + 0.15 * f.Height, S = 0.3 * f.Width;
  if (Zielkarte < 0 || Zielkarte >= static_cast<int32_t>(Karten.size())) return;
  if (!Karten[Zielkarte].Bild) LoadKartenBild(Zielkarte);
  const TKarte& ziel = Karten[Zielkarte];
  const bool geschrieben = Konfiguration().WoerterGeschrieben;
  if (Konfiguration().BildZeigen) {
    if (geschrieben) {
      if (ziel.Bild) Male(*ziel.Bild, backBuffer_, Trunc(X0), Trunc(Y0), Trunc(S), Trunc(0.85 * S));
      Schreibe(ziel.Begriff, backBuffer_, Trunc(X0 + S / 2), Trunc(Y0 + 0.95 * S), Trunc(1.8 * S), Trunc(3.6 * S));
    } else if (ziel.Bild) {
      Male(*ziel.Bild, backBuffer_, Trunc(X0), Trunc(Y0), Trunc(S), Trunc(S));
    }
  } else if (geschrieben) {
    Schreibe(ziel.Begriff, backBuffer_, Trunc(X0 + S / 2), Trunc(Y0 + 0.5 * S), Trunc(2.8 * S), Trunc(5.6 * S));
  }
}

void TSpiel::DrawBoard() {
  const int W = backBuffer_.width(), H = backBuffer_.height();
  Fill(backBuffer_, 0, 0, Trunc(0.1 * W), H, kStreifen);

  // Stars, one per round, in the left strip.
  {
    const Raster r = SternRaster(Konfiguration().Runden);
    const int c = r.spalten, z = r.zeilen;
    const int a = Trunc(0.1 * W / (12 * c + c + 1) * 12);
    const int b = Trunc(static_cast<double>(H) / (12 * z + z + 1) * 12);
    const int s = std::min(a, b);
    const int BW = Trunc(s / 12.0 * (c - 1) + c * s);
    const int BH = Trunc(s / 12.0 * (z - 1) + z * s);
    double y = H / 2 - BH / 2;
    size_t k = 0;
    for (int row = 0; row < z; ++row) {
      double x = Trunc(0.1 * W) / 2 - BW / 2;
      for (int col = 0; col < c; ++col, ++k) {
        const auto& erg = SpielOptionen.Ergebnisse;
        TSVGObject* stern = SternGrau.get();
        if (k < erg.size() && erg[k] == 1) stern = SternGruen.get();
        else if (k < erg.size() && erg[k] == 2) stern = SternRot.get();
        if (stern && s > 0) Male(*stern, backBuffer_, Trunc(x), Trunc(y), s, s);
        x = x + s + s / 12.0;
      }
      y = y + s + s / 12.0;
    }
  }

  const Raster r = KartenRaster(Konfiguration().Kartenzahl);
  const int c = r.spalten, z = r.zeilen;
  const int a = Trunc(0.9 * W / (12 * c + c + 1) * 12);
  const int b = Trunc(0.85 * H / (12 * z + z + 1) * 12);
  const int s = std::max(0, std::min(a, b));
  const int BW = Trunc(s / 12.0 * (c - 1) + c * s);
  const int BH = Trunc(s / 12.0 * (z - 1) + z * s);

  // Repeat button.
  wiederholenGemalt_ = false;
  if (Wiederholen) {
    const TRectF p = Male(*Wiederholen, backBuffer_, Trunc(0.1 * W), Trunc(0.85 * H), Trunc(0.9 * W), Trunc(0.15 * H));
    if (p.Width > 0 && p.Height > 0) {
      wiederholenGemalt_ = true;
      wiederholenRechteck_ = p;
    }
  }
  if (s <= 0) {
    // No room for cards: none is drawn, so none may be hit where it lay before.
    for (TKarte& card : Spielfeld) {
      card.Links = card.Oben = 0;
      card.Rechts = card.Unten = -1;
    }
    return;
  }

  // The card back is needed only for a card lying face down; every card is dealt face up.
  QImage rueckseite;
  auto Rueckseite = [&]() -> const QImage& {
    if (rueckseite.isNull()) {
      rueckseite = QImage(s, s, QImage::Format_RGB32);
      rueckseite.fill(Qt::white);
      const int32_t ri = RueckseiteIndex();
      if (ri >= 0 && Karten[ri].Bild) Karten[ri].Bild->PaintSVG_to_bitmap(s, s, rueckseite);
    }
    return rueckseite;
  };

  // First, in board order: each card's rectangle, its picture loaded (which reads
  // the database and the pack), and the shadows. A shadow reaches only into cards
  // later in board order (right of and below its own), whose faces are drawn over
  // it, so all shadows first and then all faces give the pixels of drawing each
  // card in turn.
  struct Zelle {
    TKarte* card;
    double x, y;
    TSVGObject* bild;
  };
  std::vector<Zelle> zellen;
  zellen.reserve(Spielfeld.size());
  bool rueckseiteNoetig = false;
  {
    std::vector<int32_t> fehlend;
    for (size_t k = 0; k < Spielfeld.size() && k < static_cast<size_t>(z) * static_cast<size_t>(c); ++k) {
      const TKarte& card = Spielfeld[k];
      if (card.Sichtbar && card.Aufgedeckt) fehlend.push_back(card.KartenIndex);
    }
    LoadKartenBilder(fehlend);
  }
  double y = Trunc(0.85 * H) / 2 - BH / 2;
  size_t k = 0;
  for (int row = 0; row < z; ++row) {
    double x = 0.1 * W + Trunc(0.9 * W) / 2 - BW / 2;
    for (int col = 0; col < c; ++col, ++k) {
      if (k < Spielfeld.size()) {
        TKarte& card = Spielfeld[k];
        const int tx = Trunc(x), ty = Trunc(y);
        if (card.Sichtbar) {
          // The shadow (tx + 3, ty + 3) .. (trunc(x + s) + 3, trunc(y + s) + 3); the face or back
          // drawn over it covers all of it but the strips along its right and bottom edges.
          const int sr = Trunc(x + s) + 3, sb = Trunc(y + s) + 3;
          FillRect(backBuffer_, tx + s, ty + 3, sr, sb, qRgb(0, 0, 0));
          FillRect(backBuffer_, tx + 3, ty + s, tx + s, sb, qRgb(0, 0, 0));
          TSVGObject* bild = nullptr;
          if (card.Aufgedeckt) {
            const int32_t pi = card.KartenIndex;
            if (pi >= 0 && pi < static_cast<int32_t>(Karten.size())) {
              if (!Karten[pi].Bild) LoadKartenBild(pi);
              bild = Karten[pi].Bild.get();
            }
          } else {
            rueckseiteNoetig = true;
          }
          zellen.push_back({&card, x, y, bild});
        }
        card.Links = tx;
        card.Oben = ty;
        card.Rechts = tx + s;
        card.Unten = ty + s;
      }
      x = x + s + s / 12.0;
    }
    y = y + s + s / 12.0;
  }
  if (rueckseiteNoetig) Rueckseite();

  // The faces: each card's pixels are its own, so cards may be drawn side by side
  // on several threads, each picture in one pass on its thread (the same pixels
  // whichever thread draws it). Words under the cards may reach beyond their card
  // and are drawn in board order, each card with its word, on this thread.
  uchar* const bits = backBuffer_.bits();
  const qsizetype stride = backBuffer_.bytesPerLine();
  auto Innen = [&](const Zelle& zelle) {
    const int tx = Trunc(zelle.x), ty = Trunc(zelle.y);
    return tx >= 0 && ty >= 0 && tx + s <= W && ty + s <= H;
  };
  auto Gesicht = [&](const Zelle& zelle) {
    TSVGObject::TOnThisThread einPass;
    const TKarte& card = *zelle.card;
    int tx = Trunc(zelle.x), ty = Trunc(zelle.y);
    if (!card.Aufgedeckt) {
      if (Innen(zelle)) {
        QImage view(bits + static_cast<qsizetype>(ty) * stride + static_cast<qsizetype>(tx) * 4, s, s, stride,
                    QImage::Format_RGB32);
        Blit(view, rueckseite, 0, 0);
      } else {
        Blit(backBuffer_, rueckseite, tx, ty);
      }
      return;
    }
    // The face is built where it lands: the same pixels as a face bitmap of
    // s × s copied there, without the copy. Into a view of just the card where it
    // lies wholly in the back buffer (the view's own image object is this thread's).
    QImage face;
    QImage* ziel = &backBuffer_;
    if (Innen(zelle)) {
      face = QImage(bits + static_cast<qsizetype>(ty) * stride + static_cast<qsizetype>(tx) * 4, s, s, stride,
                    QImage::Format_RGB32);
      ziel = &face;
      tx = ty = 0;
    }
    const Verlauf& v = card.Markiert ? kMarkiert : kKarte;
    if (SpielOptionen.WoerterZeigen) {
      Fill(*ziel, tx, ty, tx + s, ty + s - s / 6, v);
      FillRect(*ziel, tx, ty + s - s / 6, tx + s, ty + s, qRgb(255, 255, 255));
      if (zelle.bild) Male(*zelle.bild, *ziel, tx + 5, ty + 5, s - 10, s - s / 6 - 10);
    } else {
      Fill(*ziel, tx, ty, tx + s, ty + s, v);
      if (zelle.bild) Male(*zelle.bild, *ziel, tx + 5, ty + 5, s - 10, s - 10);
    }
  };
  // A card that does not lie wholly in the back buffer (a very small window) or a
  // picture that two cards share makes the cards go one after the other.
  bool nebeneinander = !SpielOptionen.WoerterZeigen && zellen.size() > 1;
  std::vector<const TSVGObject*> bilder;
  for (const Zelle& zelle : zellen) {
    if (!Innen(zelle)) nebeneinander = false;
    if (zelle.bild) bilder.push_back(zelle.bild);
  }
  std::sort(bilder.begin(), bilder.end());
  if (std::adjacent_find(bilder.begin(), bilder.end()) != bilder.end()) nebeneinander = false;
  const unsigned threads = nebeneinander ? KartenThreads(zellen.size()) : 1;
  if (threads <= 1) {
    for (const Zelle& zelle : zellen) {
      Gesicht(zelle);
      if (SpielOptionen.WoerterZeigen && zelle.card->Aufgedeckt)
        Schreibe(zelle.card->Begriff, backBuffer_, Trunc(zelle.x + s / 2.0), Trunc(zelle.y + s - (s / 6) / 2),
                 Trunc(1.8 * s), Trunc(3.6 * s));
    }
    return;
  }
  std::atomic<size_t> naechste{0};
  auto Arbeite = [&] {
    for (size_t i; (i = naechste.fetch_add(1)) < zellen.size();) Gesicht(zellen[i]);
  };
  std::vector<std::thread> helfer;
  try {
    for (unsigned t = 1; t < threads; ++t) helfer.emplace_back(Arbeite);
  } catch (const std::system_error&) {
    // No thread to be had: this thread draws what is left.
  }
  Arbeite();
  for (std::thread& h : helfer) h.join();
}

int32_t TSpiel::GetKarteAt(int x, int y) const {
  for (size_t i = 0; i < Spielfeld.size(); ++i) {
    const TKarte& c = Spielfeld[i];
    if (c.Sichtbar && c.Links <= x && x <= c.Rechts && c.Oben <= y && y <= c.Unten) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace wimmelo

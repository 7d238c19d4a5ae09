// The game area drawn from scratch: welcome screen, question screen, the board with
// its stars, cards and repeat button, the pause screen and the rating board.
#include "game/Spielflaeche.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "common/Cp1252.h"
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
// The rating buttons: green, amber, red, grey; told apart also by the key digit and the text.
const Verlauf kKnopfFarben[] = {{{190, 240, 190}, {60, 160, 60}, {190, 240, 190}},
                                {{250, 235, 170}, {215, 160, 30}, {250, 235, 170}},
                                {{250, 190, 190}, {190, 60, 60}, {250, 190, 190}},
                                {{235, 235, 235}, {150, 150, 160}, {235, 235, 235}}};
constexpr TBewertung kKnopfReihe[] = {TBewertung::Richtig, TBewertung::Ungenau, TBewertung::Falsch,
                                      TBewertung::Nicht};

const char* TasteVon(TBewertung b) {
  switch (b) {
    case TBewertung::Richtig: return "1";
    case TBewertung::Ungenau: return "2";
    case TBewertung::Falsch: return "3";
    default: return "0";
  }
}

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
// image that would cost a pass over all pixels per picture. So pictures and texts are
// drawn into a view of just the pixels they can reach (no copy).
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

// Paints a copy of the picture into a box of the image (fitting a picture changes
// the object, and the view's pictures are only read; a copy shares the paths);
// returns the placed rectangle in image pixels.
TRectF Male(const TSVGObject& vorlage, QImage& ziel, int l, int t, int w, int h) {
  TSVGObject bild(vorlage);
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

void Schreibe(const std::string& text, QImage& ziel, int cx, int cy, int fontWidth, int fontHeight) {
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

std::atomic<unsigned> gKartenThreads{0};
constexpr unsigned kKartenThreads = 4;

// How many threads draw the faces of a board of `karten` cards.
unsigned KartenThreads(size_t karten) {
  const unsigned gesetzt = gKartenThreads;
  const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::min<size_t>({gesetzt == 0 ? kKartenThreads : gesetzt, hw, karten}));
}

void MaleWillkommen(const TSpielflaeche& a, QImage& img) {
  const int W = img.width(), H = img.height();
  if (a.Willkommen) Male(*a.Willkommen, img, W / 5, H / 5, (3 * W) / 5, (3 * H) / 5);
}

void MaleFrage(const TSpielflaeche& a, QImage& img, TTrefferflaechen& t) {
  const int W = img.width(), H = img.height();
  if (!a.Frage) return;  // without the question picture there is no frame to put the target in
  const TRectF f = Male(*a.Frage, img, W / 7, H / 7, (5 * W) / 7, (5 * H) / 7);
  t.Frage = f;
  const double X0 = f.Left + 0.22 * f.Width, Y0 = f.Top + 0.15 * f.Height, S = 0.3 * f.Width;
  if (!a.ZielDa) return;
  const bool geschrieben = a.WoerterGeschrieben;
  if (a.BildZeigen) {
    if (geschrieben) {
      if (a.ZielBild) Male(*a.ZielBild, img, Trunc(X0), Trunc(Y0), Trunc(S), Trunc(0.85 * S));
      Schreibe(a.ZielBegriff, img, Trunc(X0 + S / 2), Trunc(Y0 + 0.95 * S), Trunc(1.8 * S), Trunc(3.6 * S));
    } else if (a.ZielBild) {
      Male(*a.ZielBild, img, Trunc(X0), Trunc(Y0), Trunc(S), Trunc(S));
    }
  } else if (geschrieben) {
    Schreibe(a.ZielBegriff, img, Trunc(X0 + S / 2), Trunc(Y0 + 0.5 * S), Trunc(2.8 * S), Trunc(5.6 * S));
  }
}

void MalePause(QImage& img) {
  const int W = img.width(), H = img.height();
  const std::string text = Utf8ToCp1252(kPauseZeile);
  // Large and calm, and the whole line within the width.
  const int h = std::max(4, std::min(W / (static_cast<int>(text.size()) + 4), H / 8));
  Schreibe(text, img, W / 2, H / 2, 18 * h, 36 * h);
}

void MaleBewertung(const TSpielflaeche& a, QImage& img, TTrefferflaechen& t) {
  const int W = img.width(), H = img.height();
  // The target large in the upper part.
  if (a.ZielDa) {
    // While words are shown, the word stands under the picture as on the cards.
    const bool wort = a.WoerterZeigen;
    const int s = std::max(1, std::min(Trunc((wort ? 0.45 : 0.55) * H), Trunc(0.7 * W)));
    t.BewertungBild = TRectF{static_cast<double>((W - s) / 2), static_cast<double>(Trunc(0.04 * H)),
                             static_cast<double>(s), static_cast<double>(s)};
    if (a.ZielBild) Male(*a.ZielBild, img, (W - s) / 2, Trunc(0.04 * H), s, s);
    if (wort) {
      const double band = 0.09 * H;
      Schreibe(a.ZielBegriff, img, W / 2, Trunc(0.04 * H + s + 0.6 * band), Trunc(9 * band), Trunc(18 * band));
    }
  }
  // Four buttons in a row below it.
  const double rand = 0.03 * W, luecke = 0.02 * W;
  const double bw = (W - 2 * rand - 3 * luecke) / 4;
  const double bh = std::min(0.26 * H, 0.8 * bw);
  const double top = std::min(0.62 * H, H - bh - 0.04 * H);
  for (int k = 0; k < 4; ++k) {
    const double l = rand + k * (bw + luecke);
    const Verlauf& f = kKnopfFarben[k];
    GradientFill(img, Trunc(l), Trunc(top), Trunc(l + bw), Trunc(top + bh), f.oben, f.mitte, f.unten, 128);
    t.BewertungKnoepfe.push_back({kKnopfReihe[k], {l, top, bw, bh}});
    const std::string text = Utf8ToCp1252(BewertungsText(kKnopfReihe[k]));
    // One size for all: the longest text fits the button's width, two lines its height.
    const int h = std::max(2, std::min(Trunc(bw / 20), Trunc(bh / 7)));
    Schreibe(TasteVon(kKnopfReihe[k]), img, Trunc(l + bw / 2), Trunc(top + 0.38 * bh), 36 * h, 72 * h);
    Schreibe(text, img, Trunc(l + bw / 2), Trunc(top + 0.78 * bh), 18 * h, 36 * h);
  }
}

void MaleBrett(const TSpielflaeche& a, QImage& img, TTrefferflaechen& t) {
  const int W = img.width(), H = img.height();
  Fill(img, 0, 0, Trunc(0.1 * W), H, kStreifen);
  t.Karten.assign(a.Karten.size(), TKartenfeld{});

  // Stars, one per round, in the left strip.
  {
    const Raster r = SternRaster(a.Runden);
    const int c = r.spalten, z = r.zeilen;
    const int sa = Trunc(0.1 * W / (12 * c + c + 1) * 12);
    const int sb = Trunc(static_cast<double>(H) / (12 * z + z + 1) * 12);
    const int s = std::min(sa, sb);
    const int BW = Trunc(s / 12.0 * (c - 1) + c * s);
    const int BH = Trunc(s / 12.0 * (z - 1) + z * s);
    double y = H / 2 - BH / 2;
    size_t k = 0;
    for (int row = 0; row < z; ++row) {
      double x = Trunc(0.1 * W) / 2 - BW / 2;
      for (int col = 0; col < c; ++col, ++k) {
        const auto& erg = a.Ergebnisse;
        const TSVGObject* stern = a.SternGrau.get();
        if (k < erg.size() && erg[k] == 1) stern = a.SternGruen.get();
        else if (k < erg.size() && erg[k] == 2) stern = a.SternRot.get();
        if (stern && s > 0) Male(*stern, img, Trunc(x), Trunc(y), s, s);
        x = x + s + s / 12.0;
      }
      y = y + s + s / 12.0;
    }
  }

  const Raster r = KartenRaster(a.Kartenzahl);
  const int c = r.spalten, z = r.zeilen;
  const int ka = Trunc(0.9 * W / (12 * c + c + 1) * 12);
  const int kb = Trunc(0.85 * H / (12 * z + z + 1) * 12);
  const int s = std::max(0, std::min(ka, kb));
  const int BW = Trunc(s / 12.0 * (c - 1) + c * s);
  const int BH = Trunc(s / 12.0 * (z - 1) + z * s);

  // Repeat button.
  if (a.Wiederholen) {
    const TRectF p = Male(*a.Wiederholen, img, Trunc(0.1 * W), Trunc(0.85 * H), Trunc(0.9 * W), Trunc(0.15 * H));
    if (p.Width > 0 && p.Height > 0) t.Wiederholen = p;
  }
  if (s <= 0) return;  // no room for cards: none is drawn, and none can be hit

  // The card back is needed only for a card lying face down; every card is dealt face up.
  QImage rueckseite;

  // First, in board order: each card's field and its shadow. A shadow reaches only
  // into cards later in board order (right of and below its own), whose faces are
  // drawn over it, so all shadows first and then all faces give the pixels of
  // drawing each card in turn.
  struct Zelle {
    const TFlaechenKarte* card;
    double x, y;
  };
  std::vector<Zelle> zellen;
  zellen.reserve(a.Karten.size());
  bool rueckseiteNoetig = false;
  double y = Trunc(0.85 * H) / 2 - BH / 2;
  size_t k = 0;
  for (int row = 0; row < z; ++row) {
    double x = 0.1 * W + Trunc(0.9 * W) / 2 - BW / 2;
    for (int col = 0; col < c; ++col, ++k) {
      if (k < a.Karten.size() && a.Karten[k].Sichtbar) {
        const TFlaechenKarte& card = a.Karten[k];
        const int tx = Trunc(x), ty = Trunc(y);
        // The shadow (tx + 3, ty + 3) .. (trunc(x + s) + 3, trunc(y + s) + 3); the face or back
        // drawn over it covers all of it but the strips along its right and bottom edges.
        const int sr = Trunc(x + s) + 3, sb = Trunc(y + s) + 3;
        FillRect(img, tx + s, ty + 3, sr, sb, qRgb(0, 0, 0));
        FillRect(img, tx + 3, ty + s, tx + s, sb, qRgb(0, 0, 0));
        if (!card.Aufgedeckt) rueckseiteNoetig = true;
        zellen.push_back({&card, x, y});
        t.Karten[k] = {tx, ty, tx + s, ty + s};
      }
      x = x + s + s / 12.0;
    }
    y = y + s + s / 12.0;
  }
  if (rueckseiteNoetig) {
    rueckseite = QImage(s, s, QImage::Format_RGB32);
    rueckseite.fill(Qt::white);
    if (a.Rueckseite) TSVGObject(*a.Rueckseite).PaintSVG_to_bitmap(s, s, rueckseite);
  }

  // The faces: each card's pixels are its own, and each draws its own copy of its
  // picture, so cards may be drawn side by side on several threads, each picture in
  // one pass on its thread (the same pixels whichever thread draws it). Words under
  // the cards may reach beyond their card and are drawn in board order, each card
  // with its word, on this thread.
  uchar* const bits = img.bits();
  const qsizetype stride = img.bytesPerLine();
  auto Innen = [&](const Zelle& zelle) {
    const int tx = Trunc(zelle.x), ty = Trunc(zelle.y);
    return tx >= 0 && ty >= 0 && tx + s <= W && ty + s <= H;
  };
  auto Gesicht = [&](const Zelle& zelle) {
    TSVGObject::TOnThisThread einPass;
    const TFlaechenKarte& card = *zelle.card;
    int tx = Trunc(zelle.x), ty = Trunc(zelle.y);
    if (!card.Aufgedeckt) {
      if (Innen(zelle)) {
        QImage view(bits + static_cast<qsizetype>(ty) * stride + static_cast<qsizetype>(tx) * 4, s, s, stride,
                    QImage::Format_RGB32);
        Blit(view, rueckseite, 0, 0);
      } else {
        Blit(img, rueckseite, tx, ty);
      }
      return;
    }
    // The face is built where it lands: the same pixels as a face bitmap of
    // s × s copied there, without the copy. Into a view of just the card where it
    // lies wholly in the image (the view's own image object is this thread's).
    QImage face;
    QImage* ziel = &img;
    if (Innen(zelle)) {
      face = QImage(bits + static_cast<qsizetype>(ty) * stride + static_cast<qsizetype>(tx) * 4, s, s, stride,
                    QImage::Format_RGB32);
      ziel = &face;
      tx = ty = 0;
    }
    const Verlauf& v = card.Markiert ? kMarkiert : kKarte;
    if (a.WoerterZeigen) {
      Fill(*ziel, tx, ty, tx + s, ty + s - s / 6, v);
      FillRect(*ziel, tx, ty + s - s / 6, tx + s, ty + s, qRgb(255, 255, 255));
      if (card.Bild) Male(*card.Bild, *ziel, tx + 5, ty + 5, s - 10, s - s / 6 - 10);
    } else {
      Fill(*ziel, tx, ty, tx + s, ty + s, v);
      if (card.Bild) Male(*card.Bild, *ziel, tx + 5, ty + 5, s - 10, s - 10);
    }
  };
  // A card that does not lie wholly in the image (a very small window) makes the
  // cards go one after the other.
  bool nebeneinander = !a.WoerterZeigen && zellen.size() > 1;
  for (const Zelle& zelle : zellen)
    if (!Innen(zelle)) nebeneinander = false;
  const unsigned threads = nebeneinander ? KartenThreads(zellen.size()) : 1;
  if (threads <= 1) {
    for (const Zelle& zelle : zellen) {
      Gesicht(zelle);
      if (a.WoerterZeigen && zelle.card->Aufgedeckt)
        Schreibe(zelle.card->Begriff, img, Trunc(zelle.x + s / 2.0), Trunc(zelle.y + s - (s / 6) / 2),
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
    for (unsigned n = 1; n < threads; ++n) helfer.emplace_back(Arbeite);
  } catch (const std::system_error&) {
    // No thread to be had: this thread draws what is left.
  }
  Arbeite();
  for (std::thread& h : helfer) h.join();
}

}  // namespace

const char* BewertungsText(TBewertung bewertung) {
  switch (bewertung) {
    case TBewertung::Richtig: return "Richtig gesprochen";
    case TBewertung::Ungenau: return "Ungenau gesprochen";
    case TBewertung::Falsch: return "Falsch gesprochen";
    default: return "Nicht bewerten";
  }
}

int32_t TTrefferflaechen::KarteBei(int x, int y) const {
  for (size_t i = 0; i < Karten.size(); ++i)
    if (!Karten[i].Leer() && Karten[i].Enthaelt(x, y)) return static_cast<int32_t>(i);
  return -1;
}

TTreffer TTrefferflaechen::Treffer(int x, int y) const {
  const auto drin = [x, y](const TRectF& r) {
    return x >= r.Left && x <= r.Left + r.Width && y >= r.Top && y <= r.Top + r.Height;
  };
  TTreffer t;
  for (const TBewertungsKnopf& k : BewertungKnoepfe) {
    if (!drin(k.Rechteck)) continue;
    t.Art = TFlaeche::BewertungKnopf;
    t.Bewertung = k.Bewertung;
    return t;
  }
  if (Wiederholen && drin(*Wiederholen)) {
    t.Art = TFlaeche::Wiederholen;
    return t;
  }
  if (const int32_t i = KarteBei(x, y); i >= 0) {
    t.Art = TFlaeche::Karte;
    t.Karte = i;
    return t;
  }
  if (Frage && drin(*Frage)) t.Art = TFlaeche::Frage;
  else if (BewertungBild && drin(*BewertungBild)) t.Art = TFlaeche::BewertungBild;
  return t;
}

size_t TSpielflaechenMaler::Plaetze(int32_t kartenzahl) {
  const Raster r = KartenRaster(kartenzahl);
  return static_cast<size_t>(r.spalten) * static_cast<size_t>(r.zeilen);
}

void TSpielflaechenMaler::SetMaxKartenThreads(unsigned n) { gKartenThreads = n; }

TSpielflaechenMaler::TGemalt TSpielflaechenMaler::Malen(const TSpielflaeche& flaeche) {
  TGemalt g;
  g.Flaechen = Malen(flaeche, g.Bild);
  return g;
}

TTrefferflaechen TSpielflaechenMaler::Malen(const TSpielflaeche& a, QImage& ziel) {
  const int W = std::max(a.Breite, 1), H = std::max(a.Hoehe, 1);
  if (ziel.width() != W || ziel.height() != H || ziel.format() != QImage::Format_RGB32)
    ziel = QImage(W, H, QImage::Format_RGB32);
  TTrefferflaechen t;
  t.Bildschirm = a.Bildschirm;
  // The background covers every pixel.
  Fill(ziel, 0, 0, W, H, kHintergrund);
  switch (a.Bildschirm) {
    case TBildschirm::Pause: MalePause(ziel); break;
    case TBildschirm::Bewertung: MaleBewertung(a, ziel, t); break;
    case TBildschirm::Willkommen: MaleWillkommen(a, ziel); break;
    case TBildschirm::Frage: MaleFrage(a, ziel, t); break;
    case TBildschirm::Brett: MaleBrett(a, ziel, t); break;
  }
  return t;
}

}  // namespace wimmelo

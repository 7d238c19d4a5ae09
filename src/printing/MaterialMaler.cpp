/*
 * Paints pages of paper material with a QPainter: cards and their backs, bingo boards, minimal
 * pairs and a homework sheet. MaterialDrucken and MaterialAlsPdf start the painter and hand over
 * to AlleSeiten, which scales device units to millimetres and calls Seite for each page; Seite
 * goes on to tenths of a millimetre and picks the layout by the page's Art. The layouts share
 * Karte for picture and word and Text for fitted lines. Pages hold indexes into the data given to
 * the constructor, so both must belong together. Pictures are built on first use and kept for
 * later pages.
 */
#include "printing/MaterialMaler.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <exception>

#include "common/Cp1252.h"
#include "common/Schrift.h"
#include "printing/VektorBild.h"
#include "svd/SVGObject.h"

namespace wimmelo {

namespace {

// Everything below is laid out in tenths of a millimetre.
constexpr double kRand = 100;     // page margin
constexpr double kTitel = 90;     // height of a page title
// Has to stay below kRand, or the marks would leave the page; the rest of the margin above them
// holds the page title.
constexpr double kMarke = 50;     // length of a cut mark outside the grid
const QColor kLinie(150, 150, 150);

// `text` in one line inside `r`, at most `hoehe` high, smaller when it is too wide.
void Text(QPainter& p, const QRectF& r, const QString& text, double hoehe, int flags = Qt::AlignCenter,
          bool fett = false) {
  QFont f = Schrift(hoehe, fett);
  const double breite = QFontMetricsF(f).horizontalAdvance(text);
  // Shrinks in proportion to the excess: height 90 with a text 1200 wide in a box of 900 becomes
  // 67.5. The floor of 1 keeps the height positive in a very narrow box.
  if (breite > r.width() && breite > 0) f = Schrift(std::max(1.0, hoehe * r.width() / breite), fett);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(r, flags | Qt::TextSingleLine, text);
}

// An index outside the word list, such as a negative one for an empty field, gives an empty
// string, so callers need no check of their own.
QString Wort(const TMaterialDaten& d, int32_t i) {
  return i >= 0 && i < static_cast<int32_t>(d.Woerter.size()) ? FromCp1252(d.Woerter[static_cast<size_t>(i)].Wort)
                                                              : QString();
}

}  // namespace

// The text is UTF-8 and has to be decoded as such, unlike the words, which are in code page 1252.
const char* TMaterialMaler::Hinweis() {
  return "So übst Du zu Hause: Nimm Dir jeden Tag ein paar Minuten Zeit. Schaut Euch gemeinsam die Bilder an "
         "und sprecht die Wörter langsam und deutlich. Für jedes Wort, das Dein Kind gut sagt, macht es einen "
         "Strich beim Tag. Lob jeden Versuch – Fehler sind erlaubt!";
}

// bilder_ and versucht_ get one slot per word, and Bild uses the word's index for both.
TMaterialMaler::TMaterialMaler(const TMaterialDaten& daten, const TMaterialEinstellung& e, QDate datum)
    : daten_(daten),
      e_(e),
      datum_(datum),
      bilder_(daten.Woerter.size()),
      versucht_(daten.Woerter.size(), false) {}

TMaterialMaler::~TMaterialMaler() = default;

// Builds a word's picture at the first request and returns the kept one afterwards. Null means no
// picture, one that could not be read, or an empty one. The pointer belongs to this object and
// must not outlive it.
const TVektorBild* TMaterialMaler::Bild(int32_t wort) {
  if (wort < 0 || wort >= static_cast<int32_t>(bilder_.size())) return nullptr;
  const size_t i = static_cast<size_t>(wort);
  if (!versucht_[i]) {
    // Set before the attempt, so a picture that throws is not tried again on each card that shows
    // it.
    versucht_[i] = true;
    try {
      if (daten_.Woerter[i].Bild) bilder_[i] = std::make_unique<TVektorBild>(*daten_.Woerter[i].Bild);
    } catch (const std::exception&) {
      bilder_[i].reset();
    }
  }
  return bilder_[i] && !bilder_[i]->Leer() ? bilder_[i].get() : nullptr;
}

void TMaterialMaler::Seite(QPainter& p, const QSizeF& mm, const TMaterialSeite& s) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The caller's painter measures millimetres; from here on a unit is a tenth, so a page of 210 ×
  // 297 mm becomes 2100 × 2970.
  p.scale(0.1, 0.1);
  const QSizeF z = mm * 10;
  switch (s.Art) {
    case TSeitenArt::Karten:
    case TSeitenArt::Rueckseiten: Kartenseite(p, z, s, QString()); break;
    case TSeitenArt::Rufkarten: Kartenseite(p, z, s, QStringLiteral("Bingo \u2013 Rufkarten")); break;
    case TSeitenArt::Bingo: Bingo(p, z, s); break;
    case TSeitenArt::Paare: Paare(p, z, s); break;
    case TSeitenArt::Hausaufgabe: Hausaufgabe(p, z, s); break;
  }
  p.restore();
}

void TMaterialMaler::Karte(QPainter& p, const QRectF& feld, int32_t wort, bool mitWort) {
  const QRectF innen = feld.adjusted(40, 40, -40, -40);
  // A field of 8 mm or less in either direction has no room inside its 4 mm border and stays
  // blank.
  if (innen.width() <= 0 || innen.height() <= 0) return;
  // The word takes 16 % of the inner height, at most 11 mm. With an inner height of 400 it is 64
  // high, the picture gives up 83.2 and the text strip takes 76.8, leaving a gap of 6.4 between
  // them.
  const double textHoehe = mitWort ? std::min(innen.height() * 0.16, 110.0) : 0;
  QRectF bildBox = innen.adjusted(0, 0, 0, -textHoehe * 1.3);
  // Without a picture the box stays empty, but the word is still printed.
  if (const TVektorBild* b = Bild(wort)) b->Malen(p, bildBox);
  if (mitWort)
    Text(p, QRectF(innen.left(), innen.bottom() - textHoehe * 1.2, innen.width(), textHoehe * 1.2),
         Wort(daten_, wort), textHoehe);
}

void TMaterialMaler::Rueckseite(QPainter& p, const QRectF& feld) {
  const QRectF innen = feld.adjusted(30, 30, -30, -30);
  if (innen.width() <= 0 || innen.height() <= 0) return;
  p.save();
  p.setPen(QPen(QColor(40, 90, 160), 8));
  p.setBrush(QColor(205, 225, 245));
  p.drawRoundedRect(innen, 40, 40);
  // A pattern of dots that shows no word through thin paper.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(120, 165, 215));
  // Seven steps to the shorter side, but no step under 4 mm. The loops stop half a step before the
  // edge, so the dots, a sixth of a step in radius, stay inside: a height of 420 gives step 60 and
  // rows at 60 to 360.
  const double schritt = std::max(40.0, std::min(innen.width(), innen.height()) / 7);
  for (double y = innen.top() + schritt; y < innen.bottom() - schritt / 2; y += schritt)
    for (double x = innen.left() + schritt; x < innen.right() - schritt / 2; x += schritt)
      p.drawEllipse(QPointF(x, y), schritt / 6, schritt / 6);
  p.restore();
}

// Draws marks outside the grid only, from 1 to 5 mm off its edge, plus crosses at the inner
// corners; 3 × 4 cards get 2 × 3 = 6 crosses. Both counts must be above 0, which Kartenseite
// checks beforehand.
void TMaterialMaler::Schnittmarken(QPainter& p, const QRectF& r, int32_t spalten, int32_t zeilen) {
  p.save();
  p.setPen(QPen(kLinie, 3));
  const double w = r.width() / spalten, h = r.height() / zeilen;
  for (int32_t i = 0; i <= spalten; ++i) {
    const double x = r.left() + i * w;
    p.drawLine(QPointF(x, r.top() - kMarke), QPointF(x, r.top() - 10));
    p.drawLine(QPointF(x, r.bottom() + 10), QPointF(x, r.bottom() + kMarke));
  }
  for (int32_t j = 0; j <= zeilen; ++j) {
    const double y = r.top() + j * h;
    p.drawLine(QPointF(r.left() - kMarke, y), QPointF(r.left() - 10, y));
    p.drawLine(QPointF(r.right() + 10, y), QPointF(r.right() + kMarke, y));
  }
  // Small crosses where four cards meet.
  for (int32_t i = 1; i < spalten; ++i)
    for (int32_t j = 1; j < zeilen; ++j) {
      const QPointF m(r.left() + i * w, r.top() + j * h);
      p.drawLine(m - QPointF(30, 0), m + QPointF(30, 0));
      p.drawLine(m - QPointF(0, 30), m + QPointF(0, 30));
    }
  p.restore();
}

void TMaterialMaler::Kartenseite(QPainter& p, const QSizeF& z, const TMaterialSeite& s, const QString& titel) {
  if (s.Spalten <= 0 || s.Zeilen <= 0) return;
  const QRectF raster(kRand, kRand, z.width() - 2 * kRand, z.height() - 2 * kRand);
  // The title gets the top 5 mm of the page, ending where the cut marks begin.
  if (!titel.isEmpty()) Text(p, QRectF(kRand, 0, raster.width(), kRand - kMarke), titel, 45);
  Schnittmarken(p, raster, s.Spalten, s.Zeilen);
  const double w = raster.width() / s.Spalten, h = raster.height() / s.Zeilen;
  // Calling cards carry the word even when words are switched off for the other cards.
  const bool mitWort = s.Art == TSeitenArt::Rufkarten || e_.WoerterDrucken;
  for (int32_t j = 0; j < s.Zeilen; ++j)
    for (int32_t i = 0; i < s.Spalten; ++i) {
      // Felder lists the grid row by row and needs Spalten × Zeilen entries: with 3 columns, i = 1
      // in row j = 2 is entry 7. A negative entry leaves its cell blank, on back pages too.
      const int32_t f = s.Felder[static_cast<size_t>(j * s.Spalten + i)];
      if (f < 0) continue;
      const QRectF feld(raster.left() + i * w, raster.top() + j * h, w, h);
      if (s.Art == TSeitenArt::Rueckseiten)
        Rueckseite(p, feld);
      else
        Karte(p, feld, f, mitWort);
    }
}

void TMaterialMaler::Bingo(QPainter& p, const QSizeF& z, const TMaterialSeite& s) {
  const double breite = z.width() - 2 * kRand;
  Text(p, QRectF(kRand, kRand, breite, kTitel), QStringLiteral("Bingo \u2013 Karte %1").arg(s.Brett), kTitel * 0.8,
       Qt::AlignCenter, true);
  const double oben = kRand + kTitel * 1.5;
  // The board is the largest square under the title. On a 2970 × 2100 page that is min(2770, 2100
  // - 235 - 100) = 1765, centred at x = 602.5.
  const double seite = std::min(breite, z.height() - oben - kRand);
  if (seite <= 0 || s.Spalten <= 0) return;
  const QRectF brett(kRand + (breite - seite) / 2, oben, seite, seite);
  // Spalten alone sets the cell size and the number of lines both ways, so a board needs as many
  // rows as columns.
  const double f = seite / s.Spalten;
  for (int32_t j = 0; j < s.Zeilen; ++j)
    for (int32_t i = 0; i < s.Spalten; ++i)
      Karte(p, QRectF(brett.left() + i * f, brett.top() + j * f, f, f), s.Felder[static_cast<size_t>(j * s.Spalten + i)],
            e_.WoerterDrucken);
  p.save();
  // The lines come after the cards so that no picture covers them.
  p.setPen(QPen(Qt::black, 6));
  p.setBrush(Qt::NoBrush);
  for (int32_t i = 0; i <= s.Spalten; ++i) {
    p.drawLine(QPointF(brett.left() + i * f, brett.top()), QPointF(brett.left() + i * f, brett.bottom()));
    p.drawLine(QPointF(brett.left(), brett.top() + i * f), QPointF(brett.right(), brett.top() + i * f));
  }
  p.restore();
}

void TMaterialMaler::Paare(QPainter& p, const QSizeF& z, const TMaterialSeite& s) {
  const double breite = z.width() - 2 * kRand;
  Text(p, QRectF(kRand, kRand, breite, kTitel), QStringLiteral("Minimalpaare"), kTitel * 0.8, Qt::AlignCenter, true);
  const double oben = kRand + kTitel * 1.5;
  // Divides by the full number of pairs per page, not by those present, so a partly filled last
  // page keeps the same row height.
  const double zeile = (z.height() - oben - kRand) / kPaareJeSeite;
  if (zeile <= 0) return;
  p.save();
  for (size_t r = 0; r < s.Felder.size(); ++r) {
    const int32_t i = s.Felder[r];
    if (i < 0 || i >= static_cast<int32_t>(daten_.Paare.size())) continue;
    const TMaterialPaar& paar = daten_.Paare[static_cast<size_t>(i)];
    const QRectF reihe(kRand, oben + static_cast<double>(r) * zeile, breite, zeile);
    // Capped at 36 % of the width, so the two cards leave at least 28 % in the middle for the
    // contrast and the process.
    const double seitlich = std::min(reihe.width() * 0.36, zeile * 1.3);
    // The words are printed under both pictures whatever WoerterDrucken says.
    Karte(p, QRectF(reihe.left(), reihe.top(), seitlich, zeile), paar.A, true);
    Karte(p, QRectF(reihe.right() - seitlich, reihe.top(), seitlich, zeile), paar.B, true);
    const QRectF mitte(reihe.left() + seitlich, reihe.top(), reihe.width() - 2 * seitlich, zeile);
    Text(p, QRectF(mitte.left(), mitte.top() + zeile * 0.25, mitte.width(), zeile * 0.3),
         FromCp1252(paar.Kontrast), std::min(zeile * 0.22, 90.0), Qt::AlignCenter, true);
    Text(p, QRectF(mitte.left(), mitte.top() + zeile * 0.55, mitte.width(), zeile * 0.2),
         FromCp1252(paar.Prozess), std::min(zeile * 0.14, 55.0));
    // Set again in each row because Text leaves a black pen behind.
    p.setPen(QPen(kLinie, 3));
    if (r > 0) p.drawLine(reihe.topLeft(), reihe.topRight());
  }
  p.restore();
}

void TMaterialMaler::Hausaufgabe(QPainter& p, const QSizeF& z, const TMaterialSeite& s) {
  const double breite = z.width() - 2 * kRand;
  const QString name = FromCp1252(daten_.Spielername);
  double y = kRand;
  // The first sheet carries the full head. With y starting at 100 the table begins at 557 when
  // there is a line of practised items and at 487 without it; later sheets have a single title
  // line and begin at 190.
  if (s.Teil == 1) {
    Text(p, QRectF(kRand, y, breite, kTitel), QStringLiteral("Übungsblatt für zu Hause"), kTitel * 0.8,
         Qt::AlignLeft | Qt::AlignVCenter, true);
    y += kTitel * 1.3;
    Text(p, QRectF(kRand, y, breite * 0.6, 60),
         QStringLiteral("Name: ") + (name.isEmpty() ? QStringLiteral("______________________") : name), 45,
         Qt::AlignLeft | Qt::AlignVCenter);
    Text(p, QRectF(kRand + breite * 0.6, y, breite * 0.4, 60),
         QStringLiteral("Datum: ") + datum_.toString(QStringLiteral("dd.MM.yyyy")), 45,
         Qt::AlignRight | Qt::AlignVCenter);
    y += 70;
    QStringList geuebt;
    // These entries are read as UTF-8, while the player's name and the words go through
    // FromCp1252.
    for (const std::string& g : daten_.Geuebt) geuebt << QString::fromStdString(g);
    if (!geuebt.isEmpty()) {
      Text(p, QRectF(kRand, y, breite, 60), QStringLiteral("Geübt: ") + geuebt.join(QStringLiteral(", ")), 40,
           Qt::AlignLeft | Qt::AlignVCenter);
      y += 70;
    }
    const QRectF hinweis(kRand, y + 10, breite, 150);
    p.save();
    p.setPen(QPen(kLinie, 4));
    p.setBrush(QColor(250, 245, 225));
    p.drawRoundedRect(hinweis, 20, 20);
    p.restore();
    p.setFont(Schrift(34));
    p.setPen(Qt::black);
    p.drawText(hinweis.adjusted(25, 15, -25, -15), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               QString::fromUtf8(Hinweis()));
    y = hinweis.bottom() + 40;
  } else {
    Text(p, QRectF(kRand, y, breite, 60),
         QStringLiteral("Übungsblatt für zu Hause%1 \u2013 Seite %2")
             .arg(name.isEmpty() ? QString() : QStringLiteral(" \u2013 ") + name)
             .arg(s.Teil),
         40, Qt::AlignLeft | Qt::AlignVCenter, true);
    y += 90;
  }
  // The table: picture, word, and a box for each of seven days.
  const double kopf = 60;
  // Row height follows the sheet's full capacity, not the entries present, so a short list keeps
  // normal rows. Felder must not hold more than that, or rows would run into the margin and
  // beyond.
  const int zeilen = s.Teil == 1 ? kHausaufgabeErsteSeite : kHausaufgabeWeitereSeiten;
  const double zeile = std::max(0.0, (z.height() - kRand - y - kopf) / zeilen);
  const double bildSpalte = std::min(zeile * 1.1, breite * 0.2), wortSpalte = breite * 0.3;
  // The seven days share what the other columns leave: at width 1900 with the picture column at
  // its cap of 380 and 570 for the word, a day gets 950 / 7, about 136.
  const double tag = (breite - bildSpalte - wortSpalte) / 7;
  Text(p, QRectF(kRand + bildSpalte, y, wortSpalte, kopf), QStringLiteral("Wort"), 36, Qt::AlignCenter, true);
  for (int t = 0; t < 7; ++t)
    Text(p, QRectF(kRand + bildSpalte + wortSpalte + t * tag, y, tag, kopf), QStringLiteral("Tag %1").arg(t + 1), 32,
         Qt::AlignCenter, true);
  y += kopf;
  p.save();
  for (size_t r = 0; r < s.Felder.size(); ++r) {
    const QRectF reihe(kRand, y + static_cast<double>(r) * zeile, breite, zeile);
    // No word on the card, as it has its own column beside it.
    Karte(p, QRectF(reihe.left(), reihe.top(), bildSpalte, zeile), s.Felder[r], false);
    Text(p, QRectF(reihe.left() + bildSpalte + 20, reihe.top(), wortSpalte - 40, zeile), Wort(daten_, s.Felder[r]),
         std::min(zeile * 0.3, 60.0), Qt::AlignLeft | Qt::AlignVCenter);
    // Text has changed the pen by now, so the boxes need theirs set in each row.
    p.setPen(QPen(Qt::black, 4));
    p.setBrush(Qt::NoBrush);
    for (int t = 0; t < 7; ++t)
      p.drawRect(QRectF(reihe.left() + bildSpalte + wortSpalte + t * tag + 8, reihe.top() + 8, tag - 16, zeile - 16));
  }
  p.restore();
}

namespace {

// Paints every page onto a started painter whose device measures `mm`.
void AlleSeiten(QPainter& p, QPagedPaintDevice& geraet, const QSizeF& mm, const std::vector<TMaterialSeite>& seiten,
                TMaterialMaler& maler) {
  // Device pixels per millimetre, taken for each axis by itself; this holds only if `mm` describes
  // the same area as the device's width and height.
  const double sx = geraet.width() / mm.width(), sy = geraet.height() / mm.height();
  for (size_t i = 0; i < seiten.size(); ++i) {
    // Starting the painter has already opened the first page, so a new one is needed only between
    // pages.
    if (i > 0) geraet.newPage();
    // Without save and restore the scale would multiply from page to page.
    p.save();
    p.scale(sx, sy);
    maler.Seite(p, mm, seiten[i]);
    p.restore();
  }
}

}  // namespace

// False for an empty page list, before a job is started, and when the printer cannot begin or
// finish.
bool MaterialDrucken(QPrinter& printer, const std::vector<TMaterialSeite>& seiten, TMaterialMaler& maler,
                     const QString& titel) {
  if (seiten.empty()) return false;
  printer.setDocName(titel);
  QPainter p;
  if (!p.begin(&printer)) return false;
  // The painter's origin is the printable area's corner, the area its extent.
  const QSizeF mm = printer.pageLayout().paintRect(QPageLayout::Millimeter).size();
  AlleSeiten(p, printer, mm, seiten, maler);
  return p.end();
}

bool MaterialAlsPdf(const QString& datei, const QPageLayout& layout, const std::vector<TMaterialSeite>& seiten,
                    TMaterialMaler& maler, const QString& titel) {
  if (seiten.empty()) return false;
  QPdfWriter pdf(datei);
  pdf.setTitle(titel);
  pdf.setCreator(QStringLiteral("Wimmelo"));
  pdf.setResolution(600);
  // Works on a copy: paper size and orientation carry over, the caller's layout keeps its margins.
  QPageLayout l = layout;
  // A file has no unprintable edge; the pages keep their own margin.
  l.setMinimumMargins(QMarginsF());
  // Needs the minimum margins cleared first, since QPageLayout in its standard mode refuses
  // margins below them.
  l.setMargins(QMarginsF());
  pdf.setPageLayout(l);
  QPainter p;
  if (!p.begin(&pdf)) return false;
  // With no margins the paint area is the whole sheet, so A4 upright measures 210 × 297 mm here,
  // more than on a printer with an unprintable edge.
  const QSizeF mm = pdf.pageLayout().paintRect(QPageLayout::Millimeter).size();
  AlleSeiten(p, pdf, mm, seiten, maler);
  return p.end();
}

}  // namespace wimmelo

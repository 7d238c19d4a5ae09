#pragma once
// What the printing tests share: the Qt application, a game whose pool holds a
// real system pack (this build's content pack where there is one), page
// pictures read back from PDF files, and their comparison.
#include <QImage>
#include <QString>
#include <memory>
#include <string>

#include "Fixtures.h"
#include "printing/Bilderpool.h"

namespace wimmelo::test {

// The one application of the test process (widgets, offscreen or Xvfb).
void App();

// A started game in a private home with one system pack and its pool.
struct PoolUmgebung {
  // inhalt: this build's content system pack (skips are the caller's business
  // when it is missing: Inhalt() is false); otherwise the fixtures' pack.
  explicit PoolUmgebung(bool inhalt = false, const SystemVorlage& vorlage = {});
  bool Inhalt() const { return inhalt_; }
  SpielUmgebung u;
  std::unique_ptr<TSpielBilderpool> pool;

 private:
  bool inhalt_ = false;
};

// This build's content system pack, or "" when it was not built.
std::string InhaltSystemBildeck();

// Page 1 of the PDF rendered by pdftoppm at `dpi`; null on failure.
QImage PdfSeite(const QString& pdf, int dpi);
// Pages of the PDF (pdfinfo), -1 on failure; its title.
int PdfSeiten(const QString& pdf);
QString PdfTitel(const QString& pdf);
// The PDF's text as pdftotext reads it (UTF-8), "" on failure.
QString PdfText(const QString& pdf);
// Bitmaps embedded in the PDF (pdfimages -list), -1 on failure.
int PdfBilder(const QString& pdf);

// Mean absolute difference per channel (0..255) of two images of one size.
double MittlereAbweichung(const QImage& a, const QImage& b);

// The picture drawn directly as a page of w100 × h100 would hold it, scaled to `groesse`.
QImage ErwartetesSeitenbild(TSVGObject& bild, int w100, int h100, const QSize& groesse);

std::string DruckArtefakte();

}  // namespace wimmelo::test

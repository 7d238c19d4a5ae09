#pragma once
// Paints the pages of therapy material (see Uebungsmaterial.h) with a QPainter:
// the pictures as vector paths, the words as text, so that a PDF holds both as
// such. Used for the preview, the printer and the PDF file alike.
#include <QDate>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

#include "printing/Uebungsmaterial.h"

class QPageLayout;
class QPainter;
class QPrinter;

namespace wimmelo {

class TVektorBild;

class TMaterialMaler {
 public:
  // `daten` must outlive the painter; `datum` is printed on the homework sheet.
  TMaterialMaler(const TMaterialDaten& daten, const TMaterialEinstellung& e, QDate datum = QDate::currentDate());
  ~TMaterialMaler();

  // Paints page `s` over (0, 0)–(mm) of the painter's current coordinates, read
  // as millimetres with y growing downwards. A picture that cannot be drawn
  // leaves its field without picture.
  void Seite(QPainter& p, const QSizeF& mm, const TMaterialSeite& s);

  // The picture of word i as paths, drawn once and kept; null when it cannot be drawn.
  const TVektorBild* Bild(int32_t wort);

  // The text of the parents' note on the homework sheet (UTF-8).
  static const char* Hinweis();

 private:
  void Karte(QPainter& p, const QRectF& feld, int32_t wort, bool mitWort);
  void Rueckseite(QPainter& p, const QRectF& feld);
  void Schnittmarken(QPainter& p, const QRectF& raster, int32_t spalten, int32_t zeilen);
  void Kartenseite(QPainter& p, const QSizeF& z, const TMaterialSeite& s, const QString& titel);
  void Bingo(QPainter& p, const QSizeF& z, const TMaterialSeite& s);
  void Paare(QPainter& p, const QSizeF& z, const TMaterialSeite& s);
  void Hausaufgabe(QPainter& p, const QSizeF& z, const TMaterialSeite& s);

  const TMaterialDaten& daten_;
  TMaterialEinstellung e_;
  QDate datum_;
  std::vector<std::unique_ptr<TVektorBild>> bilder_;
  std::vector<bool> versucht_;
};

// Prints `seiten` as one job titled `titel` into the printer's printable area,
// one sheet each. False when the printer cannot start or finish the job.
bool MaterialDrucken(QPrinter& printer, const std::vector<TMaterialSeite>& seiten, TMaterialMaler& maler,
                     const QString& titel);
// Writes `seiten` as a PDF file of that paper and orientation. False when the
// file cannot be written.
bool MaterialAlsPdf(const QString& datei, const QPageLayout& layout, const std::vector<TMaterialSeite>& seiten,
                    TMaterialMaler& maler, const QString& titel);

}  // namespace wimmelo

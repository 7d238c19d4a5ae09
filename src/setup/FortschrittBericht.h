#pragma once
// The one-page progress report of a player: name, period, the table per sound and
// the chart of the chosen sounds. Painted onto any page (a PDF file or a printer).
#include <QDateTime>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "store/Fortschritt.h"

QT_BEGIN_NAMESPACE
class QPainter;
class QPrinter;
QT_END_NAMESPACE

namespace wimmelo {

struct TBericht {
  const TFortschritt* Fortschritt = nullptr;
  QString SpielerName;              // UTF-8
  std::vector<int32_t> ChartLaute;  // empty: every move
  // A contrast's chart instead (process, contrast), when set.
  std::pair<std::string, std::string> ChartKontrast;
  QString ChartTitel;               // "sch Anlaut", "Alle Züge"
  QDateTime Erstellt;
};

// The period line under the name: "Zeitraum: 10.12.2025 bis 24.12.2025  ·  4 Spiele  ·
// 21 Züge", with "1 Spiel" and "1 Zug" for one; "Noch keine Spiele" without games.
QString BerichtZeitraum(const TFortschritt& f);

// Paints the report into `seite` (device coordinates of `p`). Rows that do not fit
// on the page are left out and counted in a last line. Needs a QApplication (the chart).
void MaleBericht(QPainter& p, const QRectF& seite, const TBericht& bericht);

// Prints the report on `printer` (already set up); false when painting could not begin.
bool DruckeBericht(QPrinter& printer, const TBericht& bericht);

// Writes the report as an A4 PDF file through QPrinter's PDF output, under a
// temporary name beside `pfad` that is renamed at the end. Returns "" on success,
// else a German sentence; then no file of that name was created or changed.
std::string ExportiereBerichtPdf(const TBericht& bericht, const std::string& pfad);

}  // namespace wimmelo

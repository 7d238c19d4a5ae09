/*
 * Lays out a player's progress report on a single page and sends it to a printer or into a PDF
 * file. ExportiereBerichtPdf sets up a QPrinter for a temporary file and hands it to
 * DruckeBericht, which opens the painter and calls MaleBericht. MaleBericht works from top to
 * bottom with a running y: heading, table per sound, minimal pairs, chart. The heights of the
 * chart and of the minimal pairs are fixed first, and the table's rows are shrunk or cut to what
 * remains.
 */
#include "setup/FortschrittBericht.h"

#include <vector>
#include <QChart>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <filesystem>
#include <memory>

#include "common/Clock.h"
#include "common/Cp1252.h"
#include "common/Schrift.h"
#include "setup/FortschrittChart.h"
#include "setup/FortschrittTabelle.h"

namespace wimmelo {
namespace {

const QColor kText(40, 40, 70);
const QColor kKopf(70, 90, 170);
const QColor kStreifen(236, 242, 252);
const QColor kAbschnitt(214, 226, 248);

QString Datum(double tag) { return DayNumberToDateTime(tag).toString("dd.MM.yyyy"); }

}  // namespace

// Zeitraum is asked for only once there is a game. The first arg call fills %1 and %2 together and
// each later one the lowest place left, so the calls must keep the order of the numbers.
QString BerichtZeitraum(const TFortschritt& f) {
  if (f.Spiele().empty()) return QStringLiteral("Noch keine Spiele");
  const auto [von, bis] = f.Zeitraum();
  const std::size_t spiele = f.Spiele().size(), zuege = f.Zuege().size();
  return QString::fromUtf8("Zeitraum: %1 bis %2  ·  %3 %4  ·  %5 %6")
      .arg(Datum(von), Datum(bis))
      .arg(spiele)
      .arg(spiele == 1 ? QStringLiteral("Spiel") : QStringLiteral("Spiele"))
      .arg(zuege)
      .arg(zuege == 1 ? QStringLiteral("Zug") : QString::fromUtf8("Züge"));
}

// b.Fortschritt must be set; it is dereferenced at once. The painter's state is saved and
// restored, so the caller's transform, pen and font are unchanged afterwards.
void MaleBericht(QPainter& p, const QRectF& seite, const TBericht& b) {
  const TFortschritt& f = *b.Fortschritt;
  // Everything is laid out on a page 1000 units wide.
  const double e = seite.width() / 1000.0;
  p.save();
  // Moving comes before scaling because topLeft is in device units. A page of 2000 by 2900 gives e
  // = 2 and hoehe = 1450.
  p.translate(seite.topLeft());
  p.scale(e, e);
  const double breite = 1000, hoehe = seite.height() / e;
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  double y = 0;
  p.setPen(kKopf);
  p.setFont(Schrift(34, true));
  p.drawText(QRectF(0, y, breite, 46), Qt::AlignLeft | Qt::AlignVCenter, "Fortschrittsbericht");
  p.setFont(Schrift(14));
  p.setPen(kText);
  p.drawText(QRectF(0, y, breite, 46), Qt::AlignRight | Qt::AlignVCenter,
             "Wimmelo, " + b.Erstellt.toString("dd.MM.yyyy"));
  y += 52;
  p.setFont(Schrift(24, true));
  p.drawText(QRectF(0, y, breite, 34), Qt::AlignLeft | Qt::AlignVCenter, b.SpielerName);
  y += 38;
  p.setFont(Schrift(15));
  const QString zeitraum = BerichtZeitraum(f);
  p.drawText(QRectF(0, y, breite, 24), Qt::AlignLeft | Qt::AlignVCenter, zeitraum);
  y += 28;
  // What was practised, so that no reader takes a sound that was never asked for
  // as one the child finds hard.
  if (!f.Spiele().empty()) {
    const QString geuebt = FromCp1252(f.GeuebtText());
    const int32_t ohne = f.SpieleOhneAuswahl();
    QString zeile = geuebt.isEmpty() ? QString() : QString::fromUtf8("Geübt: %1").arg(geuebt);
    if (ohne > 0) {
      if (!zeile.isEmpty()) zeile += QString::fromUtf8("  ·  ");
      zeile += ohne == 1 ? QString::fromUtf8("1 älteres Spiel ohne gespeicherte Auswahl")
                         : QString::fromUtf8("%1 ältere Spiele ohne gespeicherte Auswahl").arg(ohne);
    }
    zeile += QString::fromUtf8("  ·  gezählt für ") +
             (f.Zaehlweise() == TZaehlweise::Geuebt ? QString::fromUtf8("das Geübte")
                                                    : QString::fromUtf8("alle Laute der Wörter"));
    p.setFont(Schrift(13));
    // Shortened in the middle when too long, so that the beginning and the counting rule at the
    // end both stay readable.
    const QFontMetricsF masse(p.font());
    p.drawText(QRectF(0, y, breite, 22), Qt::AlignLeft | Qt::AlignVCenter,
               masse.elidedText(zeile, Qt::ElideMiddle, breite));
    y += 26;
  }
  y += 2;
  p.setPen(QPen(kKopf, 2));
  p.drawLine(QPointF(0, y), QPointF(breite, y));
  y += 14;

  // The chart takes the lower part of the page, the table what is left above it.
  const double chartHoehe = std::min(430.0, hoehe * 0.34);
  // The 20 is the gap above the chart. On A4 with 15 mm margins the area is 180 by 267 mm, so
  // hoehe is about 1483, chartHoehe is capped at 430 and tabelleUnten is about 1033.
  const double tabelleUnten = hoehe - chartHoehe - 20;
  const std::vector<TTabellenZeile> zeilen = FortschrittTabelle(f);
  const std::vector<TKontrastTabellenZeile> kontraste = KontrastTabelle(f);
  const double kopfHoehe = 26;
  double zeile = 22;
  // The minimal pairs' section below the table: a gap, its header and its lines.
  const auto kontrastHoehe = [&](double z) {
    return kontraste.empty() ? 0.0 : 12 + kopfHoehe + z * static_cast<double>(kontraste.size());
  };
  // Smaller rows before any row is left out, down to a size that can still be read.
  while (zeile > 15 &&
         y + kopfHoehe + zeile * static_cast<double>(zeilen.size()) + kontrastHoehe(zeile) > tabelleUnten)
    zeile -= 1;
  // On that A4 page with games, y is 160 here, which leaves about 847 units for rows without
  // minimal pairs: 38 rows at height 22, or 56 at 15.
  int passen = static_cast<int>((tabelleUnten - y - kopfHoehe - kontrastHoehe(zeile)) / zeile);
  int weggelassen = 0;
  // The note about the omitted rows needs a line too, so one more row gives way. With 60 rows and
  // room for 56, 55 are drawn and the note counts 5.
  if (passen < static_cast<int>(zeilen.size())) {
    weggelassen = static_cast<int>(zeilen.size()) - (passen - 1);
    passen -= 1;
  }

  // Laut | Züge | Richtig | Zeit, and how the words were said once any was rated.
  const bool gesprochen = f.Gesamt().Bewertet > 0;
  // The left edges of the columns plus the right edge of the last, so there is one entry more than
  // columns. Column 4 exists only while gesprochen is true, and each call of zelle for it must
  // check that.
  const std::vector<double> sp = gesprochen ? std::vector<double>{0, 430, 530, 680, 830, 1000}
                                            : std::vector<double>{0, 520, 640, 820, 1000};
  auto zelle = [&](int spalte, double top, double h, const QString& text, Qt::Alignment a) {
    p.drawText(QRectF(sp[spalte] + 8, top, sp[spalte + 1] - sp[spalte] - 16, h), a | Qt::AlignVCenter, text);
  };
  p.fillRect(QRectF(0, y, breite, kopfHoehe), kKopf);
  p.setPen(Qt::white);
  p.setFont(Schrift(15, true));
  zelle(0, y, kopfHoehe, "Laut", Qt::AlignLeft);
  zelle(1, y, kopfHoehe, QString::fromUtf8("Züge"), Qt::AlignRight);
  zelle(2, y, kopfHoehe, "Richtig", Qt::AlignRight);
  zelle(3, y, kopfHoehe, "Zeit (Median)", Qt::AlignRight);
  if (gesprochen) zelle(4, y, kopfHoehe, "gesprochen richtig", Qt::AlignRight);
  y += kopfHoehe;
  // The type shrinks with the row: about 15 at height 22, about 10 at height 15.
  const double schrift = zeile * 0.68;
  for (int i = 0; i < passen && i < static_cast<int>(zeilen.size()); ++i) {
    const auto& z = zeilen[static_cast<std::size_t>(i)];
    const bool kopf = z.art == TTabellenZeile::Art::Abschnitt;
    if (kopf)
      p.fillRect(QRectF(0, y, breite, zeile), kAbschnitt);
    else if (i % 2 == 0)
      p.fillRect(QRectF(0, y, breite, zeile), kStreifen);
    const bool fett = kopf || z.art == TTabellenZeile::Art::Summe || z.art == TTabellenZeile::Art::Gruppe;
    p.setPen(kText);
    p.setFont(Schrift(schrift, fett));
    const double einzug = z.Ebene >= 2 ? 28 : (z.Ebene == 1 ? 12 : 0);
    // Drawn without zelle because the indent has to move the left edge and narrow the cell by the
    // same amount, keeping the text out of the next column.
    p.drawText(QRectF(8 + einzug, y, sp[1] - 16 - einzug, zeile), Qt::AlignLeft | Qt::AlignVCenter, z.Laut);
    if (!kopf) {
      zelle(1, y, zeile, z.Zuege, Qt::AlignRight);
      zelle(2, y, zeile, z.Richtig, Qt::AlignRight);
      zelle(3, y, zeile, z.Zeit, Qt::AlignRight);
      if (gesprochen) zelle(4, y, zeile, z.Gesprochen, Qt::AlignRight);
    }
    y += zeile;
  }
  if (weggelassen > 0) {
    p.setPen(kText);
    p.setFont(Schrift(schrift, false));
    p.drawText(QRectF(8, y, breite - 16, zeile), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("… und %1 weitere Zeilen (alle Züge stehen in der CSV-Ausgabe)").arg(weggelassen));
    y += zeile;
  }

  if (!kontraste.empty()) {
    // This gap, the header and the rows must add up to what kontrastHoehe reserved; change both
    // together, or the section runs into the chart.
    y += 12;
    p.fillRect(QRectF(0, y, breite, kopfHoehe), kKopf);
    p.setPen(Qt::white);
    p.setFont(Schrift(15, true));
    zelle(0, y, kopfHoehe, "Minimalpaare", Qt::AlignLeft);
    zelle(1, y, kopfHoehe, QString::fromUtf8("Züge"), Qt::AlignRight);
    zelle(2, y, kopfHoehe, "Richtig", Qt::AlignRight);
    zelle(3, y, kopfHoehe, "Verwechslungen", Qt::AlignRight);
    y += kopfHoehe;
    for (std::size_t i = 0; i < kontraste.size(); ++i) {
      const auto& z = kontraste[i];
      if (z.Kopf)
        p.fillRect(QRectF(0, y, breite, zeile), kAbschnitt);
      else if (i % 2 == 0)
        p.fillRect(QRectF(0, y, breite, zeile), kStreifen);
      p.setPen(kText);
      p.setFont(Schrift(schrift, z.Kopf));
      const double einzug = z.Kopf ? 0 : 12;
      p.drawText(QRectF(8 + einzug, y, sp[1] - 16 - einzug, zeile), Qt::AlignLeft | Qt::AlignVCenter, z.Titel);
      if (!z.Kopf) {
        zelle(1, y, zeile, z.Zuege, Qt::AlignRight);
        zelle(2, y, zeile, z.Richtig, Qt::AlignRight);
        zelle(3, y, zeile, z.Verwechslungen, Qt::AlignRight);
      }
      y += zeile;
    }
  }

  // The chart as vector drawing: laid out at 1000 × chartHoehe and painted in place.
  QGraphicsScene scene;
  // A process name in ChartKontrast.first decides for the contrast's chart; ChartLaute is then
  // ignored.
  QChart* chart = ErstelleFortschrittChart(
      b.ChartKontrast.first.empty() ? f.Verlauf(b.ChartLaute) : f.KontrastVerlauf(b.ChartKontrast.first, b.ChartKontrast.second),
      b.ChartTitel);
  // The scene takes ownership, so the chart is deleted with it at the end of the function.
  scene.addItem(chart);
  // Right below a short table; at the foot of the page below a long one.
  const double chartOben = std::min(y + (weggelassen > 0 ? 24 : zeile + 24), hoehe - chartHoehe);
  // Ten rows of 22 without minimal pairs end at y = 406 on the A4 page, and the chart starts at
  // 452. After a long table the start is held at hoehe - chartHoehe, about 1053, so the chart
  // cannot run off the page.
  const QRectF ziel(0, chartOben, breite, chartHoehe);
  chart->setGeometry(QRectF(0, 0, breite, chartHoehe));
  chart->setBackgroundBrush(QColor(248, 250, 255));
  // Lays the chart out now. The layout would otherwise wait for the event loop, which does not run
  // before the render below.
  chart->layout()->activate();
  scene.setSceneRect(QRectF(0, 0, breite, chartHoehe));
  scene.render(&p, ziel, scene.sceneRect());
  p.restore();
}

bool DruckeBericht(QPrinter& printer, const TBericht& bericht) {
  QPainter p;
  if (!p.begin(&printer)) return false;
  // The painter's origin is the corner of the printable area.
  const QRect bereich = printer.pageLayout().paintRectPixels(printer.resolution());
  // Only the size of the printable area is passed on; its offset from the paper's edge is already
  // in the painter's origin.
  MaleBericht(p, QRectF(0, 0, bereich.width(), bereich.height()), bericht);
  // Ending the painter completes the output, so its result counts as part of success.
  return p.end();
}

// Tests the target, reserves a temporary file in the same folder, prints into it and renames it
// last. Until the rename an existing file at pfad is untouched.
std::string ExportiereBerichtPdf(const TBericht& bericht, const std::string& pfad) {
  const QFileInfo ziel(QString::fromStdString(pfad));
  if (!ziel.absoluteDir().exists()) return "Den Ordner gibt es nicht.";
  if (ziel.isDir()) return "Unter diesem Namen gibt es schon einen Ordner.";
  // Created exclusively, so that no other file is ever written over; QPrinter then
  // writes into it by name.
  QTemporaryFile tmp(ziel.absoluteDir().filePath(".wimmelo-bericht-XXXXXX.pdf"));
  if (!tmp.open()) return "Die Datei kann dort nicht angelegt werden: " + tmp.errorString().toStdString();
  // Closing releases the handle for QPrinter but keeps the file and its name; tmp still deletes it
  // on an early return.
  tmp.close();

  {
    // The inner block ends the printer's life before the size is checked and the file renamed.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(tmp.fileName());
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                      QPageLayout::Millimeter));
    printer.setCreator("Wimmelo");
    printer.setDocName("Fortschrittsbericht " + bericht.SpielerName);
    if (!DruckeBericht(printer, bericht)) return "Der Bericht konnte nicht geschrieben werden.";
  }
  if (QFileInfo(tmp.fileName()).size() == 0) return "Der Bericht konnte nicht geschrieben werden.";
  std::error_code ec;
  // Replaces an existing file of that name. Both paths lie in the same folder, so no copying
  // between file systems is needed, and with ec a failure comes back as a message instead of an
  // exception.
  std::filesystem::rename(std::filesystem::u8path(tmp.fileName().toStdString()), std::filesystem::u8path(pfad), ec);
  if (ec) return "Der Bericht kann nicht unter diesem Namen gespeichert werden: " + ec.message();
  // Switched off only after the rename has worked; each earlier return leaves the clean-up to
  // tmp's destructor.
  tmp.setAutoRemove(false);
  return "";
}

}  // namespace wimmelo

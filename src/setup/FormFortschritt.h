#pragma once
// The progress window of one player: the table per sound and position (and per
// field and cluster) and a chart of the chosen line over the player's games; the
// moves can be exported as CSV or as a one-page PDF report, and the report printed.
#include <QDialog>
#include <cstdint>
#include <string>

#include "store/Fortschritt.h"

QT_BEGIN_NAMESPACE
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QChartView;
QT_END_NAMESPACE

namespace wimmelo {

class TDatenbank;

class TformFortschritt : public QDialog {
  Q_OBJECT
 public:
  explicit TformFortschritt(TDatenbank& db, QWidget* parent = nullptr);

  // Fills the window for the player and shows it modally.
  void Execute(int32_t spielerNr);
  // Fills the window without showing it (reads everything anew); false when a
  // stored value could not be read (the reason went to the prompt).
  bool Laden(int32_t spielerNr);

  // Asks for a file (CSV or PDF by the chosen filter or suffix) and writes it;
  // the outcome is told through the prompt. Returns the path written, "" otherwise.
  std::string Exportieren();
  // The printer dialog, then the report on the chosen printer.
  void Drucken();

  // The sounds and the title of the chart as now chosen.
  std::vector<int32_t> ChartLaute() const { return chartLaute_; }
  QString ChartTitel() const { return chartTitel_; }
  const TFortschritt& Daten() const { return fortschritt_; }
  QString SpielerName() const { return spielerName_; }

  QLabel* lFortschritt;
  QTreeWidget* tvLaute;
  QChartView* chartView;
  QPushButton* btnExportieren;
  QPushButton* btnDrucken;
  QPushButton* btnSchliessen;

 private:
  void ZeileGewaehlt();
  void ChartZeigen(const std::vector<int32_t>& laute, const QString& titel);

  TDatenbank& db_;
  TFortschritt fortschritt_;
  QString spielerName_;
  std::vector<int32_t> chartLaute_;
  QString chartTitel_;
};

}  // namespace wimmelo

#pragma once
// The progress of one player, a page of the statistics window: the table per sound
// and position (and per field and cluster) and a chart of the chosen line over the
// player's games. The moves can be exported as CSV or as a one-page PDF report, and
// the report printed; the window that holds the page places the buttons for that.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "setup/FortschrittTabelle.h"
#include "store/Fortschritt.h"

QT_BEGIN_NAMESPACE
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QChartView;
QT_END_NAMESPACE

namespace wimmelo {

class TDatenbank;

class TFortschrittSeite : public QWidget {
  Q_OBJECT
 public:
  explicit TFortschrittSeite(TDatenbank& db, QWidget* parent = nullptr);

  // Reads everything of the player anew and fills the page; false when a stored
  // value could not be read (the reason went to the prompt).
  bool Laden(int32_t spielerNr);
  int32_t SpielerNr() const { return fortschritt_.SpielerNr(); }

  // Where the page learns whose progress to show when it has to read again: it
  // reads when it is shown or asked for data after Veralten, or when the player changed.
  void SetSpielerQuelle(std::function<int32_t()> quelle) { quelle_ = std::move(quelle); }
  void Veralten() { veraltet_ = true; }
  // Reads anew when the page is out of date; true when its data is current.
  bool Aktualisieren();

  // Asks for a file (CSV or PDF by the chosen filter or suffix) and writes it;
  // the outcome is told through the prompt. Returns the path written, "" otherwise.
  std::string Exportieren();
  // The printer dialog, then the report on the chosen printer.
  void Drucken();

  // The sounds and the title of the chart as now chosen; a contrast's chart has
  // its process and contrast (empty otherwise).
  std::vector<int32_t> ChartLaute() const { return chartLaute_; }
  const std::pair<std::string, std::string>& ChartKontrast() const { return chartKontrast_; }
  QString ChartTitel() const { return chartTitel_; }
  const TFortschritt& Daten() const { return fortschritt_; }
  QString SpielerName() const { return spielerName_; }

  // What a move counts for: what its game practised, or every sound of its word.
  void SetZaehlweise(TZaehlweise z);

  QLabel* lHinweis;
  QRadioButton* rbGeuebt;
  QRadioButton* rbAlleLaute;
  QLabel* lOhneAuswahl;  // how many games had no stored choice, while they count differently
  QTreeWidget* tvLaute;
  // The section "Minimalpaare", shown once the player has played a contrast game.
  QLabel* lKontraste;
  QTreeWidget* tvKontraste;
  QChartView* chartView;
  // The child's recordings of the chosen line, newest first, each with its play
  // button; hidden while the player has none.
  QTreeWidget* tvAufnahmen;
  // Its heading, and the button that plays the chosen row (Enter and a double click
  // on a row do the same): a screen reader reaches it, not the buttons in the rows.
  QLabel* lAufnahmen;
  QPushButton* btnAbspielen;
  // Plays a recording (a path, UTF-8); recordings cannot be played when unset.
  std::function<void(const std::string&)> Abspielen;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void TabelleZeigen();
  void ZeileGewaehlt();
  void AufnahmeAbspielen(QTreeWidgetItem* item);
  void KontrastGewaehlt();
  void ChartZeigen(const std::vector<int32_t>& laute, const QString& titel);
  void AufnahmenZeigen(const std::vector<int32_t>& laute);
  void ChartPunkteZeigen(const std::vector<TSpielPunkt>& punkte, const QString& titel);
  void FuelleKontraste();

  TDatenbank& db_;
  TFortschritt fortschritt_;
  std::vector<TTabellenZeile> zeilen_;  // the table as shown, row k of the tree's data
  QString spielerName_;
  std::vector<int32_t> chartLaute_;
  std::pair<std::string, std::string> chartKontrast_;
  QString chartTitel_;
  std::function<int32_t()> quelle_;
  bool veraltet_ = true;
};

}  // namespace wimmelo

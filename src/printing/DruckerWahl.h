#pragma once
// Choosing the printer for the print window: the printer (or a PDF file), the
// paper and the orientation, nothing else. Printing itself is the window's
// "Drucken!", so this dialog offers no copies, page ranges or print button.
#include <QDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;

namespace wimmelo {

// A choice of printer, paper and orientation, as the dialog shows it and the
// settings keep it for the next start.
struct TDruckerEinstellung {
  QString drucker;  // a printer of this computer; "" = a PDF file
  QString pdfDatei;  // the file, when drucker is ""
  QPageSize papier{QPageSize::A4};
  QPageLayout::Orientation lage = QPageLayout::Landscape;
};

// What `printer` is set to now.
TDruckerEinstellung DruckerEinstellung(const QPrinter& printer);
// Sets `printer` to the choice: a printer that is not (or no longer) installed
// changes only paper and orientation. A PDF file has no unprintable margins.
void DruckerEinstellen(QPrinter& printer, const TDruckerEinstellung& e);
// The choice kept in the settings; false when none was kept.
bool GemerkteDruckerEinstellung(TDruckerEinstellung& e);
void DruckerEinstellungMerken(const TDruckerEinstellung& e);
// What the print windows say when "Drucken" finds no printer, and when the
// printer would not take the job (UTF-8).
std::string KeinDruckerMeldung();
std::string DruckauftragMeldung();
// The PDF file suggested when none was chosen: in the user's documents.
QString VorgeschlagenePdfDatei();

class TDruckerWahl : public QDialog {
  Q_OBJECT
 public:
  // The choices start from `printer`'s.
  explicit TDruckerWahl(const QPrinter& printer, QWidget* parent = nullptr);
  ~TDruckerWahl() override;

  // The choice the dialog shows.
  TDruckerEinstellung Auswahl() const;

  // The entry of the printer list that stands for a PDF file.
  static QString PdfEintrag();

  QComboBox* Drucker() const { return drucker_; }
  QComboBox* Papier() const { return papier_; }
  QRadioButton* Hochformat() const { return hoch_; }
  QRadioButton* Querformat() const { return quer_; }
  QLineEdit* Datei() const { return datei_; }
  QPushButton* Auswaehlen() const { return auswaehlen_; }
  QPushButton* Abbrechen() const { return abbrechen_; }

 private:
  void PapiereFuellen(const QPageSize& bisher);
  void DateiWaehlen();

  QComboBox* drucker_;
  QComboBox* papier_;
  QRadioButton* hoch_;
  QRadioButton* quer_;
  QLabel* dateiLabel_;
  QLineEdit* datei_;
  QPushButton* dateiKnopf_;
  QPushButton* auswaehlen_;
  QPushButton* abbrechen_;
};

}  // namespace wimmelo

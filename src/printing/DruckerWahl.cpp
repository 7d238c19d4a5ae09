/*
 * Carries a choice of printer or PDF file, paper and orientation between a QPrinter, the dialog's
 * controls and the settings, with TDruckerEinstellung as the common form. An empty printer name
 * stands for the PDF file in all three places. The dialog only reads the printer it is given: its
 * caller takes Auswahl() after an accepted run and puts it into effect with DruckerEinstellen.
 * Keeping the choice for the next start is a separate step, again left to the caller. The texts at
 * the end are what print windows show when a job cannot be printed.
 */
#include "printing/DruckerWahl.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "common/Settings.h"

namespace wimmelo {
namespace {

// Reading and writing share these keys; renaming one makes the choice kept by earlier runs
// unreadable.
const char* const kSettingDrucker = "druckername";
const char* const kSettingDruckdatei = "druckdatei";
const char* const kSettingPapier = "druckpapier";
const char* const kSettingLage = "druckausrichtung";

// The papers a PDF file offers.
const QPageSize::PageSizeId kPdfPapiere[] = {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter,
                                             QPageSize::Legal};

// Turns a stored key such as "A4" back into a paper by trying the key of each page size id in
// turn. An unknown or empty key returns false and leaves `papier` untouched.
bool PapierAusSchluessel(const QString& schluessel, QPageSize& papier) {
  for (int i = 0; i <= QPageSize::LastPageSize; ++i) {
    const auto id = static_cast<QPageSize::PageSizeId>(i);
    if (QPageSize::key(id) == schluessel) {
      papier = QPageSize(id);
      return true;
    }
  }
  return false;
}

}  // namespace

// Falls back to the home directory when the system names no documents folder or the named one does
// not exist, so the suggestion does not point into a missing folder.
QString VorgeschlagenePdfDatei() {
  QString ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (ordner.isEmpty() || !QDir(ordner).exists()) ordner = QDir::homePath();
  return QDir(ordner).filePath(QStringLiteral("Wimmelo-Ausdruck.pdf"));
}

// Fills only one of the two target fields, by output format; the other stays empty. Both are empty
// when a native printer has no name, which the dialog takes as nothing chosen yet.
TDruckerEinstellung DruckerEinstellung(const QPrinter& printer) {
  TDruckerEinstellung e;
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    e.pdfDatei = printer.outputFileName();
  } else {
    e.drucker = printer.printerName();
  }
  e.papier = printer.pageLayout().pageSize();
  e.lage = printer.pageLayout().orientation();
  return e;
}

// Applies the target first, then the paper, then the margins. With neither a printer nor a file in
// `e`, or with a printer that is not in the system's list, both branches are passed over and the
// target stays as it was.
void DruckerEinstellen(QPrinter& printer, const TDruckerEinstellung& e) {
  if (e.drucker.isEmpty() && !e.pdfDatei.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(e.pdfDatei);
  } else if (!e.drucker.isEmpty() && QPrinterInfo::availablePrinterNames().contains(e.drucker)) {
    // The file name is cleared because a printer with an output file set would go on writing to
    // that file instead of to the device.
    printer.setOutputFileName(QString());
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(e.drucker);
  }
  printer.setPageSize(e.papier);
  printer.setPageOrientation(e.lage);
  // Asks the printer's actual format, not `e`, since the target may have been left unchanged
  // above. This has to follow paper and orientation: the minimum margins belong to the page layout
  // in force.
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  } else {
    // A printer's page is its printable area: its own margins, not Qt's defaults.
    printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());
  }
}

// The paper key doubles as the mark that a choice was kept: without a readable one the function
// returns false before it writes to `e`. Whether the printer still exists is not checked here;
// DruckerEinstellen does that when the choice is applied.
bool GemerkteDruckerEinstellung(TDruckerEinstellung& e) {
  QPageSize papier;
  if (!PapierAusSchluessel(QString::fromStdString(ReadSetting(kSettingPapier)), papier)) return false;
  e.papier = papier;
  e.drucker = QString::fromStdString(ReadSetting(kSettingDrucker));
  e.pdfDatei = e.drucker.isEmpty() ? QString::fromStdString(ReadSetting(kSettingDruckdatei)) : QString();
  // Only "hoch" means portrait; a missing or unknown value gives landscape, the default of
  // TDruckerEinstellung.
  e.lage = ReadSetting(kSettingLage) == "hoch" ? QPageLayout::Portrait : QPageLayout::Landscape;
  return true;
}

// Writes all four settings, with an empty file name when a printer is chosen, so no earlier PDF
// file is left beside it.
void DruckerEinstellungMerken(const TDruckerEinstellung& e) {
  WriteSetting(kSettingDrucker, e.drucker.toStdString());
  WriteSetting(kSettingDruckdatei, e.drucker.isEmpty() ? e.pdfDatei.toStdString() : std::string());
  WriteSetting(kSettingPapier, QPageSize::key(e.papier.id()).toStdString());
  WriteSetting(kSettingLage, e.lage == QPageLayout::Portrait ? "hoch" : "quer");
}

QString TDruckerWahl::PdfEintrag() { return QStringLiteral("PDF-Datei"); }

TDruckerWahl::TDruckerWahl(const QPrinter& printer, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("druckerWahl"));
  setWindowTitle(QStringLiteral("Drucker ausw\u00E4hlen"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  TDruckerEinstellung jetzt = DruckerEinstellung(printer);
  if (jetzt.drucker.isEmpty() && jetzt.pdfDatei.isEmpty()) {
    // Nothing chosen yet: the page the preview shows without a printer.
    jetzt.papier = QPageSize(QPageSize::A4);
    jetzt.lage = QPageLayout::Landscape;
  }

  drucker_ = new QComboBox(this);
  drucker_->setObjectName(QStringLiteral("Drucker"));
  drucker_->setAccessibleName(QStringLiteral("Drucker"));
  const QStringList namen = QPrinterInfo::availablePrinterNames();
  // The printer's name is also stored as item data, and the PDF entry carries an empty string.
  // Code asks for the data, never for the caption, so an empty value means PDF.
  for (const QString& n : namen) drucker_->addItem(n, n);
  drucker_->addItem(PdfEintrag(), QString());
  // findData gives -1 for a printer that is gone. Then the first printer is selected if no PDF
  // file is set, otherwise the last entry, the PDF file. With two printers and a PDF file set, the
  // list has 3 entries and index 2 is chosen.
  const int i = jetzt.drucker.isEmpty() ? -1 : drucker_->findData(jetzt.drucker);
  // Without a printer the PDF file is the one choice there is.
  drucker_->setCurrentIndex(i >= 0 ? i : (jetzt.pdfDatei.isEmpty() && !namen.isEmpty() ? 0 : drucker_->count() - 1));

  dateiLabel_ = new QLabel(QStringLiteral("&Datei:"), this);
  datei_ = new QLineEdit(jetzt.pdfDatei.isEmpty() ? VorgeschlagenePdfDatei() : jetzt.pdfDatei, this);
  datei_->setObjectName(QStringLiteral("Datei"));
  datei_->setAccessibleName(QStringLiteral("PDF-Datei"));
  dateiLabel_->setBuddy(datei_);
  dateiKnopf_ = new QPushButton(QStringLiteral("D&urchsuchen..."), this);
  // Without this the button could take over Enter as a dialog's auto-default; Enter is meant for
  // the default button set below.
  dateiKnopf_->setAutoDefault(false);
  auto* dateiZeile = new QHBoxLayout;
  dateiZeile->addWidget(datei_, 1);
  dateiZeile->addWidget(dateiKnopf_);

  papier_ = new QComboBox(this);
  papier_->setObjectName(QStringLiteral("Papier"));
  papier_->setAccessibleName(QStringLiteral("Papier"));

  hoch_ = new QRadioButton(QStringLiteral("&Hochformat"), this);
  quer_ = new QRadioButton(QStringLiteral("&Querformat"), this);
  (jetzt.lage == QPageLayout::Portrait ? hoch_ : quer_)->setChecked(true);
  auto* lageZeile = new QHBoxLayout;
  lageZeile->addWidget(hoch_);
  lageZeile->addWidget(quer_);
  lageZeile->addStretch(1);

  auto* formular = new QFormLayout;
  auto* druckerLabel = new QLabel(QStringLiteral("D&rucker:"), this);
  druckerLabel->setBuddy(drucker_);
  auto* papierLabel = new QLabel(QStringLiteral("&Papier:"), this);
  papierLabel->setBuddy(papier_);
  formular->addRow(druckerLabel, drucker_);
  formular->addRow(dateiLabel_, dateiZeile);
  formular->addRow(papierLabel, papier_);
  formular->addRow(new QLabel(QStringLiteral("Ausrichtung:"), this), lageZeile);

  auto* hinweis = new QLabel(QStringLiteral("Empfehlung: A4 Querformat, f\u00FCr Tiere und Sammelbild dasselbe."), this);
  hinweis->setWordWrap(true);

  auto* knoepfe = new QDialogButtonBox(this);
  auswaehlen_ = knoepfe->addButton(QStringLiteral("Aus&w\u00E4hlen"), QDialogButtonBox::AcceptRole);
  abbrechen_ = knoepfe->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  auswaehlen_->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(formular);
  layout->addWidget(hinweis);
  layout->addWidget(knoepfe);

  connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(dateiKnopf_, &QPushButton::clicked, this, &TDruckerWahl::DateiWaehlen);
  // File label, field and button are usable only while the PDF entry is selected.
  auto pdfZeigen = [this] {
    const bool pdf = drucker_->currentData().toString().isEmpty();
    dateiLabel_->setEnabled(pdf);
    datei_->setEnabled(pdf);
    dateiKnopf_->setEnabled(pdf);
  };
  // Auswahl() is read before the list is refilled, so the paper picked for the old printer is
  // carried over if the new one offers it too.
  connect(drucker_, &QComboBox::currentIndexChanged, this, [this, pdfZeigen] {
    pdfZeigen();
    PapiereFuellen(Auswahl().papier);
  });
  // The list was filled and its index set before the signal was connected, so the first state has
  // to be set up by hand.
  pdfZeigen();
  PapiereFuellen(jetzt.papier);
  resize(460, sizeHint().height());
}

TDruckerWahl::~TDruckerWahl() = default;

// Refills the paper list for the selected target and keeps `bisher` selected where possible. A PDF
// file, or a printer that reports no sizes, gets the fixed list. There, A3 as the former paper
// gives index 1, while a paper not in the list falls back to A4 at index 0.
void TDruckerWahl::PapiereFuellen(const QPageSize& bisher) {
  QList<QPageSize> papiere;
  const QString name = drucker_->currentData().toString();
  if (!name.isEmpty()) papiere = QPrinterInfo::printerInfo(name).supportedPageSizes();
  if (papiere.isEmpty())
    for (QPageSize::PageSizeId id : kPdfPapiere) papiere << QPageSize(id);
  // Holds back the index changes that clearing and filling would otherwise signal.
  const QSignalBlocker ruhe(papier_);
  papier_->clear();
  // If the printer offers no A4 either, a4 stays 0 and the first paper is selected.
  int gewaehlt = -1, a4 = 0;
  for (const QPageSize& p : papiere) {
    // Custom sizes all share one id, so equal ids do not prove the same paper; they are not
    // matched.
    if (p.id() == bisher.id() && p.id() != QPageSize::Custom) gewaehlt = papier_->count();
    if (p.id() == QPageSize::A4) a4 = papier_->count();
    papier_->addItem(p.name(), static_cast<int>(p.id()));
  }
  papier_->setCurrentIndex(gewaehlt >= 0 ? gewaehlt : a4);
}

void TDruckerWahl::DateiWaehlen() {
  const QString pfad = QFileDialog::getSaveFileName(this, QStringLiteral("PDF-Datei w\u00E4hlen"), datei_->text(),
                                                    QStringLiteral("PDF-Dateien (*.pdf)"));
  // An empty path means the file dialog was cancelled; the name already in the field stays.
  if (!pfad.isEmpty()) datei_->setText(pfad);
}

// Reads the controls afresh on each call. For a PDF the file name is completed: blanks only become
// the suggested file, "Blatt" becomes "Blatt.pdf", and "Blatt.PDF" stays because case is ignored.
TDruckerEinstellung TDruckerWahl::Auswahl() const {
  TDruckerEinstellung e;
  e.drucker = drucker_->currentData().toString();
  if (e.drucker.isEmpty()) {
    e.pdfDatei = datei_->text().trimmed();
    if (e.pdfDatei.isEmpty()) e.pdfDatei = VorgeschlagenePdfDatei();
    if (!e.pdfDatei.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) e.pdfDatei += QStringLiteral(".pdf");
  }
  // With no paper selected, the A4 default of the structure remains.
  if (papier_->currentIndex() >= 0) e.papier = QPageSize(static_cast<QPageSize::PageSizeId>(papier_->currentData().toInt()));
  e.lage = hoch_->isChecked() ? QPageLayout::Portrait : QPageLayout::Landscape;
  return e;
}

}  // namespace wimmelo

namespace wimmelo {

// The text quotes the button "Drucker auswählen..." and the list entry from PdfEintrag(); if
// either caption changes, change it here and in DruckauftragMeldung too.
std::string KeinDruckerMeldung() {
  return "Fehler beim Druck: Auf diesem Computer ist kein Drucker eingerichtet.\n\n"
         "Klicken Sie auf \u201EDrucker ausw\u00E4hlen...\u201C und w\u00E4hlen Sie \u201EPDF-Datei\u201C: "
         "Dann wird die Seite als PDF-Datei gespeichert, die Sie sp\u00E4ter drucken k\u00F6nnen.";
}

std::string DruckauftragMeldung() {
  return "Fehler beim Druck: Der Druckauftrag konnte nicht gestartet werden.\n\n"
         "Klicken Sie auf \u201EDrucker ausw\u00E4hlen...\u201C und w\u00E4hlen Sie einen anderen Drucker "
         "oder \u201EPDF-Datei\u201C, um die Seite als PDF-Datei zu speichern.";
}

}  // namespace wimmelo

/*
 * Shows one fixed pool picture on a page preview and prints it. Vorbereiten turns a print code
 * into a pool index, which the drawing callback of the TInlay later uses to fetch the picture. The
 * TInlay owns the page and gives access to the printer, so the printer choice, the page size and
 * the print job all go through it. After each change of printer the page must be taken from it
 * again with SetPageFromPrinter.
 */
#include "printing/FormDrucken.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <exception>

#include "common/Prompt.h"
#include "controls/Bildschirmmitte.h"
#include "printing/BildAufSeite.h"
#include "printing/Bilderpool.h"
#include "printing/DruckerWahl.h"
#include "printing/Inlay.h"
#include "printing/Tiere.h"

namespace wimmelo {

TformDrucken::TformDrucken(IBilderpool& pool, QWidget* parent) : QDialog(parent), pool_(pool) {
  setObjectName(QStringLiteral("formDrucken"));
  setWindowTitle(QStringLiteral("Symbole ausdrucken"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setSizeGripEnabled(true);
  setMinimumSize(100, 100);

  panel1_ = new QWidget(this);
  panel1_->setObjectName(QStringLiteral("Panel1"));
  panel1_->setFixedHeight(41);
  panel1_->setAccessibleName(QStringLiteral("Druckleiste"));
  QFont klein = font();
  klein.setPixelSize(11);
  QFont knopf = font();
  knopf.setPixelSize(11);

  button1_ = new QPushButton(QStringLiteral("Drucker &ausw\u00E4hlen..."), panel1_);
  button1_->setObjectName(QStringLiteral("Button1"));
  button1_->setGeometry(8, 10, 121, 25);
  button1_->setFont(knopf);
  // The fixed width must hold the whole caption.
  button1_->setStyleSheet(QStringLiteral("padding: 0px 2px;"));
  button1_->setAccessibleName(QStringLiteral("Drucker ausw\u00E4hlen..."));
  button2_ = new QPushButton(QStringLiteral("&Drucken!"), panel1_);
  button2_->setObjectName(QStringLiteral("Button2"));
  button2_->setGeometry(135, 10, 75, 25);
  button2_->setFont(knopf);
  button2_->setAccessibleName(QStringLiteral("Drucken!"));
  button2_->setDefault(true);
  label1_ = new QLabel(
      QStringLiteral("Achten Sie darauf, beim Ausdrucken immer dasselbe Seitenformat zu verwenden, "), panel1_);
  label1_->setObjectName(QStringLiteral("Label1"));
  label1_->move(232, 10);
  label2_ = new QLabel(
      QStringLiteral("sonst passen die Tiere nicht auf das Sammelbild! Empfehlung: A4 Querformat"), panel1_);
  label2_->setObjectName(QStringLiteral("Label2"));
  label2_->move(232, 22);
  // The labels are placed with move() and no layout sizes them, so each must be fitted to its text
  // after the font is set.
  for (QLabel* l : {label1_, label2_}) {
    l->setFont(klein);
    l->adjustSize();
  }

  inlay1_ = new TInlay(this);
  inlay1_->setObjectName(QStringLiteral("Inlay1"));
  inlay1_->SetOffsetX(0);
  inlay1_->SetOffsetY(0);
  // Only the page size and the canvas are passed on; the picture comes from bildIndex_ at the time
  // of drawing.
  inlay1_->OnPrinterDraw = [this](QObject*, int32_t, int32_t w, int32_t h, QPainter& canvas, bool) {
    Inlay1PrinterDraw(w, h, canvas);
  };

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(panel1_);
  layout->addWidget(inlay1_, 1);

  connect(button1_, &QPushButton::clicked, this, &TformDrucken::Button1Click);
  connect(button2_, &QPushButton::clicked, this, &TformDrucken::Button2Click);

  // Only printer, paper and orientation: printing is this window's own button.
  DruckerDialog = [this](QPrinter& printer) {
    // Cancelling leaves the printer as it was, since the dialog itself changes nothing on it.
    TDruckerWahl dialog(printer, this);
    if (dialog.exec() == QDialog::Accepted) DruckerEinstellen(printer, dialog.Auswahl());
  };
  // The printer chosen at an earlier start.
  TDruckerEinstellung gemerkt;
  if (GemerkteDruckerEinstellung(gemerkt)) DruckerEinstellen(inlay1_->Printer(), gemerkt);
  resize(952, 594);
}

TformDrucken::~TformDrucken() = default;

// The index is reset first so that a code without an entry cannot show the picture of an earlier
// call. A code unknown to Druckcode leaves -1 silently; a known code whose picture is not in the
// pool shows that code's own message. In both cases the page is still set up, and stays empty.
void TformDrucken::Vorbereiten(int32_t code) {
  bildIndex_ = -1;
  if (const TDruckcode* c = Druckcode(code)) {
    bildIndex_ = pool_.SystemBildIndex(c->Druck);
    if (bildIndex_ < 0) CurrentPrompt().ShowMessage(c->Meldung);
  }
  inlay1_->SetPageFromPrinter(1);
}

void TformDrucken::Zentrieren() { wimmelo::Zentrieren(this); }

void TformDrucken::Execute(int32_t code) {
  Vorbereiten(code);
  Zentrieren();
  exec();
}

void TformDrucken::Button1Click() {
  if (DruckerDialog) {
    QPrinter& printer = inlay1_->Printer();
    // DruckerDialog returns no result, so the printer's state before and after is compared. Only a
    // real change is written to the settings; a cancelled dialog does not overwrite the kept
    // choice. What is stored is what the printer reports afterwards, not what was asked for.
    const TDruckerEinstellung vorher = DruckerEinstellung(printer);
    DruckerDialog(printer);
    const TDruckerEinstellung jetzt = DruckerEinstellung(printer);
    if (jetzt.drucker != vorher.drucker || jetzt.pdfDatei != vorher.pdfDatei ||
        !jetzt.papier.isEquivalentTo(vorher.papier) || jetzt.lage != vorher.lage)
      DruckerEinstellungMerken(jetzt);
  }
  // Whatever the dialog's outcome: the page follows the printer now selected.
  inlay1_->SetPageFromPrinter(1);
}

// Speaks up only when Print fails. The missing-printer message fits only if no PDF file is set as
// target, because a PDF needs no installed printer; other failures get the message about the job.
void TformDrucken::Button2Click() {
  if (inlay1_->Print(1)) return;
  const QPrinter& printer = inlay1_->Printer();
  const bool pdf = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
  if (!pdf && !TInlay::HasPrinter()) {
    CurrentPrompt().ShowMessage(KeinDruckerMeldung());
  } else {
    CurrentPrompt().ShowMessage(DruckauftragMeldung());
  }
}

void TformDrucken::Inlay1PrinterDraw(int32_t Width, int32_t Height, QPainter& Canvas) {
  // Not found: the page stays white; there is no entry to draw.
  if (bildIndex_ < 0) return;
  // Loading the picture may throw, and this runs as a drawing callback: an exception must not
  // escape through Qt's event handling, so it ends here as a message.
  try {
    // The local shared_ptr keeps the picture alive while it is drawn. The canvas has 100 units to
    // the millimetre, so a page of 297 × 210 gives an area of 29700 × 21000.
    std::shared_ptr<TSVGObject> bild = pool_.Bild(bildIndex_);
    BildAufSeite(bild.get(), Canvas, Width * 100, Height * 100);
  } catch (const std::exception& e) {
    CurrentPrompt().ShowMessage(std::string("Fehler beim Druck: ") + e.what());
  }
}

}  // namespace wimmelo

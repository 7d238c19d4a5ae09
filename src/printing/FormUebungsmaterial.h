#pragma once
// The window "Übungsmaterial": therapy material on paper from the words of a
// choice (picture cards, memory, bingo, minimal pairs, a homework sheet), with a
// preview of its first page, the printer choice of the print window, printing
// and saving as PDF. Thin over Uebungsmaterial and MaterialMaler.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "printing/Uebungsmaterial.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QSpinBox;

namespace wimmelo {

class TInlay;
class TMaterialMaler;

class TformUebungsmaterial : public QDialog {
  Q_OBJECT
 public:
  // `bilder` gives the terms' pictures (the game's pool); `db` must outlive the window.
  TformUebungsmaterial(TDatenbank& db, TBegriffBilder bilder, QWidget* parent = nullptr);
  ~TformUebungsmaterial() override;

  // Prepares the window for the choice, centres it and shows it modally.
  void Execute(const TMaterialAuswahl& auswahl);
  // Everything Execute does before showing: the words are gathered (those
  // without a picture named once) and page 1 is drawn.
  void Vorbereiten(const TMaterialAuswahl& auswahl);

  void btnDruckerClick();  // printer choice, then the preview anew
  void btnDruckenClick();  // all pages to the printer
  void btnPdfClick();      // all pages into a PDF file

  // The printer dialog (by default the print window's, modal) and the PDF file
  // to write ("" cancels; by default a file dialog offering `vorschlag`).
  std::function<void(QPrinter&)> DruckerDialog;
  std::function<QString(const QString& vorschlag)> PdfDateiWaehlen;

  const TMaterialDaten& Daten() const { return daten_; }
  const std::vector<TMaterialSeite>& Seiten() const { return seiten_; }
  TMaterialEinstellung Einstellung() const;
  QPrinter& Printer();
  // The hint below the choices ("" when all is well).
  QString Hinweis() const;

  QComboBox* cbArt;
  QComboBox* cbRaster;
  QCheckBox* cbWoerter;
  QSpinBox* seBretter;
  QComboBox* cbFeld;
  QLabel* lblSpieler;
  QLabel* lblUmfang;
  QLabel* lblHinweis;
  QPushButton* btnDrucker;
  QPushButton* btnDrucken;
  QPushButton* btnPdf;
  QPushButton* btnHilfe;
  QPushButton* btnSchliessen;
  TInlay* Inlay1;

 private:
  // The pages anew for the choices; the buttons and the hint follow them.
  void Neu();
  bool VieleWoerterBestaetigt(const char* tun, const char* ja);
  void Vorschau(int32_t Width, int32_t Height, QPainter& Canvas);

  TDatenbank& db_;
  TBegriffBilder bilder_;
  TMaterialDaten daten_;
  std::vector<TMaterialSeite> seiten_;
  std::unique_ptr<TMaterialMaler> maler_;
  bool bereit_ = false;  // the choices are set: changes lay the pages out anew
  bool leer_ = true;     // nothing was ticked
};

}  // namespace wimmelo

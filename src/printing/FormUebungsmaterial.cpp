/*
 * Builds exercise sheets from a selection of words, previews the first page and sends all pages to
 * a printer or a PDF file. Vorbereiten collects the words and pictures into daten_; Neu then lays
 * them out into seiten_ and makes the painter maler_ for the current settings. Preview, printing
 * and PDF all use these two, so they show the same sheets. Changing a control or the printer runs
 * Neu again, while a new selection has to go through Vorbereiten.
 */
#include "printing/FormUebungsmaterial.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "common/Cp1252.h"
#include "common/Helpers.h"
#include "common/Prompt.h"
#include "common/Random.h"
#include "controls/Bildschirmmitte.h"
#include "printing/DruckerWahl.h"
#include "printing/Inlay.h"
#include "printing/MaterialMaler.h"

namespace wimmelo {

namespace {

// An upright A4 page while there is no printer: cards and sheets are laid out upright.
constexpr int32_t kA4Breite = 210, kA4Hoehe = 297;

// The kind is used as an index into MaterialArtNamen(), the list that also fills cbArt, so the
// order of names and enum values must agree.
QString Titel(TMaterialArt art) {
  return QStringLiteral("Wimmelo \u2013 ") +
         QString::fromStdString(MaterialArtNamen()[static_cast<size_t>(art)]);
}

}  // namespace

TformUebungsmaterial::TformUebungsmaterial(TDatenbank& db, TBegriffBilder bilder, QWidget* parent)
    : QDialog(parent), db_(db), bilder_(std::move(bilder)) {
  setObjectName(QStringLiteral("formUebungsmaterial"));
  setWindowTitle(QStringLiteral("Übungsmaterial"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setSizeGripEnabled(true);
  setMinimumSize(600, 400);

  auto* links = new QWidget(this);
  links->setObjectName(QStringLiteral("Auswahl"));
  links->setFixedWidth(270);
  auto* raster = new QGridLayout(links);
  raster->setContentsMargins(8, 8, 8, 8);
  raster->setVerticalSpacing(6);
  int zeile = 0;
  // Adds a labelled row. The buddy makes the label's & shortcut move the focus to the control, and
  // the row number advances only after both cells are placed.
  auto beschriftet = [&](const char* text, QWidget* w) {
    auto* l = new QLabel(QString::fromUtf8(text), links);
    l->setBuddy(w);
    raster->addWidget(l, zeile, 0);
    raster->addWidget(w, zeile++, 1);
  };

  cbArt = new QComboBox(links);
  cbArt->setObjectName(QStringLiteral("cbArt"));
  for (const std::string& n : MaterialArtNamen()) cbArt->addItem(QString::fromStdString(n));
  cbArt->setAccessibleName(QStringLiteral("Art des Materials"));
  beschriftet("&Art:", cbArt);

  cbRaster = new QComboBox(links);
  cbRaster->setObjectName(QStringLiteral("cbRaster"));
  // Einstellung() reads this list by position, not by text: entry 1 is 3 × 4, anything else 2 × 3.
  // Reordering the entries would swap the layouts.
  cbRaster->addItem(QStringLiteral("2 \u00D7 3 (6 Karten)"));
  cbRaster->addItem(QStringLiteral("3 \u00D7 4 (12 Karten)"));
  cbRaster->setAccessibleName(QStringLiteral("Karten je Seite"));
  beschriftet("&Karten je Seite:", cbRaster);

  cbWoerter = new QCheckBox(QStringLiteral("&Wörter drucken"), links);
  cbWoerter->setObjectName(QStringLiteral("cbWoerter"));
  cbWoerter->setChecked(true);
  raster->addWidget(cbWoerter, zeile++, 0, 1, 2);

  seBretter = new QSpinBox(links);
  seBretter->setObjectName(QStringLiteral("seBretter"));
  seBretter->setRange(1, 8);
  seBretter->setValue(4);
  seBretter->setAccessibleName(QStringLiteral("Anzahl der Bingo-Karten"));
  beschriftet("&Bingo-Karten:", seBretter);

  cbFeld = new QComboBox(links);
  cbFeld->setObjectName(QStringLiteral("cbFeld"));
  // Read by position as well: entry 1 means 4 × 4 fields.
  cbFeld->addItem(QStringLiteral("3 \u00D7 3"));
  cbFeld->addItem(QStringLiteral("4 \u00D7 4"));
  cbFeld->setAccessibleName(QStringLiteral("Felder einer Bingo-Karte"));
  beschriftet("&Felder:", cbFeld);

  lblSpieler = new QLabel(links);
  lblSpieler->setObjectName(QStringLiteral("lblSpieler"));
  lblSpieler->setWordWrap(true);
  raster->addWidget(lblSpieler, zeile++, 0, 1, 2);
  lblUmfang = new QLabel(links);
  lblUmfang->setObjectName(QStringLiteral("lblUmfang"));
  lblUmfang->setWordWrap(true);
  raster->addWidget(lblUmfang, zeile++, 0, 1, 2);
  lblHinweis = new QLabel(links);
  lblHinweis->setObjectName(QStringLiteral("lblHinweis"));
  lblHinweis->setWordWrap(true);
  lblHinweis->setStyleSheet(QStringLiteral("color: #a02000;"));
  raster->addWidget(lblHinweis, zeile++, 0, 1, 2);
  // The empty row below the last one takes the spare height, so the controls stay together at the
  // top.
  raster->setRowStretch(zeile, 1);

  Inlay1 = new TInlay(this);
  Inlay1->setObjectName(QStringLiteral("Inlay1"));
  Inlay1->setAccessibleDescription(QStringLiteral("Vorschau der ersten Seite des Übungsmaterials"));
  // Gives the page a size in millimetres for the time without a printer.
  Inlay1->SetOhneDrucker(kA4Breite, kA4Hoehe);
  Inlay1->OnPrinterDraw = [this](QObject*, int32_t, int32_t w, int32_t h, QPainter& canvas, bool) {
    Vorschau(w, h, canvas);
  };

  btnDrucker = new QPushButton(QStringLiteral("Dr&ucker auswählen..."), this);
  btnDrucken = new QPushButton(QStringLiteral("&Drucken..."), this);
  btnPdf = new QPushButton(QStringLiteral("Als &PDF speichern..."), this);
  btnHilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
  btnSchliessen = new QPushButton(QStringLiteral("&Schließen"), this);
  btnDrucker->setObjectName(QStringLiteral("btnDrucker"));
  btnDrucken->setObjectName(QStringLiteral("btnDrucken"));
  btnPdf->setObjectName(QStringLiteral("btnPdf"));
  btnHilfe->setObjectName(QStringLiteral("btnHilfe"));
  btnSchliessen->setObjectName(QStringLiteral("btnSchliessen"));
  btnDrucker->setAccessibleName(QStringLiteral("Drucker auswählen..."));
  btnDrucken->setAccessibleName(QStringLiteral("Drucken..."));
  btnPdf->setAccessibleName(QStringLiteral("Als PDF speichern..."));
  btnHilfe->setAccessibleName(QStringLiteral("Hilfe"));
  btnSchliessen->setAccessibleName(QStringLiteral("Schließen"));
  // Leaves "Drucken" as the one button that Enter triggers, whichever button was focused last.
  for (QPushButton* b : {btnDrucker, btnDrucken, btnPdf, btnHilfe, btnSchliessen}) b->setAutoDefault(false);
  btnDrucken->setDefault(true);

  auto* oben = new QHBoxLayout;
  oben->setContentsMargins(0, 0, 0, 0);
  oben->addWidget(links);
  oben->addWidget(Inlay1, 1);
  auto* knoepfe = new QHBoxLayout;
  knoepfe->setContentsMargins(8, 4, 8, 8);
  knoepfe->addWidget(btnDrucker);
  knoepfe->addWidget(btnDrucken);
  knoepfe->addWidget(btnPdf);
  knoepfe->addStretch(1);
  knoepfe->addWidget(btnHilfe);
  knoepfe->addWidget(btnSchliessen);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(oben, 1);
  layout->addLayout(knoepfe);

  // Shared by all controls that change the layout. While bereit_ is false, as during the data
  // change in Vorbereiten, a signal must not start a layout from half-replaced data.
  const auto neu = [this] {
    if (bereit_) Neu();
  };
  connect(cbArt, &QComboBox::currentIndexChanged, this, neu);
  connect(cbRaster, &QComboBox::currentIndexChanged, this, neu);
  connect(cbWoerter, &QCheckBox::toggled, this, neu);
  connect(seBretter, &QSpinBox::valueChanged, this, neu);
  connect(cbFeld, &QComboBox::currentIndexChanged, this, neu);
  connect(btnDrucker, &QPushButton::clicked, this, &TformUebungsmaterial::btnDruckerClick);
  connect(btnDrucken, &QPushButton::clicked, this, &TformUebungsmaterial::btnDruckenClick);
  connect(btnPdf, &QPushButton::clicked, this, &TformUebungsmaterial::btnPdfClick);
  connect(btnHilfe, &QPushButton::clicked, this, [] { OpenHelpPage("uebungsmaterial.html"); });
  connect(btnSchliessen, &QPushButton::clicked, this, &QDialog::reject);

  DruckerDialog = [this](QPrinter& printer) {
    TDruckerWahl dialog(printer, this);
    if (dialog.exec() == QDialog::Accepted) DruckerEinstellen(printer, dialog.Auswahl());
  };
  // Returns an empty string when the user cancels; btnPdfClick takes that as no file.
  PdfDateiWaehlen = [this](const QString& vorschlag) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Als PDF speichern"), vorschlag,
                                        QStringLiteral("PDF-Dateien (*.pdf)"));
  };
  // The printer chosen in the print window, but upright: cards and sheets are laid out so.
  TDruckerEinstellung gemerkt;
  if (GemerkteDruckerEinstellung(gemerkt)) {
    // Only this local copy is turned upright; the orientation kept in the settings for the print
    // window stays as it was.
    gemerkt.lage = QPageLayout::Portrait;
    DruckerEinstellen(Inlay1->Printer(), gemerkt);
  } else {
    Inlay1->Printer().setPageOrientation(QPageLayout::Portrait);
  }
  resize(880, 560);
}

TformUebungsmaterial::~TformUebungsmaterial() = default;

QPrinter& TformUebungsmaterial::Printer() { return Inlay1->Printer(); }

// Translates the state of the controls into settings for layout and painter. The clamp turns the
// index -1 of an empty selection into the first kind and keeps the cast within 0 to 4. Raster
// entry 1 gives 3 columns by 4 rows, 12 cards; otherwise it is 2 by 3, 6 cards. Values of disabled
// controls are filled in too.
TMaterialEinstellung TformUebungsmaterial::Einstellung() const {
  TMaterialEinstellung e;
  e.Art = static_cast<TMaterialArt>(std::clamp(cbArt->currentIndex(), 0, 4));
  e.Spalten = cbRaster->currentIndex() == 1 ? 3 : 2;
  e.Zeilen = cbRaster->currentIndex() == 1 ? 4 : 3;
  e.WoerterDrucken = cbWoerter->isChecked();
  e.BingoBretter = seBretter->value();
  e.BingoGroesse = cbFeld->currentIndex() == 1 ? 4 : 3;
  return e;
}

// Replaces the data for a new selection and lays it out. leer_ is kept apart from the collected
// words because Neu has to tell "nothing ticked" from "ticked, but no word with a picture".
void TformUebungsmaterial::Vorbereiten(const TMaterialAuswahl& auswahl) {
  bereit_ = false;
  daten_ = MaterialSammeln(db_, auswahl, bilder_);
  leer_ = auswahl.Leer();
  // The player's name is held in Windows-1252 and needs converting for Qt. Without a name the line
  // is hidden.
  lblSpieler->setText(daten_.Spielername.empty()
                          ? QString()
                          : QStringLiteral("Hausaufgaben für: ") + FromCp1252(daten_.Spielername));
  lblSpieler->setVisible(!daten_.Spielername.empty());
  bereit_ = true;
  Neu();
  // Comes after Neu, so the layout is complete when the message appears. In Execute this is still
  // before the window is shown.
  if (!daten_.OhneBild.empty()) {
    std::string namen;
    // Joins the words with commas, with none before the first: "Hut" and "Rad" give "Hut, Rad".
    // Each is converted from Windows-1252 to UTF-8 on the way.
    for (const std::string& w : daten_.OhneBild) namen += (namen.empty() ? "" : ", ") + Cp1252ToUtf8(w);
    CurrentPrompt().ShowMessageBox(
        (daten_.OhneBild.size() == 1 ? "Dieses Wort hat kein Bild und wird nicht gedruckt: "
                                     : "Diese Wörter haben kein Bild und werden nicht gedruckt: ") +
            namen,
        "Übungsmaterial", MessageIcon::Information);
  }
}

void TformUebungsmaterial::Execute(const TMaterialAuswahl& auswahl) {
  Vorbereiten(auswahl);
  Zentrieren(this);
  exec();
}

QString TformUebungsmaterial::Hinweis() const { return lblHinweis->text(); }

// Brings controls, painter, pages, preview and texts in line with the current settings; it runs
// after any change to settings, data or printer. Pages that cannot be made leave seiten_ empty,
// and that emptiness is what disables printing and saving further down.
void TformUebungsmaterial::Neu() {
  const TMaterialEinstellung e = Einstellung();
  // Only picture cards and memory use the card grid. The word option also applies to bingo, and
  // the two bingo fields to bingo alone.
  const bool karten = e.Art == TMaterialArt::Bildkarten || e.Art == TMaterialArt::Memory;
  cbRaster->setEnabled(karten);
  cbWoerter->setEnabled(karten || e.Art == TMaterialArt::Bingo);
  seBretter->setEnabled(e.Art == TMaterialArt::Bingo);
  cbFeld->setEnabled(e.Art == TMaterialArt::Bingo);

  // The painter is given the settings when it is made, so changed settings need a new one.
  maler_ = std::make_unique<TMaterialMaler>(daten_, e);
  // The grid turns with the page: lay out for the page the printer gives.
  for (int runde = 0; runde < 2; ++runde) {
    // The layout depends on the page's orientation, but the final page is only known after
    // SetPageFromPrinter. If that turns the page, a second round lays out again. Example: the page
    // was 297 × 210 and the printer gives 210 × 297; round one lays out across, finds the page
    // upright, and round two lays out upright and matches. Two rounds are the limit.
    const TInlayPage& seite = Inlay1->Page(1);
    const bool quer = seite.Width > seite.Height;
    // The layout draws on the random generator, so another call may arrange things differently.
    // Printing and saving therefore use the stored seiten_ and do not call this again.
    seiten_ = MaterialSeiten(daten_.Umfang(), e, quer, CurrentRandom());
    Inlay1->SetPageFromPrinter(1);
    if ((Inlay1->Page(1).Width > Inlay1->Page(1).Height) == quer) break;
  }

  const int32_t n = static_cast<int32_t>(daten_.Woerter.size());
  QString hinweis;
  // The order of the cases matters: an empty selection also has no words, and no words also means
  // no pages, so the more basic reason is tested first. The last two apply only when there are
  // words but the chosen kind yields no page.
  if (leer_) {
    hinweis = QStringLiteral("Es ist nichts angekreuzt. Kreuzen Sie im Dialog \u201ENeues Spiel\u201C Laute, "
                             "Begriffe oder Kontraste an, dann entsteht hier das Übungsmaterial.");
  } else if (n == 0) {
    hinweis = QStringLiteral("Zu dieser Auswahl gibt es keine Wörter mit Bild.");
  } else if (seiten_.empty() && e.Art == TMaterialArt::Minimalpaare) {
    hinweis = QStringLiteral("Für Minimalpaare kreuzen Sie im Dialog \u201ENeues Spiel\u201C Kontraste der "
                             "Minimalpaare an.");
  } else if (seiten_.empty() && e.Art == TMaterialArt::Bingo) {
    // %1 appears twice and a single arg() fills both places. With 4 × 4 fields the text asks for
    // at least 16 words, the square of the side.
    hinweis = QStringLiteral("Für Bingo mit %1 \u00D7 %1 Feldern braucht es mindestens %2 Wörter; "
                             "ausgewählt sind %3.")
                  .arg(e.BingoGroesse)
                  .arg(e.BingoGroesse * e.BingoGroesse)
                  .arg(n);
  }
  lblHinweis->setText(hinweis);
  lblHinweis->setVisible(!hinweis.isEmpty());
  // Singular and plural are chosen separately for each count, as in "12 Wörter, 1 Seite". Without
  // words the line stays empty and the hint alone explains why.
  lblUmfang->setText(n == 0 ? QString()
                            : QStringLiteral("%1 %2, %3 %4")
                                  .arg(n)
                                  .arg(n == 1 ? QStringLiteral("Wort") : QStringLiteral("Wörter"))
                                  .arg(seiten_.size())
                                  .arg(seiten_.size() == 1 ? QStringLiteral("Seite") : QStringLiteral("Seiten")));
  // The hint is repeated as a tool tip, so the disabled buttons give the reason themselves.
  for (QPushButton* b : {btnDrucken, btnPdf}) {
    b->setEnabled(!seiten_.empty());
    b->setToolTip(hinweis);
  }
}

void TformUebungsmaterial::Vorschau(int32_t Width, int32_t Height, QPainter& Canvas) {
  // Before the first layout there is no painter, and front() must not be called on an empty list.
  if (!maler_ || seiten_.empty()) return;
  // The page's y axis grows upwards; flipped, page 1 is painted top down in millimetres.
  Canvas.save();
  // Turns the painter's millimetres into canvas units: the point (10, 20) lands at (1000, -2000).
  // The page size is passed on in millimetres, since the scale already covers it.
  Canvas.scale(100, -100);
  // Only the first page is previewed; the others appear on paper or in the PDF.
  maler_->Seite(Canvas, QSizeF(Width, Height), seiten_.front());
  Canvas.restore();
}

// Asks back before a large job. Up to and including kVieleWoerter words it agrees without a
// question. Only answer 0, the position of `ja` in the button list, counts as consent. `tun`
// completes the sentence, as in "Trotzdem drucken?".
bool TformUebungsmaterial::VieleWoerterBestaetigt(const char* tun, const char* ja) {
  const size_t n = daten_.Woerter.size();
  if (n <= static_cast<size_t>(kVieleWoerter)) return true;
  return CurrentPrompt().ShowDialog("Es sind " + std::to_string(n) + " Wörter ausgewählt; das Übungsmaterial hat " +
                                        std::to_string(seiten_.size()) + " Seiten.\r\n\r\nTrotzdem " + tun + "?",
                                    {ja, "Nein"}) == 0;
}

// Neu runs whatever the dialog's outcome, because another paper or orientation may need another
// layout. Unlike in the print window, the choice is not written to the settings; it lasts as long
// as this window's printer.
void TformUebungsmaterial::btnDruckerClick() {
  if (DruckerDialog) DruckerDialog(Printer());
  Neu();
}

void TformUebungsmaterial::btnDruckenClick() {
  if (seiten_.empty() || !maler_) return;
  // Takes a printer that appeared since (or the file the printer choice named).
  Inlay1->SetPageFromPrinter(1);
  QPrinter& printer = Printer();
  // A PDF target with a file name counts as a printer. The target is checked before the question
  // about many words, so nobody confirms a job that has nowhere to go.
  const bool pdf = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
  if (!pdf && !TInlay::HasPrinter()) {
    CurrentPrompt().ShowMessage(KeinDruckerMeldung());
    return;
  }
  if (!VieleWoerterBestaetigt("drucken", "Ja, drucken!")) return;
  // A memory is printed on both sides where the printer can, turned over the long
  // edge, as its back pages are laid out.
  const QPrinter::DuplexMode vorher = printer.duplex();
  if (Einstellung().Art == TMaterialArt::Memory) printer.setDuplex(QPrinter::DuplexLongSide);
  const bool gedruckt = MaterialDrucken(printer, seiten_, *maler_, Titel(Einstellung().Art));
  printer.setDuplex(vorher);
  if (!gedruckt) CurrentPrompt().ShowMessage(DruckauftragMeldung());
}

// Needs no printer: the pages go straight into the chosen file, and the printer's own target
// remains unchanged.
void TformUebungsmaterial::btnPdfClick() {
  if (seiten_.empty() || !maler_) return;
  if (!VieleWoerterBestaetigt("speichern", "Ja, speichern!")) return;
  // Takes only the folder from the general suggestion and puts a name with the kind of material in
  // its place.
  const QString vorschlag = QFileInfo(VorgeschlagenePdfDatei())
                                .dir()
                                .filePath(QStringLiteral("Übungsmaterial %1.pdf")
                                              .arg(QString::fromStdString(
                                                  MaterialArtNamen()[static_cast<size_t>(Einstellung().Art)])));
  QString datei = PdfDateiWaehlen ? PdfDateiWaehlen(vorschlag) : QString();
  // Empty after a cancelled dialog, or when no chooser is set; nothing is written then.
  if (datei.isEmpty()) return;
  // Adds the ending if it is missing, ignoring case: "Karten" becomes "Karten.pdf", "Karten.PDF"
  // stays.
  if (!datei.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) datei += QStringLiteral(".pdf");
  // A copy of the printer's layout, so turning it does not touch the printer. The orientation is
  // taken from the preview page, the one seiten_ was laid out for; with another orientation the
  // grid would not fit the sheet.
  QPageLayout layout = Printer().pageLayout();
  const TInlayPage& seite = Inlay1->Page(1);
  layout.setOrientation(seite.Width > seite.Height ? QPageLayout::Landscape : QPageLayout::Portrait);
  // If writing fails, the message names the file, with a long path shortened to keep the text
  // readable.
  if (!MaterialAlsPdf(datei, layout, seiten_, *maler_, Titel(Einstellung().Art)))
    CurrentPrompt().ShowMessage("Die PDF-Datei \u201E" + MitteKuerzen(datei.toStdString(), 80) +
                                "\u201C konnte nicht geschrieben werden.");
}

}  // namespace wimmelo

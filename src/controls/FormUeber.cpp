/*
 * Builds the modal about window and keeps its child widgets laid out by hand. The constructor
 * creates the widgets and fills the three pages from the texts and library table of Lizenzen.
 * Execute then runs Vorbereiten, which loads the pictures on demand and sets the texts again,
 * before it blocks in exec. TexteSetzen sizes the labels to their captions, and Anordnen places
 * them from those sizes, so sizes must be set before positions. resizeEvent repeats Anordnen
 * whenever the window changes size.
 */
#include "controls/FormUeber.h"

#include <algorithm>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "Assets.h"
#include "controls/Bildschirmmitte.h"
#include "controls/HyperLink.h"
#include "controls/Lizenzen.h"
#include "common/Helpers.h"
#include "common/Schrift.h"

namespace wimmelo {

namespace {

// Distance in pixels of the buttons, the pictures and the pages from the window's left or right
// edge in Anordnen.
constexpr int kRand = 16;

// Lines as paragraphs; web addresses become links that the browser opens.
QString NachweisHtml(const QString& text) {
  QString html = "<div style='font-size:13px; line-height:140%'>";
  for (const QString& zeile : text.split('\n')) {
    // Blank lines only separate paragraphs in the source text; the margins of the p elements take
    // their place.
    if (zeile.trimmed().isEmpty()) continue;
    // Escaping comes before the link is inserted; the other way round, the a element itself would
    // be escaped and shown as text.
    QString z = zeile.toHtmlEscaped();
    const int http = z.indexOf("https://");
    if (http >= 0) {
      // The address ends before the next blank or closing bracket, so in "(address)" the bracket
      // stays outside the link. One that runs to the end of the line takes the rest of it. One
      // address per line, the first, becomes a link.
      int ende = z.indexOf(QRegularExpression("[\\s)]"), http);
      if (ende < 0) ende = z.size();
      const QString url = z.mid(http, ende - http);
      z.replace(http, ende - http, "<a href='" + url + "'>" + url + "</a>");
    }
    html += "<p>" + z + "</p>";
  }
  return html + "</div>";
}

QString BibliothekenHtml() {
  QString html =
      "<div style='font-size:13px'><p>Wimmelo baut auf diesen freien Bibliotheken auf. Ihre Lizenztexte "
      "stehen auf der Seite „Lizenztexte“.</p><table cellspacing='0' cellpadding='4' width='100%'>";
  bool hell = true;
  for (const TBibliothek& b : MitgelieferteBibliotheken()) {
    // One arg call with several strings replaces the markers in a single pass, so a percent sign
    // followed by a digit in a library's text is not taken for a marker. An empty version adds
    // nothing, not even the blank after the name.
    html += QString("<tr style='background:%1'><td><b>%2</b>%3<br>%4</td><td>%5<br><small>%6</small></td></tr>")
                .arg(hell ? "#fff6e8" : "#ffffff", b.Name.toHtmlEscaped(),
                     b.Version.isEmpty() ? QString() : " " + b.Version.toHtmlEscaped(), b.Zweck.toHtmlEscaped(),
                     b.Lizenz.toHtmlEscaped(), b.Copyright.toHtmlEscaped());
    // Flips the row colour: the first row is tinted, the second white, the third tinted again.
    hell = !hell;
  }
  return html + "</table></div>";
}

}  // namespace

// The widgets made with "this" as parent belong to the dialog; the pages are made without a parent
// and pass to Seiten in addTab. The tabs must be added in the order used here, because ZeigeLizenz
// selects the licence page by its index.
TformUeber::TformUeber(QWidget* parent, std::string programmOrdner)
    : QDialog(parent), programmOrdner_(std::move(programmOrdner)) {
  setObjectName("formUeber");
  setWindowTitle("Über...");
  // System menu only: no help or context button, sizeable.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  // The window is still hidden, so Qt holds the resize event back until it is shown; Anordnen
  // therefore does not run here while the label and button pointers are still null.
  resize(643, 497);
  MindestgroesseSetzen();
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(255, 250, 240));
  setPalette(pal);
  setAutoFillBackground(true);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setFont(Schrift(16));
  Label1->move(40, 16);
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  Label2->move(40, 41);

  programmbild_ = new QLabel(this);
  programmbild_->setObjectName("Programmbild");
  programmbild_->setAccessibleName("Bild von Wimmelo");
  programmbild_->resize(56, 56);
  // Mark that Anordnen looks for: a child carrying it is kept at the right margin.
  programmbild_->setProperty("rechts", true);

  Seiten = new QTabWidget(this);
  Seiten->setObjectName("Seiten");
  Seiten->setAccessibleName("Bildnachweis und Lizenzen");

  Bildnachweis = new QTextBrowser;
  Bildnachweis->setObjectName("Bildnachweis");
  Bildnachweis->setOpenExternalLinks(true);
  // The qualified name is needed: within the class the plain name means the text browser member,
  // not the function that returns the credits.
  Bildnachweis->setHtml(
      "<p style='font-size:13px'>Alle Bilder, Aufnahmen und Fensterbilder wurden für Wimmelo gemacht oder "
      "stammen aus freien Quellen:</p>" +
      NachweisHtml(wimmelo::Bildnachweis()));
  Bildnachweis->setAccessibleName("Bildnachweis");
  Seiten->addTab(Bildnachweis, "Bildnachweis");

  Bibliotheken = new QTextBrowser;
  Bibliotheken->setObjectName("Bibliotheken");
  Bibliotheken->setHtml(BibliothekenHtml());
  Bibliotheken->setAccessibleName("Bibliotheken");
  Seiten->addTab(Bibliotheken, "Bibliotheken");

  auto* lizenzSeite = new QWidget;
  auto* lizenzLayout = new QVBoxLayout(lizenzSeite);
  LizenzAuswahl = new QComboBox;
  LizenzAuswahl->setObjectName("LizenzAuswahl");
  LizenzAuswahl->setAccessibleName("Lizenz");
  // Each entry shows the name without its ending and carries the full file name as data, so
  // "GPL-3.txt" appears as "GPL-3" while LizenzText and findData work with "GPL-3.txt".
  for (const QString& d : LizenzDateien()) LizenzAuswahl->addItem(QString(d).remove(".txt"), d);
  LizenzTextFeld = new QPlainTextEdit;
  LizenzTextFeld->setObjectName("LizenzText");
  LizenzTextFeld->setReadOnly(true);
  LizenzTextFeld->setAccessibleName("Lizenztext");
  QFont mono("DejaVu Sans Mono");
  mono.setStyleHint(QFont::Monospace);
  mono.setPixelSize(12);
  LizenzTextFeld->setFont(mono);
  lizenzLayout->addWidget(LizenzAuswahl);
  lizenzLayout->addWidget(LizenzTextFeld);
  Seiten->addTab(lizenzSeite, "Lizenztexte");
  connect(LizenzAuswahl, &QComboBox::currentIndexChanged, this,
          [this](int i) { LizenzTextFeld->setPlainText(LizenzText(LizenzAuswahl->itemData(i).toString())); });
  // The first addItem already made entry 0 current, before the signal was connected, so its text
  // has to be loaded by hand. With an empty list there is no entry to ask for.
  if (LizenzAuswahl->count()) LizenzTextFeld->setPlainText(LizenzText(LizenzAuswahl->itemData(0).toString()));

  Label4 = new QLabel("Ein Programm von", this);
  Label4->setObjectName("Label4");
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->resize(100, 61);
  Image1->setAccessibleName("Logo von Ravelt-Software");
  HyperLink1 = new THyperLink(this);
  HyperLink1->setObjectName("HyperLink1");
  // Matters while the link has no URL: THyperLink then emits clicked() instead of opening an
  // address, and LinkKlick takes over.
  connect(HyperLink1, &THyperLink::clicked, this, &TformUeber::LinkKlick);

  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  bOK->setDefault(true);
  bOK->setAutoDefault(true);
  bOK->resize(75, 25);
  connect(bOK, &QPushButton::clicked, this, &TformUeber::bOKClick);
  bHilfe = new QPushButton("Hilfe", this);
  bHilfe->setObjectName("bHilfe");
  // Without auto-default, the button does not take over the role of default button from bOK when
  // it gets the focus.
  bHilfe->setAutoDefault(false);
  bHilfe->resize(75, 25);
  connect(bHilfe, &QPushButton::clicked, this, &TformUeber::Button2Click);
  auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
  connect(f1, &QShortcut::activated, this, &TformUeber::Button2Click);

  // Each call puts the second widget right after the first, so the chain bOK, bHilfe, HyperLink1,
  // Seiten has to be built from front to back.
  setTabOrder(bOK, bHilfe);
  setTabOrder(bHilfe, HyperLink1);
  setTabOrder(HyperLink1, Seiten);
  TexteSetzen();
  Anordnen();
}

void TformUeber::Vorbereiten() {
  // The pictures are decoded on first opening: the window is made at start-up, before
  // the main window shows, and most often never opened.
  if (Image1->pixmap().isNull()) Image1->setPixmap(QPixmap::fromImage(AssetImage("hersteller_logo")));
  // A null pixmap serves as the "not loaded yet" mark. A picture that could not be loaded stays
  // null and is tried again at the next opening.
  if (programmbild_->pixmap().isNull()) {
    programmbild_->setPixmap(QPixmap::fromImage(
        AssetImage("wimmelo_icon").scaled(56, 56, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  }
  // Runs at each opening, not just the first, so that a changed maker address shows up without a
  // new window.
  TexteSetzen();
}

void TformUeber::TexteSetzen() {
  Label1->setText("Wimmelo");
  Label1->adjustSize();
  Label2->setText("Version 1.1 vom 31.01.2019");
  Label2->adjustSize();
  // Caption and address are the maker's web address once one is set; until then the
  // link leads to the help's page about the maker.
  const QString adresse = QString::fromStdString(MakerHomepage());
  if (adresse.isEmpty()) {
    HyperLink1->setText("Mehr über Ravelt-Software");
    // An empty URL makes a click emit clicked(), which leads to LinkKlick.
    HyperLink1->SetURL(QString());
  } else {
    HyperLink1->setText(adresse);
    HyperLink1->SetURL(adresse);
  }
  // Anordnen aligns the link by its right edge and needs the width of the new caption, so the size
  // is adjusted first.
  HyperLink1->adjustSize();
  Anordnen();
  Zentrieren(this);
}

// Blocks until the window closes. The result is that of exec: QDialog::Accepted after bOKClick,
// QDialog::Rejected when the window is closed by its title bar.
int TformUeber::Execute() {
  Vorbereiten();
  bOK->setFocus();
  return exec();
}

void TformUeber::bOKClick() { accept(); }

void TformUeber::Button2Click() { OpenHelpPage("index.html", programmOrdner_); }

void TformUeber::LinkKlick() { OpenMakerHomepage(programmOrdner_); }

// An unknown name gives index -1: the selection then stays as it was, but the licence page still
// comes to the front. A changed selection loads its text through the combo box's signal.
void TformUeber::ZeigeLizenz(const QString& datei) {
  const int i = LizenzAuswahl->findData(datei);
  if (i >= 0) LizenzAuswahl->setCurrentIndex(i);
  Seiten->setCurrentIndex(2);
}

// Subtracts the frame from the wanted outer size, since setMinimumSize counts without it. A frame
// adding 16 × 39 gives 634 × 373; no frame gives 643 × 412, the width being capped.
void TformUeber::MindestgroesseSetzen() {
  const QSize rahmen = frameGeometry().size() - size();
  // Without a frame the smallest window would be wider than the window is made.
  setMinimumSize(std::min(643, std::max(0, 650 - rahmen.width())), std::max(0, 412 - rahmen.height()));
}

void TformUeber::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The call in the constructor comes before the window can have a frame, so the margins are
  // measured again at each showing.
  MindestgroesseSetzen();
}

void TformUeber::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Anordnen();
}

// The maker's part and the buttons stay at the bottom corners, the pages take the rest.
void TformUeber::Anordnen() {
  // Later positions build on earlier ones, so the order counts: Image1 before Label4 and
  // HyperLink1, bOK before bHilfe, Label4 before Seiten. At 643 × 497 the logo lands at (527,
  // 424), bOK at (16, 460), bHilfe at (99, 460), and the pages are 587 wide.
  const int W = width(), H = height();
  for (QObject* o : children())
    if (auto* w = qobject_cast<QWidget*>(o); w && w->property("rechts").toBool()) w->move(W - kRand - w->width(), 10);
  Image1->move(W - kRand - 100, H - 12 - 61);
  Label4->adjustSize();
  Label4->move(W - kRand - Label4->width(), Image1->y() - 4 - Label4->height());
  // The link's right edge stays 12 pixels left of the logo, and the link is centred on the logo's
  // height of 61.
  HyperLink1->move(Image1->x() - 12 - HyperLink1->width(), Image1->y() + (61 - HyperLink1->height()) / 2);
  bOK->move(kRand, H - 12 - bOK->height());
  bHilfe->move(bOK->x() + bOK->width() + 8, bOK->y());
  // Top of the pages; it clears the program's picture, which reaches from 10 to 66.
  const int oben = 72;
  Seiten->setGeometry(40, oben, W - 40 - kRand, Label4->y() - 10 - oben);
}

}  // namespace wimmelo

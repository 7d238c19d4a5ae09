/*
 * Lets an adult search the terms of the packs and, for the chosen one, record, import, play or
 * delete a recording in four rows, one for each voice and variant. FuelleListe filters the terms
 * into sichtbar_ and fills the list; Gewaehlt turns the current item back into an entry of
 * sichtbar_, and ZeigeGewaehlt sets texts and buttons from the store and the recorder. Recording
 * runs over the event loop: Nehmeauf starts it, and AufnahmeFertig stores the result when the
 * recorder signals its end. Actions that may change the store end in FuelleListe, so list and rows
 * show its new state.
 */
#include "recordings/FormEigeneAufnahmen.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "common/Clock.h"
#include "common/Cp1252.h"
#include "common/Errors.h"
#include "common/Helpers.h"
#include "common/Prompt.h"
#include "game/MediaPlayer.h"
#include "recordings/Aufnahmegeraet.h"
#include "recordings/PackAufnahme.h"

namespace wimmelo {

namespace {

// The order is bound to SchluesselFuer and SpielePack, which work out voice and variant from the
// row number; reordering the names alone would label the buttons wrongly.
const char* const kZeilenNamen[4] = {"Weibliche Stimme, gefragt", "Weibliche Stimme, nachgesprochen",
                                     "Männliche Stimme, gefragt", "Männliche Stimme, nachgesprochen"};

QPushButton* Knopf(const QString& text, const QString& name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setAccessibleName(name);
  return b;
}

}  // namespace

TformEigeneAufnahmen::TformEigeneAufnahmen(TEigeneAufnahmen& store, IMediaPlayer& player, QWidget* parent)
    : QDialog(parent), store_(store), player_(player), geraet_(std::make_unique<TAufnahmegeraet>()) {
  setWindowTitle(QStringLiteral("Eigene Aufnahmen"));
  setObjectName("formEigeneAufnahmen");
  resize(820, 560);
  setMinimumSize(700, 460);
  setStyleSheet(QStringLiteral(
      "QDialog { background: #fffaf0; }"
      "QGroupBox { font-weight: bold; border: 2px solid #f0c05a; border-radius: 10px; margin-top: 14px;"
      " background: #fff3d6; }"
      "QGroupBox::title { subcontrol-origin: margin; left: 12px; padding: 0 4px; color: #8a4b00; }"
      "QPushButton { padding: 4px 10px; }"));

  auto* oben = new QHBoxLayout;
  auto* sucheLabel = new QLabel(QStringLiteral("&Suchen:"), this);
  suche_ = new QLineEdit(this);
  suche_->setAccessibleName(QStringLiteral("Suchen"));
  suche_->setPlaceholderText(QStringLiteral("Begriff eingeben"));
  sucheLabel->setBuddy(suche_);
  auto* filterLabel = new QLabel(QStringLiteral("&Bildeck:"), this);
  filter_ = new QComboBox(this);
  filter_->setAccessibleName(QStringLiteral("Bildeck"));
  filterLabel->setBuddy(filter_);
  oben->addWidget(sucheLabel);
  oben->addWidget(suche_, 1);
  oben->addSpacing(16);
  oben->addWidget(filterLabel);
  oben->addWidget(filter_);

  liste_ = new QTreeWidget(this);
  liste_->setAccessibleName(QStringLiteral("Begriffe"));
  liste_->setRootIsDecorated(false);
  liste_->setHeaderLabels({QStringLiteral("Begriff"), QStringLiteral("Bildeck"), QStringLiteral("Eigene")});
  liste_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  liste_->setMinimumWidth(300);

  auto* gruppe = new QGroupBox(QStringLiteral("Aufnahmen"), this);
  auto* raster = new QGridLayout(gruppe);
  titel_ = new QLabel(gruppe);
  titel_->setTextFormat(Qt::PlainText);
  titel_->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: #3b2a00;"));
  raster->addWidget(titel_, 0, 0, 1, 6);
  for (int z = 0; z < 4; ++z) {
    TZeile& zeile = zeilen_[std::size_t(z)];
    const QString n = QString::fromUtf8(kZeilenNamen[z]);
    auto* name = new QLabel(n, gruppe);
    zeile.zustand = new QLabel(gruppe);
    zeile.pack = Knopf(QStringLiteral("Bildeck"), n + QStringLiteral(": Aufnahme des Bildecks anhören"), gruppe);
    zeile.pack->setToolTip(QStringLiteral("Die Aufnahme des Bildecks anhören"));
    zeile.aufnehmen = Knopf(QStringLiteral("Aufnehmen"), n + QStringLiteral(": aufnehmen"), gruppe);
    zeile.importieren = Knopf(QStringLiteral("Importieren..."), n + QStringLiteral(": Datei importieren"), gruppe);
    zeile.anhoeren = Knopf(QStringLiteral("Anhören"), n + QStringLiteral(": eigene Aufnahme anhören"), gruppe);
    zeile.loeschen = Knopf(QStringLiteral("Löschen"), n + QStringLiteral(": eigene Aufnahme löschen"), gruppe);
    // Each voice and variant takes two grid rows below the title: z = 0 gives rows 1 and 2, z = 3
    // gives 7 and 8. The level bar therefore starts at row 9.
    const int r = 1 + 2 * z;
    raster->addWidget(name, r, 0, 1, 3);
    raster->addWidget(zeile.zustand, r, 3, 1, 3);
    raster->addWidget(zeile.pack, r + 1, 0);
    raster->addWidget(zeile.aufnehmen, r + 1, 1);
    raster->addWidget(zeile.importieren, r + 1, 2);
    raster->addWidget(zeile.anhoeren, r + 1, 3);
    raster->addWidget(zeile.loeschen, r + 1, 4);
    connect(zeile.pack, &QPushButton::clicked, this, [this, z] { SpielePack(z); });
    connect(zeile.aufnehmen, &QPushButton::clicked, this, [this, z] { Nehmeauf(z); });
    connect(zeile.importieren, &QPushButton::clicked, this, [this, z] { Importiere(z); });
    connect(zeile.anhoeren, &QPushButton::clicked, this, [this, z] { Anhoeren(z); });
    connect(zeile.loeschen, &QPushButton::clicked, this, [this, z] { Loesche(z); });
  }
  auto* pegelLabel = new QLabel(QStringLiteral("Lautstärke:"), gruppe);
  pegel_ = new QProgressBar(gruppe);
  pegel_->setAccessibleName(QStringLiteral("Lautstärke der Aufnahme"));
  // One step per decibel, from -60 to 0 dBFS; SetzePegel shifts the level into this range.
  pegel_->setRange(0, 60);
  pegel_->setValue(0);
  pegel_->setTextVisible(false);
  pegel_->setStyleSheet(QStringLiteral(
      "QProgressBar { border: 1px solid #c9a44a; border-radius: 5px; background: white; height: 16px; }"
      "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #5cc85c,"
      " stop:0.75 #f4d03f, stop:1 #e74c3c); border-radius: 4px; }"));
  raster->addWidget(pegelLabel, 9, 0);
  raster->addWidget(pegel_, 9, 1, 1, 4);
  hinweis_ = new QLabel(gruppe);
  hinweis_->setWordWrap(true);
  hinweis_->setText(QStringLiteral("Sprechen Sie das Wort nach dem Klick auf \u201EAufnehmen\u201C deutlich ins Mikrofon. "
                                   "Die Aufnahme endet von selbst, wenn Sie still sind (höchstens 4 Sekunden)."));
  raster->addWidget(hinweis_, 10, 0, 1, 6);
  raster->setRowStretch(11, 1);

  auto* mitte = new QHBoxLayout;
  mitte->addWidget(liste_, 1);
  mitte->addWidget(gruppe, 1);

  auto* unten = new QHBoxLayout;
  auto* hilfe = Knopf(QStringLiteral("&Hilfe"), QStringLiteral("Hilfe"), this);
  auto* schliessen = Knopf(QStringLiteral("Schließen"), QStringLiteral("Schließen"), this);
  unten->addWidget(hilfe);
  unten->addStretch(1);
  unten->addWidget(schliessen);
  connect(hilfe, &QPushButton::clicked, this, [this] {
    if (OnHilfe) OnHilfe("eigene_aufnahmen.html");
  });
  connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);

  auto* alles = new QVBoxLayout(this);
  alles->addLayout(oben);
  alles->addLayout(mitte, 1);
  alles->addLayout(unten);

  connect(suche_, &QLineEdit::textChanged, this, &TformEigeneAufnahmen::FuelleListe);
  connect(filter_, &QComboBox::currentIndexChanged, this, &TformEigeneAufnahmen::FuelleListe);
  connect(liste_, &QTreeWidget::currentItemChanged, this, &TformEigeneAufnahmen::ZeigeGewaehlt);
  connect(geraet_.get(), &TAufnahmegeraet::Pegel, this, &TformEigeneAufnahmen::SetzePegel);
  connect(geraet_.get(), &TAufnahmegeraet::Fertig, this, &TformEigeneAufnahmen::AufnahmeFertig);

  // Kept as a replaceable function, so the import can run without the file dialog. A cancelled
  // dialog gives an empty string, which Importiere takes as nothing to do.
  WaehleDatei = [this] {
    return QFileDialog::getOpenFileName(this, QStringLiteral("Aufnahme importieren"), QDir::homePath(),
                                        QStringLiteral("Tonaufnahmen (*.mp3 *.wav *.ogg *.m4a);;Alle Dateien (*)"))
        .toStdString();
  };
}

TformEigeneAufnahmen::~TformEigeneAufnahmen() { Aufraeumen(); }

TAufnahmeSchluessel TformEigeneAufnahmen::SchluesselFuer(const TAufnahmeBegriff& b, int zeile) {
  // Rows 0 and 1 are the female voice, 2 and 3 the male one; even rows are variant 1, odd rows
  // variant 2. Row 3 thus gives the male voice with variant 2.
  return {b.Begriff, b.Bildeck, zeile < 2, zeile % 2 == 0 ? 1 : 2};
}

void TformEigeneAufnahmen::Vorbereiten(const TAufnahmenListe& liste) {
  begriffe_ = liste;
  // Reads the index afresh at each opening, so changes made to it since the last reading show up.
  store_.Laden();
  // Without the block, clearing and refilling the box would run FuelleListe on a half-filled
  // filter. The search field is not blocked, but clearing an empty field signals nothing, so
  // FuelleListe is called below in any case.
  const QSignalBlocker sperre(filter_);
  filter_->clear();
  // The empty data stands for all packs in Gefiltert, so the visible text may change freely.
  filter_->addItem(QStringLiteral("Alle Bildecks"), QString());
  for (const std::string& b : begriffe_.Bildecks()) filter_->addItem(QString::fromStdString(b), QString::fromStdString(b));
  suche_->clear();
  FuelleListe();
  suche_->setFocus();
}

void TformEigeneAufnahmen::Execute(const TAufnahmenListe& liste) {
  Vorbereiten(liste);
  exec();
  // Closing the window must not leave the microphone running.
  if (geraet_->Laeuft()) geraet_->Stop();
  player_.Close();
  Aufraeumen();
}

void TformEigeneAufnahmen::FuelleListe() {
  // Remembered before sichtbar_ is replaced, because Gewaehlt points into it. The pack belongs to
  // it, since the same term may occur in several packs.
  const std::string merke = Gewaehlt() ? Gewaehlt()->Begriff + "\n" + Gewaehlt()->Bildeck : "";
  sichtbar_ = begriffe_.Gefiltert(suche_->text().toStdString(), filter_->currentData().toString().toStdString());
  // Stays in force to the end of the function: clear and setCurrentItem would otherwise call
  // ZeigeGewaehlt in the middle of the refill. That is why it is called by hand at the end.
  const QSignalBlocker sperre(liste_);
  liste_->clear();
  QTreeWidgetItem* wieder = nullptr;
  for (std::size_t i = 0; i < sichtbar_.size(); ++i) {
    const TAufnahmeBegriff& b = sichtbar_[i];
    const bool eigene = store_.HatBegriff(b.Begriff, b.Bildeck);
    auto* item = new QTreeWidgetItem(liste_, {FromCp1252(b.Begriff), QString::fromStdString(b.Bildeck),
                                              eigene ? QStringLiteral("\u25CF ja") : QString()});
    // The item carries its index into sichtbar_, so both must be refilled together.
    item->setData(0, Qt::UserRole, int(i));
    if (eigene) item->setForeground(2, QColor(0x1e, 0x8b, 0x3a));
    if (b.Begriff + "\n" + b.Bildeck == merke) wieder = item;
  }
  // A selection that the filter has removed falls back to the first term. With no match at all the
  // current item is null, and ZeigeGewaehlt disables the rows.
  liste_->setCurrentItem(wieder ? wieder : liste_->topLevelItem(0));
  ZeigeGewaehlt();
}

// Null when nothing is chosen. The pointer leads into sichtbar_ and holds only until FuelleListe
// fills that again, so callers copy what they need beyond that.
const TAufnahmeBegriff* TformEigeneAufnahmen::Gewaehlt() const {
  const QTreeWidgetItem* item = liste_ ? liste_->currentItem() : nullptr;
  if (!item) return nullptr;
  const int i = item->data(0, Qt::UserRole).toInt();
  return i >= 0 && std::size_t(i) < sichtbar_.size() ? &sichtbar_[std::size_t(i)] : nullptr;
}

void TformEigeneAufnahmen::ZeigeGewaehlt() {
  const TAufnahmeBegriff* b = Gewaehlt();
  titel_->setText(b ? FromCp1252(b->Begriff) : QStringLiteral("Kein Begriff gewählt"));
  // While a recording runs, the one usable button among the rows is that of the row being
  // recorded, which then reads "Stopp". This keeps playback, import and deletion away from a
  // running recording.
  const bool nimmtAuf = geraet_->Laeuft();
  for (int z = 0; z < 4; ++z) {
    TZeile& zeile = zeilen_[std::size_t(z)];
    // Hat checks only that the file exists; a damaged recording still shows as the adult's own
    // until Lese examines it.
    const bool hat = b && store_.Hat(SchluesselFuer(*b, z));
    zeile.zustand->setText(!b ? QString() : hat ? QStringLiteral("\u25CF eigene Aufnahme") : QStringLiteral("Aufnahme des Bildecks"));
    zeile.zustand->setStyleSheet(hat ? QStringLiteral("color: #1e8b3a; font-weight: bold;") : QStringLiteral("color: #6b5a3a;"));
    const bool hier = nimmtAuf && z == aufnahmeZeile_;
    zeile.pack->setEnabled(b && !nimmtAuf);
    zeile.aufnehmen->setEnabled(b && (!nimmtAuf || hier));
    zeile.aufnehmen->setText(hier ? QStringLiteral("Stopp") : QStringLiteral("Aufnehmen"));
    zeile.importieren->setEnabled(b && !nimmtAuf);
    zeile.anhoeren->setEnabled(hat && !nimmtAuf);
    zeile.loeschen->setEnabled(hat && !nimmtAuf);
  }
}

// The level -20 dBFS gives 40, -60 and anything lower gives 0, and anything above 0 dBFS stays at
// 60.
void TformEigeneAufnahmen::SetzePegel(double dbfs) { pegel_->setValue(int(std::lround(std::clamp(dbfs + 60.0, 0.0, 60.0)))); }

void TformEigeneAufnahmen::Spiele(const std::string& pfad) {
  player_.Close();
  if (!player_.Open(pfad) || !player_.Play())
    CurrentPrompt().ShowMessage("Die Aufnahme kann nicht abgespielt werden.");
}

void TformEigeneAufnahmen::SpielePack(int zeile) {
  const TAufnahmeBegriff* b = Gewaehlt();
  if (!b) return;
  // The pack is read from its file on each click, so a read that throws ends in a message here
  // instead of leaving the click handler.
  try {
    const auto daten = LesePackAufnahme(b->BildeckPfad, b->Begriff, zeile < 2, zeile % 2 == 0 ? 1 : 2);
    if (!daten) {
      CurrentPrompt().ShowMessage("Das Bildeck hat für diesen Begriff keine solche Aufnahme.");
      return;
    }
    // Played from memory: the pack's recording never lands in the temporary folder.
    player_.Close();
    if (!player_.OpenBytes(*daten) || !player_.Play())
      CurrentPrompt().ShowMessage("Die Aufnahme kann nicht abgespielt werden.");
  } catch (const std::exception& e) {
    CurrentPrompt().ShowMessage("Fehler beim Lesen des Bildecks: " + ExceptionClassName(e) + "/" + e.what());
  }
}

void TformEigeneAufnahmen::Nehmeauf(int zeile) {
  // The same button starts and stops. The row need not be compared, because ZeigeGewaehlt leaves
  // only the recording row's button enabled. Nothing is stored here; that happens in
  // AufnahmeFertig.
  if (geraet_->Laeuft()) {
    geraet_->Stop();
    return;
  }
  if (!Gewaehlt()) return;
  // Playback ends first, so that it is not recorded along with the word.
  player_.Close();
  // Must be set before ZeigeGewaehlt, which finds the button to turn into "Stopp" by it; -1 means
  // that no row is recording.
  aufnahmeZeile_ = zeile;
  if (!geraet_->Start()) {
    aufnahmeZeile_ = -1;
    CurrentPrompt().ShowMessage(geraet_->Fehler());
    return;
  }
  ZeigeGewaehlt();
}

void TformEigeneAufnahmen::AufnahmeFertig() {
  // The row is taken out and reset first, so the rows drawn afterwards no longer count as
  // recording and a further Fertig without a new start would store nothing.
  const int zeile = aufnahmeZeile_;
  aufnahmeZeile_ = -1;
  pegel_->setValue(0);
  const TAufnahmeBegriff* b = Gewaehlt();
  if (b && zeile >= 0) {
    // An input that failed midway has its text in Fehler, and then its partial samples are not
    // stored. Otherwise Speichere trims and saves them, and its own message, if any, is shown.
    const std::string fehler =
        !geraet_->Fehler().empty() ? geraet_->Fehler() : store_.Speichere(SchluesselFuer(*b, zeile), geraet_->Ergebnis());
    if (!fehler.empty()) CurrentPrompt().ShowMessage(fehler);
  }
  FuelleListe();
}

void TformEigeneAufnahmen::Importiere(int zeile) {
  const TAufnahmeBegriff* b = Gewaehlt();
  if (!b || !WaehleDatei) return;
  const std::string datei = WaehleDatei();
  if (datei.empty()) return;
  const TAufnahmeSchluessel k = SchluesselFuer(*b, zeile);
  const std::string fehler = store_.Importiere(k, datei);
  if (!fehler.empty()) CurrentPrompt().ShowMessage(fehler);
  FuelleListe();
}

void TformEigeneAufnahmen::Anhoeren(int zeile) {
  const TAufnahmeBegriff* b = Gewaehlt();
  if (!b) return;
  // Pfad checks size and digest before giving a path. It is empty for a damaged or vanished file,
  // about which the store itself gives the warning, so no second message is needed here.
  const std::string pfad = store_.Pfad(SchluesselFuer(*b, zeile));
  if (!pfad.empty()) Spiele(pfad);
  // Brings the row up to date if the file has vanished in the meantime.
  ZeigeGewaehlt();
}

void TformEigeneAufnahmen::Loesche(int zeile) {
  const TAufnahmeBegriff* b = Gewaehlt();
  if (!b) return;
  const std::string frage = "Soll die eigene Aufnahme von \u201E" + MitteKuerzen(Cp1252ToUtf8(b->Begriff), kNameInMeldung) + "\u201C (" +
                            kZeilenNamen[zeile] + ") gelöscht werden?\r\n\r\nDanach hört das Kind wieder die Aufnahme des Bildecks.";
  // 0 is the first button, "Ja"; any other answer keeps the recording.
  if (CurrentPrompt().ShowDialog(frage, {"Ja", "Nein"}) != 0) return;
  // Anhoeren plays the stored file itself, and some systems refuse to remove a file that is still
  // open, so the player lets go of it first.
  player_.Close();
  store_.Loesche(SchluesselFuer(*b, zeile));
  FuelleListe();
}

void TformEigeneAufnahmen::Aufraeumen() {
  player_.Close();
}

}  // namespace wimmelo

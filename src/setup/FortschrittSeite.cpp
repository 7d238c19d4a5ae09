/*
 * Shows one player's progress as a table of sounds, a table of contrasts, a list of recordings and
 * a chart, and exports or prints the same data. Laden reads the player into fortschritt_ and fills
 * both tables; Aktualisieren decides whether that is needed, and runs before the page is shown,
 * exported or printed. Choosing a row in either table clears the choice in the other and redraws
 * the single chart. What the chart shows is kept in chartLaute_, chartKontrast_ and chartTitel_,
 * from which the PDF and the print take their chart. Tree items carry only an index, so the trees
 * and the row lists must be filled from the same data.
 */
#include "setup/FortschrittSeite.h"

#include <QChart>
#include <QChartView>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/Clock.h"
#include "common/Cp1252.h"
#include "common/Errors.h"
#include "common/Helpers.h"
#include "common/Prompt.h"
#include "setup/Dateiwahl.h"
#include "setup/FortschrittBericht.h"
#include "setup/FortschrittChart.h"
#include "setup/FortschrittTabelle.h"
#include "store/Aussprache.h"
#include "store/CsvExport.h"
#include "store/Database.h"

namespace wimmelo {
namespace {

constexpr int kRolleZeile = Qt::UserRole + 1;  // index into the table rows
constexpr int kRollePfad = Qt::UserRole + 2;   // a recording's path (UTF-8)

// A file name without the characters that file systems refuse.
QString Dateiname(QString s) {
  // Each refused or control character becomes "_", so a player called "A/B" gives "A_B" instead of
  // a path into a folder "A". Trimming comes last and takes off spaces at both ends.
  for (QChar& c : s)
    if (QString("\\/:*?\"<>|").contains(c) || c < QChar(32)) c = '_';
  return s.trimmed();
}

}  // namespace

// Builds the widgets once, without data; the tables stay empty until Laden runs. The sections for
// contrasts and recordings start hidden and are shown only when there is something to put in them.
TFortschrittSeite::TFortschrittSeite(TDatenbank& db, QWidget* parent) : QWidget(parent), db_(db) {
  setObjectName("seiteFortschritt");
  setAccessibleName("Fortschritt");

  lHinweis = new QLabel(QString::fromUtf8("Wähle eine Zeile, um den Verlauf über die Spiele zu sehen."), this);
  lHinweis->setObjectName("lHinweis");

  auto* lZaehlen = new QLabel(QString::fromUtf8("Züge zählen für:"), this);
  rbGeuebt = new QRadioButton(QString::fromUtf8("das Geübte"), this);
  rbGeuebt->setObjectName("rbGeuebt");
  rbGeuebt->setToolTip(QString::fromUtf8("Ein Zug zählt für die Laute, Felder und Begriffe, die in seinem Spiel "
                                         "ausgewählt waren"));
  rbAlleLaute = new QRadioButton(QString::fromUtf8("alle Laute des Wortes"), this);
  rbAlleLaute->setObjectName("rbAlleLaute");
  rbAlleLaute->setToolTip(QString::fromUtf8("Ein Zug zählt für jeden Laut des gefragten Wortes, auch wenn er nicht "
                                            "geübt wurde"));
  // Set before toggled is connected further down, so the preselection does not already build a
  // table.
  rbGeuebt->setChecked(true);
  for (QRadioButton* rb : {rbGeuebt, rbAlleLaute}) rb->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* gruppe = new QButtonGroup(this);
  gruppe->addButton(rbGeuebt);
  gruppe->addButton(rbAlleLaute);
  lOhneAuswahl = new QLabel(this);
  lOhneAuswahl->setObjectName("lOhneAuswahl");
  lOhneAuswahl->setWordWrap(true);
  lOhneAuswahl->setTextFormat(Qt::PlainText);
  // The switch keeps its place whether the note shows or not.
  QSizePolicy platz = lOhneAuswahl->sizePolicy();
  // A hidden widget normally gives up its space in the layout, and the row would shift each time
  // the note comes or goes.
  platz.setRetainSizeWhenHidden(true);
  lOhneAuswahl->setSizePolicy(platz);
  lOhneAuswahl->hide();
  auto* schalter = new QHBoxLayout;
  schalter->setSpacing(12);
  schalter->addWidget(lZaehlen);
  schalter->addWidget(rbGeuebt);
  schalter->addWidget(rbAlleLaute);
  schalter->addWidget(lOhneAuswahl, 1);

  tvLaute = new QTreeWidget(this);
  tvLaute->setObjectName("tvLaute");
  tvLaute->setAccessibleName("Fortschritt je Laut");
  tvLaute->setColumnCount(5);
  tvLaute->setHeaderLabels({"Laut", QString::fromUtf8("Züge"), "Richtig", "Zeit (Median)", "gesprochen richtig"});
  tvLaute->setRootIsDecorated(true);
  tvLaute->setAlternatingRowColors(true);
  tvLaute->setUniformRowHeights(true);
  tvLaute->setSelectionMode(QAbstractItemView::SingleSelection);
  tvLaute->header()->setStretchLastSection(false);
  tvLaute->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  tvLaute->setColumnWidth(1, 70);
  tvLaute->setColumnWidth(2, 110);
  tvLaute->setColumnWidth(3, 120);
  tvLaute->setColumnWidth(4, 140);
  // Tall enough to read eight lines of the table, whatever the window leaves.
  const int zeile = tvLaute->fontMetrics().height() + 8;
  // Nine times the line height is the header plus eight rows, and 8 pixels more for the frame:
  // with a font 16 pixels high, zeile is 24 and the minimum 224.
  tvLaute->setMinimumHeight(zeile * 9 + 8);
  for (int c = 1; c < 5; ++c) tvLaute->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);

  lKontraste = new QLabel("Minimalpaare", this);
  lKontraste->setObjectName("lKontraste");
  {
    QFont f = lKontraste->font();
    f.setBold(true);
    lKontraste->setFont(f);
  }
  tvKontraste = new QTreeWidget(this);
  tvKontraste->setObjectName("tvKontraste");
  tvKontraste->setAccessibleName("Minimalpaare je Kontrast");
  tvKontraste->setColumnCount(4);
  tvKontraste->setHeaderLabels({"Kontrast", QString::fromUtf8("Züge"), "Richtig", "Verwechslungen"});
  tvKontraste->headerItem()->setToolTip(
      3, QString::fromUtf8("Wie oft das Partnerwort statt des gesuchten angeklickt wurde"));
  tvKontraste->setRootIsDecorated(true);
  tvKontraste->setAlternatingRowColors(true);
  tvKontraste->setUniformRowHeights(true);
  tvKontraste->setSelectionMode(QAbstractItemView::SingleSelection);
  tvKontraste->header()->setStretchLastSection(false);
  tvKontraste->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  tvKontraste->setColumnWidth(1, 70);
  tvKontraste->setColumnWidth(2, 110);
  tvKontraste->setColumnWidth(3, 120);
  // The header and five rows, reckoned as for the sound table: with zeile at 24 this is 152
  // pixels.
  tvKontraste->setMinimumHeight(zeile * 6 + 8);
  for (int c = 1; c < 4; ++c) tvKontraste->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  lKontraste->setBuddy(tvKontraste);
  lKontraste->hide();
  tvKontraste->hide();

  chartView = new QChartView(this);
  chartView->setObjectName("chartView");
  chartView->setAccessibleName("Verlauf");
  chartView->setRenderHint(QPainter::Antialiasing);
  chartView->setMinimumHeight(250);

  tvAufnahmen = new QTreeWidget(this);
  tvAufnahmen->setObjectName("tvAufnahmen");
  tvAufnahmen->setAccessibleName("Aufnahmen");
  tvAufnahmen->setColumnCount(4);
  // The last heading is empty because that column holds the play buttons of the rows.
  tvAufnahmen->setHeaderLabels({"Datum", "Wort", "Aussprache", ""});
  tvAufnahmen->setRootIsDecorated(false);
  tvAufnahmen->setColumnWidth(0, 170);
  tvAufnahmen->setColumnWidth(1, 150);
  tvAufnahmen->setColumnWidth(2, 100);
  // Rows here are 8 pixels taller since each holds a button. Five of them and the header: with
  // zeile at 24 that is 32 * 5 + 24 = 184.
  tvAufnahmen->setMinimumHeight((zeile + 8) * 5 + zeile);
  tvAufnahmen->hide();
  lAufnahmen = new QLabel(QString::fromUtf8("Aufnahmen des Kindes"), this);
  lAufnahmen->setObjectName("lAufnahmen");
  lAufnahmen->setFont(lKontraste->font());
  lAufnahmen->setBuddy(tvAufnahmen);
  lAufnahmen->hide();
  btnAbspielen = new QPushButton("Abspielen", this);
  btnAbspielen->setObjectName("btnAbspielen");
  btnAbspielen->setAccessibleName(QString::fromUtf8("Gewählte Aufnahme abspielen"));
  btnAbspielen->setAutoDefault(false);
  btnAbspielen->setEnabled(false);
  btnAbspielen->hide();
  // The button follows the selection, so it can be pressed only while there is a row to play.
  connect(tvAufnahmen, &QTreeWidget::itemSelectionChanged, this,
          [this] { btnAbspielen->setEnabled(!tvAufnahmen->selectedItems().isEmpty()); });
  connect(tvAufnahmen, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { AufnahmeAbspielen(item); });
  connect(btnAbspielen, &QPushButton::clicked, this, [this] {
    const auto gewaehlt = tvAufnahmen->selectedItems();
    if (!gewaehlt.isEmpty()) AufnahmeAbspielen(gewaehlt.front());
  });

  auto* spalte = new QVBoxLayout(this);
  spalte->setContentsMargins(0, 6, 0, 0);
  spalte->setSpacing(6);
  spalte->addWidget(lHinweis);
  spalte->addLayout(schalter);
  // The stretch factors share out spare height: 4 parts for the sounds, 2 each for recordings and
  // contrasts, 5 for the chart. Hidden sections take no part, so their share goes to the others.
  spalte->addWidget(tvLaute, 4);
  spalte->addWidget(lAufnahmen);
  spalte->addWidget(tvAufnahmen, 2);
  auto* abspielen = new QHBoxLayout;
  abspielen->addWidget(btnAbspielen);
  abspielen->addStretch(1);
  spalte->addLayout(abspielen);
  spalte->addWidget(lKontraste);
  spalte->addWidget(tvKontraste, 2);
  spalte->addWidget(chartView, 5);

  connect(tvLaute, &QTreeWidget::itemSelectionChanged, this, &TFortschrittSeite::ZeileGewaehlt);
  connect(tvKontraste, &QTreeWidget::itemSelectionChanged, this, &TFortschrittSeite::KontrastGewaehlt);
  // One connection serves both radio buttons: they exclude each other, so rbGeuebt toggles
  // whichever of the two is clicked.
  connect(rbGeuebt, &QRadioButton::toggled, this,
          [this](bool an) { SetZaehlweise(an ? TZaehlweise::Geuebt : TZaehlweise::AlleLaute); });
}

// Reached from a click as well as from outside, so it sets the buttons itself, with their signals
// blocked to keep it from calling itself again. In an exclusive group the checked button cannot be
// unchecked directly; the call with true is the one that moves the mark. A real change rebuilds
// the sound table, which also puts the chart back to all moves.
void TFortschrittSeite::SetZaehlweise(TZaehlweise z) {
  const QSignalBlocker b1(rbGeuebt), b2(rbAlleLaute);
  rbGeuebt->setChecked(z == TZaehlweise::Geuebt);
  rbAlleLaute->setChecked(z == TZaehlweise::AlleLaute);
  if (z == fortschritt_.Zaehlweise()) return;
  fortschritt_.SetZaehlweise(z);
  TabelleZeigen();
}

// Without a source the page cannot know which player to read, so it loads nothing and only reports
// its state. With one, a different player number forces a reload even if Veralten was not called.
bool TFortschrittSeite::Aktualisieren() {
  if (!quelle_) return !veraltet_;
  const int32_t nr = quelle_();
  if (!veraltet_ && nr == SpielerNr()) return true;
  return Laden(nr);
}

// Loading comes first so that the page is already filled when it is painted.
void TFortschrittSeite::showEvent(QShowEvent* e) {
  Aktualisieren();
  QWidget::showEvent(e);
}

// Empties both trees before reading, so that no row of the previous player stays behind if the
// read fails. The contrast section is hidden here because FuelleKontraste only ever shows it, and
// returns early for a player without contrast games.
bool TFortschrittSeite::Laden(int32_t spielerNr) {
  veraltet_ = false;
  tvLaute->clear();
  tvKontraste->clear();
  lKontraste->hide();
  tvKontraste->hide();
  spielerName_ = FromCp1252(db_.GetSpielerName(spielerNr));
  try {
    fortschritt_.Laden(db_, spielerNr);
  } catch (const std::exception& e) {
    CurrentPrompt().ShowMessage(RoutineErrorText("Fortschritt", e));
    // The tree is empty by now; the row list is emptied with it, so that no index can lead to a
    // row of the previous player.
    zeilen_.clear();
    lOhneAuswahl->hide();
    ChartZeigen({}, QString::fromUtf8("Alle Züge"));
    return false;
  }

  TabelleZeigen();
  // The contrasts do not depend on how the sounds are counted: filled once per load.
  FuelleKontraste();
  return true;
}

// Rebuilds rows, note and tree from the data already loaded, without reading the database. Runs
// after each load and each change of the way of counting, and ends with the chart and the
// recordings for all sounds.
void TFortschrittSeite::TabelleZeigen() {
  zeilen_ = FortschrittTabelle(fortschritt_);
  const int32_t ohne = fortschritt_.SpieleOhneAuswahl();
  // Only games with a stored choice count differently in the two ways.
  if (ohne > 0 && !fortschritt_.Spiele().empty() && fortschritt_.Zaehlweise() == TZaehlweise::Geuebt) {
    // The singular needs its own sentence, since noun, verb and pronoun all change: "1 älteres
    // Spiel ... zählt", but "3 ältere Spiele ... zählen".
    lOhneAuswahl->setText(ohne == 1 ? QString::fromUtf8("1 älteres Spiel ohne gespeicherte Auswahl zählt für "
                                                        "alle Laute seiner Wörter.")
                                    : QString::fromUtf8("%1 ältere Spiele ohne gespeicherte Auswahl zählen für "
                                                        "alle Laute ihrer Wörter.")
                                          .arg(ohne));
    lOhneAuswahl->show();
  } else {
    lOhneAuswahl->hide();
  }

  // Holds until the end of the method: clearing the tree and setting the current item would
  // otherwise call ZeileGewaehlt while the tree is half built. The chart and the recordings are
  // therefore set explicitly at the end.
  const QSignalBlocker still(tvLaute);
  tvLaute->clear();
  QTreeWidgetItem* abschnitt = nullptr;
  QTreeWidgetItem* gruppe = nullptr;
  QTreeWidgetItem* erste = nullptr;
  for (std::size_t i = 0; i < zeilen_.size(); ++i) {
    const auto& z = zeilen_[i];
    QTreeWidgetItem* eltern = nullptr;
    // The flat list becomes a tree by remembering the last heading and the last group. A section
    // stands at the top, a group beneath it, an entry of level 2 beneath the group, and an entry
    // of another level directly beneath the section. This relies on the order of the rows: each
    // parent must come before its children.
    if (z.art == TTabellenZeile::Art::Eintrag && z.Ebene == 2)
      eltern = gruppe;
    else if (z.art == TTabellenZeile::Art::Gruppe || z.art == TTabellenZeile::Art::Eintrag)
      eltern = abschnitt;
    auto* item = eltern ? new QTreeWidgetItem(eltern) : new QTreeWidgetItem(tvLaute);
    item->setText(0, z.Laut);
    item->setText(1, z.Zuege);
    item->setText(2, z.Richtig);
    item->setText(3, z.Zeit);
    item->setText(4, z.Gesprochen);
    for (int c = 1; c < 5; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // The position in zeilen_, by which ZeileGewaehlt finds the row again; headings count too, so
    // the index does not depend on the nesting.
    item->setData(0, kRolleZeile, static_cast<int>(i));
    if (z.art != TTabellenZeile::Art::Eintrag) {
      QFont f = item->font(0);
      f.setBold(true);
      item->setFont(0, f);
    }
    if (z.art == TTabellenZeile::Art::Abschnitt) {
      abschnitt = item;
      // Enabled but not selectable: a heading can be folded but not chosen. The spanning works
      // only because the item is already in the tree at this point.
      item->setFlags(Qt::ItemIsEnabled);
      item->setFirstColumnSpanned(true);
    }
    if (z.art == TTabellenZeile::Art::Gruppe) gruppe = item;
    // A total or the moves without a sound close the section; an entry or group that followed
    // without a new heading would stand at the top level.
    if (z.art == TTabellenZeile::Art::Summe || z.art == TTabellenZeile::Art::OhneLaut) abschnitt = nullptr;
    if (!erste) erste = item;
  }
  tvLaute->expandAll();
  if (erste) tvLaute->setCurrentItem(erste);
  ChartZeigen({}, QString::fromUtf8("Alle Züge"));
  AufnahmenZeigen({});
}

// Only appends, and so relies on Laden having emptied the tree; a second call without that would
// show each contrast twice.
void TFortschrittSeite::FuelleKontraste() {
  const auto zeilen = KontrastTabelle(fortschritt_);
  if (zeilen.empty()) return;
  QTreeWidgetItem* kopf = nullptr;
  for (std::size_t i = 0; i < zeilen.size(); ++i) {
    const auto& z = zeilen[i];
    // Rows go beneath the latest heading; one that came before the first heading would stand at
    // the top level instead of being lost.
    auto* item = z.Kopf || !kopf ? new QTreeWidgetItem(tvKontraste) : new QTreeWidgetItem(kopf);
    item->setText(0, z.Titel);
    // Counts headings as well: a heading and its two contrasts get 0, 1 and 2. KontrastGewaehlt
    // builds the list again from the same data and looks up this position, so both must see the
    // same order.
    item->setData(0, kRolleZeile, static_cast<int>(i));
    if (z.Kopf) {
      kopf = item;
      QFont f = item->font(0);
      f.setBold(true);
      item->setFont(0, f);
      item->setFlags(Qt::ItemIsEnabled);
      item->setFirstColumnSpanned(true);
      continue;
    }
    item->setText(1, z.Zuege);
    item->setText(2, z.Richtig);
    item->setText(3, z.Verwechslungen);
    for (int c = 1; c < 4; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  }
  tvKontraste->expandAll();
  lKontraste->show();
  tvKontraste->show();
}

// Draws the course of the chosen contrast. The list of recordings is left as it is, since it
// belongs to the sound table.
void TFortschrittSeite::KontrastGewaehlt() {
  const auto items = tvKontraste->selectedItems();
  if (items.isEmpty()) return;
  const auto zeilen = KontrastTabelle(fortschritt_);
  const int i = items.front()->data(0, kRolleZeile).toInt();
  if (i < 0 || i >= static_cast<int>(zeilen.size()) || zeilen[static_cast<std::size_t>(i)].Kopf) return;
  const auto& z = zeilen[static_cast<std::size_t>(i)];
  // One chart at a time: the sound table gives up its choice.
  {
    const QSignalBlocker still(tvLaute);
    tvLaute->clearSelection();
  }
  // Exactly one of the two choices may be set, because the report takes its chart from them.
  // ChartZeigen is not used here: it would empty the contrast and clear the selection just made.
  chartLaute_.clear();
  chartKontrast_ = {z.Prozess, z.Kontrast};
  ChartPunkteZeigen(fortschritt_.KontrastVerlauf(z.Prozess, z.Kontrast), KontrastTitel(z.Prozess, z.Kontrast));
}

// The counterpart of KontrastGewaehlt for the sound table; here the recordings follow the choice
// as well. An empty selection leaves the chart as it is.
void TFortschrittSeite::ZeileGewaehlt() {
  const auto items = tvLaute->selectedItems();
  if (items.isEmpty()) return;
  {
    const QSignalBlocker still(tvKontraste);
    tvKontraste->clearSelection();
  }
  const int i = items.front()->data(0, kRolleZeile).toInt();
  if (i < 0 || i >= static_cast<int>(zeilen_.size())) return;
  const auto& z = zeilen_[static_cast<std::size_t>(i)];
  // Headings and the moves without a sound have no chart of their own.
  if (z.art == TTabellenZeile::Art::Abschnitt || z.art == TTabellenZeile::Art::OhneLaut) return;
  // A group covers several positions of one sound and says so in the title: "sch" becomes "sch
  // (alle Stellen)".
  ChartZeigen(z.LautNrn, z.art == TTabellenZeile::Art::Gruppe ? z.Laut + " (alle Stellen)" : z.Laut);
  AufnahmenZeigen(z.LautNrn);
}

void TFortschrittSeite::AufnahmenZeigen(const std::vector<int32_t>& laute) {
  tvAufnahmen->clear();
  // Asked for all sounds, not just the chosen ones: a line without recordings shows an empty list,
  // and the section disappears only for a player who has none at all. Otherwise the layout would
  // jump with each row chosen.
  const bool welche = !fortschritt_.Aufnahmen({}).empty();
  for (QWidget* w : {static_cast<QWidget*>(tvAufnahmen), static_cast<QWidget*>(lAufnahmen),
                     static_cast<QWidget*>(btnAbspielen)})
    w->setVisible(welche);
  btnAbspielen->setEnabled(false);
  const std::string ordner = AufnahmeOrdner(db_.Database().Path(), fortschritt_.SpielerNr());
  for (const TFortschrittZug* z : fortschritt_.Aufnahmen(laute)) {
    auto* item = new QTreeWidgetItem(tvAufnahmen);
    const QString datum = QLocale().toString(DayNumberToDateTime(z->Zeitpunkt), QLocale::ShortFormat);
    const QString wort = z->GefragtText == "-NULL-" ? QString() : FromCp1252(z->GefragtText);
    item->setText(0, datum);
    item->setText(1, wort);
    item->setText(2, QString::fromStdString(BewertungName(z->Bewertung)));
    // For the paths through the row itself, activation and btnAbspielen; the button in the row
    // carries its own copy.
    item->setData(0, kRollePfad, QString::fromStdString(ordner + "/" + z->Aufnahme));
    auto* knopf = new QPushButton("Abspielen");
    knopf->setAccessibleName("Abspielen: " + wort + " vom " + datum);
    knopf->setAutoDefault(false);
    const std::string pfad = ordner + "/" + z->Aufnahme;
    // The path is captured by value, so a click does not depend on z, which is valid only as long
    // as the loaded data. Whether Abspielen is set is checked at the click, so it may be set after
    // the list was filled.
    connect(knopf, &QPushButton::clicked, this, [this, pfad] {
      if (Abspielen) Abspielen(pfad);
    });
    tvAufnahmen->setItemWidget(item, 3, knopf);
  }
}

void TFortschrittSeite::AufnahmeAbspielen(QTreeWidgetItem* item) {
  if (!item || !Abspielen) return;
  const QString pfad = item->data(0, kRollePfad).toString();
  if (!pfad.isEmpty()) Abspielen(pfad.toStdString());
}

// Draws the course for the given sounds, where an empty list stands for all moves. Drops any
// chosen contrast, both in the tree and for the report.
void TFortschrittSeite::ChartZeigen(const std::vector<int32_t>& laute, const QString& titel) {
  chartLaute_ = laute;
  chartKontrast_ = {};
  {
    const QSignalBlocker still(tvKontraste);
    tvKontraste->clearSelection();
  }
  ChartPunkteZeigen(fortschritt_.Verlauf(laute), titel);
}

void TFortschrittSeite::ChartPunkteZeigen(const std::vector<TSpielPunkt>& punkte, const QString& titel) {
  chartTitel_ = titel;
  // QChartView hands the previous chart back to the caller when a new one is set, so it has to be
  // deleted here, and only after the exchange, while the view no longer uses it.
  QChart* alt = chartView->chart();
  chartView->setChart(ErstelleFortschrittChart(punkte, titel));
  delete alt;
  const auto beschriftungen = SpielBeschriftungen(punkte);
  QString beschreibung;
  // Puts the chart into words for screen readers, which get nothing from the drawing: one sentence
  // per game, with the same labels as the axis.
  for (std::size_t k = 0; k < punkte.size(); ++k)
    beschreibung += QString::fromUtf8("Spiel %1: %2 Züge, %3 richtig. ")
                        .arg(beschriftungen[k])
                        .arg(punkte[k].Werte.Zuege)
                        .arg(ProzentText(punkte[k].Werte.Anteil()));
  chartView->setAccessibleDescription(titel + ". " + beschreibung.trimmed());
}

std::string TFortschrittSeite::Exportieren() {
  // If this reloads, the chart is back at all moves, and a report then shows that one.
  if (!Aktualisieren()) return "";
  // Both values go into one arg call, which replaces them in a single pass: a player's name that
  // contains "%2" is not filled in with the date.
  const QString vorschlag =
      QDir(QString::fromStdString(AblageOrdner()))
          .filePath(
              Dateiname(QString("Wimmelo %1 %2.csv").arg(spielerName_, QDate::currentDate().toString(Qt::ISODate))));
  std::string filter;
  std::string pfad =
      CurrentDateiwahl().Speichern(window(), "Exportieren", vorschlag.toStdString(),
                                   "CSV-Tabelle mit allen Zügen (*.csv);;PDF-Bericht zum Fortschritt (*.pdf)", &filter);
  // No path means the choice was cancelled, which needs no message.
  if (pfad.empty()) return "";
  // A typed ".pdf" asks for the report; otherwise the chosen kind decides, and the
  // suggested ".csv" of a report becomes ".pdf".
  const QFileInfo info(QString::fromStdString(pfad));
  // Compared in lower case, so ".CSV" counts too. With the PDF filter "a.csv" loses its last four
  // bytes and becomes "a.pdf"; with the CSV filter "a" becomes "a.csv", "a.b" becomes "a.b.csv",
  // and "a.pdf" stays and yields a report.
  const QString endung = info.suffix().toLower();
  const bool pdfGewaehlt = filter.find("*.pdf") != std::string::npos;
  const bool pdf = endung == "pdf" || pdfGewaehlt;
  if (endung == "csv" && pdf) pfad = pfad.substr(0, pfad.size() - 4) + ".pdf";
  else if (endung != "csv" && endung != "pdf") pfad += pdf ? ".pdf" : ".csv";

  std::string fehler;
  if (pdf) {
    TBericht b;
    // The report gets a pointer, not a copy, so fortschritt_ must not be reloaded until the export
    // has returned.
    b.Fortschritt = &fortschritt_;
    b.SpielerName = spielerName_;
    b.ChartLaute = chartLaute_;
    b.ChartKontrast = chartKontrast_;
    b.ChartTitel = chartTitel_;
    b.Erstellt = QDateTime::currentDateTime();
    fehler = ExportiereBerichtPdf(b, pfad);
  } else {
    // The table wants the name in Windows-1252, while the page holds it as a QString.
    fehler = ExportiereZuegeCsv(fortschritt_, ToCp1252(spielerName_), pfad);
  }
  // Shortened only for the message, so that a long name does not stretch the dialog; the path
  // returned is the full one.
  const std::string name = MitteKuerzen(spielerName_.toStdString(), kNameInMeldung);
  if (!fehler.empty()) {
    CurrentPrompt().ShowDialog(fehler + "\r\n\r\nEs wurde nichts gespeichert.", {"OK"});
    return "";
  }
  // The ü is written as its two UTF-8 bytes. The escape ends where it should because the "g" after
  // it is not a hexadecimal digit.
  CurrentPrompt().ShowDialog((pdf ? "Der Fortschrittsbericht von " + name + " wurde gespeichert:\r\n"
                                  : "Die Z\xC3\xBCge von " + name + " wurden als Tabelle gespeichert:\r\n") +
                                 MitteKuerzen(pfad, kPfadInMeldung),
                             {"OK"});
  return pfad;
}

// Brings the data up to date before the dialog opens, and fills the report only once the dialog is
// accepted, so its time is that of printing. Unlike the export it speaks up only on failure.
void TFortschrittSeite::Drucken() {
  if (!Aktualisieren()) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName("Fortschrittsbericht " + spielerName_);
  QPrintDialog dialog(&printer, window());
  if (dialog.exec() != QDialog::Accepted) return;
  TBericht b;
  b.Fortschritt = &fortschritt_;
  b.SpielerName = spielerName_;
  b.ChartLaute = chartLaute_;
  b.ChartKontrast = chartKontrast_;
  b.ChartTitel = chartTitel_;
  b.Erstellt = QDateTime::currentDateTime();
  if (!DruckeBericht(printer, b)) CurrentPrompt().ShowDialog("Der Bericht konnte nicht gedruckt werden.", {"OK"});
}

}  // namespace wimmelo

/*
 * Runs the modal dialog in which players are added, deleted and picked for their statistics.
 * logik_ keeps the player list and carries out the changes, while the dialog shows that list in a
 * table and passes on names and row numbers. Showing the window triggers FormShow, which renews
 * the list, fills the table and resets the name field. Table row r must stay entry r of
 * logik_.Liste(), because selection and deletion rely on the row number alone. Names leave the
 * field as UTF-8, whereas the list stores them in code page 1252.
 */
#include "setup/FormSpielerverwaltung.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Assets.h"
#include "common/Cp1252.h"
#include "controls/Bildschirmmitte.h"
#include "setup/FensterStil.h"
#include "setup/FormStatistik.h"
#include "setup/Hilfeseite.h"

namespace wimmelo {

// statistik may be null; the statistics button then does nothing unless StatistikOeffnen is
// replaced.
TformSpielerverwaltung::TformSpielerverwaltung(TDatenbank& db, TformStatistik* statistik, QWidget* parent)
    : QDialog(parent), logik_(db), statistik_(statistik) {
  setObjectName(QStringLiteral("formSpielerverwaltung"));
  setWindowTitle(QStringLiteral("Spielerverwaltung"));
  WendeFensterStilAn(this);
  setFixedSize(752, 564);

  Label1 = Ueberschrift(QStringLiteral("Hier können neue Spieler angelegt werden"), new QLabel);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label2 = Ueberschrift(QStringLiteral("Bekannte Spieler:"), new QLabel);
  Label2->setObjectName(QStringLiteral("Label2"));

  eSpielername = new QLineEdit;
  eSpielername->setObjectName(QStringLiteral("eSpielername"));
  eSpielername->setAccessibleName(QStringLiteral("Name des neuen Spielers"));
  eSpielername->setFont(Schrift(16));
  Label1->setBuddy(eSpielername);

  btnNeuerSpieler = new QPushButton(QStringLiteral("Neuen Spieler anlegen"));
  btnNeuerSpieler->setObjectName(QStringLiteral("btnNeuerSpieler"));
  btnNeuerSpieler->setDefault(true);
  MachHauptknopf(btnNeuerSpieler);

  ListView1 = new QTableWidget(0, 2);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setAccessibleName(QStringLiteral("Bekannte Spieler"));
  ListView1->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Gespielte Spiele")});
  ListView1->setColumnWidth(0, 150);
  ListView1->setColumnWidth(1, 130);
  ListView1->horizontalHeader()->setStretchLastSection(true);
  ListView1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  ListView1->verticalHeader()->hide();
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setShowGrid(true);
  ListView1->setAlternatingRowColors(true);
  ListView1->setFont(Schrift(14));
  Label2->setBuddy(ListView1);

  btnSpielerLoeschen = new QPushButton(QStringLiteral("Spieler löschen"));
  btnSpielerLoeschen->setObjectName(QStringLiteral("btnSpielerLoeschen"));
  btnStatistik = new QPushButton(QStringLiteral("Statistik..."));
  btnStatistik->setObjectName(QStringLiteral("btnStatistik"));
  btnClose = new QPushButton(QStringLiteral("Schließen"));
  btnClose->setObjectName(QStringLiteral("btnClose"));
  Button2 = new QPushButton(QStringLiteral("Hilfe"));
  Button2->setObjectName(QStringLiteral("Button2"));
  // Buttons in a QDialog are auto-default, so one with the focus would take over Enter. With that
  // switched off, Enter keeps adding the typed player.
  for (QPushButton* b : {btnSpielerLoeschen, btnStatistik, btnClose, Button2}) b->setAutoDefault(false);

  // Left: the new player, with a friendly picture of cards below.
  auto* links = new QVBoxLayout;
  links->addWidget(Label1);
  links->addSpacing(8);
  links->addWidget(eSpielername);
  links->addSpacing(6);
  links->addWidget(btnNeuerSpieler, 0, Qt::AlignLeft);
  links->addStretch(1);
  auto* bild = new QLabel;
  bild->setObjectName(QStringLiteral("bildSpieler"));
  bild->setPixmap(QPixmap::fromImage(AssetImage(QStringLiteral("spielerverwaltung_kinder"))));
  bild->setAlignment(Qt::AlignCenter);
  bild->setAccessibleName(QStringLiteral("Bild: Kinder mit Karten"));
  links->addWidget(bild);
  links->addStretch(1);

  // Right: the known players and, below them, what can be done with the selected one.
  spielerButtons_ = new QHBoxLayout;
  spielerButtons_->addWidget(btnSpielerLoeschen);
  spielerButtons_->addWidget(btnStatistik);
  spielerButtons_->addStretch(1);
  auto* rechts = new QVBoxLayout;
  rechts->addWidget(Label2);
  rechts->addSpacing(8);
  rechts->addWidget(ListView1, 1);
  rechts->addLayout(spielerButtons_);

  auto* mitte = new QHBoxLayout;
  // The stretch factors share the width 4 to 6 between the two columns, as far as their minimum
  // sizes allow.
  mitte->addLayout(links, 4);
  mitte->addSpacing(24);
  mitte->addLayout(rechts, 6);

  buttonLeiste_ = new QHBoxLayout;
  buttonLeiste_->addStretch(1);
  buttonLeiste_->addWidget(Button2);
  buttonLeiste_->addWidget(btnClose);

  // The widgets above were created without a parent. Adding their layouts to this one makes the
  // dialog their owner, so they are deleted with it.
  auto* haupt = new QVBoxLayout(this);
  haupt->setContentsMargins(18, 16, 18, 14);
  haupt->addLayout(mitte, 1);
  haupt->addSpacing(8);
  haupt->addLayout(buttonLeiste_);

  // Default action for the statistics button, held in a function member so that it can be
  // exchanged.
  StatistikOeffnen = [this](int32_t nr) {
    if (statistik_) statistik_->Execute(nr);
  };
  connect(ListView1, &QTableWidget::itemSelectionChanged, this, &TformSpielerverwaltung::ListView1Change);
  // Fires for setText as well as for typing, which is why FormShow clears the flag last.
  connect(eSpielername, &QLineEdit::textChanged, this, [this] { logik_.SetModified(true); });
  connect(btnNeuerSpieler, &QPushButton::clicked, this, &TformSpielerverwaltung::btnNeuerSpielerClick);
  connect(btnSpielerLoeschen, &QPushButton::clicked, this, &TformSpielerverwaltung::btnSpielerLoeschenClick);
  connect(btnStatistik, &QPushButton::clicked, this, &TformSpielerverwaltung::btnStatistikClick);
  connect(btnClose, &QPushButton::clicked, this, &TformSpielerverwaltung::btnCloseClick);
  connect(Button2, &QPushButton::clicked, this, [] { HilfeseiteOeffnen("spielerverwaltung.html"); });
}

std::string TformSpielerverwaltung::NameAddedLast() const { return Utf8ToCp1252(logik_.NameAddedLast()); }

// Hides both row buttons, as nothing is selected yet, and opens logik_. The table is filled only
// later, by FormShow.
void TformSpielerverwaltung::Vorbereiten() {
  btnSpielerLoeschen->hide();
  btnStatistik->hide();
  logik_.Oeffnen();
}

// Returns once the dialog is closed. The result code of exec is dropped; a caller can ask
// NameAddedLast for the new name.
void TformSpielerverwaltung::Execute() {
  Zentrieren(this);
  Vorbereiten();
  exec();
}

// Renews the list in logik_ before copying it; FuelleListe alone shows the list logik_ already
// holds.
void TformSpielerverwaltung::RefreshList() {
  logik_.RefreshList();
  FuelleListe();
}

void TformSpielerverwaltung::FuelleListe() {
  // Refilled from scratch, as the list shows what really is stored: no row stays selected.
  const TDBSpielerArray& liste = logik_.Liste();
  // Without the block, emptying and refilling could call ListView1Change while the table is half
  // built.
  ListView1->blockSignals(true);
  // Going through zero rows deletes the old items, and with them any selection.
  ListView1->setRowCount(0);
  ListView1->setRowCount(static_cast<int>(liste.size()));
  for (int r = 0; r < static_cast<int>(liste.size()); ++r) {
    // The table takes ownership of the items.
    ListView1->setItem(r, 0, new QTableWidgetItem(FromCp1252(liste[r].Vorname)));
    ListView1->setItem(r, 1, new QTableWidgetItem(QString::number(liste[r].Anzahl)));
  }
  ListView1->setCurrentItem(nullptr);
  ListView1->clearSelection();
  ListView1->blockSignals(false);
  // Called by hand because the selection signal was blocked; with no row selected it hides both
  // buttons.
  ListView1Change();
}

// Filling here rather than in Execute also covers a dialog shown without Execute.
void TformSpielerverwaltung::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

void TformSpielerverwaltung::FormShow() {
  RefreshList();
  eSpielername->setText(QStringLiteral("Name"));
  // The preset text is selected, so the first key typed replaces it.
  eSpielername->selectAll();
  eSpielername->setFocus();
  // Must come after setText, whose textChanged has just set the flag if the text differed.
  logik_.SetModified(false);
}

// Returns the number of the selected player, or 0 when no row is selected or the row lies outside
// the list. A selected row yields two items, one per column; the first is enough, as both share
// the row.
int32_t TformSpielerverwaltung::SelectedSpielerNr() const {
  const QList<QTableWidgetItem*> sel = ListView1->selectedItems();
  if (sel.isEmpty()) return 0;
  const int row = sel.first()->row();
  if (row < 0 || row >= static_cast<int>(logik_.Liste().size())) return 0;
  return logik_.Liste()[row].Nr;
}

void TformSpielerverwaltung::ListView1Change() {
  const bool ausgewaehlt = !ListView1->selectedItems().isEmpty();
  btnSpielerLoeschen->setVisible(ausgewaehlt);
  btnStatistik->setVisible(ausgewaehlt);
}

// The table is refilled after a success and also after Fehler, so that it matches the list in
// logik_; other results leave it and its selection alone. Unless the player was added, the name
// stays selected for correction.
void TformSpielerverwaltung::btnNeuerSpielerClick() {
  using E = TSpielerverwaltungLogik::Ergebnis;
  const E ergebnis = logik_.Hinzufuegen(eSpielername->text().toStdString());
  if (ergebnis == E::Hinzugefuegt || ergebnis == E::Fehler) FuelleListe();
  if (ergebnis != E::Hinzugefuegt) {
    eSpielername->selectAll();
    eSpielername->setFocus();
  }
}

// Hands over the row, not the player's Nr, so table and list must be in the same order. The refill
// after a deletion also clears the selection and hides the row buttons.
void TformSpielerverwaltung::btnSpielerLoeschenClick() {
  const QList<QTableWidgetItem*> sel = ListView1->selectedItems();
  if (sel.isEmpty()) return;
  if (logik_.Loeschen(sel.first()->row())) FuelleListe();
}

void TformSpielerverwaltung::btnStatistikClick() {
  const int32_t nr = SelectedSpielerNr();
  // 0 means no player, and an empty std::function would throw when called.
  if (nr != 0 && StatistikOeffnen) StatistikOeffnen(nr);
}

// logik_ receives the text still in the field before the window closes. Its outcome isn't checked
// here: the table is refilled and the dialog accepted either way.
void TformSpielerverwaltung::btnCloseClick() {
  logik_.Schliessen(eSpielername->text().toStdString());
  FuelleListe();
  accept();
}

void TformSpielerverwaltung::keyPressEvent(QKeyEvent* e) {
  // Escape is the cancel button, with its question; the close box skips it.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    // Returning here keeps QDialog from answering Escape with reject(), which would bypass
    // Schliessen.
    btnCloseClick();
    return;
  }
  // The base class turns Enter into a click on the default button.
  QDialog::keyPressEvent(e);
}

}  // namespace wimmelo

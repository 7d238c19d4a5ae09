/*
 * Builds and fills a window that lists one player's games and, below them, the moves of the
 * selected game. Fuellen reads the games, their settings, the ratings and the minimal-pair
 * partners from the database, then turns the games into table rows. Selecting a game runs
 * lvSpieleChange, which loads that game's moves on demand and passes the ratings and partners
 * along. The row number in lvSpiele serves as the index into spiele_, so table and vector have to
 * be filled together. Closing goes through done, which drops the games and moves, while the window
 * object stays usable for the next Fuellen.
 */
#include "setup/FormStatistik.h"

#include <QGuiApplication>
#include <algorithm>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/Cp1252.h"
#include "common/Errors.h"
#include "common/Prompt.h"
#include "controls/Bildschirmmitte.h"
#include "setup/FensterStil.h"
#include "setup/Hilfeseite.h"
#include "setup/StatistikLogik.h"
#include "store/Database.h"

namespace wimmelo {

namespace {

// Keeps the design widths as the property "breiten" on the table itself, because Zeilen needs them
// again after each fill as lower limits. The last column stretches over the remaining room, so its
// width here is only a starting value.
QTableWidget* Liste(const QString& name, const QStringList& spalten, const std::vector<int>& breiten) {
  auto* t = new QTableWidget(0, spalten.size());
  t->setProperty("breiten", QVariant::fromValue(QList<int>(breiten.begin(), breiten.end())));
  t->setObjectName(name);
  t->setHorizontalHeaderLabels(spalten);
  for (int i = 0; i < static_cast<int>(breiten.size()); ++i) t->setColumnWidth(i, breiten[i]);
  t->horizontalHeader()->setStretchLastSection(true);
  t->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  t->verticalHeader()->hide();
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setShowGrid(true);
  t->setAlternatingRowColors(true);
  t->setWordWrap(false);
  return t;
}

// Replaces the rows of a table made by Liste. The row count is set first because setItem needs an
// existing row; the table owns the new items and deletes those they replace. An empty `rows`
// empties the table but still adjusts the column widths.
void Zeilen(QTableWidget* t, const std::vector<QStringList>& rows) {
  t->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < rows[r].size(); ++c) t->setItem(r, c, new QTableWidgetItem(rows[r][c]));
  // The design's widths, wider where our font needs more room for a caption or text.
  const QList<int> breiten = t->property("breiten").value<QList<int>>();
  // Skips the last column, which stretches, and columns without a design width. With five widths
  // and five columns this adjusts 0 to 3; once a sixth column is added, the fifth no longer
  // stretches and is adjusted too.
  for (int c = 0; c + 1 < t->columnCount() && c < breiten.size(); ++c) {
    t->resizeColumnToContents(c);
    // A design width of 120 stays 120 for content needing 90 and grows to 140 for content needing
    // 140.
    t->setColumnWidth(c, std::max(breiten[c], t->columnWidth(c)));
  }
}

}  // namespace

TformStatistik::TformStatistik(TDatenbank& db, QWidget* parent) : QDialog(parent), db_(db) {
  setObjectName(QStringLiteral("formStatistik"));
  setWindowTitle(QStringLiteral("Statistik"));
  WendeFensterStilAn(this);
  // 807 × 620 where the screen has room; on a smaller one the lists (and the
  // pages, which scroll) give way.
  setSizeGripEnabled(true);
  setMinimumSize(560, 400);
  resize(807, 620);

  lStatistik = Ueberschrift(QString(), new QLabel);
  lStatistik->setObjectName(QStringLiteral("lStatistik"));

  // After the three columns of the games, what each game practised.
  lvSpiele = Liste(QStringLiteral("lvSpiele"), {"Datum", "Spieleinstellungen", "Durchgespielt?", QString::fromUtf8("Geübt")},
                   {150, 150, 150, 150});
  lvSpiele->setFont(Schrift(13));
  lvSpiele->setAccessibleName(QStringLiteral("Spiele"));
  lvSpielZuege = Liste(QStringLiteral("lvSpielZuege"),
                       {"Datum", "Soll-Begriff", "Angeklickter Begriff", "Erfolg?", "Zeit zwischen Klicks"},
                       {150, 120, 120, 100, 150});
  lvSpielZuege->setAccessibleName(QStringLiteral("Spielzüge"));

  auto* spieleTitel = Ueberschrift(QStringLiteral("Spiele"), new QLabel);
  auto* zuegeTitel = Ueberschrift(QStringLiteral("Spielzüge des ausgewählten Spiels"), new QLabel);
  spieleTitel->setFont(Schrift(13, true));
  zuegeTitel->setFont(Schrift(13, true));
  spieleTitel->setBuddy(lvSpiele);
  zuegeTitel->setBuddy(lvSpielZuege);

  auto* ersteSeite = new QWidget;
  auto* listen = new QVBoxLayout(ersteSeite);
  listen->setContentsMargins(0, 0, 0, 0);
  listen->addWidget(spieleTitel);
  // Stretch 2 here against 3 for the moves: spare height is shared two fifths to three fifths.
  listen->addWidget(lvSpiele, 2);
  listen->addSpacing(6);
  listen->addWidget(zuegeTitel);
  listen->addWidget(lvSpielZuege, 3);

  seiten_ = new QTabWidget;
  seiten_->setObjectName(QStringLiteral("seiten"));
  seiten_->setDocumentMode(true);
  seiten_->setTabBarAutoHide(true);
  seiten_->addTab(ersteSeite, QStringLiteral("Spiele und Spielzüge"));

  Button1 = new QPushButton(QStringLiteral("Schließen"));
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("Hilfe"));
  Button2->setObjectName(QStringLiteral("Button2"));

  buttonLeiste_ = new QHBoxLayout;
  buttonLeiste_->addStretch(1);
  buttonLeiste_->addWidget(Button2);
  buttonLeiste_->addWidget(Button1);

  auto* haupt = new QVBoxLayout(this);
  haupt->setContentsMargins(16, 14, 16, 14);
  haupt->addWidget(lStatistik);
  haupt->addSpacing(4);
  haupt->addWidget(seiten_, 1);
  haupt->addLayout(buttonLeiste_);

  connect(lvSpiele, &QTableWidget::itemSelectionChanged, this, &TformStatistik::lvSpieleChange);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, [] { HilfeseiteOeffnen("spielerstatistik.html"); });
}

int TformStatistik::AddSeite(QWidget* seite, const QString& titel) { return seiten_->addTab(seite, titel); }

// Can be called repeatedly for different players: everything from the previous one is cleared
// before reading, so a failed read can't leave another player's data on show.
void TformStatistik::Fuellen(int32_t spielerNr) {
  spielerNr_ = spielerNr;
  lStatistik->setText(QStringLiteral("Hier sehen Sie Statistiken für ") + FromCp1252(db_.GetSpielerName(spielerNr)));
  // Without the block, clearing the selection would run lvSpieleChange through
  // itemSelectionChanged in the middle of the refill.
  lvSpiele->blockSignals(true);
  lvSpiele->clearSelection();
  lvSpiele->setRowCount(0);
  lvSpiele->blockSignals(false);
  lvSpielZuege->setRowCount(0);
  spiele_.clear();
  zuege_.clear();
  bewertungen_.clear();
  partner_.clear();
  std::map<int32_t, TGespeicherteAuswahl> auswahl;
  // The games come first, so an error in one of the later reads still leaves them complete.
  // Whatever was not reached stays empty, and an empty ratings or partner map also means that its
  // column is not offered below.
  try {
    db_.GetSpiele(spielerNr, spiele_);
    auswahl = LeseSpielAuswahlen(db_, spielerNr);
    bewertungen_ = LeseBewertungen(db_, spielerNr);
    partner_ = LesePartner(db_, spielerNr);
  } catch (const std::exception& e) {
    // A damaged row: the games read before it are shown.
    CurrentPrompt().ShowMessage(RoutineErrorText("Execute", e));
  }
  lvSpiele->blockSignals(true);
  Zeilen(lvSpiele, SpieleZeilen(spiele_, auswahl));
  // No game is preselected; the list of moves stays empty until the user picks one.
  lvSpiele->setCurrentItem(nullptr);
  lvSpiele->clearSelection();
  lvSpiele->blockSignals(false);
  // The column of the ratings only for a player who has any: the list of everyone
  // else stays as it always was.
  // Likewise the confusions, only for a player who played minimal pairs.
  int spalten = 5;
  // `spalten` is both the current column count and the index of the next extra column. With
  // ratings and partners they become columns 5 and 6; with partners alone, that column moves up to
  // 5. The column count has to grow before the header item is set, since an index outside the
  // table is ignored.
  if (!bewertungen_.empty()) {
    lvSpielZuege->setColumnCount(spalten + 1);
    lvSpielZuege->setHorizontalHeaderItem(spalten, new QTableWidgetItem(QStringLiteral("Aussprache")));
    lvSpielZuege->setColumnWidth(spalten++, 100);
  }
  if (!partner_.empty()) {
    lvSpielZuege->setColumnCount(spalten + 1);
    lvSpielZuege->setHorizontalHeaderItem(spalten, new QTableWidgetItem(QStringLiteral("Partner geklickt")));
    lvSpielZuege->setColumnWidth(spalten++, 120);
  }
  // Cuts off extra columns left from the previous player, for example from 7 back to 5. Zeilen
  // follows because the widths depend on which column is now the last.
  lvSpielZuege->setColumnCount(spalten);
  Zeilen(lvSpielZuege, {});
  // The window is reused and may have been closed on one of the added pages.
  seiten_->setCurrentIndex(0);
}

void TformStatistik::Execute(int32_t spielerNr) {
  Fuellen(spielerNr);
  Zentrieren(this);
  exec();
}

void TformStatistik::lvSpieleChange() {
  const QList<QTableWidgetItem*> sel = lvSpiele->selectedItems();
  // A cleared selection leaves the moves shown as they are. The row check below also protects the
  // index into spiele_, which FormClose empties while the table keeps its rows.
  if (sel.isEmpty() || spiele_.empty()) return;
  // Holds only while the table keeps the order of spiele_; sorting the widget alone would load the
  // moves of the wrong game.
  const int row = sel.first()->row();
  if (row < 0 || row >= static_cast<int>(spiele_.size())) return;
  zuege_.clear();
  try {
    // After an error the code goes on and shows the moves that had reached zuege_ by then.
    db_.GetSpielzuege(spiele_[row].Nr, zuege_);
  } catch (const std::exception& e) {
    CurrentPrompt().ShowMessage(RoutineErrorText("lvSpieleChange", e));
  }
  lvSpielZuege->setRowCount(0);
  // The null pointers follow the same conditions under which Fuellen left out the extra columns,
  // so cells and headers agree.
  Zeilen(lvSpielZuege, ZuegeZeilen(zuege_, bewertungen_.empty() ? nullptr : &bewertungen_,
                                   partner_.empty() ? nullptr : &partner_));
}

// The ratings and partners stay in memory until the next Fuellen clears them.
void TformStatistik::FormClose() {
  spiele_.clear();
  zuege_.clear();
}

// accept and reject both end in done, so the clean-up runs for "Schließen" as well as for Escape.
void TformStatistik::done(int r) {
  FormClose();
  QDialog::done(r);
}

}  // namespace wimmelo

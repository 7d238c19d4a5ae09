#pragma once
// The player management window: adding and deleting players and opening a player's
// statistics. Thin over TSpielerverwaltungLogik. Created once and reused.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

#include "setup/SpielerverwaltungLogik.h"

class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace wimmelo {

class TDatenbank;
class TformStatistik;

class TformSpielerverwaltung : public QDialog {
  Q_OBJECT
 public:
  TformSpielerverwaltung(TDatenbank& db, TformStatistik* statistik, QWidget* parent = nullptr);
  // The statistics window is created after this one.
  void SetStatistik(TformStatistik* statistik) { statistik_ = statistik; }

  // Centres the window, hides the selection's buttons, forgets the name added last
  // and shows the window modally.
  void Execute();
  // Execute's preparation without the modal loop.
  void Vorbereiten();
  // Opens the statistics of a player; by default the statistics window's Execute.
  std::function<void(int32_t spielerNr)> StatistikOeffnen;
  // The name added during the last opening (Windows-1252), empty when none.
  std::string NameAddedLast() const;

  // Further commands on the selected player go into the row under the list, beside
  // "Statistik..."; commands for all players into the bottom row, left of "Hilfe".
  QHBoxLayout* SpielerButtons() const { return spielerButtons_; }
  QHBoxLayout* ButtonLeiste() const { return buttonLeiste_; }
  // The number of the selected player, 0 when none is selected.
  int32_t SelectedSpielerNr() const;
  TSpielerverwaltungLogik& Logik() { return logik_; }

  QLabel* Label1;
  QLabel* Label2;
  QTableWidget* ListView1;
  QLineEdit* eSpielername;
  QPushButton* btnNeuerSpieler;
  QPushButton* btnSpielerLoeschen;
  QPushButton* btnStatistik;
  QPushButton* btnAufnahmenLoeschen;
  QPushButton* btnClose;
  QPushButton* Button2;

  void RefreshList();
  void FormShow();
  void ListView1Change();
  void btnNeuerSpielerClick();
  void btnSpielerLoeschenClick();
  void btnStatistikClick();
  void btnAufnahmenLoeschenClick();
  void btnCloseClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void FuelleListe();  // the widget from the logic's list
  TSpielerverwaltungLogik logik_;
  TformStatistik* statistik_;
  QHBoxLayout* spielerButtons_;
  QHBoxLayout* buttonLeiste_;
};

}  // namespace wimmelo

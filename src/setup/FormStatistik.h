#pragma once
// The statistics window: one player's games, oldest first, and the moves of the
// selected game. It only reads. Created once and reused; Execute shows it modally.
#include <QDialog>
#include <cstdint>

#include <map>

#include "store/Aussprache.h"
#include "store/DbRecords.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace wimmelo {

class TDatenbank;

class TformStatistik : public QDialog {
  Q_OBJECT
 public:
  explicit TformStatistik(TDatenbank& db, QWidget* parent = nullptr);

  // Fills the window for the player and shows it modally.
  void Execute(int32_t spielerNr);
  // The same without the modal loop (tests, and callers that show it themselves).
  void Fuellen(int32_t spielerNr);

  // More views of the same player go in as further pages; the page bar shows once
  // there are two. Returns the page's index.
  int AddSeite(QWidget* seite, const QString& titel);
  // The row of buttons at the bottom, for further commands (left of "Hilfe").
  QHBoxLayout* ButtonLeiste() const { return buttonLeiste_; }
  int32_t SpielerNr() const { return spielerNr_; }

  QLabel* lStatistik;
  QTableWidget* lvSpiele;
  QTableWidget* lvSpielZuege;
  QPushButton* Button1;  // "Schließen"
  QPushButton* Button2;  // "Hilfe"

  void lvSpieleChange();
  void FormClose();

 protected:
  void done(int r) override;

 private:
  TDatenbank& db_;
  int32_t spielerNr_ = 0;
  aos spiele_;
  aosz zuege_;
  std::map<int32_t, TAusspracheEintrag> bewertungen_;  // the player's rated moves
  std::map<int32_t, int32_t> partner_;                 // the partners of the player's minimal-pair moves
  QTabWidget* seiten_;
  QHBoxLayout* buttonLeiste_;
};

}  // namespace wimmelo

#pragma once
// The result of a finished game for the adult, shown before the child's reward:
// rounds right of rounds played, the mean time and the words missed with their
// pictures, and with rating on how the words were said. "Weiter" goes on to the reward.
#include <QDialog>
#include <vector>

#include "game/SpielErgebnis.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

namespace wimmelo {

class TSpiel;

class TformErgebnis : public QDialog {
  Q_OBJECT
 public:
  explicit TformErgebnis(QWidget* parent = nullptr);

  // Reads the moves of the game that just ended and shows them modally.
  void Execute(TSpiel& spiel);
  // Execute without the modal loop.
  void Anzeigen(TSpiel& spiel);

  const TSpielErgebnis& Ergebnis() const { return ergebnis_; }
  QLabel* Runden() const { return runden_; }
  QLabel* Zeit() const { return zeit_; }
  // How the words were said; hidden unless the game was rated.
  QLabel* Aussprache() const { return aussprache_; }
  // How often the target's partner was clicked; hidden unless minimal pairs were played.
  QLabel* Verwechslungen() const { return verwechslungen_; }
  QPushButton* Weiter() const { return weiter_; }
  // One tile per missed word: its picture and its word.
  const std::vector<QLabel*>& Kacheln() const { return kacheln_; }

 private:
  void Fuellen(TSpiel& spiel);

  TSpielErgebnis ergebnis_;
  QLabel* titel_ = nullptr;
  QLabel* runden_ = nullptr;
  QLabel* zeit_ = nullptr;
  QLabel* aussprache_ = nullptr;
  QLabel* verwechslungen_ = nullptr;
  QLabel* verpasstTitel_ = nullptr;
  QWidget* verpasst_ = nullptr;
  QScrollArea* verpasstRollen_ = nullptr;
  QPushButton* weiter_ = nullptr;
  std::vector<QLabel*> kacheln_;
};

}  // namespace wimmelo

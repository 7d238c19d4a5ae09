#pragma once
// The own recordings in the main window: "Eigene Aufnahmen..." and the check
// "Eigene Aufnahmen verwenden" at the end of a menu, and the game's source of them.
#include <QObject>
#include <memory>
#include <string>

#include "recordings/EigeneAufnahmen.h"

class QAction;
class QMenu;
class QWidget;

namespace wimmelo {

class IMediaPlayer;
class TDatenbank;
class TSpiel;
class TformEigeneAufnahmen;

class TEigeneAufnahmenMenue : public QObject {
  Q_OBJECT
 public:
  // Adds the two entries to `menu` and connects `spiel` to the recordings in
  // `ordner` (UTF-8). All references must outlive this object; the window is made
  // on first use with `fensterEltern` as its parent.
  TEigeneAufnahmenMenue(QMenu* menu, TSpiel& spiel, TDatenbank& db, IMediaPlayer& player, const std::string& ordner,
                        QWidget* fensterEltern);
  ~TEigeneAufnahmenMenue() override;

  QAction* Fenster() const { return fenster_; }
  QAction* Verwenden() const { return verwenden_; }
  TEigeneAufnahmen& Store() { return store_; }
  TformEigeneAufnahmen& Form();
  // The window's command: shows it over this start's terms.
  void Oeffnen();

 private:
  void AktualisiereHaken(bool hatteVorher);

  TSpiel& spiel_;
  TDatenbank& db_;
  IMediaPlayer& player_;
  QWidget* eltern_;
  TEigeneAufnahmen store_;
  bool an_ = false;
  TAufnahmeQuelle quelle_{store_, &an_};
  QAction* fenster_ = nullptr;
  QAction* verwenden_ = nullptr;
  std::unique_ptr<TformEigeneAufnahmen> form_;
};

}  // namespace wimmelo

/*
 * Ties the store of own recordings to a menu, the recording window and the game. The menu check
 * writes an_, which quelle_ reads through a pointer whenever the game asks for a term. Oeffnen
 * compares the store before and after the window to move that check.
 */
#include "recordings/EigeneAufnahmenMenue.h"

#include <QAction>
#include <QMenu>

#include "common/Prompt.h"
#include "game/Spiel.h"
#include "recordings/AufnahmenListe.h"
#include "recordings/FormEigeneAufnahmen.h"

namespace wimmelo {

TEigeneAufnahmenMenue::TEigeneAufnahmenMenue(QMenu* menu, TSpiel& spiel, TDatenbank& db, IMediaPlayer& player,
                                             const std::string& ordner, QWidget* fensterEltern)
    : QObject(menu), spiel_(spiel), db_(db), player_(player), eltern_(fensterEltern), store_(ordner) {
  // A damaged recording is said once, then the pack's plays; nothing blocks the game.
  store_.OnWarnung = [](const std::string& text) { CurrentPrompt().ShowMessage(text); };
  menu->addSeparator();
  fenster_ = menu->addAction(QStringLiteral("&Eigene Aufnahmen..."));
  fenster_->setObjectName("EigeneAufnahmen1");
  verwenden_ = menu->addAction(QStringLiteral("Eigene Aufnahmen ver&wenden"));
  verwenden_->setObjectName("EigeneAufnahmenVerwenden1");
  verwenden_->setCheckable(true);
  // Set directly, because toggled is connected only after the first setChecked.
  an_ = store_.HatIrgendeine();
  verwenden_->setChecked(an_);
  connect(verwenden_, &QAction::toggled, this, [this](bool an) { an_ = an; });
  connect(fenster_, &QAction::triggered, this, &TEigeneAufnahmenMenue::Oeffnen);
  spiel_.SetEigeneAufnahmen(&quelle_);
}

TEigeneAufnahmenMenue::~TEigeneAufnahmenMenue() {
  // Takes the source back only while it is still this one, since quelle_ ends with this object.
  if (spiel_.EigeneAufnahmen() == &quelle_) spiel_.SetEigeneAufnahmen(nullptr);
}

TformEigeneAufnahmen& TEigeneAufnahmenMenue::Form() {
  if (!form_) {
    form_ = std::make_unique<TformEigeneAufnahmen>(store_, player_, eltern_);
    form_->OnHilfe = [this](const std::string& seite) { spiel_.Beobachter().HilfeSeite(seite); };
  }
  return *form_;
}

void TEigeneAufnahmenMenue::Oeffnen() {
  const bool vorher = store_.HatIrgendeine();
  TAufnahmenListe liste;
  liste.Lade(db_);
  Form().Execute(liste);
  AktualisiereHaken(vorher);
}

// From none to some switches on, none left switches off; from some to some the user's own choice
// stays. setChecked reaches an_ through toggled.
void TEigeneAufnahmenMenue::AktualisiereHaken(bool hatteVorher) {
  // The first own recording switches their use on; the last one gone, off.
  const bool jetzt = store_.HatIrgendeine();
  if (jetzt && !hatteVorher) verwenden_->setChecked(true);
  if (!jetzt) verwenden_->setChecked(false);
}

}  // namespace wimmelo

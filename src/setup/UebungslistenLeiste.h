#pragma once
// The row of saved practice lists in the new-game dialog: a list box that restores a
// list into the choice tree, and buttons that save the current choice under a name,
// rename and delete a list. The lists belong to no player.
#include <QWidget>
#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

namespace wimmelo {

class TDatenbank;
class TformNeuesSpiel;

class TUebungslistenLeiste : public QWidget {
  Q_OBJECT
 public:
  // `dialog` and `db` must outlive the row.
  TUebungslistenLeiste(TformNeuesSpiel& dialog, TDatenbank& db, QWidget* parent = nullptr);

  // Reads the names again (each time the dialog opens), keeping the one shown.
  void Auffrischen();
  // Ticks list `name` (UTF-8) in the tree; says what of it is gone.
  void Laden(const QString& name);
  // The same by the name's stored bytes (Windows-1252).
  void LadenName(const std::string& name);
  // How a stored name is shown: control characters (a NUL among them) as "�", and a
  // name that would pass for the entry "(keine)", or shows nothing, in quotes.
  static QString Anzeige(const std::string& name);
  void SpeichernClick();
  void UmbenennenClick();
  void LoeschenClick();

  QLabel* Beschriftung = nullptr;
  QComboBox* cbUebungsliste = nullptr;
  QPushButton *btnSpeichern = nullptr, *btnUmbenennen = nullptr, *btnLoeschen = nullptr;
  // "Übungsmaterial...": prints material from what is ticked; enabled once
  // UebungsmaterialOeffnen is set (the program sets it to the material window).
  QPushButton* btnUebungsmaterial = nullptr;
  void SetUebungsmaterialOeffnen(std::function<void()> oeffnen);

 private:
  // The name asked for (UTF-8), "" when cancelled or not storable (said why).
  QString FrageName(const std::string& frage, const std::string& titel, const QString& vorgabe);
  QString Gewaehlt() const;
  // The stored bytes of the chosen list's name; "" for "(keine)".
  std::string GewaehlterName() const;
  void Zeige(const std::string& name);
  void KnoepfeSetzen();

  TformNeuesSpiel& dialog_;
  TDatenbank& db_;
  std::function<void()> uebungsmaterial_;
};

// Puts the row into the new-game dialog, below the choice tree.
TUebungslistenLeiste* UebungslistenEinbauen(TformNeuesSpiel& dialog, TDatenbank& db);

}  // namespace wimmelo

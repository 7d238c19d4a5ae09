#pragma once
// The two buttons of player management that save the whole database as a backup
// file and load one back ("Sicherung speichern...", "Sicherung laden...").
#include <QWidget>
#include <functional>
#include <string>

QT_BEGIN_NAMESPACE
class QPushButton;
QT_END_NAMESPACE

namespace wimmelo {

class TDatenbank;

class TSicherungsLeiste : public QWidget {
  Q_OBJECT
 public:
  // `dbPfad` is the file that `db` has open (UTF-8).
  TSicherungsLeiste(TDatenbank& db, std::string dbPfad, QWidget* parent = nullptr);

  // Asks for a file name and writes the backup; tells the outcome through the prompt.
  // Returns whether a backup was written.
  bool Speichern();
  // Asks for a file, checks it, asks once more and loads it; tells the outcome.
  // Returns whether the database was replaced (then `geladen` was emitted and the
  // restart handler ran).
  bool Laden();

  // What happens after a successful load: by default Wimmelo starts anew, because
  // the windows hold numbers of terms and games of the database they started with.
  // Tests put their own handler here.
  static void SetNeustart(std::function<void()> neustart);

  // Asked once the adult has confirmed the load and before anything is copied:
  // ends what still works on the current database (a running game) and returns
  // true, or returns false to leave everything as it was. Unset: nothing to end.
  void SetVorDemLaden(std::function<bool()> vorDemLaden) { vorDemLaden_ = std::move(vorDemLaden); }

  QPushButton* btnSicherungSpeichern;
  QPushButton* btnSicherungLaden;

 signals:
  void geladen();

 private:
  TDatenbank& db_;
  std::string dbPfad_;
  std::function<bool()> vorDemLaden_;
};

}  // namespace wimmelo

#include "setup/SicherungsLeiste.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include "common/Clock.h"
#include "common/Helpers.h"
#include "common/Prompt.h"
#include "setup/Dateiwahl.h"
#include "store/Database.h"
#include "store/Sicherung.h"

namespace wimmelo {
namespace {

const char* kFilter = "Wimmelo-Sicherung (*.wdb);;Alle Dateien (*)";

std::function<void()>& Neustart() {
  static std::function<void()> neustart = [] {
    // Every window is closed the ordinary way, so that the main window removes its
    // temporary recordings; then the program ends and a new one starts on the
    // loaded database. The running game was ended before the load, so nothing
    // asks to stay; the program ends even if a window still would, because it
    // said it starts anew and the windows hold numbers of the old database.
    QTimer::singleShot(0, qApp, [] {
      QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
      });
      QApplication::closeAllWindows();
      QCoreApplication::quit();
    });
  };
  return neustart;
}

}  // namespace

void TSicherungsLeiste::SetNeustart(std::function<void()> neustart) { Neustart() = std::move(neustart); }

TSicherungsLeiste::TSicherungsLeiste(TDatenbank& db, std::string dbPfad, QWidget* parent)
    : QWidget(parent), db_(db), dbPfad_(std::move(dbPfad)) {
  btnSicherungSpeichern = new QPushButton("Sicherung speichern...", this);
  btnSicherungLaden = new QPushButton("Sicherung laden...", this);
  btnSicherungSpeichern->setObjectName("btnSicherungSpeichern");
  btnSicherungLaden->setObjectName("btnSicherungLaden");
  btnSicherungSpeichern->setToolTip(QString::fromUtf8("Alle Spieler, Spiele und Statistiken in eine Datei sichern"));
  btnSicherungLaden->setToolTip(QString::fromUtf8("Eine gespeicherte Sicherung zurückholen"));
  // Enter in player management adds the typed name, whichever button had the focus.
  for (QPushButton* b : {btnSicherungSpeichern, btnSicherungLaden}) b->setAutoDefault(false);
  auto* reihe = new QHBoxLayout(this);
  reihe->setContentsMargins(0, 0, 0, 0);
  reihe->addWidget(btnSicherungSpeichern);
  reihe->addWidget(btnSicherungLaden);
  connect(btnSicherungSpeichern, &QPushButton::clicked, this, [this] { Speichern(); });
  connect(btnSicherungLaden, &QPushButton::clicked, this, [this] { Laden(); });
}

bool TSicherungsLeiste::Speichern() {
  const QString vorschlag =
      QDir(QString::fromStdString(AblageOrdner()))
          .filePath(QString("Wimmelo-Sicherung %1.wdb").arg(QDate::currentDate().toString(Qt::ISODate)));
  std::string pfad =
      CurrentDateiwahl().Speichern(window(), "Sicherung speichern", vorschlag.toStdString(), kFilter, nullptr);
  if (pfad.empty()) return false;
  if (QFileInfo(QString::fromStdString(pfad)).suffix().isEmpty()) pfad += ".wdb";
  const TSicherungsErgebnis e = SicherungSpeichern(dbPfad_, pfad);
  CurrentPrompt().ShowDialog(e.Meldung, {"OK"});
  return e.Ok;
}

bool TSicherungsLeiste::Laden() {
  const std::string pfad = CurrentDateiwahl().Oeffnen(window(), "Sicherung laden", AblageOrdner(), kFilter);
  if (pfad.empty()) return false;
  // Checked before the question, so that nobody is asked about a file that would be refused.
  const std::string grund = PruefeSicherung(dbPfad_, pfad);
  if (!grund.empty()) {
    CurrentPrompt().ShowDialog(grund + "\r\n\r\nEs wurde nichts ver\xC3\xA4ndert.", {"OK"});
    return false;
  }
  const std::string name = QFileInfo(QString::fromStdString(pfad)).fileName().toStdString();
  if (CurrentPrompt().ShowDialog(
          "Willst Du die Sicherung \"" + MitteKuerzen(name, kPfadInMeldung) +
              "\" wirklich laden?\r\n\r\nAlle Spieler, Spiele und Statistiken werden dann durch die aus der "
              "Sicherung ersetzt. Die bisherige Datenbank wird vorher als Kopie aufgehoben.",
          {"Nein", "Ja, laden!"}) != 1)
    return false;
  // A game that went on would store its next moves under its game number in the
  // loaded database, where that number may be another child's game.
  if (vorDemLaden_ && !vorDemLaden_()) return false;
  const TSicherungsErgebnis e = SicherungLaden(dbPfad_, pfad, CurrentClock().Now(), &db_.Database());
  if (!e.Ok) {
    CurrentPrompt().ShowDialog(e.Meldung, {"OK"});
    return false;
  }
  // A backup of an older build lacks the newer tables; the games go on writing into them.
  db_.TabellenErgaenzen();
  emit geladen();
  CurrentPrompt().ShowDialog(
      e.Meldung + "\r\n\r\nWimmelo startet jetzt neu, damit alles zur geladenen Sicherung passt.", {"OK"});
  if (Neustart()) Neustart()();
  return true;
}

}  // namespace wimmelo

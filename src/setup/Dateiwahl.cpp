/*
 * Supplies the file chooser in use: the one bound with BindDateiwahl, otherwise a built-in one
 * that opens Qt's dialogs and converts the texts between UTF-8 and QString.
 */
#include "setup/Dateiwahl.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace wimmelo {
namespace {
IDateiwahl* g_wahl = nullptr;
}

std::string QtDateiwahl::Speichern(QWidget* owner, const std::string& titel, const std::string& vorschlag,
                                   const std::string& filter, std::string* gewaehlt) {
  QString auswahl;
  const QString pfad =
      QFileDialog::getSaveFileName(owner, QString::fromStdString(titel), QString::fromStdString(vorschlag),
                                   QString::fromStdString(filter), &auswahl);
  // A caller that does not care about the filter passes null.
  if (gewaehlt) *gewaehlt = auswahl.toStdString();
  return pfad.toStdString();
}

std::string QtDateiwahl::Oeffnen(QWidget* owner, const std::string& titel, const std::string& ordner,
                                 const std::string& filter) {
  return QFileDialog::getOpenFileName(owner, QString::fromStdString(titel), QString::fromStdString(ordner),
                                      QString::fromStdString(filter))
      .toStdString();
}

std::string AblageOrdner() {
  QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The reported documents folder can be empty or missing on disk, and then the home folder serves
  // as the start.
  if (docs.isEmpty() || !QDir(docs).exists()) docs = QDir::homePath();
  return docs.toStdString();
}

IDateiwahl& CurrentDateiwahl() {
  static QtDateiwahl qt;
  // Binding null brings the Qt dialogs back.
  return g_wahl ? *g_wahl : qt;
}

void BindDateiwahl(IDateiwahl* wahl) { g_wahl = wahl; }

}  // namespace wimmelo

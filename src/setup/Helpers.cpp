/*
 * Opens help pages and the maker's homepage with the program the desktop provides, and describes
 * the screen and the system as values for display. The homepage comes from a setting and falls
 * back to a local help page, so OpenMakerHomepage ends in OpenHelpPage when no web page can be
 * opened.
 */
#include "setup/Helpers.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>
#include <QUrl>

#include "common/Prompt.h"

namespace wimmelo {

bool OpenHelpPage(const std::string& page, const std::string& programFolder) {
  const std::string ordner = programFolder.empty() ? ProgramFolder() : programFolder;
  const QString pfad = QString::fromStdString(ordner) + "/hilfe/" + QString::fromStdString(page);
  // Checked first so that a missing file and a missing viewer get different messages, both naming
  // the full path.
  if (!QFileInfo::exists(pfad)) {
    CurrentPrompt().ShowMessageBox("Die Hilfeseite \"" + page + "\" wurde nicht gefunden.\r\n\r\nErwartet in: " +
                                       pfad.toStdString(),
                                   "Hilfe", MessageIcon::Information);
    return false;
  }
  // fromLocalFile also encodes characters such as "#", which would otherwise cut the path short.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(pfad))) {
    CurrentPrompt().ShowMessageBox("Die Hilfeseite \"" + page +
                                       "\" konnte nicht angezeigt werden: Es ist kein Programm für HTML-Seiten "
                                       "eingerichtet.\r\n\r\nDie Seite liegt in: " + pfad.toStdString(),
                                   "Hilfe", MessageIcon::Information);
    return false;
  }
  return true;
}

std::string MakerHomepage() {
  const QString adresse = QString::fromStdString(ReadSetting("homepage")).trimmed();
  // Strict mode makes a malformed address invalid instead of repairing it. QUrl lowers the scheme,
  // so "HTTPS" passes the comparison below.
  const QUrl url(adresse, QUrl::StrictMode);
  // Only a web address: the setting must not start programs or open files.
  if (adresse.isEmpty() || !url.isValid() || url.host().isEmpty() ||
      (url.scheme() != "https" && url.scheme() != "http"))
    return "";
  return adresse.toStdString();
}

void OpenMakerHomepage(const std::string& programFolder) {
  const std::string adresse = MakerHomepage();
  if (!adresse.empty() && QDesktopServices::openUrl(QUrl(QString::fromStdString(adresse), QUrl::StrictMode)))
    return;
  OpenHelpPage("hersteller.html", programFolder);
}

int GetBitsPerPixel() {
  // Screens exist only with a QGuiApplication. Under a plain QCoreApplication, or with no
  // application object, the cast gives null and the result is 0.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->depth() : 0;
}

std::string GetWindowsVersionText() {
  QString text = QSysInfo::prettyProductName().trimmed();
  const QString kernel = (QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion()).trimmed();
  if (!kernel.isEmpty()) text += ", Kernel " + kernel;
  const QString cpu = QSysInfo::currentCpuArchitecture();
  if (!cpu.isEmpty()) text += ", " + cpu;
  text = text.trimmed();
  // When the product name is empty, the text begins with the separator of the next part: ",
  // x86_64" becomes "x86_64".
  if (text.startsWith(QLatin1Char(','))) text = text.mid(1).trimmed();
  return text.isEmpty() ? std::string("Unbekanntes System") : text.toStdString();
}

}  // namespace wimmelo

/*
 * Converts numbers and lists to and from text, shortens text, and asks Qt about folders, screen
 * and system. The list parser hands each piece to StrToInt, so one bad piece ends it with
 * EConvertError. Opening the homepage goes through the address check in MakerHomepage and falls
 * back on a local help page. Queries that find nothing answer with an empty string, 0 or a fixed
 * text instead of throwing.
 */
#include "common/Helpers.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>
#include <QUrl>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/Errors.h"
#include "common/Prompt.h"
#include "common/Settings.h"
#include "platform/Programm.h"

namespace wimmelo {

std::string IntListToStr(const std::vector<int32_t>& list) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(list[i]);
  }
  return out;
}

int32_t StrToInt(const std::string& text) {
  // The message is made only when it is needed: the database module converts every number it reads here.
  auto fail = [&text] { throw EConvertError("'" + text + "' ist kein gültiger Integerwert"); };
  if (text.empty()) fail();
  std::size_t i = 0;
  if (text[0] == '+' || text[0] == '-') i = 1;
  if (i == text.size()) fail();
  // strtoll alone would skip leading blanks and stop quietly at the first strange character,
  // reading "12a" as 12.
  for (std::size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') fail();
  // strtoll sets errno on overflow but never resets it, so an older ERANGE would reject a good
  // number. 2147483648 fits long long and is caught by the range test instead.
  errno = 0;
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) fail();
  return static_cast<int32_t>(v);
}

// Appends to `out` without clearing it; if a piece is bad, the numbers before it stay there. Empty
// text adds nothing and one trailing comma is accepted: "3,5," gives 3 and 5. An empty piece
// before a comma, as in "3,,5", throws.
void StrToIntList(const std::string& text, std::vector<int32_t>& out) {
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) {
      if (start < text.size()) out.push_back(StrToInt(text.substr(start)));
      return;
    }
    out.push_back(StrToInt(text.substr(start, comma - start)));
    start = comma + 1;
  }
}

std::vector<int32_t> StrToIntList(const std::string& text) {
  std::vector<int32_t> out;
  StrToIntList(text, out);
  return out;
}

// Replaces the middle by an ellipsis so that the result has exactly `zeichen` characters. It
// counts code points, so no UTF-8 sequence is cut apart. A limit below 3 leaves no room for both
// ends, and the text comes back whole.
std::string MitteKuerzen(const std::string& text, int zeichen) {
  const QString t = QString::fromStdString(text);
  const QList<uint> punkte = t.toUcs4();
  const int n = static_cast<int>(punkte.size());
  if (n <= zeichen || zeichen < 3) return text;
  // The front gets the odd character: for a limit of 10, 9 remain beside the ellipsis, 5 in front
  // and 4 behind.
  const int vorn = (zeichen - 1) / 2 + (zeichen - 1) % 2;
  const int hinten = zeichen - 1 - vorn;
  QList<uint> kurz = punkte.mid(0, vorn);
  kurz.append(0x2026);
  kurz.append(punkte.mid(n - hinten));
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(kurz.constData()), kurz.size()).toStdString();
}

std::string PositionName(int32_t position) {
  switch (position) {
    case 1: return "Anlaut";
    case 2: return "Inlaut";
    case 3: return "Auslaut";
    default: return "";
  }
}

std::string GetTempFolder() {
  QString path = QDir::tempPath().trimmed();
  if (path.isEmpty()) return "";
  // The closing separator lets a file name be appended directly.
  if (!path.endsWith('/')) path += '/';
  return QDir::toNativeSeparators(path).toStdString();
}

std::string ProgramFolder() {
  QString dir;
  if (QCoreApplication::instance()) {
    // Qt knows this folder only once an application object exists; before that it is derived from
    // the program file's own path.
    dir = QCoreApplication::applicationDirPath();
  } else {
    dir = QFileInfo(QString::fromStdString(platform::ProgrammDatei())).absolutePath();
  }
  return dir.toStdString();
}


bool OpenHelpPage(const std::string& page, const std::string& programFolder) {
  const std::string ordner = programFolder.empty() ? ProgramFolder() : programFolder;
  const QString pfad = QString::fromStdString(ordner) + "/hilfe/" + QString::fromStdString(page);
  if (!QFileInfo::exists(pfad)) {
    CurrentPrompt().ShowMessageBox("Die Hilfeseite \"" + page + "\" wurde nicht gefunden.\r\n\r\nErwartet in: " +
                                       pfad.toStdString(),
                                   "Hilfe", MessageIcon::Information);
    return false;
  }
  // Success means only that the desktop accepted the request, not that the page is visible.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(pfad))) {
    CurrentPrompt().ShowMessageBox("Die Hilfeseite \"" + page +
                                       "\" konnte nicht angezeigt werden: Es ist kein Programm für HTML-Seiten "
                                       "eingerichtet.\r\n\r\nDie Seite liegt in: " + pfad.toStdString(),
                                   "Hilfe", MessageIcon::Information);
    return false;
  }
  return true;
}

// An empty result means there is no usable address. An entry without a scheme has no host for QUrl
// and is refused too.
std::string MakerHomepage() {
  const QString adresse = QString::fromStdString(ReadSetting("homepage")).trimmed();
  const QUrl url(adresse, QUrl::StrictMode);
  // Only a web address: the setting must not start programs or open files.
  if (adresse.isEmpty() || !url.isValid() || url.host().isEmpty() ||
      (url.scheme() != "https" && url.scheme() != "http"))
    return "";
  return adresse.toStdString();
}

// The help page steps in both when no address is usable and when the desktop refuses to open it.
void OpenMakerHomepage(const std::string& programFolder) {
  const std::string adresse = MakerHomepage();
  if (!adresse.empty() && QDesktopServices::openUrl(QUrl(QString::fromStdString(adresse), QUrl::StrictMode)))
    return;
  OpenHelpPage("hersteller.html", programFolder);
}

int GetBitsPerPixel() {
  // Screens exist only under a QGuiApplication; with a plain QCoreApplication, or none, the answer
  // is 0.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->depth() : 0;
}

std::string GetWindowsVersionText() {
  QString text = QSysInfo::prettyProductName().trimmed();
  // Trimming removes the joining blank, so that two empty parts count as no kernel at all.
  const QString kernel = (QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion()).trimmed();
  if (!kernel.isEmpty()) text += ", Kernel " + kernel;
  const QString cpu = QSysInfo::currentCpuArchitecture();
  if (!cpu.isEmpty()) text += ", " + cpu;
  text = text.trimmed();
  // Without a product name the text would begin with the comma set before the kernel or processor.
  if (text.startsWith(QLatin1Char(','))) text = text.mid(1).trimmed();
  return text.isEmpty() ? std::string("Unbekanntes System") : text.toStdString();
}

}  // namespace wimmelo

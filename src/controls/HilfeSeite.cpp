/*
 * Hands a page from the "hilfe" folder under ProgramFolder() to the desktop as a local file URL.
 */
#include "controls/HilfeSeite.h"

#include <QDesktopServices>
#include <QUrl>

#include "common/Helpers.h"

namespace wimmelo {

void OpenHilfeSeite(const std::string& seite) {
  QDesktopServices::openUrl(
      QUrl::fromLocalFile(QString::fromStdString(ProgramFolder() + "/hilfe/" + seite)));
}

}  // namespace wimmelo

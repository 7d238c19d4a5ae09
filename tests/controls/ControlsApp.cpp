/*
 * Diverts one URL scheme to a recording object, builds a temporary program folder with stub help
 * pages, and stores test pictures among the build's artefacts.
 */
#include "ControlsApp.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>


namespace wimmelo::test {

UrlFaenger::UrlFaenger(const QString& scheme) : scheme_(scheme) {
  // Qt finds "Oeffnen" by name, so it must stay a slot taking one QUrl.
  QDesktopServices::setUrlHandler(scheme_, this, "Oeffnen");
}

UrlFaenger::~UrlFaenger() { QDesktopServices::unsetUrlHandler(scheme_); }

Programmordner::Programmordner(std::initializer_list<const char*> seiten) {
  QDir(dir.path()).mkpath("hilfe");
  for (const char* s : seiten) {
    QFile f(dir.path() + "/hilfe/" + s);
    if (f.open(QIODevice::WriteOnly)) f.write("<html><body>Hilfe</body></html>");
  }
}

QString SaveArtefact(const QImage& bild, const QString& name) {
  QDir().mkpath(QStringLiteral(WIMMELO_TEST_ARTEFACTS));
  const QString path = QStringLiteral(WIMMELO_TEST_ARTEFACTS) + QLatin1Char('/') + name;
  bild.save(path);
  return path;
}

}  // namespace wimmelo::test

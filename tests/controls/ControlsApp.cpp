#include "ControlsApp.h"

#include <QDir>

#include "controls/ControlsAccessible.h"

namespace wimmelo::test {

QApplication& ControlsApp() {
  static int argc = 1;
  static char name[] = "controls_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* a = new QApplication(argc, argv);
    InstallControlsAccessibility();
    return a;
  }();
  return *app;
}

QString SaveArtefact(const QImage& bild, const QString& name) {
  QDir().mkpath(QStringLiteral(WIMMELO_TEST_ARTEFACTS));
  const QString path = QStringLiteral(WIMMELO_TEST_ARTEFACTS) + QLatin1Char('/') + name;
  bild.save(path);
  return path;
}

}  // namespace wimmelo::test

/*
 * Makes the QApplication once, from static arguments because Qt keeps referring to argc and argv
 * while the object lives.
 */
#include "support/WidgetApp.h"

#include "controls/ControlsAccessible.h"

namespace wimmelo::test {

QApplication& WidgetApp() {
  static int argc = 1;
  static char name[] = "wimmelo_widget_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* a = new QApplication(argc, argv);
    InstallControlsAccessibility();
    return a;
  }();
  return *app;
}

}  // namespace wimmelo::test

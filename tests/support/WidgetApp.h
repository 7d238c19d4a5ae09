#pragma once
// The widget tests' application object, made on first use (one per test process)
// with the own controls' accessibility installed, as the program has it.
#include <QApplication>

namespace wimmelo::test {

// Never destroyed: tearing it down after main() races the platform plugin's own exit.
QApplication& WidgetApp();

}  // namespace wimmelo::test

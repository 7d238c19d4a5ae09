#pragma once
// The widget tests' application object, made on first use (one per test process)
// with the own controls' accessibility installed, as the program has it.
#include <QApplication>
#include <QLabel>
#include <QTextDocument>

namespace wimmelo::test {

// Never destroyed: tearing it down after main() races the platform plugin's own exit.
QApplication& WidgetApp();

// True when the label shows its text as it stands: no "<i>" taken for markup, no
// "<Anna>" swallowed (Qt reads a text as markup when it looks like some).
inline bool ZeigtKlartext(const QLabel* l) {
  if (l->textFormat() == Qt::PlainText) return true;
  return l->textFormat() == Qt::AutoText && !Qt::mightBeRichText(l->text());
}

}  // namespace wimmelo::test

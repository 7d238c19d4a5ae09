/*
 * Drives real widgets for the window tests: it sets up the application with a German default
 * locale, sends mouse and key events to a widget, and reads back its picture or cell texts.
 */
#include "WidgetTest.h"

#include <QDir>
#include <QKeyEvent>

#include "Fixtures.h"
#include "support/WidgetApp.h"

namespace wimmelo::test {

QApplication& App() {
  // The initializer runs once, on the first call, so call App() before creating widgets or using
  // the default locale.
  static QApplication& app = [] () -> QApplication& {
    QApplication& a = WidgetApp();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    return a;
  }();
  return app;
}

QImage Bildschirmfoto(QWidget* w, const std::string& name) {
  // Handles pending events first, so the picture isn't behind the widget's state.
  QApplication::processEvents();
  const QImage bild = w->grab().toImage();
  QDir().mkpath(QString::fromStdString(ArtefaktOrdner()));
  bild.save(QString::fromStdString(ArtefaktOrdner() + "/" + name + ".png"));
  return bild;
}

void KlickeZeile(QTableWidget* t, int row, int column) {
  // The rectangle is in viewport coordinates, hence the click on viewport(). The cell needs an
  // item.
  const QRect r = t->visualItemRect(t->item(row, column));
  QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

void Tippe(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    // Qt's letter codes are the upper-case characters; other signs travel only as the event's
    // text.
    const int key = c.isLetterOrNumber() || c == QLatin1Char(' ') ? static_cast<int>(c.toUpper().unicode())
                                                                  : static_cast<int>(Qt::Key_unknown);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
}

std::vector<std::vector<std::string>> Zellen(const QTableWidget* t) {
  std::vector<std::vector<std::string>> out;
  for (int r = 0; r < t->rowCount(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < t->columnCount(); ++c)
      row.push_back(t->item(r, c) ? t->item(r, c)->text().toStdString() : std::string());
    out.push_back(row);
  }
  return out;
}

}  // namespace wimmelo::test

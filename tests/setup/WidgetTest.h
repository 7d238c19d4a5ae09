#pragma once
// Shared pieces of the window tests: one application for the process, screenshots
// into the artefacts folder, and a click in the middle of a table row.
#include <QApplication>
#include <QImage>
#include <QString>
#include <QTableWidget>
#include <QTest>
#include <QWidget>
#include <string>

namespace wimmelo::test {

QApplication& App();
// Saves the window as it looks now as <ArtefaktOrdner()>/<name>.png; returns the picture.
QImage Bildschirmfoto(QWidget* w, const std::string& name);
// A real left click on the middle of row `row`, column `column`.
void KlickeZeile(QTableWidget* t, int row, int column = 0);
// Types the text into the widget as key presses (any characters, umlauts included).
void Tippe(QWidget* w, const QString& text);
// The texts of a table's cells, row by row.
std::vector<std::vector<std::string>> Zellen(const QTableWidget* t);

}  // namespace wimmelo::test

#pragma once
// The widget tests' application object, made on first use (one per test process),
// with the controls' accessibility installed as the program does.
#include <QApplication>
#include <QImage>
#include <QString>

namespace wimmelo::test {

QApplication& ControlsApp();

// Saves a picture under the build's test artefacts folder; returns its path.
QString SaveArtefact(const QImage& bild, const QString& name);

}  // namespace wimmelo::test

#pragma once
// Helpers of the controls' widget tests.
#include "support/WidgetApp.h"
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <initializer_list>
#include <string>

namespace wimmelo::test {

// Takes the place of the desktop's handler (browser, HTML viewer) for one scheme
// while it lives, and keeps what it was asked to open.
class UrlFaenger : public QObject {
  Q_OBJECT

 public:
  explicit UrlFaenger(const QString& scheme);
  ~UrlFaenger() override;
  QList<QUrl> urls;

 public slots:
  void Oeffnen(const QUrl& url) { urls << url; }

 private:
  QString scheme_;
};

// A program folder with the given help pages in "hilfe".
struct Programmordner {
  explicit Programmordner(std::initializer_list<const char*> seiten);
  std::string Ordner() const { return dir.path().toStdString(); }
  QTemporaryDir dir;
};

// Saves a picture under the build's test artefacts folder; returns its path.
QString SaveArtefact(const QImage& bild, const QString& name);

}  // namespace wimmelo::test

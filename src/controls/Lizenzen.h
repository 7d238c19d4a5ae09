#pragma once
// What the about window tells about the pictures, recordings and libraries that the
// program ships with, and the licence texts that come with them (compiled in).
#include <QString>
#include <QStringList>
#include <vector>

namespace wimmelo {

struct TBibliothek {
  QString Name;
  QString Version;     // of the library the program runs with; "" when unknown
  QString Zweck;       // what the program uses it for (German)
  QString Lizenz;      // the licence's name
  QString Copyright;
  QStringList Texte;   // file names of its licence texts (LizenzText)
};

// The libraries the program is built on, in the order the about window lists them.
std::vector<TBibliothek> MitgelieferteBibliotheken();

// The names of all licence texts, each once, in the order of first use above.
QStringList LizenzDateien();

// A licence text by file name (e.g. "LGPL-3.txt"); "" when there is none.
QString LizenzText(const QString& datei);

// The picture and recording credits of our packs (UTF-8 text file of the content).
QString Bildnachweis();

}  // namespace wimmelo

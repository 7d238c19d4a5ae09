/*
 * Supplies the about window with the library table, the licence texts and the credits. The table
 * is the single source: LizenzDateien derives the list of files from it, and LizenzText fetches
 * one of them by name. Texts come from compiled-in resources through Lesen, which registers them
 * before the first access.
 */
#include "controls/Lizenzen.h"

#include <QFile>
#include <cairo.h>
#include <openssl/crypto.h>
#include <sqlite3.h>
#include <zlib.h>

// The texts live in a static library: its resources are registered on first use.
static void LizenzenRessourcen() { Q_INIT_RESOURCE(ueber); }

namespace wimmelo {

namespace {
QString Lesen(const QString& pfad) {
  // The comma expression registers the resources and then yields true, so initialising the static
  // does it exactly once. The helper stands outside the namespace because Q_INIT_RESOURCE must not
  // be used inside one.
  static const bool registriert = (LizenzenRessourcen(), true);
  (void)registriert;
  QFile f(pfad);
  // A missing file gives an empty text, not an error.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}
}  // namespace

// Versions are asked of the loaded libraries at run time where a call for it is used here. OpenSSL
// answers with a line like "OpenSSL x.y.z date", of which the second word is taken.
std::vector<TBibliothek> MitgelieferteBibliotheken() {
  return {
      {"Qt", QString::fromLatin1(qVersion()), "Fenster, Bilder, Einstellungen, Wiedergabe, Drucken, Netzwerk",
       "GNU Lesser General Public License, Version 3", "© The Qt Company Ltd. und andere",
       {"LGPL-3.txt", "GPL-3.txt"}},
      {"cairo", QString::fromLatin1(cairo_version_string()), "Zeichnen der Bildkarten und Schrift",
       "GNU Lesser General Public License, Version 2.1, oder Mozilla Public License, Version 1.1",
       "© Carl Worth, Keith Packard, Red Hat, Inc. und andere", {"LGPL-2.1.txt", "MPL-1.1.txt"}},
      {"pixman", "", "Bildberechnungen für cairo", "MIT-Lizenz", "© The Open Group, Keith Packard, Red Hat, Inc. und andere",
       {"MIT-pixman.txt"}},
      {"FreeType", "", "Schriften für cairo", "FreeType License (FTL)",
       "Portions of this software are copyright © The FreeType Project (www.freetype.org). All rights reserved.",
       {"FTL.txt"}},
      {"Fontconfig", "", "Auswahl der Schriften", "Fontconfig-Lizenz (MIT-artig)", "© Keith Packard und andere",
       {"fontconfig.txt"}},
      {"SQLite", QString::fromLatin1(sqlite3_libversion()), "Spieler, Spiele und Spielzüge speichern", "Gemeinfrei",
       "D. Richard Hipp", {"SQLite.txt"}},
      {"OpenSSL", QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION)).section(' ', 1, 1),
       "Entschlüsseln der Kartensätze, sichere Verbindungen", "Apache License, Version 2.0",
       "© The OpenSSL Project Authors", {"Apache-2.0.txt"}},
      {"zlib", QString::fromLatin1(zlibVersion()), "Entpacken der Kartensätze", "zlib-Lizenz",
       "© Jean-loup Gailly und Mark Adler", {"Zlib.txt"}},
      {"GStreamer", "", "Abspielen der Aufnahmen (über Qt Multimedia)", "GNU Lesser General Public License, Version 2.1",
       "© die GStreamer-Autoren", {"LGPL-2.1.txt"}},
  };
}

QStringList LizenzDateien() {
  // Keeps the first mention: LGPL-2.1.txt comes in with cairo and is skipped at GStreamer.
  QStringList out;
  for (const TBibliothek& b : MitgelieferteBibliotheken())
    for (const QString& t : b.Texte)
      if (!out.contains(t)) out << t;
  return out;
}

QString LizenzText(const QString& datei) {
  // Plain file names only: a slash would lead to another folder.
  if (datei.isEmpty() || datei.contains('/')) return {};
  return Lesen(":/ueber/lizenzen/" + datei);
}

QString Bildnachweis() { return Lesen(":/ueber/credits.txt"); }

}  // namespace wimmelo

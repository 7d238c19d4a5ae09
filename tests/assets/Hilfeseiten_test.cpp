// The help pages as shipped: each ends with the same link bar to every page, so a
// reader can reach every page from any page.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

QString Lesen(const QString& pfad) {
  QFile f(pfad);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

TEST(Hilfeseiten, everyPageLinksToEveryPage) {
  const QDir ordner(QStringLiteral(WIMMELO_HILFE_DIR));
  const QStringList seiten = ordner.entryList({"*.html"}, QDir::Files, QDir::Name);
  ASSERT_GE(seiten.size(), 8) << ordner.path().toStdString();
  const QSet<QString> alle(seiten.begin(), seiten.end());
  const QRegularExpression navMuster(QStringLiteral("<nav>(.*?)</nav>"), QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpression linkMuster(QStringLiteral("href=\"([^\"#]+)\""));
  QString ersteLeiste;
  for (const QString& seite : seiten) {
    SCOPED_TRACE(seite.toStdString());
    const QString text = Lesen(ordner.filePath(seite));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("href=\"hilfe.css\""))) << "one look for all pages";
    const QRegularExpressionMatch nav = navMuster.match(text);
    ASSERT_TRUE(nav.hasMatch()) << "no link bar";
    QSet<QString> ziele;
    for (auto it = linkMuster.globalMatch(nav.captured(1)); it.hasNext();) ziele.insert(it.next().captured(1));
    EXPECT_EQ(ziele, alle) << nav.captured(1).toStdString();
    // The same bar, in the same order, on every page.
    if (ersteLeiste.isEmpty()) ersteLeiste = nav.captured(0);
    EXPECT_EQ(nav.captured(0), ersteLeiste);
  }
}

}  // namespace

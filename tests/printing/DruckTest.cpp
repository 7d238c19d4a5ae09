/*
 * Helpers for the printing tests: they set up the Qt application and a started game with its pool,
 * read a PDF back through the pdf command-line tools, and measure how far two pictures differ. A
 * test typically renders the printed page with PdfSeite, draws the same picture with
 * ErwartetesSeitenbild and passes both to MittlereAbweichung. The PDF readers report a failed tool
 * through their return value (null image, empty string or -1), so the caller has to check it.
 */
#include "DruckTest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

#include "printing/BildAufSeite.h"
#include "support/WidgetApp.h"
#include "svd/SVGObject.h"

namespace wimmelo::test {

void App() { WidgetApp(); }

namespace {
// Widgets held by fixtures are made before SetUp runs: the application comes first.
class AppUmgebung : public ::testing::Environment {
 public:
  void SetUp() override { App(); }
};
// GoogleTest owns the environment and deletes it. Registering during static initialisation puts it
// in place before the tests run.
[[maybe_unused]] ::testing::Environment* const kAppUmgebung = ::testing::AddGlobalTestEnvironment(new AppUmgebung);
}  // namespace

std::string InhaltSystemBildeck() {
  const char* other = std::getenv("WIMMELO_CONTENT_BIN");
  // The environment variable, when set, wins over the path compiled in.
  const std::string pfad = std::string(other ? other : WIMMELO_TEST_CONTENT_BIN) + "/bildecks/system.set";
  return QFileInfo::exists(QString::fromStdString(pfad)) ? pfad : std::string();
}

// The order matters: the pack file goes into the folder before the game starts, and the pool is
// built last, from *u.spiel. A missing content pack falls back to the fixtures' pack and leaves
// Inhalt() false.
PoolUmgebung::PoolUmgebung(bool inhalt, const SystemVorlage& vorlage) {
  App();
  const std::string ziel = u.Bildecks() + "/system.set";
  const std::string quelle = inhalt ? InhaltSystemBildeck() : std::string();
  if (!quelle.empty()) {
    QFile::copy(QString::fromStdString(quelle), QString::fromStdString(ziel));
    inhalt_ = true;
  } else {
    SchreibeSystemBildeck(ziel, vorlage);
  }
  u.Starten();
  pool = std::make_unique<TSpielBilderpool>(*u.spiel);
}

QImage PdfSeite(const QString& pdf, int dpi) {
  QTemporaryDir dir;
  QProcess p;
  // -singlefile keeps the page number out of the file name, so the result is exactly seite.png.
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                       QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                                       dir.path() + QStringLiteral("/seite")});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QImage(dir.path() + QStringLiteral("/seite.png")).convertToFormat(QImage::Format_RGB32);
}

namespace {
QString PdfInfo(const QString& pdf, const QString& feld) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {pdf});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  // For "Pages", the line "Pages:   3" yields "3".
  for (const QString& zeile : QString::fromUtf8(p.readAll()).split('\n'))
    if (zeile.startsWith(feld + ':')) return zeile.mid(feld.size() + 1).trimmed();
  return {};
}
}  // namespace

int PdfSeiten(const QString& pdf) {
  bool ok = false;
  // An empty text leaves ok false, so a failed pdfinfo and a missing field both give -1.
  const int n = PdfInfo(pdf, QStringLiteral("Pages")).toInt(&ok);
  return ok ? n : -1;
}

QString PdfTitel(const QString& pdf) { return PdfInfo(pdf, QStringLiteral("Title")); }

QString PdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfBilder(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return -1;
  // Two heading lines, then one line per image.
  const QStringList zeilen = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  return std::max(0, static_cast<int>(zeilen.size()) - 2);
}

double MittlereAbweichung(const QImage& a, const QImage& b) {
  // 255 is the largest possible difference, so a check for similarity fails on unlike sizes or a
  // null image.
  if (a.size() != b.size() || a.isNull()) return 255.0;
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  double summe = 0;
  for (int r = 0; r < x.height(); ++r) {
    const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(r));
    const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(r));
    for (int c = 0; c < x.width(); ++c)
      summe += std::abs(qRed(p[c]) - qRed(q[c])) + std::abs(qGreen(p[c]) - qGreen(q[c])) +
               std::abs(qBlue(p[c]) - qBlue(q[c]));
  }
  // Images that differ by 30 in one channel only give 10.
  return summe / (3.0 * x.width() * x.height());
}

QImage ErwartetesSeitenbild(TSVGObject& bild, int w100, int h100, const QSize& groesse) {
  const QSize s = SeitenbildGroesse(w100, h100);
  QImage b(s, QImage::Format_RGB32);
  b.fill(Qt::white);
  // A4 landscape gives a bitmap of 2500 × 1767, with the picture in 2440 × 1707 at (30, 30).
  bild.PaintSVG_to_bitmap(30, 30, s.width() - 60, s.height() - 60, b);
  return b.scaled(groesse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::string DruckArtefakte() {
  QDir().mkpath(WIMMELO_PRINTING_ARTEFACTS);
  return WIMMELO_PRINTING_ARTEFACTS;
}

}  // namespace wimmelo::test

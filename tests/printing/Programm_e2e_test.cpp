// The program itself in the virtual X server, driven by real mouse and key
// events (xdotool): the toolbar's "Sammelbild drucken..." opens the print
// window, "Drucken!" prints the empty collection picture to a private CUPS
// queue (or, where none can run, says that it cannot print), Escape closes it.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <cstdlib>
#include <iostream>

#include "DruckTest.h"
#include "PrivateCups.h"
#include "common/Settings.h"
#include "printing/Tiere.h"

namespace wimmelo {
namespace {

// Windows are looked for among the program's own (it runs alone: RUN_SERIAL).
QString gPid;

QString Xdotool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), args);
  if (!p.waitForFinished(20000)) {
    p.kill();
    p.waitForFinished(5000);
    return {};
  }
  return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The first window whose name matches, waited for at most 60 s; "" if none.
QString WarteAufFenster(const QString& name, bool sichtbar = true) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 60000) {
    QStringList a{QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--pid"), gPid};
    if (sichtbar) a << QStringLiteral("--onlyvisible");
    a << QStringLiteral("--name") << name;
    const QString ids = Xdotool(a);
    if (!ids.isEmpty()) return ids.split('\n').first();
    QThread::msleep(20);
  }
  return {};
}

bool WarteBisVerschwunden(const QString& name) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 60000) {
    if (Xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--pid"), gPid, QStringLiteral("--onlyvisible"),
                 QStringLiteral("--name"), name})
            .isEmpty())
      return true;
    QThread::msleep(20);
  }
  return false;
}

int Sichtbar(const QString& name) {
  const QString ids =
      Xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--pid"), gPid, QStringLiteral("--onlyvisible"),
               QStringLiteral("--name"), name});
  return ids.isEmpty() ? 0 : static_cast<int>(ids.split('\n').size());
}

// Waits at most 60 s until `anzahl` windows of that name are visible.
bool WarteAufAnzahl(const QString& name, int anzahl) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 60000) {
    if (Sichtbar(name) == anzahl) return true;
    QThread::msleep(20);
  }
  return false;
}

QPoint Ecke(const QString& id) {
  const QString g = Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
  const auto x = QRegularExpression(QStringLiteral("X=(-?\\d+)")).match(g);
  const auto y = QRegularExpression(QStringLiteral("Y=(-?\\d+)")).match(g);
  return QPoint(x.captured(1).toInt(), y.captured(1).toInt());
}

void Klick(QPoint p) {
  Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()), QString::number(p.y()),
           QStringLiteral("click"), QStringLiteral("1")});
}

void Bildschirm(const std::string& name) {
  QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                               QString::fromStdString(test::DruckArtefakte() + "/" + name)});
}

TEST(ProgrammDrucken, toolbarOpensThePrintWindowAndItPrints) {
  const QString programm = QStringLiteral(WIMMELO_TEST_CONTENT_BIN "/wimmelo");
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (test.sh runs the tests under xvfb-run)";
  if (!QFileInfo::exists(programm)) GTEST_SKIP() << "the program was not built";
  if (test::InhaltSystemBildeck().empty()) GTEST_SKIP() << "no content packs in this build";
  if (Xdotool({QStringLiteral("version")}).isEmpty()) GTEST_SKIP() << "xdotool is missing";

  test::PrivateCups cups;
  const bool echt = cups.Start();
  if (!echt)
    std::cout << "[ FALLBACK ] CUPS could not start (" << cups.Grund().toStdString()
              << "): the program runs without a printer" << std::endl;
  {
    test::TempHome home;
    WriteSetting("schonmalgestartet", "ja");
    QProcess wimmelo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    wimmelo.setProcessEnvironment(env);
    wimmelo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wimmelo.start(programm, {});
    ASSERT_TRUE(wimmelo.waitForStarted(30000));
    gPid = QString::number(wimmelo.processId());

    const QString haupt = WarteAufFenster(QStringLiteral("^Wimmelo$"));
    ASSERT_FALSE(haupt.isEmpty());
    // Start-up has run once its progress window came and went (clicks wait for it).
    ASSERT_FALSE(WarteAufFenster(QString::fromUtf8("^Kartens\u00e4tze laden"), false).isEmpty());
    const bool gestartet = WarteBisVerschwunden(QString::fromUtf8("^Kartens\u00e4tze laden"));
    if (!gestartet) Bildschirm("programm_startet_nicht.png");
    ASSERT_TRUE(gestartet);

    // The toolbar button "Sammelbild drucken..." (81 to 198 across, below the menu).
    Klick(Ecke(haupt) + QPoint(139, 44));
    const QString drucken = WarteAufFenster(QStringLiteral("^Symbole ausdrucken$"));
    ASSERT_FALSE(drucken.isEmpty());
    // "Drucken!" at (135, 10), 75 × 25.
    Klick(Ecke(drucken) + QPoint(172, 22));
    if (echt) {
      const QString pdf = cups.WarteAufPdf();
      ASSERT_FALSE(pdf.isEmpty()) << cups.Grund().toStdString();
      EXPECT_EQ(test::PdfSeiten(pdf), 1);
      const QImage seite = test::PdfSeite(pdf, 50);
      seite.save(QString::fromStdString(test::DruckArtefakte() + "/programm_sammelbild.png"));
      EXPECT_EQ(cups.Auftragsnamen(), QStringList{QStringLiteral("TInlay druckt Seite 1")});
      // The program's own preview, as the user saw it.
      Xdotool({QStringLiteral("windowactivate"), drucken});
    } else {
      // No printer: a message box (captioned like the main window) says so; Return closes it.
      ASSERT_TRUE(WarteAufAnzahl(QStringLiteral("^Wimmelo$"), 2));
      Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
      ASSERT_TRUE(WarteAufAnzahl(QStringLiteral("^Wimmelo$"), 1));
    }
    Bildschirm("programm_druckfenster.png");
    Xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(WarteBisVerschwunden(QStringLiteral("^Symbole ausdrucken$")));
    wimmelo.terminate();
    if (!wimmelo.waitForFinished(20000)) {
      wimmelo.kill();
      wimmelo.waitForFinished(5000);
    }
  }
  if (echt) {
    // The page holds the collection picture, drawn as the print window draws it (A4 portrait).
    test::PoolUmgebung umgebung(true);
    auto bild = umgebung.pool->Bild(umgebung.pool->SystemBildIndex("belohnung"));
    ASSERT_TRUE(bild);
    const QImage seite(QString::fromStdString(test::DruckArtefakte() + "/programm_sammelbild.png"));
    ASSERT_FALSE(seite.isNull());
    const QImage erwartet = test::ErwartetesSeitenbild(*bild, 21000, 29700, seite.size());
    EXPECT_LT(test::MittlereAbweichung(seite.convertToFormat(QImage::Format_RGB32), erwartet), 4.0);
  }
}

}  // namespace
}  // namespace wimmelo

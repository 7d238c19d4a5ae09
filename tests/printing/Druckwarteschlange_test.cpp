// Real printing: the print window prints to a cups-pdf queue of a private
// CUPS daemon; the PDF is read back and compared with the picture drawn
// directly. Where this machine cannot run the daemon, the same pages go to
// QPrinter's PDF writer instead, and the test says so.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdlib>
#include <iostream>

#include "DruckTest.h"
#include "PrivateCups.h"
#include "printing/DruckerWahl.h"
#include "printing/FormDrucken.h"
#include "printing/Inlay.h"
#include "printing/Tiere.h"

namespace wimmelo {
namespace {

class Druckwarteschlange : public ::testing::Test {
 protected:
  // One daemon per test process: the CUPS client keeps the first server it was pointed at.
  static void SetUpTestSuite() {
    cups = new test::PrivateCups;
    if (cups->Start()) {
      echt = true;
    } else {
      grund = cups->Grund().toStdString();
    }
  }
  static void TearDownTestSuite() {
    delete cups;
    cups = nullptr;
  }

  void SetUp() override {
    if (test::InhaltSystemBildeck().empty()) GTEST_SKIP() << "no content packs in this build";
    if (!echt)
      std::cout << "[ FALLBACK ] CUPS could not start (" << grund
                << "): printing to QPrinter::PdfFormat instead of a print queue" << std::endl;
    umgebung = std::make_unique<test::PoolUmgebung>(true);
    for (const auto& c : umgebung->u.prompt.Calls()) ADD_FAILURE() << c.text;
    form = std::make_unique<TformDrucken>(*umgebung->pool);
  }

  // Prints the code's page on A4 in the given orientation; the PDF read back, or "".
  QString Drucke(int32_t code, QPageLayout::Orientation lage, const QString& name) {
    QPrinter& p = form->Inlay1()->Printer();
    if (echt) {
      EXPECT_TRUE(TInlay::HasPrinter());
      EXPECT_EQ(QPrinterInfo::defaultPrinterName(), test::PrivateCups::QueueName());
      form->Vorbereiten(code);  // takes the queue as the current printer
      EXPECT_EQ(p.printerName(), test::PrivateCups::QueueName());
    } else {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(ausweich.filePath(name + ".pdf"));
      p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setPageOrientation(lage);
    form->Vorbereiten(code);
    form->show();
    umgebung->u.prompt.Clear();
    form->Button2()->click();
    for (const std::string& m : umgebung->u.prompt.Messages()) ADD_FAILURE() << m;
    if (!echt) return p.outputFileName();
    const QString pdf = cups->WarteAufPdf();
    EXPECT_FALSE(pdf.isEmpty()) << cups->Grund().toStdString();
    if (pdf.isEmpty()) return pdf;
    const QString ziel = ausweich.filePath(name + ".pdf");
    QFile::rename(pdf, ziel);
    return ziel;
  }

  // The printed page against the picture drawn directly. A landscape page may
  // come out of the queue as a portrait sheet with the page turned a quarter,
  // as printers print it; it is turned back before comparing.
  void Pruefe(const QString& pdf, int32_t code, QSize seitePx, const std::string& artefakt) {
    ASSERT_EQ(test::PdfSeiten(pdf), 1);
    QImage seite = test::PdfSeite(pdf, 50);
    ASSERT_FALSE(seite.isNull());
    seite.save(QString::fromStdString(test::DruckArtefakte() + "/" + artefakt));
    const TInlayPage& page = form->Inlay1()->Page(1);
    auto bild = umgebung->pool->Bild(umgebung->pool->SystemBildIndex(Druckcode(code)->Druck));
    ASSERT_TRUE(bild);
    const bool gedreht = (seite.width() > seite.height()) != (seitePx.width() > seitePx.height());
    if (gedreht) {
      std::cout << artefakt << ": the queue turned the page a quarter" << std::endl;
      const QImage links = seite.transformed(QTransform().rotate(-90));
      const QImage rechts = seite.transformed(QTransform().rotate(90));
      const QImage e = test::ErwartetesSeitenbild(*bild, page.Width * 100, page.Height * 100, links.size());
      seite = test::MittlereAbweichung(links, e) < test::MittlereAbweichung(rechts, e) ? links : rechts;
    }
    EXPECT_LE(std::abs(seite.width() - seitePx.width()), 1) << seite.width();
    EXPECT_LE(std::abs(seite.height() - seitePx.height()), 1) << seite.height();
    const QImage erwartet = test::ErwartetesSeitenbild(*bild, page.Width * 100, page.Height * 100, seite.size());
    const double abweichung = test::MittlereAbweichung(seite, erwartet);
    const double kopfueber = test::MittlereAbweichung(seite, erwartet.mirrored(true, true));
    std::cout << artefakt << ": mean difference " << abweichung << " (upside down " << kopfueber << ")"
              << std::endl;
    EXPECT_LT(abweichung, 4.0);
    EXPECT_GT(kopfueber, 2 * abweichung);
  }

  static test::PrivateCups* cups;
  static bool echt;
  static std::string grund;
  std::unique_ptr<test::PoolUmgebung> umgebung;
  std::unique_ptr<TformDrucken> form;
  QTemporaryDir ausweich;
};

test::PrivateCups* Druckwarteschlange::cups = nullptr;
bool Druckwarteschlange::echt = false;
std::string Druckwarteschlange::grund;

TEST_F(Druckwarteschlange, animalAndCollectionPicturePrintAtTheirSize) {
  // A cat on A4 landscape: the page bitmap is 2500 pixels wide.
  const QString tier = Drucke(99991, QPageLayout::Landscape, "katze");
  ASSERT_FALSE(tier.isEmpty());
  EXPECT_EQ(form->Inlay1()->Page(1).Width, 297);
  EXPECT_EQ(form->Inlay1()->Page(1).Height, 210);
  EXPECT_EQ(form->Inlay1()->Page(1).PhysWidth, 297);
  Pruefe(tier, 99991, QSize(585, 413), "gedruckt_katze_a4_quer.png");
  QCoreApplication::processEvents();
  EXPECT_TRUE(form->grab().save(QString::fromStdString(test::DruckArtefakte() + "/drucken_katze.png")));

  // The collection picture on A4 portrait: 2500 pixels high.
  const QString sammel = Drucke(kSammelbild, QPageLayout::Portrait, "belohnung");
  ASSERT_FALSE(sammel.isEmpty());
  EXPECT_EQ(form->Inlay1()->Page(1).Width, 210);
  EXPECT_EQ(form->Inlay1()->Page(1).Height, 297);
  Pruefe(sammel, kSammelbild, QSize(413, 585), "gedruckt_sammelbild_a4_hoch.png");

  if (echt) {
    EXPECT_EQ(cups->Auftragsnamen(), QStringList{QStringLiteral("TInlay druckt Seite 1")});
  } else {
    EXPECT_EQ(test::PdfTitel(sammel), QStringLiteral("TInlay druckt Seite 1"));
  }
}

TEST_F(Druckwarteschlange, screenshotOfTheCollectionPicture) {
  QPrinter& p = form->Inlay1()->Printer();
  if (!echt) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(ausweich.filePath("vorschau.pdf"));
    p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  } else {
    form->Vorbereiten(kSammelbild);
  }
  p.setPageSize(QPageSize(QPageSize::A4));
  p.setPageOrientation(QPageLayout::Landscape);
  form->Vorbereiten(kSammelbild);
  form->show();
  QCoreApplication::processEvents();
  form->Inlay1()->repaint();
  EXPECT_EQ(form->Inlay1()->PageRect(), QRect(89, 0, 754, 533));
  EXPECT_TRUE(form->grab().save(QString::fromStdString(test::DruckArtefakte() + "/drucken_sammelbild.png")));
}

// The box around everything darker than light grey.
QRect Inhalt(const QImage& bild) {
  QRect r;
  for (int y = 0; y < bild.height(); ++y)
    for (int x = 0; x < bild.width(); ++x)
      if (qGray(bild.pixel(x, y)) < 200) r |= QRect(x, y, 1, 1);
  return r;
}

TEST_F(Druckwarteschlange, onAPrinterWithMarginsThePageFillsThePrintableArea) {
  if (!echt) GTEST_SKIP() << "needs a print queue: " << grund;
  // Margins as a real printer's PPD gives them: 12 pt left and right, 14 pt at the bottom, 18 pt at the top.
  const QString rand = QStringLiteral("WimmeloPDFRand");
  ASSERT_TRUE(cups->QueueMitRaendern(rand, 12, 14, 12, 18)) << cups->Grund().toStdString();
  // The set-up dialog offers both queues and the PDF file, and the queue's papers.
  {
    TDruckerWahl wahl(form->Inlay1()->Printer());
    QStringList eintraege;
    for (int i = 0; i < wahl.Drucker()->count(); ++i) eintraege << wahl.Drucker()->itemText(i);
    EXPECT_TRUE(eintraege.contains(rand)) << eintraege.join(", ").toStdString();
    EXPECT_TRUE(eintraege.contains(test::PrivateCups::QueueName()));
    EXPECT_EQ(eintraege.last(), TDruckerWahl::PdfEintrag());
    wahl.Drucker()->setCurrentIndex(eintraege.indexOf(rand));
    EXPECT_GE(wahl.Papier()->findText(QPageSize(QPageSize::A4).name()), 0);
  }
  TDruckerEinstellung e;
  e.drucker = rand;
  e.papier = QPageSize(QPageSize::A4);
  e.lage = QPageLayout::Portrait;
  DruckerEinstellen(form->Inlay1()->Printer(), e);
  form->Vorbereiten(kSammelbild);
  ASSERT_EQ(form->Inlay1()->Printer().printerName(), rand);
  // The page is the printable area: 571 × 810 pt.
  EXPECT_NEAR(form->Inlay1()->Page(1).Width, 201.4, 1);
  EXPECT_NEAR(form->Inlay1()->Page(1).Height, 285.75, 0.5);
  EXPECT_EQ(form->Inlay1()->Page(1).PhysWidth, 210);
  umgebung->u.prompt.Clear();
  form->Button2()->click();
  for (const std::string& m : umgebung->u.prompt.Messages()) ADD_FAILURE() << m;
  const QString pdf = cups->WarteAufPdf();
  ASSERT_FALSE(pdf.isEmpty()) << cups->Grund().toStdString();
  const QImage seite = test::PdfSeite(pdf, 50).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(seite.isNull());
  seite.save(QString::fromStdString(test::DruckArtefakte() + "/gedruckt_sammelbild_mit_raendern.png"));
  ASSERT_LE(std::abs(seite.width() - 413), 1);
  ASSERT_LE(std::abs(seite.height() - 585), 1);

  // Expected: the page drawn directly into the printable area of the sheet.
  auto bild = umgebung->pool->Bild(umgebung->pool->SystemBildIndex("belohnung"));
  ASSERT_TRUE(bild);
  const TInlayPage& page = form->Inlay1()->Page(1);
  const double px = 50.0 / 72.0;
  const QRect flaeche(qRound(12 * px), qRound(18 * px), qRound(571 * px), qRound(810 * px));
  QImage erwartet(seite.size(), QImage::Format_RGB32);
  erwartet.fill(Qt::white);
  {
    QPainter p(&erwartet);
    p.drawImage(flaeche.topLeft(),
                test::ErwartetesSeitenbild(*bild, page.Width * 100, page.Height * 100, flaeche.size()));
  }
  const QRect gedruckt = Inhalt(seite), soll = Inhalt(erwartet);
  std::cout << "printed content " << gedruckt.x() << "," << gedruckt.y() << " " << gedruckt.width() << "x"
            << gedruckt.height() << ", expected " << soll.x() << "," << soll.y() << " " << soll.width() << "x"
            << soll.height() << std::endl;
  EXPECT_LE(std::abs(gedruckt.left() - soll.left()), 2);
  EXPECT_LE(std::abs(gedruckt.top() - soll.top()), 2);
  EXPECT_LE(std::abs(gedruckt.right() - soll.right()), 2);
  EXPECT_LE(std::abs(gedruckt.bottom() - soll.bottom()), 2);
  // Nothing in the band the printer cannot print.
  EXPECT_TRUE(flaeche.contains(gedruckt)) << "content outside the printable area";
  EXPECT_LT(test::MittlereAbweichung(seite, erwartet), 4.0);
}

}  // namespace
}  // namespace wimmelo

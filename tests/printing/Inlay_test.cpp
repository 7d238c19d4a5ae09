// The print preview control: fitting, the page from the printer, redrawing
// rules and printing into a PDF file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include "DruckTest.h"
#include "printing/Inlay.h"

namespace wimmelo {
namespace {

struct FitFall {
  int bw, bh, W, H;
  QRect erwartet;
};

TEST(InlayFit, keepsTheShapeAndCentres) {
  const FitFall faelle[] = {
      {932, 533, 297, 210, QRect(89, 0, 754, 533)},     // A4 landscape
      {932, 533, 210, 297, QRect(278, 0, 377, 533)},    // A4 portrait: 277.5 goes to the even 278
      {932, 533, 1000, 2000, QRect(333, 0, 266, 533)},  // no printer: 266.5 goes to 266
      {200, 100, 50, 50, QRect(50, 0, 100, 100)},       // square page in a wide preview
      {100, 400, 300, 100, QRect(0, 184, 100, 33)},     // wide page in a tall preview: 183.5 to 184
      {100, 100, 0, 50, QRect(50, 25, 0, 50)},          // no width: unscaled
  };
  for (const FitFall& f : faelle)
    EXPECT_EQ(InlayFit(f.bw, f.bh, f.W, f.H), f.erwartet) << f.bw << "x" << f.bh << " page " << f.W << "x" << f.H;
}

class InlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    inlay.OnPrinterDraw = [this](QObject* sender, int32_t page, int32_t w, int32_t h, QPainter& canvas, bool real) {
      EXPECT_EQ(sender, &inlay);
      EXPECT_EQ(page, 1);
      aufrufe.push_back(real);
      // A black band along the page's top edge: y = 0 is the top, the page goes down to -h × 100.
      canvas.fillRect(QRect(0, -h * 10, w * 100, h * 10), Qt::black);
    };
    halter.resize(1300, 1000);
    inlay.resize(952, 553);
    halter.show();
    QCoreApplication::processEvents();
    // The first preview after creation draws the new page.
    EXPECT_EQ(aufrufe, std::vector<bool>{false});
    aufrufe.clear();
  }
  test::TempHome home;
  // A child resizes at once; a top-level window only when the platform says so.
  QWidget halter;
  TInlay inlay{&halter};
  std::vector<bool> aufrufe;
};

TEST_F(InlayTest, withoutPrinterAnA4LandscapePage) {
  ASSERT_FALSE(TInlay::HasPrinter());
  EXPECT_EQ(inlay.PageCount(), 1);
  EXPECT_EQ(inlay.Page(1).Width, 100);
  EXPECT_EQ(inlay.Page(1).Name, QStringLiteral("Neue Seite"));
  inlay.SetPageFromPrinter(1);
  const TInlayPage& p = inlay.Page(1);
  // The page the window recommends, as a printer would print it.
  EXPECT_EQ(std::tuple(p.Width, p.Height, p.PhysWidth, p.PhysHeight), std::tuple(297, 210, 297, 210));
  ASSERT_EQ(aufrufe, std::vector<bool>{false});
  ASSERT_EQ(inlay.Preview().size(), QSize(932, 533));
  EXPECT_EQ(inlay.PageRect(), QRect(89, 0, 754, 533));
  const QImage& v = inlay.Preview();
  EXPECT_EQ(QColor(v.pixel(10, 300)), QColor(128, 128, 128));       // grey beside the page
  EXPECT_EQ(QColor(v.pixel(466, 300)), QColor(Qt::white));          // the wide white page
  EXPECT_LT(qGray(v.pixel(466, 10)), 60);                           // its top band, upright
  EXPECT_LT(qGray(v.pixel(95, 10)), 60);
  EXPECT_EQ(QColor(v.pixel(466, 520)), QColor(Qt::white));
  EXPECT_EQ(QColor(v.pixel(80, 300)), QColor(128, 128, 128));
  // The scroll bars sit below and right of the preview, disabled and out of the tab order.
  const auto bars = inlay.findChildren<QWidget*>();
  ASSERT_EQ(bars.size(), 2);
  for (QWidget* b : bars) {
    EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
  }
}

TEST_F(InlayTest, pageNumbersOutsideTheListChangeNothingButRedraw) {
  for (int32_t page : {0, 2, -1}) {
    aufrufe.clear();
    inlay.SetPageFromPrinter(page);
    EXPECT_EQ(inlay.Page(1).Width, 100) << page;
    EXPECT_EQ(inlay.Page(1).Height, 100) << page;
    EXPECT_EQ(aufrufe.size(), 1u) << page;
  }
}

TEST_F(InlayTest, resizingOnlyStretchesTheRecordedPage) {
  inlay.SetPageFromPrinter(1);
  ASSERT_EQ(aufrufe.size(), 1u);
  for (QSize s : {QSize(400, 300), QSize(1200, 900), QSize(952, 553)}) {
    inlay.resize(s);
    inlay.repaint();
    EXPECT_EQ(inlay.Preview().size(), QSize(std::abs(s.width() - 20), std::abs(s.height() - 20)));
    EXPECT_EQ(inlay.PageRect(), InlayFit(std::abs(s.width() - 20), std::abs(s.height() - 20), 297, 210));
  }
  EXPECT_EQ(aufrufe.size(), 1u);
}

TEST_F(InlayTest, printDrawsForPrintingIntoOneTitledJob) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("seite.pdf");
  inlay.Printer().setOutputFormat(QPrinter::PdfFormat);
  inlay.Printer().setOutputFileName(pdf);
  inlay.Printer().setPageSize(QPageSize(QPageSize::A4));
  inlay.Printer().setPageOrientation(QPageLayout::Landscape);
  inlay.Printer().setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  // A PDF file chosen as the printer gives the page its size, as a printer would.
  inlay.SetPageFromPrinter(1);
  EXPECT_EQ(inlay.Page(1).Width, 297);
  EXPECT_EQ(inlay.Page(1).Height, 210);
  EXPECT_EQ(inlay.Page(1).PhysWidth, 297);
  aufrufe.clear();
  EXPECT_FALSE(inlay.Print(2));
  EXPECT_TRUE(aufrufe.empty());
  ASSERT_TRUE(inlay.Print(1));
  EXPECT_EQ(aufrufe, std::vector<bool>{true});
  EXPECT_EQ(test::PdfSeiten(pdf), 1);
  EXPECT_EQ(test::PdfTitel(pdf), QStringLiteral("TInlay druckt Seite 1"));
  const QImage seite = test::PdfSeite(pdf, 40);
  seite.save(QString::fromStdString(test::DruckArtefakte() + "/inlay_seite.png"));
  ASSERT_EQ(seite.size(), QSize(468, 331));
  // The band along the top edge, a tenth of the page high; white below it.
  EXPECT_LT(qGray(seite.pixel(234, 10)), 60);
  EXPECT_LT(qGray(seite.pixel(5, 5)), 60);
  EXPECT_GT(qGray(seite.pixel(234, 50)), 240);
  EXPECT_GT(qGray(seite.pixel(234, 320)), 240);
  // The preview was drawn for printing too, and back to preview drawing afterwards.
  aufrufe.clear();
  inlay.SetPageFromPrinter(1);
  EXPECT_EQ(aufrufe, std::vector<bool>{false});
}

TEST_F(InlayTest, theUserShiftMovesThePrintLeftAndUp) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("verschoben.pdf");
  QPrinter& pr = inlay.Printer();
  pr.setOutputFormat(QPrinter::PdfFormat);
  pr.setOutputFileName(pdf);
  pr.setPageSize(QPageSize(QPageSize::A4));
  pr.setPageOrientation(QPageLayout::Landscape);
  pr.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  inlay.SetOffsetX(0);
  inlay.SetOffsetY(2100);  // 21 mm: the band (a tenth of 210 mm) leaves the paper upwards
  inlay.SetPageFromPrinter(1);
  ASSERT_TRUE(inlay.Print(1));
  const QImage seite = test::PdfSeite(pdf, 40);
  ASSERT_FALSE(seite.isNull());
  EXPECT_GT(qGray(seite.pixel(234, 5)), 240);
  EXPECT_GT(qGray(seite.pixel(234, 25)), 240);
}

TEST_F(InlayTest, thePageImageLiesInThePrintableAreaMovedByTheUserShift) {
  // A printer whose printable area begins 20 mm from the paper's left and top edges.
  QTemporaryDir dir;
  QPrinter& pr = inlay.Printer();
  pr.setOutputFormat(QPrinter::PdfFormat);
  pr.setPageSize(QPageSize(QPageSize::A4));
  pr.setPageOrientation(QPageLayout::Landscape);
  pr.setPageMargins(QMarginsF(20, 20, 0, 0), QPageLayout::Millimeter);
  const struct {
    uint32_t offsetX, offsetY;  // hundredths of a mm
    double links, oben;         // where the page image should begin on the paper, mm
  } faelle[] = {{0, 0, 20, 20}, {1000, 500, 10, 15}};
  for (const auto& f : faelle) {
    const QString pdf = dir.filePath(QStringLiteral("rand_%1.pdf").arg(f.offsetX));
    pr.setOutputFileName(pdf);
    inlay.SetOffsetX(f.offsetX);
    inlay.SetOffsetY(f.offsetY);
    inlay.SetPageFromPrinter(1);
    EXPECT_EQ(inlay.Page(1).Width, 277);
    EXPECT_EQ(inlay.Page(1).Height, 190);
    EXPECT_EQ(inlay.Page(1).PhysWidth, 297);
    EXPECT_EQ(inlay.Page(1).PhysHeight, 210);
    ASSERT_TRUE(inlay.Print(1));
    const QImage seite = test::PdfSeite(pdf, 40);
    ASSERT_EQ(seite.size(), QSize(468, 331));
    seite.save(QString::fromStdString(test::DruckArtefakte() + "/inlay_rand_" + std::to_string(f.offsetX) + ".png"));
    // The band (19 mm, a tenth of the printable height) starts where the page image does.
    const double px = 40 / 25.4;
    const int x0 = static_cast<int>(f.links * px), y0 = static_cast<int>(f.oben * px);
    const int bandUnten = static_cast<int>((f.oben + 19) * px);
    EXPECT_GT(qGray(seite.pixel(234, y0 - 3)), 240) << f.offsetX;
    EXPECT_LT(qGray(seite.pixel(234, y0 + 3)), 60) << f.offsetX;
    EXPECT_LT(qGray(seite.pixel(234, bandUnten - 3)), 60) << f.offsetX;
    EXPECT_GT(qGray(seite.pixel(234, bandUnten + 3)), 240) << f.offsetX;
    EXPECT_GT(qGray(seite.pixel(x0 - 3, y0 + 10)), 240) << f.offsetX;
    EXPECT_LT(qGray(seite.pixel(x0 + 3, y0 + 10)), 60) << f.offsetX;
    // It reaches the printable area's right edge (the paper's) with the shift left of it.
    const int rechts = static_cast<int>((297 - (20 - f.links)) * px);
    EXPECT_LT(qGray(seite.pixel(rechts - 3, y0 + 10)), 60) << f.offsetX;
  }
}

}  // namespace
}  // namespace wimmelo

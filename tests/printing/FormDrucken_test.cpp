// The print window: the picture of each print code, the page from the printer,
// the printer dialog, errors while drawing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "DruckTest.h"
#include "common/Errors.h"
#include "printing/FormDrucken.h"
#include "printing/Inlay.h"
#include "printing/Tiere.h"

namespace wimmelo {
namespace {

TEST(FormDrucken, windowAndItsControls) {
  test::PoolUmgebung umgebung;
  TformDrucken form(*umgebung.pool);
  form.Vorbereiten(kSammelbild);
  form.show();
  QCoreApplication::processEvents();
  form.Inlay1()->repaint();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Symbole ausdrucken"));
  EXPECT_EQ(form.size(), QSize(952, 594));
  EXPECT_EQ(form.minimumSize(), QSize(100, 100));
  EXPECT_EQ(form.Button1()->geometry(), QRect(8, 10, 121, 25));
  EXPECT_EQ(form.Button2()->geometry(), QRect(135, 10, 75, 25));
  EXPECT_EQ(form.Button1()->accessibleName(), QString::fromUtf8("Drucker ausw\u00e4hlen..."));
  EXPECT_EQ(form.Button2()->accessibleName(), QStringLiteral("Drucken!"));
  const auto labels = form.findChildren<QLabel*>();
  QStringList texte;
  for (QLabel* l : labels) texte << l->text();
  EXPECT_TRUE(texte.contains(
      QStringLiteral("Achten Sie darauf, beim Ausdrucken immer dasselbe Seitenformat zu verwenden, ")));
  EXPECT_TRUE(
      texte.contains(QStringLiteral("sonst passen die Tiere nicht auf das Sammelbild! Empfehlung: A4 Querformat")));
  // The preview fills the window below the 41-pixel bar.
  EXPECT_EQ(form.Inlay1()->geometry(), QRect(0, 41, 952, 553));
  EXPECT_EQ(form.Inlay1()->Preview().size(), QSize(932, 533));
}

TEST(FormDrucken, eachCodeFindsItsPicture) {
  test::PoolUmgebung umgebung;
  TformDrucken form(*umgebung.pool);
  for (int32_t code = 99986; code <= 99995; ++code) {
    form.Vorbereiten(code);
    const TDruckcode* c = Druckcode(code);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(form.BildIndex(), umgebung.pool->SystemBildIndex(c->Druck)) << code;
    EXPECT_GE(form.BildIndex(), 0) << code;
    // No printer: the tall page, with the picture (the fixtures' rectangle) in its middle.
    EXPECT_EQ(form.Inlay1()->Page(1).Width, 1000);
    const QRect r = form.Inlay1()->PageRect();
    EXPECT_EQ(QColor(form.Inlay1()->Preview().pixel(r.center())), QColor(0x30, 0x20, 0x10)) << code;
  }
  EXPECT_TRUE(umgebung.u.prompt.Messages().empty());
}

TEST(FormDrucken, missingPictureSaysSoAndLeavesAWhitePage) {
  test::SystemVorlage ohne;
  ohne.bilder = false;
  test::PoolUmgebung umgebung(false, ohne);
  umgebung.u.prompt.Clear();
  TformDrucken form(*umgebung.pool);
  std::vector<std::string> erwartet;
  for (int32_t code = 99986; code <= 99995; ++code) {
    form.Vorbereiten(code);
    erwartet.push_back(Druckcode(code)->Meldung);
    EXPECT_EQ(form.BildIndex(), -1);
    const QRect r = form.Inlay1()->PageRect();
    EXPECT_EQ(QColor(form.Inlay1()->Preview().pixel(r.center())), QColor(Qt::white)) << code;
  }
  EXPECT_EQ(umgebung.u.prompt.Messages(), erwartet);
  EXPECT_EQ(erwartet.front(), "Spatz nicht gefunden!");
  EXPECT_EQ(erwartet.back(), "Belohnung nicht gefunden!");
}

TEST(FormDrucken, choosingAPrinterRedrawsWithItsPageEvenWhenCancelled) {
  test::PoolUmgebung umgebung;
  TformDrucken form(*umgebung.pool);
  form.Vorbereiten(99991);
  form.show();
  ASSERT_EQ(form.Inlay1()->Page(1).Width, 1000);
  QTemporaryDir dir;
  int dialoge = 0;
  // The printer changed while the window was open (another page format); the
  // dialog is then cancelled without touching it.
  QPrinter& p = form.Inlay1()->Printer();
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setOutputFileName(dir.filePath("x.pdf"));
  p.setPageSize(QPageSize(QPageSize::A4));
  p.setPageOrientation(QPageLayout::Landscape);
  p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  form.DruckerDialog = [&](QPrinter&) { ++dialoge; };
  form.Button1()->click();
  EXPECT_EQ(dialoge, 1);
  EXPECT_EQ(form.Inlay1()->Page(1).Width, 297);
  EXPECT_EQ(form.Inlay1()->Page(1).Height, 210);
  EXPECT_EQ(form.Inlay1()->PageRect(), QRect(89, 0, 754, 533));
}

TEST(FormDrucken, printingWithoutAnyPrinterSaysSo) {
  test::PoolUmgebung umgebung;
  TformDrucken form(*umgebung.pool);
  form.Vorbereiten(99991);
  umgebung.u.prompt.Clear();
  form.Button2()->click();
  EXPECT_EQ(umgebung.u.prompt.Messages(),
            std::vector<std::string>{"Fehler beim Druck: Der Druckauftrag konnte nicht gestartet werden."});
}

// A pool whose picture cannot be had.
class KaputterPool : public IBilderpool {
 public:
  int32_t SystemBildIndex(const std::string&) const override { return 7; }
  std::shared_ptr<TSVGObject> Bild(int32_t) override { throw EWimmeloError("Bild nicht lesbar"); }
};

TEST(FormDrucken, drawingErrorsAreShownAndThePageStays) {
  test::App();
  test::TempHome home;
  test::ScriptedPrompt prompt;
  KaputterPool pool;
  TformDrucken form(pool);
  form.Vorbereiten(99995);
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"Fehler beim Druck: Bild nicht lesbar"});
  const QRect r = form.Inlay1()->PageRect();
  EXPECT_EQ(QColor(form.Inlay1()->Preview().pixel(r.center())), QColor(Qt::white));
}

}  // namespace
}  // namespace wimmelo

// The print window: the picture of each print code, the page from the printer,
// the printer dialog, errors while drawing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include "DruckTest.h"
#include "common/Errors.h"
#include "printing/DruckerWahl.h"
#include "printing/FormDrucken.h"
#include "printing/Inlay.h"
#include "printing/Tiere.h"

namespace wimmelo {
namespace {

// Pins the window's texts and pixel geometry at its initial size. Other tests in this file rely on
// the same preview size when they check where the page lies.
TEST(FormDrucken, windowAndItsControls) {
  test::PoolUmgebung umgebung;
  TformDrucken form(*umgebung.pool);
  form.Vorbereiten(kSammelbild);
  form.show();
  QCoreApplication::processEvents();
  // Paints at once instead of waiting for the event loop, so the checks below see a preview drawn
  // at the shown size.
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
  // The list is searched for whole strings, so the trailing space belongs to the expected label
  // text.
  EXPECT_TRUE(texte.contains(
      QStringLiteral("Achten Sie darauf, beim Ausdrucken immer dasselbe Seitenformat zu verwenden, ")));
  EXPECT_TRUE(
      texte.contains(QStringLiteral("sonst passen die Tiere nicht auf das Sammelbild! Empfehlung: A4 Querformat")));
  // The preview fills the window below the 41-pixel bar.
  EXPECT_EQ(form.Inlay1()->geometry(), QRect(0, 41, 952, 553));
  // The preview is 20 pixels smaller than the control each way: 952 - 20 = 932 and 553 - 20 = 533.
  EXPECT_EQ(form.Inlay1()->Preview().size(), QSize(932, 533));
}

// One window serves all ten codes in turn, so each Vorbereiten also has to replace the picture and
// page left by the code before it.
TEST(FormDrucken, eachCodeFindsItsPicture) {
  test::PoolUmgebung umgebung;
  TformDrucken form(*umgebung.pool);
  for (int32_t code = 99986; code <= 99995; ++code) {
    form.Vorbereiten(code);
    const TDruckcode* c = Druckcode(code);
    // Fatal on null, because c is dereferenced in the next check.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(form.BildIndex(), umgebung.pool->SystemBildIndex(c->Druck)) << code;
    EXPECT_GE(form.BildIndex(), 0) << code;
    // No printer: the A4 landscape page, with the picture (the fixtures' rectangle) in its middle.
    EXPECT_EQ(form.Inlay1()->Page(1).Width, 297);
    EXPECT_EQ(form.Inlay1()->Page(1).Height, 210);
    const QRect r = form.Inlay1()->PageRect();
    // The centre pixel shows that the picture was really drawn, which a correct index alone would
    // not prove.
    EXPECT_EQ(QColor(form.Inlay1()->Preview().pixel(r.center())), QColor(0x30, 0x20, 0x10)) << code;
  }
  EXPECT_TRUE(umgebung.u.prompt.Messages().empty());
}

// With a pack that holds no pictures, every code must end with index -1, its own message from the
// code table and a blank page.
TEST(FormDrucken, missingPictureSaysSoAndLeavesAWhitePage) {
  test::SystemVorlage ohne;
  ohne.bilder = false;
  test::PoolUmgebung umgebung(false, ohne);
  // Drops anything reported while the game started, so that only the window's messages are
  // compared at the end.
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
  // Comparing the whole lists proves exactly one message per code, in the order of the calls; a
  // repeated or an extra one would fail too.
  EXPECT_EQ(umgebung.u.prompt.Messages(), erwartet);
  EXPECT_EQ(erwartet.front(), "Spatz nicht gefunden!");
  EXPECT_EQ(erwartet.back(), "Belohnung nicht gefunden!");
}

// The page size is read again after the dialog returns, whatever the dialog did. The printer is
// altered behind the window's back, so the new page can only come from the button's handler.
TEST(FormDrucken, choosingAPrinterRedrawsWithItsPageEvenWhenCancelled) {
  test::PoolUmgebung umgebung;
  TformDrucken form(*umgebung.pool);
  form.Vorbereiten(99991);
  form.show();
  // The starting point is the landscape page used without a printer; otherwise the later change to
  // 210 would prove nothing.
  ASSERT_EQ(form.Inlay1()->Page(1).Width, 297);
  QTemporaryDir dir;
  int dialoge = 0;
  // The printer changed while the window was open (another page format); the
  // dialog is then cancelled without touching it.
  QPrinter& p = form.Inlay1()->Printer();
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setOutputFileName(dir.filePath("x.pdf"));
  p.setPageSize(QPageSize(QPageSize::A4));
  p.setPageOrientation(QPageLayout::Portrait);
  // Without margins the page is the full sheet, which gives exactly 210 × 297 below.
  p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  // Stands in for the real modal dialog, which would block the test. It counts the call and leaves
  // the printer untouched, as a cancelled dialog does.
  form.DruckerDialog = [&](QPrinter&) { ++dialoge; };
  form.Button1()->click();
  EXPECT_EQ(dialoge, 1);
  EXPECT_EQ(form.Inlay1()->Page(1).Width, 210);
  EXPECT_EQ(form.Inlay1()->Page(1).Height, 297);
  // Portrait A4 at the full preview height of 533 is 533 × 210 / 297 = 377 pixels wide; centred in
  // 932, it starts at 278.
  EXPECT_EQ(form.Inlay1()->PageRect(), QRect(278, 0, 377, 533));
}

// Checks the dialog's initial state first, then changes its controls and applies the result to the
// printer. The dialog is never executed modally here; Auswahl() is read straight from its
// controls.
TEST(FormDrucken, theSetUpDialogChoosesOnlyPrinterPaperAndOrientation) {
  test::App();
  test::TempHome home;
  QPrinter printer(QPrinter::HighResolution);
  TDruckerWahl wahl(printer);
  EXPECT_EQ(wahl.windowTitle(), QString::fromUtf8("Drucker ausw\u00e4hlen"));
  // No printer here: the PDF file is the one entry, chosen.
  ASSERT_EQ(wahl.Drucker()->count(), 1);
  EXPECT_EQ(wahl.Drucker()->currentText(), QStringLiteral("PDF-Datei"));
  EXPECT_TRUE(wahl.Datei()->isEnabled());
  EXPECT_TRUE(wahl.Datei()->text().endsWith("/Wimmelo-Ausdruck.pdf")) << wahl.Datei()->text().toStdString();
  // Nothing of printing itself: no copies, no page range, no print button.
  EXPECT_TRUE(wahl.findChildren<QSpinBox*>().isEmpty());
  EXPECT_TRUE(wahl.findChildren<QCheckBox*>().isEmpty());
  QStringList knoepfe;
  // The ampersand only marks the keyboard shortcut in a button text, so it is removed before
  // comparing; sorting makes the order of the children irrelevant.
  for (QPushButton* b : wahl.findChildren<QPushButton*>()) knoepfe << b->text().remove('&');
  knoepfe.sort();
  EXPECT_EQ(knoepfe, (QStringList{"Abbrechen", "Auswählen", "Durchsuchen..."}));
  EXPECT_TRUE(wahl.Auswaehlen()->isDefault());
  // Every control has a name and a keyboard path.
  for (QWidget* c : std::initializer_list<QWidget*>{wahl.Drucker(), wahl.Papier(), wahl.Datei()})
    EXPECT_FALSE(c->accessibleName().isEmpty());
  EXPECT_TRUE(wahl.Querformat()->isChecked());
  EXPECT_EQ(wahl.Papier()->currentText(), QPageSize(QPageSize::A4).name());
  EXPECT_GE(wahl.Papier()->findText(QPageSize(QPageSize::A5).name()), 0);
  wahl.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(wahl.grab().save(QString::fromStdString(test::DruckArtefakte() + "/drucker_auswaehlen.png")));

  wahl.Papier()->setCurrentIndex(wahl.Papier()->findText(QPageSize(QPageSize::A5).name()));
  wahl.Hochformat()->setChecked(true);
  QTemporaryDir dir;
  // The name is given without a suffix on purpose: the printer must end up with tier.pdf.
  wahl.Datei()->setText(dir.filePath("tier"));
  DruckerEinstellen(printer, wahl.Auswahl());
  EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(printer.outputFileName(), dir.filePath("tier.pdf"));
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_EQ(printer.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(0, 0, 0, 0));
}

// Follows the choice from the real dialog through a second window to a printed file. The inner
// block destroys the first window, so the second one can only know the choice from what was kept
// outside it.
TEST(FormDrucken, druckerAuswaehlenOpensTheSetUpDialogAndTheChoiceIsKept) {
  test::PoolUmgebung umgebung;
  QTemporaryDir dir;
  const QString pdf = dir.filePath("sammelbild.pdf");
  {
    TformDrucken form(*umgebung.pool);
    form.Vorbereiten(kSammelbild);
    form.show();
    // The window's own dialog, answered as a user would; any other modal window is closed unanswered.
    QString gesehen;
    // Queued before Button1Click, this runs inside the dialog's own event loop. Without it the
    // modal dialog would wait for input and the call would not return.
    QTimer::singleShot(0, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      auto* wahl = qobject_cast<TDruckerWahl*>(modal);
      gesehen = modal ? QString::fromLatin1(modal->metaObject()->className()) : QStringLiteral("none");
      // Closing an unexpected modal window lets the test go on and fail on the class name instead
      // of hanging.
      if (!wahl) {
        if (modal) modal->close();
        return;
      }
      wahl->Papier()->setCurrentIndex(wahl->Papier()->findText(QPageSize(QPageSize::A5).name()));
      wahl->Hochformat()->setChecked(true);
      wahl->Datei()->setText(pdf);
      wahl->Auswaehlen()->click();
    });
    form.Button1Click();
    EXPECT_EQ(gesehen, QStringLiteral("wimmelo::TDruckerWahl"));
    // A5 portrait is 148 × 210 mm, so both the paper and the orientation chosen in the dialog have
    // reached the page.
    EXPECT_EQ(form.Inlay1()->Page(1).Width, 148);
    EXPECT_EQ(form.Inlay1()->Page(1).Height, 210);
  }
  // The next start begins with that choice, and prints to it.
  TformDrucken form(*umgebung.pool);
  form.Vorbereiten(kSammelbild);
  EXPECT_EQ(form.Inlay1()->Printer().outputFileName(), pdf);
  EXPECT_EQ(form.Inlay1()->Page(1).Width, 148);
  EXPECT_EQ(form.Inlay1()->Page(1).Height, 210);
  umgebung.u.prompt.Clear();
  // No printer is set up on this second window by the test; the output goes to the file remembered
  // from the first.
  form.Button2Click();
  EXPECT_TRUE(umgebung.u.prompt.Messages().empty());
  EXPECT_EQ(test::PdfSeiten(pdf), 1);
}

// Covers two ways a job can fail to start: no printer at all, then a PDF path that cannot be
// opened. Each must give one message that points to the PDF file as the way out.
TEST(FormDrucken, printingWithoutAnyPrinterSaysSo) {
  test::PoolUmgebung umgebung;
  TformDrucken form(*umgebung.pool);
  form.Vorbereiten(99991);
  form.show();
  QCoreApplication::processEvents();
  form.Inlay1()->repaint();
  EXPECT_TRUE(form.grab().save(QString::fromStdString(test::DruckArtefakte() + "/drucken_ohne_drucker.png")));
  umgebung.u.prompt.Clear();
  form.Button2()->click();
  // What to do instead: the PDF file of the set-up dialog.
  ASSERT_EQ(umgebung.u.prompt.Messages().size(), 1u);
  const std::string m = umgebung.u.prompt.Messages()[0];
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // rest of the message free.
  EXPECT_EQ(m.rfind("Fehler beim Druck: Auf diesem Computer ist kein Drucker eingerichtet.", 0), 0u) << m;
  EXPECT_NE(m.find("\u201EDrucker ausw\u00E4hlen...\u201C"), std::string::npos) << m;
  EXPECT_NE(m.find("\u201EPDF-Datei\u201C"), std::string::npos) << m;
  // A PDF file that cannot be written: the job does not start, and the same way out is named.
  umgebung.u.prompt.Clear();
  form.Inlay1()->Printer().setOutputFormat(QPrinter::PdfFormat);
  // The folder does not exist, so the writer cannot create the file there.
  form.Inlay1()->Printer().setOutputFileName("/nonexistent/wimmelo/x.pdf");
  form.Button2()->click();
  ASSERT_EQ(umgebung.u.prompt.Messages().size(), 1u);
  EXPECT_EQ(umgebung.u.prompt.Messages()[0].rfind("Fehler beim Druck: Der Druckauftrag konnte nicht gestartet werden.", 0), 0u);
  EXPECT_NE(umgebung.u.prompt.Messages()[0].find("PDF-Datei"), std::string::npos);
}

// A pool whose picture cannot be had.
class KaputterPool : public IBilderpool {
 public:
  // A valid-looking index for every name takes the window past the "not found" case and on to
  // loading the picture, where the failure is wanted.
  int32_t SystemBildIndex(const std::string&) const override { return 7; }
  std::shared_ptr<TSVGObject> Bild(int32_t) override { throw EWimmeloError("Bild nicht lesbar"); }
};

// The pool is declared before the window that is built on it, so it is destroyed after it.
TEST(FormDrucken, drawingErrorsAreShownAndThePageStays) {
  test::App();
  test::TempHome home;
  test::ScriptedPrompt prompt;
  KaputterPool pool;
  TformDrucken form(pool);
  form.Vorbereiten(99995);
  // The exception must not escape Vorbereiten; its text appears once, behind the same prefix that
  // failed print jobs use.
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"Fehler beim Druck: Bild nicht lesbar"});
  const QRect r = form.Inlay1()->PageRect();
  // The page keeps its place and stays white, although no picture could be drawn on it.
  EXPECT_EQ(QColor(form.Inlay1()->Preview().pixel(r.center())), QColor(Qt::white));
}

}  // namespace
}  // namespace wimmelo

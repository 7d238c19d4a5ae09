// The window "Übungsmaterial" over a real game's pool: what it says about the
// choice, every kind written to a PDF whose words are text and whose pictures
// are paths, the question before a long list, and no printer on this machine.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "MaterialTest.h"
#include "common/Cp1252.h"
#include "printing/DruckerWahl.h"
#include "printing/Inlay.h"
#include "printing/MaterialMaler.h"

namespace wimmelo {
namespace {

using test::MaterialUmgebung;

// Pixels near the colour `rgb` in the image.
int Farbpunkte(const QImage& bild, QRgb rgb) {
  int n = 0;
  for (int y = 0; y < bild.height(); ++y)
    for (int x = 0; x < bild.width(); ++x) {
      const QRgb p = bild.pixel(x, y);
      if (std::abs(qRed(p) - qRed(rgb)) < 12 && std::abs(qGreen(p) - qGreen(rgb)) < 12 &&
          std::abs(qBlue(p) - qBlue(rgb)) < 12)
        ++n;
    }
  return n;
}

// Salat's picture in the animal pack (0x00BBGGRR 0x0000C000), the first word in German order.
const QRgb kSalat = qRgb(0x00, 0xC0, 0x00);

TEST(FormUebungsmaterial, nothingTickedDisablesTheButtonsWithAHint) {
  MaterialUmgebung m;
  m.form->Vorbereiten(TMaterialAuswahl{});
  EXPECT_FALSE(m.form->btnDrucken->isEnabled());
  EXPECT_FALSE(m.form->btnPdf->isEnabled());
  EXPECT_TRUE(m.form->btnSchliessen->isEnabled());
  EXPECT_NE(m.form->Hinweis().indexOf(QStringLiteral("nichts angekreuzt")), -1) << m.form->Hinweis().toStdString();
  EXPECT_EQ(m.form->btnDrucken->toolTip(), m.form->Hinweis());
  EXPECT_TRUE(m.u.prompt.Calls().empty());
  // Something ticked again: the buttons come back, the hint goes.
  m.form->Vorbereiten(m.Kontrast());
  EXPECT_TRUE(m.form->btnDrucken->isEnabled());
  EXPECT_TRUE(m.form->Hinweis().isEmpty());
}

TEST(FormUebungsmaterial, aWordWithoutPictureIsNamedOnceAndLeftOut) {
  MaterialUmgebung m;
  m.form->Vorbereiten(m.Laut());
  ASSERT_EQ(m.u.prompt.Messages().size(), 1u);
  EXPECT_NE(m.u.prompt.Messages()[0].find("Sieb"), std::string::npos);
  EXPECT_EQ(m.form->Daten().Woerter.size(), 8u);
  // Other kinds and grids lay the same words out anew without saying it again.
  m.form->cbArt->setCurrentIndex(static_cast<int>(TMaterialArt::Memory));
  m.form->cbRaster->setCurrentIndex(1);
  m.form->cbArt->setCurrentIndex(static_cast<int>(TMaterialArt::Hausaufgabenblatt));
  EXPECT_EQ(m.u.prompt.Calls().size(), 1u);
  EXPECT_EQ(m.form->lblUmfang->text(), QStringLiteral("8 Wörter, 2 Seiten"));
}

TEST(FormUebungsmaterial, kindsThatTheWordsCannotFillSayWhy) {
  MaterialUmgebung m;
  m.form->Vorbereiten(m.Laut());
  const struct {
    TMaterialArt art;
    int feld;
    const char* hinweis;  // "" when the kind can be printed
  } faelle[] = {
      {TMaterialArt::Minimalpaare, 0, "Kontraste"},
      {TMaterialArt::Bingo, 1, "mindestens 16 W\u00F6rter; ausgew\u00E4hlt sind 8"},
      {TMaterialArt::Bingo, 0, "mindestens 9 W\u00F6rter; ausgew\u00E4hlt sind 8"},
      {TMaterialArt::Hausaufgabenblatt, 0, ""},
      {TMaterialArt::Bildkarten, 0, ""},
  };
  for (const auto& f : faelle) {
    m.form->cbFeld->setCurrentIndex(f.feld);
    m.form->cbArt->setCurrentIndex(static_cast<int>(f.art));
    const bool druckbar = *f.hinweis == '\0';
    EXPECT_EQ(m.form->btnDrucken->isEnabled(), druckbar) << f.hinweis;
    EXPECT_EQ(m.form->btnPdf->isEnabled(), druckbar) << f.hinweis;
    if (!druckbar) {
      EXPECT_NE(m.form->Hinweis().indexOf(QString::fromUtf8(f.hinweis)), -1) << m.form->Hinweis().toStdString();
    }
    EXPECT_EQ(m.form->seBretter->isEnabled(), f.art == TMaterialArt::Bingo);
    EXPECT_EQ(m.form->cbRaster->isEnabled(), f.art == TMaterialArt::Bildkarten || f.art == TMaterialArt::Memory);
  }
}

struct PdfFall {
  const char* name;
  TMaterialArt art;
  bool kontrast;  // the contrast a – b, else the sound "s"
  int raster;     // item of the grid list
  int seiten;
  int jedesWort;  // how often each word stands in the text (0: not looked at)
  int mehr = 0;   // further "s" words
};

std::ostream& operator<<(std::ostream& os, const PdfFall& f) { return os << f.name; }

class MaterialPdf : public ::testing::TestWithParam<PdfFall> {};

TEST_P(MaterialPdf, wordsAreTextAndPicturesArePaths) {
  const PdfFall& f = GetParam();
  MaterialUmgebung m(f.mehr);
  m.form->cbArt->setCurrentIndex(static_cast<int>(f.art));
  m.form->cbRaster->setCurrentIndex(f.raster);
  m.form->seBretter->setValue(2);
  m.form->Vorbereiten(f.kontrast ? m.Kontrast() : m.Laut());
  ASSERT_TRUE(m.form->btnPdf->isEnabled()) << m.form->Hinweis().toStdString();
  QTemporaryDir dir;
  const QString datei = dir.filePath(QStringLiteral("material"));
  QString vorschlag;
  m.form->PdfDateiWaehlen = [&](const QString& v) {
    vorschlag = v;
    return datei;
  };
  m.u.prompt.Clear();
  m.form->btnPdf->click();
  EXPECT_TRUE(m.u.prompt.Calls().empty()) << m.u.prompt.Calls()[0].text;
  EXPECT_TRUE(vorschlag.endsWith(QStringLiteral(".pdf")));
  const QString pdf = datei + QStringLiteral(".pdf");
  ASSERT_TRUE(QFile::exists(pdf)) << "the extension is added";
  EXPECT_EQ(test::PdfSeiten(pdf), f.seiten);
  EXPECT_EQ(static_cast<int>(m.form->Seiten().size()), f.seiten);
  EXPECT_EQ(test::PdfBilder(pdf), 0) << "pictures are drawn as paths, no bitmap is embedded";
  const QString text = test::PdfText(pdf);
  for (const TMaterialWort& w : m.form->Daten().Woerter) {
    const QString wort = FromCp1252(w.Wort);
    const int n = text.count(QRegularExpression(QStringLiteral("\\b") + wort + QStringLiteral("\\b")));
    if (f.jedesWort > 0) {
      EXPECT_EQ(n, f.jedesWort) << wort.toStdString();
    } else {
      EXPECT_GE(n, 1) << wort.toStdString();
    }
  }
  if (f.art == TMaterialArt::Minimalpaare) {
    // pdftotext joins the contrast's letters to its dash.
    EXPECT_NE(QString(text).remove(QLatin1Char(' ')).indexOf(QStringLiteral("a\u2013b")), -1) << text.toStdString();
  }
  if (f.art == TMaterialArt::Hausaufgabenblatt) {
    EXPECT_NE(text.indexOf(QStringLiteral("So übst Du zu Hause:")), -1);
    EXPECT_NE(text.indexOf(QStringLiteral("Tag 7")), -1);
  }
  // The pictures are there: Salat's colour on the first page.
  const QImage seite = test::PdfSeite(pdf, 40);
  ASSERT_FALSE(seite.isNull());
  const QString artefakt = QString::fromStdString(test::DruckArtefakte()) + QStringLiteral("/material_%1").arg(f.name);
  seite.save(artefakt + QStringLiteral(".png"));
  QFile::remove(artefakt + QStringLiteral(".pdf"));
  QFile::copy(pdf, artefakt + QStringLiteral(".pdf"));
  if (f.kontrast) {
    EXPECT_GT(Farbpunkte(seite, kSalat), 50);
  }
}

using A = TMaterialArt;
INSTANTIATE_TEST_SUITE_P(
    Arten, MaterialPdf,
    ::testing::Values(PdfFall{"bildkarten_kontrast", A::Bildkarten, true, 0, 1, 1},
                      PdfFall{"bildkarten_laut_3x4", A::Bildkarten, false, 1, 1, 1},
                      // Eight cards of four words: two sheets, each with its backs.
                      PdfFall{"memory_kontrast", A::Memory, true, 0, 4, 2},
                      // Two boards of nine of twelve words, and the calling cards of their words.
                      PdfFall{"bingo_laut", A::Bingo, false, 0, 3, 0, 4},
                      PdfFall{"minimalpaare_kontrast", A::Minimalpaare, true, 0, 1, 1},
                      PdfFall{"hausaufgabe_laut", A::Hausaufgabenblatt, false, 0, 2, 1}),
    [](const ::testing::TestParamInfo<PdfFall>& i) { return std::string(i.param.name); });

TEST(FormUebungsmaterial, withoutPrinterPrintingSaysSoAndThePdfStays) {
  ASSERT_FALSE(TInlay::HasPrinter()) << "the tests see no printer of this machine";
  MaterialUmgebung m;
  m.form->Vorbereiten(m.Kontrast());
  m.form->btnDrucken->click();
  EXPECT_EQ(m.u.prompt.Messages(), std::vector<std::string>{KeinDruckerMeldung()});
  EXPECT_TRUE(m.form->btnPdf->isEnabled());
  QTemporaryDir dir;
  m.form->PdfDateiWaehlen = [&](const QString&) { return dir.filePath(QStringLiteral("a.pdf")); };
  m.form->btnPdf->click();
  EXPECT_EQ(test::PdfSeiten(dir.filePath(QStringLiteral("a.pdf"))), 1);
}

TEST(FormUebungsmaterial, aPdfThatCannotBeWrittenIsReported) {
  MaterialUmgebung m;
  m.form->Vorbereiten(m.Kontrast());
  m.form->PdfDateiWaehlen = [](const QString&) { return QStringLiteral("/nonexistent/wimmelo/x.pdf"); };
  m.form->btnPdf->click();
  ASSERT_EQ(m.u.prompt.Messages().size(), 1u);
  EXPECT_NE(m.u.prompt.Messages()[0].find("konnte nicht geschrieben werden"), std::string::npos);
}

TEST(FormUebungsmaterial, moreThan200WordsAskFirst) {
  MaterialUmgebung m(200);  // 208 words with a picture
  m.form->Vorbereiten(m.Laut());
  ASSERT_EQ(m.form->Daten().Woerter.size(), 208u);
  int gefragt = 0;
  m.form->PdfDateiWaehlen = [&](const QString&) {
    ++gefragt;
    return QString();  // cancelled: nothing is written
  };
  m.u.prompt.Clear();
  m.u.prompt.Answer(1);  // "Nein"
  m.form->btnPdf->click();
  ASSERT_EQ(m.u.prompt.Dialogs().size(), 1u);
  EXPECT_NE(m.u.prompt.Dialogs()[0].find("208 Wörter"), std::string::npos);
  EXPECT_EQ(m.u.prompt.Calls()[0].captions, (std::vector<std::string>{"Ja, speichern!", "Nein"}));
  EXPECT_EQ(gefragt, 0);
  m.u.prompt.Answer(0);
  m.form->btnPdf->click();
  EXPECT_EQ(gefragt, 1);
  // Printing asks too, once a printer could take the job: without one the message comes first.
  m.u.prompt.Clear();
  m.form->btnDrucken->click();
  EXPECT_EQ(m.u.prompt.Messages(), std::vector<std::string>{KeinDruckerMeldung()});
}

TEST(FormUebungsmaterial, windowAndPreviewFitASmallScreen) {
  MaterialUmgebung m;
  m.form->cbArt->setCurrentIndex(static_cast<int>(TMaterialArt::Memory));
  m.form->Vorbereiten(m.Kontrast());
  m.form->show();
  const std::string ordner = test::DruckArtefakte();
  m.form->grab().save(QString::fromStdString(ordner + "/uebungsmaterial_fenster.png"));
  // On a screen of 1024 × 600 (less a panel) the window fits with all of its controls.
  m.form->resize(1000, 540);
  QApplication::processEvents();
  EXPECT_LE(m.form->minimumSizeHint().width(), 1000);
  EXPECT_LE(m.form->minimumSizeHint().height(), 540);
  for (QWidget* w : std::initializer_list<QWidget*>{m.form->btnDrucker, m.form->btnDrucken, m.form->btnPdf,
                                                    m.form->btnHilfe, m.form->btnSchliessen, m.form->cbArt,
                                                    m.form->cbFeld, m.form->lblUmfang}) {
    const QRect r(w->mapTo(m.form.get(), QPoint(0, 0)), w->size());
    EXPECT_TRUE(m.form->rect().contains(r)) << w->objectName().toStdString();
  }
  m.form->grab().save(QString::fromStdString(ordner + "/uebungsmaterial_fenster_1024x600.png"));
  // The preview shows a white upright page with Salat's picture on it.
  const QImage vorschau = m.form->Inlay1->Preview();
  const QRect seite = m.form->Inlay1->PageRect();
  EXPECT_LT(seite.width(), seite.height());
  EXPECT_GT(Farbpunkte(vorschau.copy(seite), kSalat), 20);
  EXPECT_EQ(vorschau.pixelColor(seite.left() + 3, seite.top() + 3), QColor(Qt::white));
}

}  // namespace
}  // namespace wimmelo

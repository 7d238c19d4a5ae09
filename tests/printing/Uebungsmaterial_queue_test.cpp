// Real printing of therapy material: a memory of one contrast goes to a cups-pdf
// queue of a private CUPS daemon, and the words are read back from the PDF the
// queue wrote, each on two cards, on the fronts and backs of two sheets. Where
// this machine cannot run the daemon, QPrinter's PDF writer stands in and the
// test says so.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <iostream>
#include <set>

#include "MaterialTest.h"
#include "PrivateCups.h"
#include "common/Cp1252.h"
#include "printing/Inlay.h"

namespace wimmelo {
namespace {

// One daemon for the process: the CUPS client keeps the first server it was pointed at.
class UebungsmaterialWarteschlange : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cups = new test::PrivateCups;
    echt = cups->Start();
    if (!echt) return;
    // The second queue has the unprintable edges of a real printer.
    echt = cups->QueueMitRaendern(kRand, 18, 36, 18, 18);
    // The queue turns the job into PostScript before cups-pdf makes a PDF of it again.
    // Ghostscript's conversion keeps the glyphs but not which letters they are;
    // cairo's keeps both, so that the words can be read back from the queue's file.
    for (const QString& q : {test::PrivateCups::QueueName(), kRand})
      echt = echt && cups->QueueOption(q, QStringLiteral("pdftops-renderer-default=pdftocairo"));
  }
  static void TearDownTestSuite() {
    delete cups;
    cups = nullptr;
  }
  void SetUp() override {
    if (!echt)
      std::cout << "[ FALLBACK ] CUPS could not start (" << cups->Grund().toStdString()
                << "): printing to QPrinter::PdfFormat instead of a print queue" << std::endl;
  }

  // Prints what the window holds to `queue` (or, without a daemon, to a PDF file);
  // the PDF read back, "" when there is none.
  QString Drucke(test::MaterialUmgebung& m, const QString& queue, const QString& name) {
    QPrinter& p = m.form->Printer();
    if (echt) {
      EXPECT_EQ(p.printerName(), queue);
    } else {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(ausweich.filePath(name + QStringLiteral(".pdf")));
    }
    EXPECT_TRUE(m.form->btnDrucken->isEnabled()) << m.form->Hinweis().toStdString();
    m.u.prompt.Clear();
    m.form->btnDrucken->click();
    for (const std::string& meldung : m.u.prompt.Messages()) ADD_FAILURE() << meldung;
    if (!echt) return p.outputFileName();
    const QString aus = cups->WarteAufPdf();
    EXPECT_FALSE(aus.isEmpty()) << cups->Grund().toStdString();
    if (aus.isEmpty()) return aus;
    const QString pdf = ausweich.filePath(name + QStringLiteral(".pdf"));
    QFile::rename(aus, pdf);
    return pdf;
  }

  static inline const QString kRand = QStringLiteral("WimmeloRand");
  static test::PrivateCups* cups;
  static bool echt;
  QTemporaryDir ausweich;
};

test::PrivateCups* UebungsmaterialWarteschlange::cups = nullptr;
bool UebungsmaterialWarteschlange::echt = false;

TEST_F(UebungsmaterialWarteschlange, aMemoryOfAContrastIsPrintedWithItsWords) {
  for (const QString& queue : {test::PrivateCups::QueueName(), kRand}) {
    SCOPED_TRACE(queue.toStdString());
    test::MaterialUmgebung m;
    if (echt) m.form->Printer().setPrinterName(queue);
    m.form->cbArt->setCurrentIndex(static_cast<int>(TMaterialArt::Memory));
    m.form->Vorbereiten(m.Kontrast());
    if (echt) {
      ASSERT_TRUE(TInlay::HasPrinter());
    }
    const QString pdf = Drucke(m, queue, QStringLiteral("memory_") + queue);
    ASSERT_FALSE(pdf.isEmpty());
    if (echt) {
      EXPECT_TRUE(cups->Auftragsnamen().contains(QStringLiteral("Wimmelo \u2013 Memory")) ||
                  cups->Auftragsnamen().contains(QStringLiteral("Wimmelo - Memory")))
          << cups->Auftragsnamen().join(QStringLiteral(", ")).toStdString();
    }
    // Four words, eight cards: two sheets with fronts and backs.
    EXPECT_EQ(test::PdfSeiten(pdf), 4);
    EXPECT_EQ(test::PdfBilder(pdf), 0) << "the pictures reach the queue as paths";
    const QString text = test::PdfText(pdf);
    ASSERT_EQ(m.form->Daten().Woerter.size(), 4u);
    for (const TMaterialWort& w : m.form->Daten().Woerter) {
      const QString wort = FromCp1252(w.Wort);
      EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\b") + wort + QStringLiteral("\\b"))), 2)
          << wort.toStdString() << " in:\n" << text.toStdString();
    }
    const QImage seite = test::PdfSeite(pdf, 40);
    ASSERT_FALSE(seite.isNull());
    seite.save(QString::fromStdString(test::DruckArtefakte()) + QStringLiteral("/gedruckt_memory_%1.png").arg(queue));
  }
}

// Every kind reaches the queue whole: as many sheets as the window laid out, every word on them.
TEST_F(UebungsmaterialWarteschlange, everyKindIsPrintedWithAllItsPagesAndWords) {
  test::MaterialUmgebung m(4);  // twelve words with a picture, enough for a bingo of 3 × 3
  TMaterialAuswahl a = m.Laut();
  a.Kontraste = m.Kontrast().Kontraste;
  m.form->seBretter->setValue(2);
  m.form->Vorbereiten(a);
  for (int art = 0; art < static_cast<int>(MaterialArtNamen().size()); ++art) {
    const QString name = QString::fromStdString(MaterialArtNamen()[static_cast<size_t>(art)]);
    SCOPED_TRACE(name.toStdString());
    m.form->cbArt->setCurrentIndex(art);
    const QString pdf = Drucke(m, test::PrivateCups::QueueName(), name);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(test::PdfSeiten(pdf), static_cast<int>(m.form->Seiten().size()));
    const QString text = test::PdfText(pdf);
    std::set<int32_t> gedruckt;  // the words the pages hold
    for (const TMaterialSeite& s : m.form->Seiten()) {
      for (int32_t f : s.Felder) {
        if (f < 0 || s.Art == TSeitenArt::Rueckseiten) continue;
        if (s.Art == TSeitenArt::Paare) {
          gedruckt.insert(m.form->Daten().Paare[static_cast<size_t>(f)].A);
          gedruckt.insert(m.form->Daten().Paare[static_cast<size_t>(f)].B);
        } else {
          gedruckt.insert(f);
        }
      }
    }
    ASSERT_FALSE(gedruckt.empty());
    for (int32_t i : gedruckt) {
      const QString wort = FromCp1252(m.form->Daten().Woerter[static_cast<size_t>(i)].Wort);
      EXPECT_NE(text.indexOf(QRegularExpression(QStringLiteral("\\b") + wort + QStringLiteral("\\b"))), -1)
          << wort.toStdString();
    }
  }
}

}  // namespace
}  // namespace wimmelo

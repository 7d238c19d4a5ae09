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
#include <QRegularExpression>
#include <QTemporaryDir>
#include <iostream>

#include "MaterialTest.h"
#include "PrivateCups.h"
#include "common/Cp1252.h"
#include "printing/Inlay.h"

namespace wimmelo {
namespace {

TEST(UebungsmaterialWarteschlange, aMemoryOfAContrastIsPrintedWithItsWords) {
  // One daemon for the process: the CUPS client keeps the first server it was pointed at.
  test::PrivateCups cups;
  const bool echt = cups.Start();
  if (!echt) {
    std::cout << "[ FALLBACK ] CUPS could not start (" << cups.Grund().toStdString()
              << "): printing to QPrinter::PdfFormat instead of a print queue" << std::endl;
  }
  // The second queue has the unprintable edges of a real printer.
  const QString rand = QStringLiteral("WimmeloRand");
  if (echt) {
    ASSERT_TRUE(cups.QueueMitRaendern(rand, 18, 36, 18, 18)) << cups.Grund().toStdString();
    // The queue turns the job into PostScript before cups-pdf makes a PDF of it again.
    // Ghostscript's conversion keeps the glyphs but not which letters they are;
    // cairo's keeps both, so that the words can be read back from the queue's file.
    for (const QString& q : {test::PrivateCups::QueueName(), rand})
      ASSERT_TRUE(cups.QueueOption(q, QStringLiteral("pdftops-renderer-default=pdftocairo")));
  }
  QTemporaryDir ausweich;

  for (const QString& queue : {test::PrivateCups::QueueName(), rand}) {
    SCOPED_TRACE(queue.toStdString());
    test::MaterialUmgebung m;
    QPrinter& p = m.form->Printer();
    if (echt) {
      p.setPrinterName(queue);
    } else {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(ausweich.filePath(queue + QStringLiteral(".pdf")));
    }
    m.form->cbArt->setCurrentIndex(static_cast<int>(TMaterialArt::Memory));
    m.form->Vorbereiten(m.Kontrast());
    if (echt) {
      ASSERT_TRUE(TInlay::HasPrinter());
      EXPECT_EQ(p.printerName(), queue);
    }
    ASSERT_TRUE(m.form->btnDrucken->isEnabled()) << m.form->Hinweis().toStdString();
    m.form->btnDrucken->click();
    for (const std::string& meldung : m.u.prompt.Messages()) ADD_FAILURE() << meldung;

    QString pdf = p.outputFileName();
    if (echt) {
      const QString aus = cups.WarteAufPdf();
      ASSERT_FALSE(aus.isEmpty()) << cups.Grund().toStdString();
      pdf = ausweich.filePath(queue + QStringLiteral(".pdf"));
      QFile::rename(aus, pdf);
      EXPECT_TRUE(cups.Auftragsnamen().contains(QStringLiteral("Wimmelo \u2013 Memory")) ||
                  cups.Auftragsnamen().contains(QStringLiteral("Wimmelo - Memory")))
          << cups.Auftragsnamen().join(QStringLiteral(", ")).toStdString();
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

}  // namespace
}  // namespace wimmelo

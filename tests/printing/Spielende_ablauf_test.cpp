// A game played through to its end: the reward window opens at the sparrow,
// the child steps to an animal and presses OK, and the print window prints it.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "DruckTest.h"
#include "printing/Bilderpool.h"
#include "printing/FormDrucken.h"
#include "printing/FormSpielbeendet.h"
#include "printing/Inlay.h"
#include "printing/Tiere.h"
#include "support/SpielZugang.h"

namespace wimmelo {
namespace {

TEST(SpielendeAblauf, aPlayedThroughGameEndsInTheRewardWindowAndItsAnimalPrints) {
  test::SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  const std::string inhalt = test::InhaltSystemBildeck();
  if (inhalt.empty())
    test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  else
    ASSERT_TRUE(QFile::copy(QString::fromStdString(inhalt), QString::fromStdString(u.Bildecks() + "/system.set")));
  u.Starten();
  for (const auto& c : u.prompt.Calls()) ADD_FAILURE() << c.text;

  TSpielBilderpool pool(*u.spiel);
  TformDrucken drucken(pool);
  QTemporaryDir dir;
  QPrinter& p = drucken.Inlay1()->Printer();
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setOutputFileName(dir.filePath("tier.pdf"));
  p.setPageSize(QPageSize(QPageSize::A4));
  p.setPageOrientation(QPageLayout::Landscape);
  p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  std::vector<int32_t> codes;
  // As the program does, without the modal loops: the print window prints and closes.
  TformSpielbeendet ende(pool, [&](int32_t code) {
    codes.push_back(code);
    drucken.Vorbereiten(code);
    drucken.show();
    drucken.Button2()->click();
    drucken.close();
  });
  TTestBeobachter beobachter(*u.spiel);
  beobachter.Beendet = [&] { ende.Anzeigen(); };

  TSpielKonfiguration a;
  a.Spielername = "Mia";
  a.SpielerNr = u.db.InsertSpieler("Mia", "", "", "", "");
  a.Kartenzahl = 4;
  a.Runden = 3;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  test::SpieleSpiel(u, -1, -1, [&] { u.clock.AdvanceMs(30); }, 2000);
  ASSERT_EQ(u.spiel->GetZustand(), Zustand::SpielVorbei);
  ASSERT_TRUE(ende.isVisible());
  EXPECT_EQ(ende.TierNr(), kErstesTier);

  QWidget* bild = ende.Image2();
  QTest::mouseClick(bild, Qt::LeftButton, Qt::NoModifier, QPoint(480, 425));
  QTest::mouseClick(bild, Qt::LeftButton, Qt::NoModifier, QPoint(480, 425));
  QTest::mouseClick(bild, Qt::LeftButton, Qt::NoModifier, QPoint(550, 425));
  EXPECT_EQ(codes, std::vector<int32_t>{99988});
  EXPECT_FALSE(ende.isVisible());
  for (const auto& m : u.prompt.Messages()) ADD_FAILURE() << m;

  // The badger on the page, as the print window draws it.
  const QString pdf = p.outputFileName();
  ASSERT_EQ(test::PdfSeiten(pdf), 1);
  const QImage seite = test::PdfSeite(pdf, 40);
  ASSERT_FALSE(seite.isNull());
  auto dachs = pool.Bild(pool.SystemBildIndex("dachs"));
  ASSERT_TRUE(dachs);
  EXPECT_LT(test::MittlereAbweichung(seite, test::ErwartetesSeitenbild(*dachs, 29700, 21000, seite.size())), 4.0);
}

}  // namespace
}  // namespace wimmelo

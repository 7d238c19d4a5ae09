// The pack viewer against real packs written by our pack writer and indexed by
// the real start-up: its logic, and the window driven by keyboard and mouse.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "Fixtures.h"
#include "support/WidgetApp.h"
#include "common/Settings.h"
#include "controls/BildeckAnsicht.h"
#include "controls/FormBildeckViewer.h"
#include "packs/BildeckWriter.h"
#include "packs/PackHash.h"
#include "packs/SigningKey.h"
#include "store/BildeckPfad.h"

namespace wimmelo {
namespace {

using test::SpielUmgebung;

// The colour of an SVD fill (0x00BBGGRR) as the bitmap holds it.
QRgb Farbe(uint32_t bgr) { return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

constexpr uint32_t kSonneB = 0x00FF2020;  // pack B's "Sonne": blue

// Packs A ("tiere.set", nine terms), B (another "Sonne" and a term whose folder has
// another name), an empty pack and the system pack, indexed by start-up.
class BildeckViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WidgetApp();
    test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
    test::PackVorlage leer;
    leer.name = "Leer";
    test::SchreibeBildeck(u.Bildecks() + "/leer.set", leer);
    TBildeckWriter w;
    w.AddHeaderField("name", "Zweites");
    const int32_t sonne = w.AddDirectory("Sonne");
    w.AddHeaderField("begriff", "Sonne", sonne);
    w.AddFile("Sonne.svd", sonne, test::SvdRechteck(kSonneB));
    const int32_t hund = w.AddDirectory("Hund-Ordner");
    w.AddHeaderField("begriff", "Hund", hund);
    w.AddFile("Hund.svd", hund, test::SvdRechteck(0x0000FF00));
    test::SigniereUndSpeichere(w, "Zweites", u.Bildecks() + "/zweites.set");
    test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
    u.Starten();
    for (const auto& c : u.prompt.Calls()) ADD_FAILURE() << c.text;
    u.prompt.Clear();
  }

  // The index of the pack with this file name in the viewer's list.
  static int Pack(const TBildeckAnsicht& a, const QString& datei) {
    return static_cast<int>(a.PackNamen().indexOf(datei));
  }
  static int Begriff(const TBildeckAnsicht& a, const QString& begriff) {
    return static_cast<int>(a.BegriffNamen().indexOf(begriff));
  }
  static QRgb Mitte(const QImage& bild) { return bild.pixel(bild.width() / 2, bild.height() / 2); }

  SpielUmgebung u;
};

TEST_F(BildeckViewer, listsThePacksByFileNameAndStartsEmpty) {
  TBildeckAnsicht a(u.db);
  a.Vorbereiten();
  QStringList namen = a.PackNamen();
  namen.sort();
  EXPECT_EQ(namen, QStringList({"leer.set", "system.set", "tiere.set", "zweites.set"}));
  EXPECT_TRUE(a.InfoText().isEmpty());
  EXPECT_TRUE(a.Begriffe().empty());
  EXPECT_TRUE(a.Bild().isNull());
  ASSERT_NE(a.Bildeck(), nullptr);
  EXPECT_TRUE(a.Bildeck()->Files().empty());
}

TEST_F(BildeckViewer, systemPackShowsThreeLinesAndHidesTheTerms) {
  TBildeckAnsicht a(u.db);
  a.Vorbereiten();
  a.PackWaehlen(Pack(a, "tiere.set"));
  ASSERT_TRUE(a.BegriffWaehlen(Begriff(a, "Sonne")));
  a.PackWaehlen(Pack(a, "system.set"));
  const QString ordner = QDir(QString::fromStdString(u.Bildecks())).absolutePath() + "/";
  EXPECT_EQ(a.InfoText(), "Dateipfad: " + ordner + "\r\nDateiname: system.set\r\n"
                          "Besonderheiten: SystemSet\r\nAnzahl Begriffe: 0\r\n");
  EXPECT_FALSE(a.BegriffeSichtbar());
  a.PackWaehlen(Pack(a, "tiere.set"));
  EXPECT_EQ(a.InfoText(), "Dateipfad: " + ordner + "\r\nDateiname: tiere.set\r\nAnzahl Begriffe: 9\r\n");
  EXPECT_TRUE(a.BegriffeSichtbar());
  // Case-insensitive alphabetical, as the index gives them.
  EXPECT_EQ(a.BegriffNamen(), QStringList({"Sack", "Salat", "Sand", "Seil", "Sieb", "Socke", "Sofa", "Sonne",
                                           "Suppe"}));
}

// A pack in a folder whose name Windows-1252 cannot hold is shown and read from
// exactly that folder.
TEST_F(BildeckViewer, packInAFolderOfAnyLettersIsShownAndRead) {
  const std::string ordner = u.home.File("\xC5\x81\xC3\xB3" "d\xC5\xBA");  // Łódź
  test::SchreibeBildeck(ordner + "/\xD0\xB4\xD0\xBE\xD0\xBC.set", test::TierPack("Dom"));  // дом.set
  WriteRegString("Software\\Ravelt-Software\\Bildecks\\Dom\\Daten", "pfad", ordner + "/\xD0\xB4\xD0\xBE\xD0\xBC.set");
  u.spiel->StartTimerTimer();
  for (const auto& c : u.prompt.Calls()) ADD_FAILURE() << c.text;
  TBildeckAnsicht a(u.db);
  a.Vorbereiten();
  const int pack = Pack(a, QString::fromUtf8("\xD0\xB4\xD0\xBE\xD0\xBC.set"));
  ASSERT_GE(pack, 0) << a.PackNamen().join(", ").toStdString();
  a.PackWaehlen(pack);
  EXPECT_EQ(a.InfoText(), "Dateipfad: " + QString::fromStdString(ordner) + "/\r\nDateiname: " +
                              QString::fromUtf8("\xD0\xB4\xD0\xBE\xD0\xBC.set") + "\r\nAnzahl Begriffe: 9\r\n");
  ASSERT_TRUE(a.BegriffWaehlen(Begriff(a, "Sonne")));
  EXPECT_EQ(Mitte(a.Bild()), Farbe(0x0000C0F0));
}

// A folder whose name looks like markup is shown as it is named.
TEST_F(BildeckViewer, pathsAreShownAsTheyAre) {
  const std::string ordner = u.home.File("<b>fett</b> & <Anna>");
  test::SchreibeBildeck(ordner + "/markup.set", test::TierPack("Markup"));
  WriteRegString("Software\\Ravelt-Software\\Bildecks\\Markup\\Daten", "pfad", ordner + "/markup.set");
  u.spiel->StartTimerTimer();
  u.prompt.Clear();
  TformBildeckViewer w;
  w.Vorbereiten(u.db);
  const int pack = static_cast<int>(w.Ansicht()->PackNamen().indexOf("markup.set"));
  ASSERT_GE(pack, 0);
  w.ComboBox1()->setCurrentIndex(pack);
  emit w.ComboBox1()->activated(pack);
  EXPECT_TRUE(w.Label3()->text().contains(QString::fromStdString(ordner))) << w.Label3()->text().toStdString();
  EXPECT_TRUE(test::ZeigtKlartext(w.Label3()));
}

// Terms are listed as a German reader expects them, umlauts beside their letters.
TEST_F(BildeckViewer, termsAreInGermanOrder) {
  test::PackVorlage p;
  p.name = "Umlaute";
  for (const char* t : {"Kuh", "K\xE4nguru", "Butter", "B\xE4r", "apfel", "\xC4pfel", "Zebra"}) {
    test::BegriffVorlage b;
    b.begriff = t;
    b.laute = {{"k", "1", "1"}};
    p.begriffe.push_back(b);
  }
  test::SchreibeBildeck(u.Bildecks() + "/umlaute.set", p);
  u.spiel->StartTimerTimer();
  u.prompt.Clear();
  TBildeckAnsicht a(u.db);
  a.Vorbereiten();
  const int pack = Pack(a, "umlaute.set");
  ASSERT_GE(pack, 0);
  a.PackWaehlen(pack);
  EXPECT_EQ(a.BegriffNamen(), QStringList({"apfel", QString::fromUtf8("Äpfel"), QString::fromUtf8("Bär"), "Butter",
                                           QString::fromUtf8("Känguru"), "Kuh", "Zebra"}));
  // The picture still belongs to the term chosen by its place in the sorted list.
  EXPECT_TRUE(a.BegriffWaehlen(Begriff(a, QString::fromUtf8("Känguru"))));
}

TEST_F(BildeckViewer, packWithoutTermsCountsNone) {
  TBildeckAnsicht a(u.db);
  a.Vorbereiten();
  a.PackWaehlen(Pack(a, "leer.set"));
  EXPECT_TRUE(a.InfoText().endsWith("Dateiname: leer.set\r\nAnzahl Begriffe: 0\r\n"));
  EXPECT_TRUE(a.BegriffeSichtbar());
  EXPECT_TRUE(a.BegriffNamen().isEmpty());
}

TEST_F(BildeckViewer, termPictureComesFromTheChosenPackOverTheGradient) {
  TBildeckAnsicht a(u.db);
  a.Vorbereiten();
  a.PackWaehlen(Pack(a, "tiere.set"));
  ASSERT_TRUE(a.BegriffWaehlen(Begriff(a, "Sonne")));
  ASSERT_EQ(a.Bild().size(), QSize(179, 172));
  EXPECT_EQ(Mitte(a.Bild()), Farbe(0x0000C0F0));
  EXPECT_EQ(a.Bild().pixel(0, 0), qRgb(100, 100, 180));
  EXPECT_EQ(a.Bild().pixel(178, 171), qRgb(100, 150, 240));

  a.PackWaehlen(Pack(a, "zweites.set"));
  ASSERT_TRUE(a.BegriffWaehlen(Begriff(a, "Sonne")));
  EXPECT_EQ(Mitte(a.Bild()), Farbe(kSonneB));
}

TEST_F(BildeckViewer, termInAFolderOfAnotherNameKeepsThePreviousPicture) {
  TBildeckAnsicht a(u.db);
  a.Vorbereiten();
  a.PackWaehlen(Pack(a, "zweites.set"));
  ASSERT_EQ(a.BegriffNamen(), QStringList({"Hund", "Sonne"}));
  ASSERT_TRUE(a.BegriffWaehlen(1));
  EXPECT_FALSE(a.BegriffWaehlen(0));
  EXPECT_EQ(Mitte(a.Bild()), Farbe(kSonneB));
}

TEST_F(BildeckViewer, damagedPictureKeepsThePreviousOne) {
  // A pack whose "Sonne" picture is cut short, registered as start-up would.
  TBildeckWriter w;
  w.AddHeaderField("name", "Kaputt");
  const int32_t d = w.AddDirectory("Sonne");
  w.AddHeaderField("begriff", "Sonne", d);
  w.AddFile("Sonne.svd", d, test::SvdRechteck(0x00FFFFFF).substr(0, 30));
  const std::string pfad = u.home.File("kaputt.set");
  test::SigniereUndSpeichere(w, "Kaputt", pfad);
  const int32_t nr = u.db.InsertBildeck(pfad, false);
  u.db.GetBegriffNr("Sonne", nr, "");

  TBildeckAnsicht a(u.db);
  a.Vorbereiten();
  a.PackWaehlen(Pack(a, "tiere.set"));
  ASSERT_TRUE(a.BegriffWaehlen(Begriff(a, "Sonne")));
  a.PackWaehlen(Pack(a, "kaputt.set"));
  EXPECT_FALSE(a.BegriffWaehlen(0));
  EXPECT_EQ(Mitte(a.Bild()), Farbe(0x0000C0F0));
  EXPECT_TRUE(u.prompt.Calls().empty());
}

TEST_F(BildeckViewer, damagedPackFileReportsAndTheWindowStaysUsable) {
  QFile f(QString::fromStdString(u.Bildecks() + "/tiere.set"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("kein Bildeck, nur ein paar Bytes");
  f.close();

  TformBildeckViewer w;
  w.Vorbereiten(u.db);
  w.show();
  const int tiere = static_cast<int>(w.Ansicht()->PackNamen().indexOf("tiere.set"));
  w.ComboBox1()->setCurrentIndex(tiere);
  w.ComboBox1Change();
  ASSERT_EQ(u.prompt.Messages().size(), 1u);
  EXPECT_EQ(u.prompt.Messages()[0].rfind("Fehler in ComboBox1Change: EBildeckException/Fehler in LoadFromFile: ", 0),
            0u)
      << u.prompt.Messages()[0];
  EXPECT_TRUE(w.Label3()->text().contains("Dateiname: tiere.set\nAnzahl Begriffe: 9"));
  // Its terms are listed, but none has a picture now.
  w.ComboBox2()->setCurrentIndex(0);
  w.ComboBox2Change();
  EXPECT_TRUE(w.Image1()->pixmap().isNull());

  const int zweites = static_cast<int>(w.Ansicht()->PackNamen().indexOf("zweites.set"));
  w.ComboBox1()->setCurrentIndex(zweites);
  w.ComboBox1Change();
  w.ComboBox2()->setCurrentIndex(1);
  w.ComboBox2Change();
  ASSERT_FALSE(w.Image1()->pixmap().isNull());
  EXPECT_EQ(Mitte(w.Image1()->pixmap().toImage()), Farbe(kSonneB));
  EXPECT_EQ(u.prompt.Messages().size(), 1u);
}

TEST_F(BildeckViewer, windowLayoutAndKeyboardPath) {
  TformBildeckViewer w;
  w.Vorbereiten(u.db);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.windowTitle(), "BildeckViewer");
  EXPECT_EQ(w.size(), QSize(645, 517));
  EXPECT_EQ(w.ComboBox1()->geometry().topLeft(), QPoint(115, 24));
  EXPECT_EQ(w.ComboBox1()->width(), 478);
  EXPECT_EQ(w.ComboBox2()->geometry().topLeft(), QPoint(16, 139));
  EXPECT_EQ(w.Image1()->geometry(), QRect(280, 139, 179, 172));
  EXPECT_EQ(w.ComboBox1()->currentIndex(), -1);
  EXPECT_FALSE(w.ComboBox1()->accessibleName().isEmpty());
  EXPECT_FALSE(w.ComboBox2()->accessibleName().isEmpty());
  EXPECT_FALSE(w.Image1()->accessibleName().isEmpty());

  // The keyboard alone: the first pack, then the system pack hides the term list.
  w.ComboBox1()->setFocus();
  const int system = static_cast<int>(w.Ansicht()->PackNamen().indexOf("system.set"));
  for (int i = 0; i <= system; ++i) QTest::keyClick(w.ComboBox1(), Qt::Key_Down);
  EXPECT_EQ(w.ComboBox1()->currentIndex(), system);
  EXPECT_TRUE(w.Label3()->text().contains("Besonderheiten: SystemSet"));
  EXPECT_FALSE(w.ComboBox2()->isVisible());
  EXPECT_FALSE(w.Label4()->isVisible());
  // Escape closes it ("Schließen" is the cancel button too).
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.Ansicht()->Bildeck(), nullptr);
}

// The content packs of this build when they are there (real pictures), else ours.
TEST_F(BildeckViewer, screenshotOfATerm) {
  const std::string bin = WIMMELO_TEST_CONTENT_BIN;
  std::string begriff = "Sonne", datei = "tiere.set";
  std::unique_ptr<SpielUmgebung> inhalt;
  TDatenbank* db = &u.db;
  if (QFileInfo::exists(QString::fromStdString(bin + "/bildecks/tiere.set"))) {
    u.spiel.reset();
    inhalt = std::make_unique<SpielUmgebung>();
    inhalt->spiel = std::make_unique<TSpiel>(inhalt->db, *inhalt->player, bin);
    inhalt->Starten();
    db = &inhalt->db;
    begriff = "Katze";
  }
  TformBildeckViewer w;
  w.Vorbereiten(*db);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const int pack = static_cast<int>(w.Ansicht()->PackNamen().indexOf(QString::fromStdString(datei)));
  ASSERT_GE(pack, 0);
  w.ComboBox1()->setCurrentIndex(pack);
  w.ComboBox1Change();
  int t = static_cast<int>(w.Ansicht()->BegriffNamen().indexOf(QString::fromStdString(begriff)));
  if (t < 0) t = 0;
  w.ComboBox2()->setCurrentIndex(t);
  w.ComboBox2Change();
  EXPECT_FALSE(w.Image1()->pixmap().isNull());
  const QString pfad = QString::fromStdString(test::ArtefaktOrdner()) + "/bildeckviewer.png";
  EXPECT_TRUE(w.grab().save(pfad));
}

// The program folder moved: start-up registers the packs under their new paths
// beside the old rows. The viewer lists each pack once, and a player's stored
// choice of single terms finds them under their new numbers.
TEST_F(BildeckViewer, aMovedProgramFolderListsEachPackOnceAndKeepsTheChoice) {
  const QString alt = QString::fromStdString(u.home.File("prog")), neu = QString::fromStdString(u.home.File("woanders"));
  // "Sonne" is in two packs; the choice was the one of "tiere.set".
  const auto sonneIn = [&](const QString& ordner) {
    TDBBegriffeArray tiere;
    u.db.GetBegriffeInSet(u.db.GetBildeckNr(BildeckDateiname(ordner.toStdString() + "/bildecks/tiere.set")), tiere);
    for (const TDBBegriff& b : tiere)
      if (b.Begriff == "Sonne") return b.Nr;
    return 0;
  };
  const int32_t vorher = sonneIn(alt);
  ASSERT_GT(vorher, 0);
  ASSERT_TRUE(QDir().rename(alt, neu));
  u.spiel = std::make_unique<TSpiel>(u.db, *u.player, neu.toStdString());
  u.Starten();
  TDBBildeckArray alle;
  u.db.GetBildecks(alle);
  ASSERT_EQ(alle.size(), 8u);  // the old rows stay in the registry

  TBildeckAnsicht a(u.db);
  a.Vorbereiten();
  QStringList namen = a.PackNamen();
  namen.sort();
  EXPECT_EQ(namen, QStringList({"leer.set", "system.set", "tiere.set", "zweites.set"}));
  a.PackWaehlen(Pack(a, "tiere.set"));
  EXPECT_TRUE(a.InfoText().startsWith("Dateipfad: " + neu + "/bildecks/")) << a.InfoText().toStdString();

  const int32_t nachher = sonneIn(neu);
  ASSERT_GT(nachher, 0);
  EXPECT_NE(nachher, vorher);
  EXPECT_EQ(u.db.AktuelleBegriffe({vorher, nachher, 987654}), (aoi{nachher, 987654}));  // nothing to go by: kept
  EXPECT_EQ(u.db.CountMoeglicheBegriffe({}, u.db.AktuelleBegriffe({vorher})), 1);
  EXPECT_TRUE(u.prompt.Messages().empty()) << u.prompt.Messages().front();
}

}  // namespace
}  // namespace wimmelo

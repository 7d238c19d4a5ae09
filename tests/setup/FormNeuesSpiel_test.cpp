// The new-game dialog over real packs and a real database, driven by clicks and
// keys on its widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFileInfo>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <set>

#include "Fixtures.h"
#include "WidgetTest.h"
#include "support/Bildschirmklein.h"
#include "common/Cp1252.h"
#include "common/Schrift.h"
#include "common/Settings.h"
#include "controls/HyperLink.h"
#include "setup/FormNeuesSpiel.h"
#include "setup/FormSpielerverwaltung.h"
#include "setup/UebungslistenLeiste.h"

namespace wimmelo {
namespace {

// Each entry in a term's list gives a sound text, its position and its kind, all as strings. The
// third value decides the branch: "1" lands under "Laute", "2" under "Semantische Felder" and "3"
// under "Konsonantenverbindungen". Captions and totals throughout the tests are worked out from
// this table, so adding or removing a term changes many expected strings and counts.
test::PackVorlage LautPack() {
  test::PackVorlage p;
  p.name = "Laute";
  // The helper gives a term a picture unless told otherwise. "Igel" is the exception, so the
  // preview tests have a word without one.
  auto b = [](const char* begriff, std::vector<test::LautVorlage> laute, bool bild = true) {
    test::BegriffVorlage v;
    v.begriff = begriff;
    v.laute = std::move(laute);
    v.bild = bild;
    return v;
  };
  // The s sound has three terms at position "1" and two at position "3", which gives the captions
  // "s Anlaut (3)", "s Auslaut (2)" and "s  (5)". "Maus" also belongs to "Tiere", so ticking both
  // nodes yields 5 + 4 - 1 = 8 different terms but 9 term entries.
  p.begriffe = {
      b("Sonne", {{"s", "1", "1"}}),
      b("Sofa", {{"s", "1", "1"}}),
      b("Salat", {{"s", "1", "1"}, {"l", "2", "1"}}),
      b("Haus", {{"s", "3", "1"}}),
      b("Maus", {{"s", "3", "1"}, {"Tiere", "0", "2"}}),
      b("Hund", {{"Tiere", "0", "2"}}),
      b("Katze", {{"Tiere", "0", "2"}}),
      b("Igel", {{"Tiere", "0", "2"}}, /*bild=*/false),
      b("Blume", {{"bl", "1", "3"}}),
      b("Blatt", {{"bl", "1", "3"}}),
  };
  return p;
}

class FormNeuesSpielTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object has to exist before the first widget is constructed.
    test::App();
    test::SchreibeBildeck(u.Bildecks() + "/laute.set", LautPack());
    test::SystemVorlage sys;
    // The call is virtual and is made from SetUp, after construction has finished, so a derived
    // fixture's override supplies its own table here. From a constructor the base version would
    // run.
    sys.minimalpaare = Minimalpaare();
    test::SchreibeSystemBildeck(u.Bildecks() + "/system.set", sys);
    // Both pack files are written before this call, so that the started environment finds them in
    // its pack folder.
    u.Starten();
    // Whatever starting up may have asked or reported is dropped, so a test can count prompts from
    // zero.
    u.prompt.Clear();
    verwaltung = std::make_unique<TformSpielerverwaltung>(u.db, nullptr);
    // The dialog gets a bare pointer to the player management, so that object is created first and
    // has to outlive the dialog.
    form = std::make_unique<TformNeuesSpiel>(u.db, verwaltung.get());
    // Takes the place of the real player management window: it counts the openings and, if a name
    // is set, adds that player, as a user would have done there.
    form->SpielerverwaltungOeffnen = [this] {
      ++verwaltungGeoeffnet;
      if (!neuerSpieler.empty()) u.db.InsertSpieler(neuerSpieler, "", "", "", "");
    };
  }
  void TearDown() override {
    // The dialog goes first because it holds a pointer to the player management. Both go before
    // the member u, whose database they were given.
    form.reset();
    verwaltung.reset();
  }
  // The system pack's table of minimal pairs; none unless a test asks.
  virtual std::string Minimalpaare() const { return ""; }
  void Oeffnen() {
    // Preparing comes before showing, on the first opening and on each later one. Tests call this
    // again after closing or hiding to see what a fresh opening restores.
    form->Vorbereiten();
    form->show();
    // Pending layout and show events are handled here, since the click helpers and geometry checks
    // need final positions.
    QApplication::processEvents();
  }
  // The item of the node with this caption path ("Laute/s  (5)").
  QTreeWidgetItem* Item(const std::string& pfad) {
    // A null item stands for the level above the top nodes, so the first part of the path is
    // looked up among the top-level items and each later part among the children of the last
    // match.
    QTreeWidgetItem* item = nullptr;
    std::size_t start = 0;
    while (start <= pfad.size()) {
      // With no further slash, find returns npos and the minimum turns that into the end of the
      // string. For "Laute/s  (5)", 12 characters long, the parts end at 5 and 12; start then
      // becomes 13 and the loop stops.
      const std::size_t ende = std::min(pfad.find('/', start), pfad.size());
      const QString teil = QString::fromStdString(pfad.substr(start, ende - start));
      QTreeWidgetItem* gefunden = nullptr;
      const int n = item ? item->childCount() : form->TreeView1->topLevelItemCount();
      for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* k = item ? item->child(i) : form->TreeView1->topLevelItem(i);
        // Captions are compared whole, including the count and the spaces before it. If siblings
        // shared a caption, the last of them would be taken.
        if (k->text(0) == teil) gefunden = k;
      }
      if (!gefunden) {
        // ADD_FAILURE marks the test as failed but lets it run on, so the caller receives null. A
        // caller that dereferences the result at once would crash on a wrong path.
        ADD_FAILURE() << "no item " << pfad;
        return nullptr;
      }
      item = gefunden;
      start = ende + 1;
    }
    return item;
  }
  // A real click on the item's state image, or on its caption.
  void KlickeZustand(QTreeWidgetItem* item) {
    // Scrolling first matters because a row outside the viewport cannot be clicked. Qt's scrollTo
    // also opens collapsed parents, so a path can be clicked without expanding it by hand.
    form->TreeView1->scrollToItem(item);
    // The event goes to the viewport, not to the tree widget, because item views receive mouse
    // input there and the item rectangles are in viewport coordinates.
    QTest::mouseClick(form->TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier,
                      form->TreeView1->StateImageRect(item).center());
  }
  void KlickeText(QTreeWidgetItem* item) {
    form->TreeView1->scrollToItem(item);
    const QRect r = form->TreeView1->visualItemRect(item);
    // Sixty pixels in from the row's left edge is past the state image, so the click falls on the
    // caption. A much smaller offset would hit the image and tick the node.
    QTest::mouseClick(form->TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 60, r.center().y()));
  }
  std::string Anzahl() const { return form->labelAuswahlErgibt->text().toStdString(); }

  test::SpielUmgebung u;
  std::unique_ptr<TformSpielerverwaltung> verwaltung;
  std::unique_ptr<TformNeuesSpiel> form;
  // Counts how often the dialog asked for the player management to open.
  int verwaltungGeoeffnet = 0;
  std::string neuerSpieler;
};

// Sound nodes have two spaces before their count, position nodes one. Item() compares exactly, so
// both forms have to be kept as they are.
const char* kS = "Laute/s  (5)";
const char* kAnlaut = "Laute/s  (5)/s Anlaut (3)";
const char* kSofa = "Laute/s  (5)/s Anlaut (3)/Sofa";

TEST_F(FormNeuesSpielTest, WithoutPlayersTheLinkCreatesOneAndStartAsksForIt) {
  Oeffnen();
  EXPECT_EQ(form->windowTitle().toStdString(), "Neues Spiel");
  EXPECT_EQ(form->size(), QSize(647, 712));
  // The page keeps the design's least size; the window may be smaller (then it scrolls).
  ASSERT_NE(form->findChild<QWidget*>("seite"), nullptr);
  EXPECT_EQ(form->findChild<QWidget*>("seite")->minimumWidth(), 615);
  // The least height applies to the page inside the scroll area, not to the window, which has to
  // be able to shrink to fit low screens.
  EXPECT_LE(form->minimumHeight(), 400);
  EXPECT_FALSE(form->cbSpielername->isVisible());
  EXPECT_EQ(form->HyperLink1->text().toStdString(), "Neuen Spieler anlegen...");
  // With no players the list box is hidden and the link moves into its place, so its x equals that
  // of the label. The position is mapped to the form because the link may sit in a nested
  // container.
  EXPECT_EQ(form->HyperLink1->mapTo(form.get(), QPoint()).x(), form->Label2->x());  // where the list stands
  EXPECT_EQ(Anzahl(), "Es ergeben sich 0 mögliche Begriffe");

  // The answer is queued before the click, because the prompt is raised and answered while
  // mouseClick is still running. Answers are indexes into the captions, so 0 is "Nein" here.
  u.prompt.Answer(0);  // "Nein"
  QTest::mouseClick(form->btnStart, Qt::LeftButton);
  ASSERT_EQ(u.prompt.Calls().size(), 1u);
  EXPECT_EQ(u.prompt.Calls()[0].captions, (std::vector<std::string>{"Nein", "Ja, zur Spielerverwaltung"}));
  EXPECT_EQ(verwaltungGeoeffnet, 0);
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->StartFlag());

  // "Ja, zur Spielerverwaltung": a player is made there and the list shows.
  neuerSpieler = "Mia";
  // Index 1 is the second caption. The callback then inserts "Mia", and the dialog has to refill
  // its list after the callback returns for the checks below to hold.
  u.prompt.Answer(1);
  QTest::mouseClick(form->btnStart, Qt::LeftButton);
  EXPECT_EQ(verwaltungGeoeffnet, 1);
  EXPECT_TRUE(form->cbSpielername->isVisible());
  EXPECT_EQ(form->HyperLink1->text().toStdString(), "Spielerverwaltung...");
  EXPECT_EQ(form->HyperLink1->mapTo(form.get(), QPoint()).x(), 439);
  EXPECT_EQ(form->cbSpielername->count(), 1);
  // One player exists, but no last player is stored, so the new entry is offered without being
  // chosen.
  EXPECT_EQ(form->cbSpielername->currentIndex(), -1);

  // The link itself opens it too (Enter on the focused link).
  form->HyperLink1->setFocus();
  QTest::keyClick(form->HyperLink1, Qt::Key_Return);
  EXPECT_EQ(verwaltungGeoeffnet, 2);
}

TEST_F(FormNeuesSpielTest, TheTreeTogglesOnItsStateImagesAndCounts) {
  Oeffnen();
  std::vector<std::string> wurzeln;
  for (int i = 0; i < form->TreeView1->topLevelItemCount(); ++i)
    wurzeln.push_back(form->TreeView1->topLevelItem(i)->text(0).toStdString());
  // The fixture's table of minimal pairs is empty, so there are three branches and no fourth one
  // for pairs.
  EXPECT_EQ(wurzeln, (std::vector<std::string>{"Laute", "Semantische Felder", "Konsonantenverbindungen"}));
  ASSERT_NE(Item(kSofa), nullptr);

  // Ticking a sound passes down to its positions and terms, and the state of the parents is worked
  // out again from their children.
  KlickeZustand(Item(kS));
  EXPECT_EQ(Item(kS)->checkState(0), Qt::Checked);
  EXPECT_EQ(Item(kSofa)->checkState(0), Qt::Checked);
  EXPECT_EQ(Item("Laute")->checkState(0), Qt::PartiallyChecked);  // "l" is not ticked
  EXPECT_EQ(Anzahl(), "Es ergeben sich 5 mögliche Begriffe");

  // A click on the caption selects without ticking.
  KlickeText(Item("Semantische Felder/Tiere  (4)"));
  // Selecting and ticking are separate: the caption click makes the node current, which the space
  // bar below relies on, and leaves its state and the total alone.
  EXPECT_EQ(form->TreeView1->currentItem(), Item("Semantische Felder/Tiere  (4)"));
  EXPECT_EQ(Item("Semantische Felder/Tiere  (4)")->checkState(0), Qt::Unchecked);
  EXPECT_EQ(Anzahl(), "Es ergeben sich 5 mögliche Begriffe");
  // The space bar ticks the selected node: "Maus" is counted once.
  QTest::keyClick(form->TreeView1, Qt::Key_Space);
  EXPECT_EQ(Item("Semantische Felder/Tiere  (4)")->checkState(0), Qt::Checked);
  // Five s terms and four animals share "Maus", so the label shows 5 + 4 - 1 = 8. It counts
  // different terms, not ticked rows.
  EXPECT_EQ(Anzahl(), "Es ergeben sich 8 mögliche Begriffe");

  // Unticking one term leaves its sound partly ticked up to the top.
  KlickeZustand(Item(kSofa));
  // Unticking "Sofa" lowers the total from 8 to 7, as that term is ticked nowhere else.
  EXPECT_EQ(Item(kSofa)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(Item(kAnlaut)->checkState(0), Qt::PartiallyChecked);
  EXPECT_EQ(Item(kS)->checkState(0), Qt::PartiallyChecked);
  EXPECT_EQ(Anzahl(), "Es ergeben sich 7 mögliche Begriffe");
  // The two lists run in parallel: each chosen term has the sound it was ticked under at the same
  // index. They hold 8 entries here although the label says 7, since "Maus" appears once per
  // sound.
  EXPECT_EQ(form->GetSelectedBegriffe().size(), form->GetSelectedParentLaute().size());

  // The preview over a term, for the picture of the dialog with its tree partly ticked.
  QTreeWidgetItem* sonne = Item("Laute/s  (5)/s Anlaut (3)/Sonne");
  const QRect r = form->TreeView1->visualItemRect(sonne);
  QTest::mouseMove(form->TreeView1->viewport(), QPoint(r.left() + 30, r.center().y()));
  // The handler is also called directly with viewport coordinates, so the check does not depend on
  // the platform delivering the simulated mouse move.
  form->TreeView1MouseMove(r.left() + 30, r.center().y());
  EXPECT_TRUE(form->Panel1->isVisible());
  test::Bildschirmfoto(form.get(), "neues_spiel_testpack");
  EXPECT_TRUE(u.prompt.Calls().empty());
}

TEST_F(FormNeuesSpielTest, ThePreviewFollowsTheMouseOverTermsOnly) {
  Oeffnen();
  // Calls the mouse handler itself at a given distance from the row's left edge. The tree is
  // scrolled first, because the rectangle is measured for the current scroll position.
  auto bei = [&](QTreeWidgetItem* item, int dx) {
    form->TreeView1->scrollToItem(item);
    const QRect r = form->TreeView1->visualItemRect(item);
    form->TreeView1MouseMove(r.left() + dx, r.center().y());
  };
  const int32_t sonne = u.db.GetBegriff("Sonne").Nr;
  bei(Item("Laute/s  (5)/s Anlaut (3)/Sonne"), 20);
  EXPECT_TRUE(form->Panel1->isVisible());
  EXPECT_EQ(form->VorschauBegriffNr(), sonne);
  EXPECT_EQ(form->Image2->pixmap().size(), QSize(140, 140));
  // Flush with the tree's top right corner.
  const QPoint oben = form->TreeView1->mapTo(form.get(), QPoint(form->TreeView1->width(), 0));
  // QRect::topRight gives the last column inside the rectangle, left + width - 1. Adding one pixel
  // turns it into the outer edge, which can be compared with the tree's width.
  EXPECT_EQ(form->Panel1->geometry().topRight() + QPoint(1, 0), oben);

  bei(Item(kS), 20);
  EXPECT_FALSE(form->Panel1->isVisible());
  bei(Item("Laute"), 5);
  EXPECT_FALSE(form->Panel1->isVisible());
  // Never under the mouse: at the far right of a term row it stays hidden.
  {
    const QRect r = form->TreeView1->visualItemRect(Item("Laute/s  (5)/s Anlaut (3)/Sonne"));
    // The preview picture is 140 pixels wide and sits at the right edge. At viewport width - 140
    // the mouse would be under it, so it is hidden; one pixel further left it appears. Showing it
    // under the cursor would cover the row being pointed at.
    form->TreeView1MouseMove(form->TreeView1->viewport()->width() - 140, r.center().y());
    EXPECT_FALSE(form->Panel1->isVisible());
    form->TreeView1MouseMove(form->TreeView1->viewport()->width() - 141, r.center().y());
    EXPECT_TRUE(form->Panel1->isVisible());
  }

  // A term in another branch shows the preview again and swaps its number, so nothing is left over
  // from "Sonne".
  bei(Item("Semantische Felder/Tiere  (4)/Hund"), 20);
  EXPECT_TRUE(form->Panel1->isVisible());
  EXPECT_EQ(form->VorschauBegriffNr(), u.db.GetBegriff("Hund").Nr);
}

TEST_F(FormNeuesSpielTest, AMissingPictureShowsTheWordInThePreview) {
  // "Igel" is the one term created without a picture, so its pack exists but holds no image for
  // it.
  const TDBBegriff igel = u.db.GetBegriff("Igel");
  const QImage ohne = form->DrawBegriffPicture(igel.BildeckNr, igel.Begriff);
  // Same pack number with a word that does have a picture, so the only difference between the two
  // images is whether a picture was found.
  const QImage mit = form->DrawBegriffPicture(igel.BildeckNr, "Hund");
  const QImage leer = form->DrawBegriffPicture(999, "Igel");  // the pack is gone
  ASSERT_EQ(ohne.size(), QSize(140, 140));
  // The gradient at the top left corner, as the game area has it.
  EXPECT_EQ(QColor(ohne.pixel(0, 0)), QColor(100, 100, 180));
  // Counts pixels of exactly pure white. Smoothed letter edges are blends and do not count, so the
  // checks ask for more than 30 and not for an exact figure.
  auto weisse = [](const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += QColor(img.pixel(x, y)) == QColor(Qt::white);
    return n;
  };
  EXPECT_GT(weisse(ohne), 30);  // the word, written in white
  EXPECT_GT(weisse(leer), 30);
  // The test picture contains no pure white, so a count of zero shows that the word is not written
  // over a picture that was found.
  EXPECT_EQ(weisse(mit), 0);
  EXPECT_NE(ohne, mit);
  ohne.save(QString::fromStdString(test::ArtefaktOrdner() + "/neues_spiel_vorschau_ohne_bild.png"));
}

TEST_F(FormNeuesSpielTest, TheLayoutPicturePicksTheCardCount) {
  Oeffnen();
  EXPECT_EQ(form->Image1->size(), QSize(450, 83));
  struct Case {
    int x;
    QRadioButton* rb;
  };
  // The picture is 450 pixels wide and split into four fields, with bounds at 112, 225 and 337
  // after rounding down. Those three positions count to the field on their right, while 0 and 449
  // are the outermost columns. The last case goes from 15 cards back to 4, so a click has to lower
  // the choice as well as raise it.
  for (const Case c : {Case{30, form->rb4}, Case{112, form->rb6}, Case{200, form->rb6}, Case{225, form->rb9},
                       Case{337, form->rb15}, Case{449, form->rb15}, Case{0, form->rb4}}) {
    QTest::mouseClick(form->Image1, Qt::LeftButton, Qt::NoModifier, QPoint(c.x, 40));
    EXPECT_TRUE(c.rb->isChecked()) << c.x;
    EXPECT_EQ(form->Kartenzahl(), c.rb == form->rb4 ? 4 : c.rb == form->rb6 ? 6 : c.rb == form->rb9 ? 9 : 15);
  }
}

TEST_F(FormNeuesSpielTest, StartRefusesUntilTheChoiceCanFillTheBoard) {
  // The player is added before the dialog opens, because the list of names is filled on opening.
  u.db.InsertSpieler("Mia", "", "", "", "");
  Oeffnen();
  form->cbSpielername->setCurrentIndex(0);
  // setCurrentIndex does not emit activated, the signal for a choice made by the user, so the
  // handler that loads the player's preferences is called by hand.
  form->cbSpielernameChange();  // a player without preferences: the defaults
  EXPECT_TRUE(form->rb4->isChecked());
  EXPECT_EQ(form->cbRunden->currentIndex(), 2);
  EXPECT_EQ(form->cbSprache->currentIndex(), 1);
  EXPECT_TRUE(form->cbOptisch->isChecked() && form->cbAkustisch->isChecked() && form->cbGeschrieben->isChecked() &&
              form->cbShowWords->isChecked() && form->cbErfolgMisserfolg->isChecked());

  // 9 cards with a choice of 8 terms.
  KlickeZustand(Item(kS));
  // Five and four terms with "Maus" in common leave 8 different ones, one short of the 9 cards.
  // Counting the 9 entries instead would wrongly let the game start.
  KlickeZustand(Item("Semantische Felder/Tiere  (4)"));
  QTest::mouseClick(form->rb9, Qt::LeftButton);
  QTest::mouseClick(form->btnStart, Qt::LeftButton);
  ASSERT_EQ(u.prompt.Calls().size(), 1u);
  EXPECT_EQ(u.prompt.Calls()[0].text,
            "Für das Spiel, das Du starten willst, brauchst Du 9 Karten.\r\nDie getroffene Auswahl gibt aber nur 8 "
            "Karten her.\r\n\r\nWähle bitte entweder ein kleineres Spielfeld oder mehr Laute aus.");
  EXPECT_TRUE(form->isVisible());

  // Nothing to ask with.
  u.prompt.Clear();
  // Six cards are covered by the 8 terms, so the next refusal can come only from the way of
  // asking.
  QTest::mouseClick(form->rb6, Qt::LeftButton);
  // The defaults checked above have all three boxes ticked, so one click each turns them all off.
  for (QCheckBox* cb : {form->cbOptisch, form->cbAkustisch, form->cbGeschrieben}) QTest::mouseClick(cb, Qt::LeftButton);
  QTest::mouseClick(form->btnStart, Qt::LeftButton);
  ASSERT_EQ(u.prompt.Calls().size(), 1u);
  EXPECT_EQ(u.prompt.Calls()[0].captions, (std::vector<std::string>{"OK"}));
  EXPECT_NE(u.prompt.Calls()[0].text.find("woher sollst Du sonst wissen"), std::string::npos);

  // Enough: Enter is START.
  u.prompt.Clear();
  // One way of asking is enough; the other two stay off and show up as false in the choice below.
  QTest::mouseClick(form->cbAkustisch, Qt::LeftButton);
  QTest::keyClick(form->btnStart, Qt::Key_Return);
  EXPECT_TRUE(u.prompt.Calls().empty());
  EXPECT_TRUE(form->StartFlag());
  EXPECT_FALSE(form->isVisible());
  // The choice is read after the dialog has hidden itself, so the widgets' values have to remain
  // readable after START.
  const TNeuesSpielWahl w = form->Wahl();
  EXPECT_EQ(w.Spielername, "Mia");
  EXPECT_EQ(w.Kartenzahl, 6);
  EXPECT_TRUE(w.Akustisch);
  EXPECT_FALSE(w.Optisch);
  EXPECT_FALSE(w.Geschrieben);
  // Eight terms; "Maus" under each of its two sounds.
  EXPECT_EQ(w.Begriffe.size(), 9u);
  EXPECT_EQ(std::set<int32_t>(w.Begriffe.begin(), w.Begriffe.end()).size(), 8u);
  EXPECT_EQ(w.ParentLaute.size(), 9u);

  // Abbruch and Escape close without a start.
  Oeffnen();
  // The flag was true from the start above, so opening the dialog again has to reset it. Otherwise
  // cancelling would look like a start.
  EXPECT_FALSE(form->StartFlag());
  QTest::mouseClick(form->btnAbbruch, Qt::LeftButton);
  EXPECT_FALSE(form->StartFlag());
  EXPECT_FALSE(form->isVisible());
}

TEST_F(FormNeuesSpielTest, TheLastPlayersChoiceComesBackWhenShown) {
  // The database takes names in Windows-1252, where \xD6 is the letter Ö. The widgets and the
  // setting below use the Unicode form of the same name.
  const int32_t ole = u.db.InsertSpieler("\xD6le", "", "", "", "");
  u.db.InsertSpieler("Mia", "", "", "", "");
  // Ole's last game, stored by the new-game command: 15 cards, male voice, Tiere.
  Oeffnen();
  // The handler is not called here, so choosing the name leaves the tree as it is and the clicks
  // below make up the whole choice.
  form->cbSpielername->setCurrentIndex(form->cbSpielername->findText("Öle"));
  KlickeZustand(Item("Semantische Felder/Tiere  (4)/Hund"));
  KlickeZustand(Item("Laute/s  (5)/s Auslaut (2)/Maus"));
  KlickeZustand(Item("Semantische Felder/Tiere  (4)/Maus"));
  // The values differ from the defaults, so the reopened dialog cannot pass by merely falling
  // back: 15 cards instead of 4, round index 3 instead of 2, voice 0 instead of 1, and the visual
  // box off.
  TSpielEinstellungen e;
  e.Spielgroesse = 15;
  e.wielange = 3;
  e.Speak = 0;
  e.showit = false;
  e.Laute = form->GetSelectedLaute();
  e.Begriffe = form->GetSelectedBegriffe();
  e.ParentLauteNr = form->GetSelectedParentLaute();
  EXPECT_EQ(e.Begriffe.size(), 3u);  // "Maus" under each of its two sounds
  // The test writes the preferences itself, since choosing in the dialog without START stores
  // nothing here.
  SchreibeEinstellungen(u.db, ole, e);
  // This setting names the player the dialog preselects on opening, and that player's preferences
  // are loaded along with it.
  WriteSetting("letzterspieler", "Öle");
  form->close();

  Oeffnen();
  EXPECT_EQ(form->cbSpielername->currentText().toStdString(), "Öle");
  EXPECT_TRUE(form->rb15->isChecked());
  EXPECT_EQ(form->cbRunden->currentIndex(), 3);
  EXPECT_EQ(form->cbSprache->currentIndex(), 0);
  EXPECT_FALSE(form->cbOptisch->isChecked());
  EXPECT_EQ(Item("Semantische Felder/Tiere  (4)/Hund")->checkState(0), Qt::Checked);
  // "Maus" was ticked under two parents, and both rows have to return. That works only because the
  // sound of each term is stored beside it.
  EXPECT_EQ(Item("Laute/s  (5)/s Auslaut (2)/Maus")->checkState(0), Qt::Checked);
  EXPECT_EQ(Item("Semantische Felder/Tiere  (4)/Maus")->checkState(0), Qt::Checked);
  EXPECT_EQ(Item("Semantische Felder/Tiere  (4)/Katze")->checkState(0), Qt::Unchecked);
  EXPECT_EQ(Item("Semantische Felder/Tiere  (4)")->checkState(0), Qt::PartiallyChecked);
  // Three stored entries give two different terms, "Hund" and "Maus".
  EXPECT_EQ(Anzahl(), "Es ergeben sich 2 mögliche Begriffe");
  // Rating is off by default, and recording can be ticked only with rating.
  EXPECT_FALSE(form->cbBewerten->isChecked());
  EXPECT_FALSE(form->cbAufnehmen->isChecked());
  EXPECT_FALSE(form->cbAufnehmen->isEnabled());
  EXPECT_EQ(form->cbBewerten->text(), "Aussprache bewerten");
  EXPECT_EQ(form->cbAufnehmen->text(), "Aussprache aufnehmen");
  // Changing the rating box takes effect at once, through its signal and without a handler called
  // by hand.
  form->cbBewerten->setChecked(true);
  EXPECT_TRUE(form->cbAufnehmen->isEnabled());
  form->cbAufnehmen->setChecked(true);
  EXPECT_TRUE(form->Wahl().AusspracheAufnehmen);
  form->cbBewerten->setChecked(false);
  EXPECT_FALSE(form->cbAufnehmen->isEnabled());
  // The recording box was ticked a moment ago, so what matters here is the value handed to the
  // game and not how the box looks.
  EXPECT_FALSE(form->Wahl().AusspracheAufnehmen) << "no recording without rating";
  form->cbBewerten->setChecked(true);

  // Picking the other player restores theirs: the defaults and an empty tree.
  form->cbSpielername->setCurrentIndex(form->cbSpielername->findText("Mia"));
  // "Mia" has no stored preferences. Loading her has to set every control back and clear the tree,
  // or Ole's values would remain.
  form->cbSpielernameChange();
  EXPECT_TRUE(form->rb4->isChecked());
  EXPECT_EQ(Item("Semantische Felder/Tiere  (4)")->checkState(0), Qt::Unchecked);
  EXPECT_EQ(Anzahl(), "Es ergeben sich 0 mögliche Begriffe");
  EXPECT_TRUE(u.prompt.Calls().empty());
}

// A sound text and a field ticked whole, stored as START stores them: at the next
// opening both are whole again, and the next START stores the same lists.
TEST_F(FormNeuesSpielTest, WholeSoundsTickedComeBackWholeGameAfterGame) {
  const int32_t mia = u.db.InsertSpieler("Mia", "", "", "", "");
  WriteSetting("letzterspieler", "Mia");
  Oeffnen();
  KlickeZustand(Item(kS));
  KlickeZustand(Item("Semantische Felder/Tiere  (4)"));
  // Taken before anything is stored, as the fixed yardstick for every later round.
  const TNeuesSpielWahl erste = form->Wahl();
  for (int spiel = 0; spiel < 3; ++spiel) {
    SCOPED_TRACE(spiel);
    TSpielEinstellungen e;
    // From the second round on this choice comes from a restored tree, so a small loss or an extra
    // entry would add up from round to round and be caught.
    const TNeuesSpielWahl w = form->Wahl();
    e.Laute = w.Laute;
    e.Begriffe = w.Begriffe;
    e.ParentLauteNr = w.ParentLaute;
    SchreibeEinstellungen(u.db, mia, e);
    form->close();
    Oeffnen();
    EXPECT_EQ(Item(kS)->checkState(0), Qt::Checked);
    EXPECT_EQ(Item("Laute/s  (5)/s Auslaut (2)")->checkState(0), Qt::Checked);
    EXPECT_EQ(Item("Semantische Felder/Tiere  (4)")->checkState(0), Qt::Checked);
    EXPECT_EQ(Item("Semantische Felder/Tiere  (4)/Maus")->checkState(0), Qt::Checked);
    // Whole vectors are compared, so the order of the entries has to survive as well as their
    // number.
    EXPECT_EQ(form->Wahl().Laute, erste.Laute);
    EXPECT_EQ(form->Wahl().Begriffe, erste.Begriffe);
    EXPECT_EQ(form->Wahl().ParentLaute, erste.ParentLaute);
  }
}

TEST_F(FormNeuesSpielTest, APracticeListIsSavedForOnePlayerAndUsedForAnother) {
  u.db.InsertSpieler("Mia", "", "", "", "");
  u.db.InsertSpieler("Tom", "", "", "", "");
  // The bar is built into the dialog before it opens, so that the opening also fills its list box.
  // Tests use the returned pointer without deleting it.
  TUebungslistenLeiste* leiste = UebungslistenEinbauen(*form, u.db);
  Oeffnen();
  EXPECT_EQ(leiste->cbUebungsliste->accessibleName().toStdString(), "Übungsliste");
  EXPECT_EQ(leiste->Beschriftung->buddy(), leiste->cbUebungsliste);
  EXPECT_FALSE(leiste->btnLoeschen->isEnabled());  // "(keine)" shown

  // Nothing ticked: nothing to save, no name asked.
  leiste->btnSpeichern->click();
  ASSERT_EQ(u.prompt.Calls().size(), 1u);
  EXPECT_EQ(u.prompt.Calls()[0].text, "Es ist noch nichts ausgewählt, das gespeichert werden könnte.");
  u.prompt.Clear();

  form->cbSpielername->setCurrentIndex(form->cbSpielername->findText("Mia"));
  form->cbSpielernameChange();
  KlickeZustand(Item(kAnlaut));
  KlickeZustand(Item("Semantische Felder/Tiere  (4)/Hund"));
  // The typed name has blanks at both ends; the list box then shows it trimmed.
  u.prompt.AnswerText(std::string("  Zischlaute am Anfang  "));
  leiste->btnSpeichern->click();
  EXPECT_EQ(leiste->cbUebungsliste->currentText().toStdString(), "Zischlaute am Anfang");
  EXPECT_TRUE(leiste->btnLoeschen->isEnabled());
  test::Bildschirmfoto(form.get(), "neues_spiel_uebungsliste");

  // Another player: the list box offers the list, and choosing it ticks the tree.
  form->cbSpielername->setCurrentIndex(form->cbSpielername->findText("Tom"));
  form->cbSpielernameChange();
  // "Tom" has no stored choice, so the tree is empty and the ticks below can come only from the
  // practice list.
  EXPECT_EQ(Anzahl(), "Es ergeben sich 0 mögliche Begriffe");
  leiste->cbUebungsliste->setCurrentIndex(leiste->cbUebungsliste->findText("Zischlaute am Anfang"));
  // Setting the index alone loads nothing. The activated signal, which Qt sends when a user picks
  // an entry, is what makes the bar load the list.
  emit leiste->cbUebungsliste->activated(leiste->cbUebungsliste->currentIndex());
  EXPECT_EQ(Item(kAnlaut)->checkState(0), Qt::Checked);
  EXPECT_EQ(Item("Semantische Felder/Tiere  (4)/Hund")->checkState(0), Qt::Checked);
  EXPECT_EQ(Item("Semantische Felder/Tiere  (4)/Katze")->checkState(0), Qt::Unchecked);
  // Three terms under "s Anlaut" and "Hund" make 4.
  EXPECT_EQ(Anzahl(), "Es ergeben sich 4 mögliche Begriffe");

  // Renamed onto a name that is taken: refused; onto a free one: done.
  KlickeZustand(Item("Konsonantenverbindungen/bl  (2)"));
  u.prompt.AnswerText(std::string("Blumen"));
  // Moves the box to "(keine)" without the activated signal, so the ticks stay and are saved as a
  // second list called "Blumen".
  leiste->cbUebungsliste->setCurrentIndex(0);
  leiste->btnSpeichern->click();
  leiste->cbUebungsliste->setCurrentIndex(leiste->cbUebungsliste->findText("Zischlaute am Anfang"));
  // Earlier messages are dropped, so the last one below is certain to come from the rename.
  u.prompt.Clear();
  u.prompt.AnswerText(std::string("Blumen"));
  leiste->btnUmbenennen->click();
  ASSERT_FALSE(u.prompt.Messages().empty());
  EXPECT_EQ(u.prompt.Messages().back(), "Eine Übungsliste \"Blumen\" gibt es schon.");
  u.prompt.AnswerText(std::string("s Anlaut"));
  leiste->btnUmbenennen->click();
  QStringList namen;
  for (int i = 0; i < leiste->cbUebungsliste->count(); ++i) namen << leiste->cbUebungsliste->itemText(i);
  // After the rename the old name is gone and no second entry has appeared. The lists follow the
  // fixed first entry "(keine)".
  EXPECT_EQ(namen, (QStringList{"(keine)", "Blumen", "s Anlaut"}));
  EXPECT_EQ(leiste->cbUebungsliste->currentText(), "s Anlaut");

  // Deleting asks first; "Nein" keeps it.
  u.prompt.Answer(1);
  leiste->btnLoeschen->click();
  EXPECT_NE(leiste->cbUebungsliste->findText("s Anlaut"), -1);
  u.prompt.Answer(0);
  leiste->btnLoeschen->click();
  EXPECT_EQ(leiste->cbUebungsliste->findText("s Anlaut"), -1);
  // With its list deleted, the box falls back to the first entry, "(keine)".
  EXPECT_EQ(leiste->cbUebungsliste->currentIndex(), 0);
}

// Picking another player puts that player's own choice into the tree: the list box
// no longer names a list then, and choosing the list again ticks it for this player.
TEST_F(FormNeuesSpielTest, ChangingThePlayerLeavesNoListNamedThatIsNotLoaded) {
  u.db.InsertSpieler("Lena", "", "", "", "");
  const int32_t jonas = u.db.InsertSpieler("Jonas", "", "", "", "");
  TSpielEinstellungen eigene;
  // Only the sound is stored, without any term. On loading, the node "bl Anlaut (2)" still has to
  // come back fully ticked.
  eigene.Laute = {u.db.FindLaut("bl", 1, 3).Nr};
  SchreibeEinstellungen(u.db, jonas, eigene);
  TUebungslistenLeiste* leiste = UebungslistenEinbauen(*form, u.db);
  Oeffnen();
  KlickeZustand(Item(kAnlaut));
  u.prompt.AnswerText(std::string("Zischlaute"));
  leiste->btnSpeichern->click();
  form->close();
  Oeffnen();
  QComboBox* spieler = form->cbSpielername;
  // Imitates a user's pick: first the index, then the activated signal that Qt leaves out for
  // changes made by code.
  auto waehle = [&](QComboBox* box, const QString& text) {
    box->setCurrentIndex(box->findText(text));
    emit box->activated(box->currentIndex());
  };
  waehle(spieler, "Lena");
  waehle(leiste->cbUebungsliste, "Zischlaute");
  // Makes sure the list really is loaded for "Lena", otherwise the checks after the change of
  // player would prove nothing.
  ASSERT_EQ(Item(kAnlaut)->checkState(0), Qt::Checked);

  waehle(spieler, "Jonas");
  EXPECT_EQ(leiste->cbUebungsliste->currentIndex(), 0);
  EXPECT_EQ(leiste->cbUebungsliste->currentText(), "(keine)");
  EXPECT_FALSE(leiste->btnLoeschen->isEnabled());
  EXPECT_EQ(Item(kAnlaut)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(Item("Konsonantenverbindungen/bl  (2)/bl Anlaut (2)")->checkState(0), Qt::Checked);
  waehle(leiste->cbUebungsliste, "Zischlaute");
  EXPECT_EQ(Item(kAnlaut)->checkState(0), Qt::Checked);
  // Loading a list replaces the ticks in the tree instead of adding to them, so Jonas's own sound
  // is gone again.
  EXPECT_EQ(Item("Konsonantenverbindungen/bl  (2)/bl Anlaut (2)")->checkState(0), Qt::Unchecked);
}

// Lists from a restored backup named by a BLOB, with a NUL, or "(keine)": each
// shows as what it is, is ticked when chosen, and is gone once deletion is confirmed.
TEST_F(FormNeuesSpielTest, PracticeListsWithStrangeNamesShowLoadAndDelete) {
  // These are SQL expressions, pasted unquoted into the statement, because a BLOB or a name with a
  // NUL cannot be written as a plain text literal.
  for (const char* name : {"cast('blobname' as blob)", "'nul' || char(0) || 'x'", "'(keine)'"})
    ASSERT_EQ(u.db.Database().Exec(std::string("insert into UEBUNGSLISTEN(NAME,ART,NR,TEXT) values(") + name +
                                   ",4,0,'Konsonantenverbindungen');"),
              0);
  // Counts the stored rows directly, so a deletion is checked in the table and not only in the
  // list box.
  auto zeilen = [&] {
    u.db.Database().Query("select count(*) ANZ from UEBUNGSLISTEN;");
    return std::stoi(u.db.Database().FieldByName(1, "ANZ"));
  };
  TUebungslistenLeiste* leiste = UebungslistenEinbauen(*form, u.db);
  Oeffnen();
  QStringList namen;
  for (int i = 0; i < leiste->cbUebungsliste->count(); ++i) namen << leiste->cbUebungsliste->itemText(i);
  // The first entry means that no list is chosen. A stored list of the same name is shown in
  // quotation marks to keep them apart, and the NUL appears as the replacement character U+FFFD.
  EXPECT_EQ(namen, (QStringList{"(keine)", "„(keine)“", "blobname", "nul\uFFFDx"}));
  leiste->cbUebungsliste->setCurrentIndex(3);
  test::Bildschirmfoto(form.get(), "neues_spiel_uebungsliste_fremde_namen");
  // Each round deletes the entry at index 1, so the next list moves up into its place. At the
  // start there are 3 rows and 4 entries; after the first round there are 2 rows and 3 entries,
  // that is mal - 1 and mal.
  for (int mal = 3; mal > 0; --mal) {
    SCOPED_TRACE(mal);
    leiste->cbUebungsliste->setCurrentIndex(1);
    // The shown name is kept before deleting, because the entry is gone by the time the prompt and
    // the list box are compared with it.
    const QString text = leiste->cbUebungsliste->currentText();
    emit leiste->cbUebungsliste->activated(1);
    EXPECT_EQ(Item("Konsonantenverbindungen")->checkState(0), Qt::Checked) << text.toStdString();
    EXPECT_TRUE(u.prompt.Messages().empty());
    u.prompt.Clear();
    u.prompt.Answer(0);
    leiste->btnLoeschen->click();
    ASSERT_EQ(u.prompt.Calls().size(), 1u);
    EXPECT_EQ(QString::fromStdString(u.prompt.Calls()[0].text), "Soll die Übungsliste \"" + text + "\" gelöscht werden?");
    EXPECT_EQ(zeilen(), mal - 1);
    EXPECT_EQ(leiste->cbUebungsliste->count(), mal);
    EXPECT_EQ(leiste->cbUebungsliste->findText(text), -1);
    u.prompt.Clear();
    // Clears the ticks, so that in the next round the branch can be ticked only by the list loaded
    // then.
    form->Baum().AlleAbwaehlen();
  }
}

TEST_F(FormNeuesSpielTest, TheMaterialButtonOpensWhatIsTickedAndTheRowShowsEveryCaptionWhole) {
  TUebungslistenLeiste* leiste = UebungslistenEinbauen(*form, u.db);
  Oeffnen();
  // Not connected to a window yet: nothing would open.
  EXPECT_FALSE(leiste->btnUebungsmaterial->isEnabled());
  EXPECT_EQ(leiste->btnUebungsmaterial->accessibleName().toStdString(), "Übungsmaterial...");
  aoi gesehen;
  int geoeffnet = 0;
  // Setting the callback is what enables the button. It captures local variables by reference, so
  // it must not be called once this test has returned.
  leiste->SetUebungsmaterialOeffnen([&] {
    ++geoeffnet;
    gesehen = form->GetSelectedBegriffe();
  });
  ASSERT_TRUE(leiste->btnUebungsmaterial->isEnabled());
  KlickeZustand(Item("Semantische Felder/Tiere  (4)/Hund"));
  leiste->btnUebungsmaterial->click();
  EXPECT_EQ(geoeffnet, 1);
  EXPECT_EQ(gesehen.size(), 1u);
  // At the width the dialog opens with, every button of the row keeps its whole caption
  // in the program's typeface and the row is one line; the material button stands
  // beside "Hilfe", in sight however the page is scrolled.
  const QFont vorher = QApplication::font();
  // The font belongs to the whole application and so would carry over to later tests. It is put
  // back at the end, and the checks in between are EXPECTs, because a failing ASSERT would leave
  // the test before that line.
  QApplication::setFont(Schrift(11));
  form->resize(647, 712);
  // The new font and size take effect on the layout only once the pending events have been
  // handled.
  QApplication::processEvents();
  for (QPushButton* b : {leiste->btnSpeichern, leiste->btnUmbenennen, leiste->btnLoeschen, leiste->btnUebungsmaterial})
    EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString() << " at a dialog " << form->width() << " wide";
  EXPECT_GE(leiste->cbUebungsliste->width(), leiste->cbUebungsliste->minimumWidth());
  // Eight pixels above the height of one button leave room for margins but not for a second line.
  EXPECT_LE(leiste->height(), leiste->btnLoeschen->height() + 8);
  // The two buttons may have different parents, so both positions are mapped to the form before
  // they are compared.
  EXPECT_EQ(leiste->btnUebungsmaterial->mapTo(form.get(), QPoint(0, 0)).y(), form->btnHilfe->mapTo(form.get(), QPoint(0, 0)).y());
  EXPECT_GT(leiste->btnUebungsmaterial->mapTo(form.get(), QPoint(0, 0)).x(), form->btnHilfe->mapTo(form.get(), QPoint(0, 0)).x());
  test::Bildschirmfoto(form.get(), "neues_spiel_uebungsmaterial");
  QApplication::setFont(vorher);
}

TEST_F(FormNeuesSpielTest, APracticeListWhoseTermsAreGoneRestoresTheRestAndSaysWhat) {
  TUebungslistenLeiste* leiste = UebungslistenEinbauen(*form, u.db);
  Oeffnen();
  KlickeZustand(Item(kSofa));
  KlickeZustand(Item("Semantische Felder/Tiere  (4)/Hund"));
  u.prompt.AnswerText(std::string("Zwei"));
  leiste->btnSpeichern->click();
  // "Sofa" leaves the packs.
  u.db.Database().Exec("delete from XBEGRIFFELAUTE where BEGRIFFE_NR in (select BEGRIFFE_NR from BEGRIFFE where "
                       "BEGRIFF='Sofa');");
  form->close();
  // The list is loaded into a dialog opened after the deletion, so its tree no longer offers
  // "Sofa".
  Oeffnen();
  u.prompt.Clear();
  leiste->Laden("Zwei");
  EXPECT_EQ(Item("Semantische Felder/Tiere  (4)/Hund")->checkState(0), Qt::Checked);
  ASSERT_EQ(u.prompt.Messages().size(), 1u);
  // The message names the lost term with the sound it was ticked under, and the part that still
  // exists is ticked all the same.
  EXPECT_EQ(u.prompt.Messages()[0],
            "Aus der Übungsliste \"Zwei\" gibt es nicht mehr: Sofa (s Anlaut).\r\n\r\nDer Rest der Liste ist "
            "ausgewählt.");
}

TEST_F(FormNeuesSpielTest, ADamagedPreferenceDoesNotBlockTheGame) {
  const int32_t mia = u.db.InsertSpieler("Mia", "", "", "", "");
  u.db.SetPrefInt(mia, "Spielgroesse", 6);
  // A word where an integer is expected makes the conversion throw in the middle of loading the
  // player. The handler reports that once, and the dialog stays usable.
  u.db.SetPref(mia, "wielange", "zehn");
  // Valid in itself and stored after the damaged value. An empty selection below shows that
  // loading stopped before reaching it.
  u.db.SetPref(mia, "Laute", "1,2");
  WriteSetting("letzterspieler", "Mia");
  Oeffnen();
  ASSERT_EQ(u.prompt.Messages().size(), 1u);
  EXPECT_EQ(u.prompt.Messages()[0],
            "Fehler in cbSpielernameChange: EConvertError/'zehn' ist kein gültiger Integerwert");
  EXPECT_TRUE(form->rb6->isChecked());               // read before the damaged value
  EXPECT_EQ(form->cbRunden->currentIndex(), 2);      // the default
  EXPECT_TRUE(form->GetSelectedLaute().empty());     // read after it: the default
  KlickeZustand(Item(kS));
  KlickeZustand(Item("Semantische Felder/Tiere  (4)"));
  QTest::mouseClick(form->btnStart, Qt::LeftButton);
  // The one call is still the message from the opening, so START asked nothing: 8 terms are enough
  // for the 6 cards read before the error.
  EXPECT_EQ(u.prompt.Calls().size(), 1u);
  EXPECT_TRUE(form->StartFlag());
}

// Links whose sound or term has no row (a damaged or hand-edited file) are left
// out: the dialog opens with the whole tree, every time, without a message.
TEST_F(FormNeuesSpielTest, LinksToAMissingSoundOrTermLeaveTheTreeWhole) {
  Oeffnen();
  // The number of nodes in the undamaged tree, used as the yardstick after the broken links are
  // added.
  const int ganz = static_cast<int>(form->Baum().Alle().size());
  ASSERT_GT(ganz, 10);
  form->hide();
  const int32_t anlaut = u.LautNr("s");
  ASSERT_NE(anlaut, 0);
  // A link from an existing sound to a term number that has no row.
  u.db.Database().Exec("insert into XBEGRIFFELAUTE(BEGRIFFE_NR,LAUTE_NR) values (99999," + std::to_string(anlaut) +
                       ");");
  // The opposite case: "Sofa" linked to a sound number that has no row.
  u.db.Database().Exec(
      "insert into XBEGRIFFELAUTE(BEGRIFFE_NR,LAUTE_NR) select BEGRIFFE_NR,99998 from BEGRIFFE where BEGRIFF='Sofa';");
  u.prompt.Clear();
  // A second opening shows that building the tree again over the same links gives the same result.
  for (int mal = 0; mal < 2; ++mal) {
    SCOPED_TRACE(mal);
    Oeffnen();
    // The streamed text is evaluated only if the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(u.prompt.Messages().empty()) << u.prompt.Messages().front();
    ASSERT_EQ(static_cast<int>(form->Baum().Alle().size()), ganz);
    for (const TAuswahlKnoten* n : form->Baum().Alle()) {
      // Every node of the selection model has to have its own item in the widget, found by its
      // index. If one side skipped a broken link and the other did not, the two would drift apart
      // here.
      QTreeWidgetItem* item = form->TreeView1->ItemVon(n->Index);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->text(0), FromCp1252(n->Text));
    }
    ASSERT_NE(Item(kAnlaut), nullptr);
    KlickeZustand(Item(kAnlaut));
    // Still three terms: the link to the missing term is not counted.
    EXPECT_EQ(Anzahl(), "Es ergeben sich 3 mögliche Begriffe");
    // Unticked again, so both rounds start from the same state.
    KlickeZustand(Item(kAnlaut));
    form->hide();
    u.prompt.Clear();
  }
}

TEST_F(FormNeuesSpielTest, ThePlayerAddedInPlayerManagementIsPreselected) {
  u.db.InsertSpieler("Anna", "", "", "", "");
  Oeffnen();
  verwaltung->Vorbereiten();
  verwaltung->Logik().RefreshList();
  ASSERT_EQ(verwaltung->Logik().Hinzufuegen("Bert"), TSpielerverwaltungLogik::Ergebnis::Hinzugefuegt);
  // The list is refilled by hand, as the management was used directly and not through the link.
  // The player just added there is preselected, although "Anna" was in the list first.
  form->FillSpielerListe();
  EXPECT_EQ(form->cbSpielername->currentText().toStdString(), "Bert");
  EXPECT_EQ(form->cbSpielername->count(), 2);
}

// The dialog over this build's real content packs: the picture of it for people to see.
TEST(FormNeuesSpielContent, TreePartlyTickedWithThePreview) {
  test::App();
  const std::string bin = WIMMELO_TEST_CONTENT_BIN;
  // A build without content packs skips this test instead of failing it.
  if (!QFileInfo::exists(QString::fromStdString(bin + "/bildecks/system.set")))
    GTEST_SKIP() << "no content packs in " << bin << "/bildecks";
  test::SpielUmgebung u;
  // Replaced before Starten, so the environment starts with the real pack folder.
  u.spiel = std::make_unique<TSpiel>(u.db, *u.player, bin);
  u.Starten();
  u.prompt.Clear();
  u.db.InsertSpieler("Mia", "", "", "", "");
  WriteSetting("letzterspieler", "Mia");
  // Without a player management the dialog still opens. It is declared after the environment, so
  // it is destroyed before the database it uses.
  TformNeuesSpiel form(u.db, nullptr);
  form.Vorbereiten();
  form.show();
  QApplication::processEvents();
  EXPECT_EQ(form.cbSpielername->currentText().toStdString(), "Mia");
  // The first sound of "Laute", opened down to its terms, ticked but for one term.
  QTreeWidgetItem* laute = form.TreeView1->topLevelItem(0);
  ASSERT_GT(laute->childCount(), 0);
  QTreeWidgetItem* laut = laute->child(0);
  laut->setExpanded(true);
  QTreeWidgetItem* position = laut->child(0);
  position->setExpanded(true);
  // This term is the one shown in the preview. It is the first child, while the second one is
  // unticked below, so the row stays ticked in the picture.
  QTreeWidgetItem* begriff = position->childCount() > 0 ? position->child(0) : position;
  // The item keeps its node index under UserRole + 1, and ToggleNode expects that index. The sound
  // is ticked whole first, then one term is taken out again.
  form.ToggleNode(laut->data(0, Qt::UserRole + 1).toInt());
  if (position->childCount() > 1) form.ToggleNode(position->child(1)->data(0, Qt::UserRole + 1).toInt());
  EXPECT_EQ(laut->checkState(0), Qt::PartiallyChecked);
  // The exact number depends on the installed packs, so the check is only that something is
  // counted.
  EXPECT_NE(form.labelAuswahlErgibt->text().toStdString(), "Es ergeben sich 0 mögliche Begriffe");
  form.rb6->setChecked(true);
  const QRect r = form.TreeView1->visualItemRect(begriff);
  form.TreeView1->setCurrentItem(begriff);
  form.TreeView1MouseMove(r.left() + 20, r.center().y());
  EXPECT_TRUE(form.Panel1->isVisible());
  test::Bildschirmfoto(&form, "neues_spiel");
  // The environment records prompts instead of showing them, so anything the dialog asked is
  // turned into a failure that carries its text.
  for (const auto& c : u.prompt.Calls()) ADD_FAILURE() << c.text;
}

TEST_F(FormNeuesSpielTest, EveryControlHasANameForScreenReaders) {
  Oeffnen();
  for (QWidget* w : form->findChildren<QWidget*>()) {
    // Hidden widgets and those that cannot take the focus are passed over, since the keyboard does
    // not reach them.
    if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus) continue;
    // A button may rely on its caption and a label on its text. Everything else, such as list
    // boxes and the tree, needs an accessible name.
    const bool benannt = !w->accessibleName().isEmpty() || (qobject_cast<QAbstractButton*>(w) &&
                                                             !qobject_cast<QAbstractButton*>(w)->text().isEmpty()) ||
                         qobject_cast<QLabel*>(w);
    EXPECT_TRUE(benannt) << w->metaObject()->className() << " " << w->objectName().toStdString();
  }
}

}  // namespace
}  // namespace wimmelo

namespace wimmelo {
namespace {

// Three pairs of the sound pack: two of one contrast (sharing no word), one of another.
class FormNeuesSpielPaare : public FormNeuesSpielTest {
 protected:
  // Each line holds two words, the contrast and the process, separated by bars and ended with CR
  // LF. \x96 is the en dash in Windows-1252, and the blank after it ends the escape; directly
  // followed by an a, the letter would be read as another hex digit. Both processes get two
  // contrasts of one pair each, so a whole process yields 2 pairs.
  std::string Minimalpaare() const override {
    return "Haus|Maus|h \x96 m|Weitere Ersetzungen\r\nBlume|Blatt|u \x96 a|Vokale\r\n"
           "Sonne|Salat|n \x96 l|Weitere Ersetzungen\r\nHund|Katze|x \x96 y|Vokale\r\n";
  }
};

TEST_F(FormNeuesSpielPaare, AFourthBranchWithProcessesAndContrastsCountsThePairsWords) {
  u.db.InsertSpieler("Mia", "", "", "", "");
  Oeffnen();
  form->cbSpielername->setCurrentIndex(0);
  form->cbSpielernameChange();  // the defaults
  ASSERT_EQ(form->TreeView1->topLevelItemCount(), 4);
  EXPECT_EQ(form->TreeView1->topLevelItem(3)->text(0).toStdString(), "Minimalpaare");
  // Captions are Unicode, so the dash stored as \x96 is looked up as U+2013.
  QTreeWidgetItem* hm = Item("Minimalpaare/Weitere Ersetzungen/h \u2013 m  (1)");
  ASSERT_TRUE(hm);
  EXPECT_EQ(Item("Minimalpaare/Vokale")->childCount(), 2);
  Item("Minimalpaare/Weitere Ersetzungen")->setExpanded(true);
  Item("Minimalpaare/Vokale")->setExpanded(true);

  KlickeZustand(hm);
  EXPECT_EQ(hm->checkState(0), Qt::Checked);
  EXPECT_EQ(Item("Minimalpaare/Weitere Ersetzungen")->checkState(0), Qt::PartiallyChecked);
  // One pair brings its two words, "Haus" and "Maus", into the count.
  EXPECT_EQ(Anzahl(), "Es ergeben sich 2 mögliche Begriffe");
  // A term ticked beside it counts once more.
  KlickeZustand(Item("Semantische Felder/Tiere  (4)/Hund"));
  EXPECT_EQ(Anzahl(), "Es ergeben sich 3 mögliche Begriffe");
  KlickeZustand(Item("Semantische Felder/Tiere  (4)/Hund"));
  test::Bildschirmfoto(form.get(), "neues_spiel_minimalpaare");

  // One pair, two needed for four cards.
  KlickeZustand(Item("Laute/s  (5)"));  // enough terms, so that only the pairs are short
  QTest::mouseClick(form->rb4, Qt::LeftButton);
  QTest::mouseClick(form->btnStart, Qt::LeftButton);
  ASSERT_EQ(u.prompt.Calls().size(), 1u);
  // Which contrast gives how many, and the process whose contrasts together fill the board.
  EXPECT_EQ(u.prompt.Calls()[0].text,
            "Für das Spiel, das Du starten willst, brauchst Du 2 Minimalpaare.\r\nDie gewählten Kontraste geben aber "
            "nur 1 Minimalpaare her.\r\nh \u2013 m (Weitere Ersetzungen): 1 Paar\r\n\r\nWähle bitte entweder ein "
            "kleineres Spielfeld oder mehr Kontraste aus.\r\nAlle Kontraste der Weitere Ersetzungen zusammen geben 2 "
            "Paare her.");
  // The second button appears because the whole process has the 2 pairs that 4 cards need.
  EXPECT_EQ(u.prompt.Calls()[0].captions, (std::vector<std::string>{"OK", "Weitere Ersetzungen wählen"}));
  EXPECT_TRUE(form->isVisible());

  // The whole process: two pairs, a board of four (partly ticked, it unticks first).
  u.prompt.Clear();
  // The first click on a partly ticked node clears it, so two clicks are needed to tick it whole.
  KlickeZustand(Item("Minimalpaare/Weitere Ersetzungen"));
  EXPECT_EQ(Item("Minimalpaare/Weitere Ersetzungen")->checkState(0), Qt::Unchecked);
  KlickeZustand(Item("Minimalpaare/Weitere Ersetzungen"));
  EXPECT_EQ(Item("Minimalpaare/Weitere Ersetzungen")->checkState(0), Qt::Checked);
  QTest::mouseClick(form->btnStart, Qt::LeftButton);
  EXPECT_TRUE(u.prompt.Calls().empty());
  EXPECT_TRUE(form->StartFlag());
  const TNeuesSpielWahl w = form->Wahl();
  ASSERT_EQ(w.Kontraste.size(), 2u);
  // The contrasts are handed over in the database's Windows-1252 form, not as the tree displays
  // them.
  EXPECT_EQ(w.Kontraste[0].Kontrast, "h \x96 m");
  EXPECT_EQ(w.Kontraste[1].Kontrast, "n \x96 l");
  EXPECT_EQ(w.Kontraste[1].Prozess, "Weitere Ersetzungen");
}

// Only contrasts ticked, too few words for the board: the message counts pairs and
// asks for more contrasts, not for more sounds.
TEST_F(FormNeuesSpielPaare, TooFewWordsOfContrastsAreCountedAsPairs) {
  u.db.InsertSpieler("Mia", "", "", "", "");
  Oeffnen();
  form->cbSpielername->setCurrentIndex(0);
  form->cbSpielernameChange();
  Item("Minimalpaare/Weitere Ersetzungen")->setExpanded(true);
  KlickeZustand(Item("Minimalpaare/Weitere Ersetzungen/h \u2013 m  (1)"));
  EXPECT_EQ(Anzahl(), "Es ergeben sich 2 mögliche Begriffe");
  // Six cards need 3 pairs. The ticked contrast has one, and either process has just two in all.
  QTest::mouseClick(form->rb6, Qt::LeftButton);
  QTest::mouseClick(form->btnStart, Qt::LeftButton);
  ASSERT_EQ(u.prompt.Calls().size(), 1u);
  EXPECT_EQ(u.prompt.Calls()[0].text,
            "Für das Spiel, das Du starten willst, brauchst Du 3 Minimalpaare.\r\nDie gewählten Kontraste geben aber "
            "nur 1 Minimalpaare her.\r\nh \u2013 m (Weitere Ersetzungen): 1 Paar\r\n\r\nWähle bitte entweder ein "
            "kleineres Spielfeld oder mehr Kontraste aus.");
  EXPECT_EQ(u.prompt.Calls()[0].captions, (std::vector<std::string>{"OK"}));  // no process gives three
  EXPECT_FALSE(form->StartFlag());

  // On four cards the process fills the board: its button ticks all of it, and START goes.
  u.prompt.Clear();
  QTest::mouseClick(form->rb4, Qt::LeftButton);
  // Index 1 is the button that selects the whole process. It changes the ticks and leaves the
  // dialog open, so START has to be pressed again.
  u.prompt.Answer(1);
  QTest::mouseClick(form->btnStart, Qt::LeftButton);
  ASSERT_EQ(u.prompt.Calls().size(), 1u);
  EXPECT_EQ(u.prompt.Calls()[0].captions, (std::vector<std::string>{"OK", "Weitere Ersetzungen wählen"}));
  EXPECT_EQ(Item("Minimalpaare/Weitere Ersetzungen")->checkState(0), Qt::Checked);
  // Accepting the offer does not start the game by itself, which lets the user see the new choice
  // first.
  EXPECT_FALSE(form->StartFlag());
  u.prompt.Clear();
  QTest::mouseClick(form->btnStart, Qt::LeftButton);
  EXPECT_TRUE(u.prompt.Calls().empty());
  EXPECT_TRUE(form->StartFlag());
}

TEST_F(FormNeuesSpielPaare, TheTickedContrastsComeBackWithThePlayer) {
  const int32_t mia = u.db.InsertSpieler("Mia", "", "", "", "");
  Oeffnen();
  TSpielEinstellungen e;
  // The stored contrast names its process and its text in Windows-1252, exactly as in the pack's
  // table. No sound or term is stored beside it.
  e.Kontraste = {{"Vokale", "u \x96 a", 0}};
  SchreibeEinstellungen(u.db, mia, e);
  WriteSetting("letzterspieler", "Mia");
  form->close();
  Oeffnen();
  EXPECT_EQ(Item("Minimalpaare/Vokale/u \u2013 a  (1)")->checkState(0), Qt::Checked);
  // The other contrast of the same process stays off, so restoring goes by the contrast and not by
  // the process.
  EXPECT_EQ(Item("Minimalpaare/Vokale/x \u2013 y  (1)")->checkState(0), Qt::Unchecked);
  EXPECT_EQ(Anzahl(), "Es ergeben sich 2 mögliche Begriffe");
  TSpielEinstellungen gelesen;
  LeseEinstellungen(u.db, mia, gelesen);
  // Reads the preferences back to show that the contrast survives storing and that opening the
  // dialog has not altered it.
  EXPECT_EQ(gelesen.Kontraste, e.Kontraste);
}

}  // namespace
}  // namespace wimmelo

namespace wimmelo {
namespace {

// On a screen of 1024 × 600 (with the practice lists, as the program has them) the
// whole dialog is on the screen: "Wer spielt?" at the top and the row of START!
// beneath the page without scrolling, every other control by scrolling the page.
TEST_F(FormNeuesSpielTest, FitsASmallScreenWithWhoPlaysAndStartInSight) {
  u.db.InsertSpieler("Mia", "", "", "", "");
  // The bar takes up height in the dialog, so the check for the small screen has to include it.
  UebungslistenEinbauen(*form, u.db);
  form->Vorbereiten();
  form->show();
  test::ErwartePasstAuf(form.get());
  for (QWidget* w : {static_cast<QWidget*>(form->cbSpielername), static_cast<QWidget*>(form->Label2),
                     static_cast<QWidget*>(form->btnStart), static_cast<QWidget*>(form->btnAbbruch)}) {
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_TRUE(w->isVisible());
    // The rectangle is mapped to the form, so a control that is only partly inside the window
    // fails too.
    EXPECT_TRUE(form->rect().contains(QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size())));
    // isVisible stays true for a widget scrolled out of its area. The visible region is empty in
    // that case, which is why both are checked.
    EXPECT_FALSE(w->visibleRegion().isEmpty()) << "covered or scrolled away";
  }
  // The tree keeps room for some lines.
  EXPECT_GE(form->TreeView1->viewport()->height(), 5 * form->TreeView1->fontMetrics().height());
  test::Bildschirmfoto(form.get(), "neues_spiel_1024x600");
}

}  // namespace
}  // namespace wimmelo

// The player management window, driven by key presses and clicks on its widgets,
// over a real database.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "WidgetTest.h"
#include "common/Cp1252.h"
#include "setup/FormSpielerverwaltung.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"

namespace wimmelo {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Presses real keys and buttons on the player window and checks the outcome in its widgets, its
// logic object, the scripted prompt and the database. SetUp stores two players and two games
// before the window is built, then calls Vorbereiten before show, the same order a reopening uses.
// A test that expects a question queues the answer first, because the question is asked and
// answered inside the key press or click. Texts in the widgets are compared as UTF-8, while names
// passed to or from the database are Windows-1252 bytes.
class FormSpielerverwaltungTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    db.OpenDatabase(home.Documents() + "/Wimmelo/db.db");
    anna = db.InsertSpieler("Anna", "", "", "", "");
    // F6 and DF are ö and ß in Windows-1252. The literal is cut before the e because a hex escape
    // takes in all hex digits that follow, so DFe would be read as one number too big for a char.
    const int32_t g = db.InsertSpiel(anna, "Spielgr\xF6\xDF" "e: 4 Karten, 3 Runden");
    // Marks this game as finished, which is what makes Anna's count 1.
    db.UpdateSpiel(g, true, 0);
    db.InsertSpiel(anna, "x");  // abandoned: not counted
    db.InsertSpieler("Zoe", "", "", "", "");
    form = std::make_unique<TformSpielerverwaltung>(db, nullptr);
    // Records the player number instead of opening a window, so a test can see which player the
    // button passed on.
    form->StatistikOeffnen = [this](int32_t nr) { statistikFuer.push_back(nr); };
    form->Vorbereiten();
    form->show();
    // Qt gives keyboard focus only to widgets of the active window, so the window is activated
    // here explicitly.
    QApplication::setActiveWindow(form.get());
  }
  // Members are destroyed in reverse order, so statistikFuer would go before form. Ending the
  // window here keeps the vector its callback writes to alive for as long as the window.
  void TearDown() override { form.reset(); }

  // Declared before db so that the folder is still there when the database object is destroyed.
  test::TempHome home;
  test::ScriptedPrompt prompt;
  TDatenbank db;
  int32_t anna = 0;
  std::unique_ptr<TformSpielerverwaltung> form;
  std::vector<int32_t> statistikFuer;
};

TEST_F(FormSpielerverwaltungTest, OpensWithTheListAndNameSelectedForTyping) {
  EXPECT_EQ(form->windowTitle().toStdString(), "Spielerverwaltung");
  EXPECT_EQ(form->size(), QSize(752, 564));
  // Names run in descending order, so Zoe is row 0 and Anna row 1; the row numbers clicked in the
  // other tests depend on this.
  EXPECT_EQ(test::Zellen(form->ListView1),
            (Rows{{"Zoe", "0"}, {"Anna", "1"}}));
  EXPECT_EQ(form->ListView1->horizontalHeaderItem(0)->text().toStdString(), "Name");
  EXPECT_EQ(form->ListView1->horizontalHeaderItem(1)->text().toStdString(), "Gespielte Spiele");
  EXPECT_EQ(form->eSpielername->text().toStdString(), "Name");
  EXPECT_EQ(form->eSpielername->selectedText().toStdString(), "Name");
  EXPECT_FALSE(form->Logik().Modified());
  // No row is selected yet, and both row commands stay hidden until one is.
  EXPECT_FALSE(form->btnSpielerLoeschen->isVisible());
  EXPECT_FALSE(form->btnStatistik->isVisible());
  EXPECT_TRUE(form->btnNeuerSpieler->isDefault());
  // The list type is spelled out because the two pointers have different classes, from which a
  // bare braced list could not deduce one.
  for (QWidget* w : std::initializer_list<QWidget*>{form->ListView1, form->eSpielername})
    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
  test::Bildschirmfoto(form.get(), "spielerverwaltung_leer");
}

TEST_F(FormSpielerverwaltungTest, TypingAndEnterAddsThePlayer) {
  form->eSpielername->setFocus();
  test::Tippe(form->eSpielername, QStringLiteral(" Jörg"));
  EXPECT_EQ(form->eSpielername->text().toStdString(), " Jörg");  // typing replaced "Name"
  EXPECT_TRUE(form->Logik().Modified());
  QTest::keyClick(form->eSpielername, Qt::Key_Return);
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_EQ(test::Zellen(form->ListView1), (Rows{{"Zoe", "0"}, {"Anna", "1"}, {" Jörg", "0"}}));
  // The line edit gives UTF-8 but NameAddedLast gives Windows-1252, hence the single byte F6 for
  // ö.
  EXPECT_EQ(form->NameAddedLast(), " J\xF6rg");
  EXPECT_FALSE(form->Logik().Modified());
  // The added name stays in the field, so the click below submits the very same text again.
  EXPECT_EQ(form->eSpielername->text().toStdString(), " Jörg");

  // The same name again, by the button: refused, the text selected for a new try.
  QTest::mouseClick(form->btnNeuerSpieler, Qt::LeftButton);
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_NE(prompt.Calls()[0].text.find("\" Jörg\" gibt es schon"), std::string::npos);
  EXPECT_EQ(form->eSpielername->selectedText().toStdString(), " Jörg");
  EXPECT_EQ(form->ListView1->rowCount(), 3);
  EXPECT_EQ(form->NameAddedLast(), " J\xF6rg");
}

TEST_F(FormSpielerverwaltungTest, SelectingARowShowsItsCommands) {
  test::KlickeZeile(form->ListView1, 1);
  EXPECT_TRUE(form->btnSpielerLoeschen->isVisible());
  EXPECT_TRUE(form->btnStatistik->isVisible());
  // The selected row is translated into the player's database number, the same one the statistics
  // callback receives.
  EXPECT_EQ(form->SelectedSpielerNr(), anna);
  test::Bildschirmfoto(form.get(), "spielerverwaltung");
  QTest::mouseClick(form->btnStatistik, Qt::LeftButton);
  EXPECT_EQ(statistikFuer, (std::vector<int32_t>{anna}));

  // The answer is the index of a caption: 0 is the refusal, 1 the deletion.
  prompt.Answer(1);  // "Ja, löschen!"
  QTest::mouseClick(form->btnSpielerLoeschen, Qt::LeftButton);
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_NE(prompt.Calls()[0].text.find("\"Anna\" wirklich löschen?"), std::string::npos);
  EXPECT_EQ(test::Zellen(form->ListView1), (Rows{{"Zoe", "0"}}));
  EXPECT_FALSE(form->btnSpielerLoeschen->isVisible());
  aos spiele;
  // Anna's finished and abandoned games must both be gone along with her.
  db.GetSpiele(anna, spiele);
  EXPECT_TRUE(spiele.empty());
}

TEST_F(FormSpielerverwaltungTest, EscapeWithATypedNameAsksAndAdds) {
  // Typing sets the modified flag, and that flag is what makes Escape ask.
  test::Tippe(form->eSpielername, QStringLiteral("Ole"));
  prompt.Answer(1);  // "Ja, hinzufügen!"
  QTest::keyClick(form->eSpielername, Qt::Key_Escape);
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].captions, (std::vector<std::string>{"Abbruch", "Ja, hinzufügen!"}));
  EXPECT_FALSE(form->isVisible());
  EXPECT_NE(db.GetSpielerNr("Ole"), 0);
  EXPECT_EQ(form->NameAddedLast(), "Ole");

  // A new opening forgets it; closing untouched asks nothing.
  prompt.Clear();
  form->Vorbereiten();
  form->show();
  EXPECT_EQ(form->NameAddedLast(), "");
  QTest::mouseClick(form->btnClose, Qt::LeftButton);
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_FALSE(form->isVisible());
}

// Closing the window itself takes another path than Escape: the typed name is dropped without a
// question, and GetSpielerNr returns 0 because no such player was stored.
TEST_F(FormSpielerverwaltungTest, TheCloseBoxSkipsTheQuestion) {
  test::Tippe(form->eSpielername, QStringLiteral("Ole"));
  form->close();
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_EQ(db.GetSpielerNr("Ole"), 0);
}

}  // namespace
}  // namespace wimmelo

// The statistics window over games really stored.
#include <gtest/gtest.h>

#include <QLabel>

#include "WidgetTest.h"
#include "common/Clock.h"
#include "setup/FormStatistik.h"
#include "store/Database.h"
#include "store/SpielAuswahl.h"
#include "support/ScriptedPrompt.h"
#include "support/WidgetApp.h"
#include "support/TempHome.h"

namespace wimmelo {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Each test gets a fresh database with one player and two games: the first with three moves and
// marked as played through, the second without moves but with its chosen sounds stored. The window
// is filled from these rows and shown before the test body starts, so a test that inserts more has
// to call Fuellen again to see it.
class FormStatistikTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    // Bound before the first insert, because the game rows take their start time from this clock:
    // 46000.5 is noon on 09.12.25.
    BindClock(&clock);
    db.OpenDatabase(home.Documents() + "/Wimmelo/db.db");
    mia = db.InsertSpieler("Mia \"Maus\" M\xFCller", "", "", "", "");
    const int32_t sonne = db.GetBegriffNr("Sonne", 1, ""), sofa = db.GetBegriffNr("Sofa", 1, "");
    // The literal is split because a hex escape takes in as many hex digits as follow; without the
    // gap the "e" would become part of \xDF.
    erstes = db.InsertSpiel(mia, "Spielgr\xF6\xDF" "e: 4 Karten, 3 Runden");
    // The clicked term comes before the target here: sofa, sonne is listed as target "Sonne",
    // clicked "Sofa". The extra half second shows that the time is cut, not rounded: 15.5 s after
    // noon is listed as 12:00:15.
    db.InsertSpielzug(erstes, 46000.5 + 2.5 / 86400.0, 0, sofa, sonne, 1530);
    db.InsertSpielzug(erstes, 46000.5 + 9.5 / 86400.0, 1, sonne, sonne, 870);
    // No term has the number 999, so both term columns must fall back to "-NULL-".
    db.InsertSpielzug(erstes, 46000.5 + 15.5 / 86400.0, 1, 999, 999, 400);
    db.UpdateSpiel(erstes, true, 0);
    // Ten minutes and half a second later, which puts the second game at 12:10:00 in the list.
    clock.AdvanceMs(600500);
    const int32_t zweites = db.InsertSpiel(mia, "Spielgr\xF6\xDF" "e: 9 Karten, 5 Runden");
    SpeichereSpielAuswahl(db, zweites, {db.InsertLaut("sch", 1, 1), db.InsertLaut("s", 1, 1)}, {}, {});
    form = std::make_unique<TformStatistik>(db);
    form->Fuellen(mia);
    form->show();
  }
  void TearDown() override {
    form.reset();
    // The clock is a member of the fixture, so it must not stay bound once the fixture is gone.
    BindClock(nullptr);
  }

  // Members are destroyed in reverse order: the window goes before the database it refers to, and
  // the database before the directory it was opened in.
  test::TempHome home;
  test::ScriptedPrompt prompt;
  ManualClock clock{46000.5};
  TDatenbank db;
  int32_t mia = 0, erstes = 0;
  std::unique_ptr<TformStatistik> form;
};

TEST_F(FormStatistikTest, ListsGamesOldestFirstAndTheMovesOfTheSelectedOne) {
  EXPECT_EQ(form->windowTitle().toStdString(), "Statistik");
  EXPECT_EQ(form->size(), QSize(807, 620));
  EXPECT_EQ(form->lStatistik->text().toStdString(), "Hier sehen Sie Statistiken für Mia \"Maus\" Müller");
  EXPECT_EQ(test::Zellen(form->lvSpiele),
            (Rows{{"09.12.25 12:00:00", "Spielgröße: 4 Karten, 3 Runden", "Ja", "nicht gespeichert"},
                  {"09.12.25 12:10:00", "Spielgröße: 9 Karten, 5 Runden", "Nein", "sch Anlaut, s Anlaut"}}));
  // Filling the window selects no game, so the moves stay empty until a row is clicked.
  EXPECT_EQ(form->lvSpielZuege->rowCount(), 0);

  test::KlickeZeile(form->lvSpiele, 0);
  EXPECT_EQ(test::Zellen(form->lvSpielZuege),
            (Rows{{"09.12.25 12:00:02", "Sonne", "Sofa", "Nein", "1,5 s"},
                                      {"09.12.25 12:00:09", "Sonne", "Sonne", "Ja", "0,9 s"},
                                      {"09.12.25 12:00:15", "-NULL-", "-NULL-", "Ja", "0,4 s"}}));
  QStringList spalten;
  for (int c = 0; c < form->lvSpielZuege->columnCount(); ++c)
    spalten << form->lvSpielZuege->horizontalHeaderItem(c)->text();
  EXPECT_EQ(spalten, (QStringList{"Datum", "Soll-Begriff", "Angeklickter Begriff", "Erfolg?", "Zeit zwischen Klicks"}));
  test::Bildschirmfoto(form.get(), "statistik");

  // Another game: its moves (none); removing the selection keeps the list.
  test::KlickeZeile(form->lvSpiele, 1);
  EXPECT_EQ(form->lvSpielZuege->rowCount(), 0);
  test::KlickeZeile(form->lvSpiele, 0);
  form->lvSpiele->clearSelection();
  EXPECT_EQ(form->lvSpielZuege->rowCount(), 3);
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(FormStatistikTest, AnotherPlayerWithoutGamesStartsEmpty) {
  // Puts three moves into the lower list first, so that the empty lists checked below prove that
  // Fuellen clears them.
  test::KlickeZeile(form->lvSpiele, 0);
  const int32_t ole = db.InsertSpieler("Ole", "", "", "", "");
  form->Fuellen(ole);
  EXPECT_EQ(form->lStatistik->text().toStdString(), "Hier sehen Sie Statistiken für Ole");
  // A name that looks like markup is shown as typed.
  const int32_t kim = db.InsertSpieler("Kim <i>kursiv</i> <Anna> & Co", "", "", "", "");
  form->Fuellen(kim);
  EXPECT_EQ(form->lStatistik->text().toStdString(), "Hier sehen Sie Statistiken für Kim <i>kursiv</i> <Anna> & Co");
  EXPECT_TRUE(test::ZeigtKlartext(form->lStatistik));
  EXPECT_EQ(form->lvSpiele->rowCount(), 0);
  EXPECT_EQ(form->lvSpielZuege->rowCount(), 0);
  // Escape is the cancel button.
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
}

// A player who played minimal pairs sees of each of those moves whether the
// target's partner was clicked; moves of other games leave the column empty.
TEST_F(FormStatistikTest, MinimalPairMovesSayWhetherThePartnerWasClicked) {
  const int32_t tanne = db.GetBegriffNr("Tanne", 1, ""), kanne = db.GetBegriffNr("Kanne", 1, ""),
                sonne = db.GetBegriffNr("Sonne", 1, "");
  // The new game starts at 12:20 and is therefore the last of three, row 2.
  clock.AdvanceMs(600000);
  const int32_t paare = db.InsertSpiel(mia, "Spielgr\xF6\xDF" "e: 4 Karten, 3 Runden");
  // Attaches the contrast to the move inserted last, so it has to be called directly after its
  // InsertSpielzug. A failing ASSERT leaves only the lambda, not the test.
  const auto kontrast = [&](int32_t partner) {
    ASSERT_EQ(db.Database().Exec("insert into SPIELZUGKONTRAST(SPIELZUG_NR,KONTRAST,PROZESS,PARTNER) values(" +
                                 std::to_string(db.LetzterSpielzug()) + ",'k - t','Vorverlagerung'," +
                                 std::to_string(partner) + ");"),
              0);
  };
  db.InsertSpielzug(paare, 46000.52, 0, kanne, tanne, 2000);  // the partner
  kontrast(kanne);
  db.InsertSpielzug(paare, 46000.53, 1, tanne, tanne, 1000);
  kontrast(kanne);
  // 1250 ms lies exactly between 1,2 and 1,3 and is expected to be rounded up to "1,3 s".
  db.InsertSpielzug(paare, 46000.54, 0, sonne, kanne, 1250);  // wrong, but not the partner
  kontrast(tanne);
  form->Fuellen(mia);
  ASSERT_EQ(form->lvSpiele->rowCount(), 3);
  test::KlickeZeile(form->lvSpiele, 2);
  QStringList spalten;
  for (int c = 0; c < form->lvSpielZuege->columnCount(); ++c)
    spalten << form->lvSpielZuege->horizontalHeaderItem(c)->text();
  EXPECT_EQ(spalten, (QStringList{"Datum", "Soll-Begriff", "Angeklickter Begriff", "Erfolg?", "Zeit zwischen Klicks",
                                  "Partner geklickt"}));
  const Rows zellen = test::Zellen(form->lvSpielZuege);
  ASSERT_EQ(zellen.size(), 3u);
  // The date cell is compared with itself; this test makes no statement about the times.
  EXPECT_EQ(zellen[0], (std::vector<std::string>{zellen[0][0], "Tanne", "Kanne", "Nein", "2,0 s", "Ja"}));
  EXPECT_EQ(zellen[1], (std::vector<std::string>{zellen[1][0], "Tanne", "Tanne", "Ja", "1,0 s", "Nein"}));
  EXPECT_EQ(zellen[2], (std::vector<std::string>{zellen[2][0], "Kanne", "Sonne", "Nein", "1,3 s", "Nein"}));
  test::Bildschirmfoto(form.get(), "statistik_partner");
  // The first game had no minimal pairs: the column stays empty there.
  test::KlickeZeile(form->lvSpiele, 0);
  for (const auto& zeile : test::Zellen(form->lvSpielZuege)) {
    // Once the player has a game with minimal pairs, the sixth column is there for the older games
    // too.
    ASSERT_EQ(zeile.size(), 6u);
    EXPECT_EQ(zeile[5], "");
  }
}

TEST_F(FormStatistikTest, MorePagesShowTheirBar) {
  auto* seiten = form->findChild<QTabWidget*>("seiten");
  ASSERT_NE(seiten, nullptr);
  EXPECT_FALSE(seiten->tabBar()->isVisible());
  // The new page gets index 1, behind the statistics page at 0; the bar appears only with this
  // second page.
  EXPECT_EQ(form->AddSeite(new QLabel("Fortschritt"), "Fortschritt"), 1);
  QApplication::processEvents();
  EXPECT_TRUE(seiten->tabBar()->isVisible());
}

}  // namespace
}  // namespace wimmelo

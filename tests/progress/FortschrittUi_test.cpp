// The progress window, its chart, the PDF report and the backup buttons, with a
// real database; the report rendered with pdftoppm for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QCategoryAxis>
#include <QChartView>
#include <QScatterSeries>
#include <QFontMetricsF>
#include <QLineSeries>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QSignalSpy>
#include <QTreeWidget>
#include <memory>

#include "store/Aussprache.h"
#include "Fixture.h"
#include "setup/Dateiwahl.h"
#include "common/Schrift.h"
#include "setup/FortschrittBericht.h"
#include "setup/FortschrittChart.h"
#include "setup/FortschrittSeite.h"
#include "setup/FortschrittTabelle.h"
#include "setup/SicherungsLeiste.h"
#include "store/Sicherung.h"
#include "store/SpielAuswahl.h"

namespace wimmelo::test {
namespace {

// One application for the whole run, ended before the process tears down its statics.
class AppUmgebung : public ::testing::Environment {
 public:
  // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
  // members of this object and not locals of SetUp.
  void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  // A writable array, since argv is a char**. The name has 16 characters, and the 17th place holds
  // the closing zero.
  char name_[17] = "progress_ui_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};
// Registered during static initialisation, before the tests start. Googletest takes ownership of
// the environment and deletes it itself, so nothing here may delete it. The pointer exists only to
// carry the call.
[[maybe_unused]] const auto* const kApp = ::testing::AddGlobalTestEnvironment(new AppUmgebung);

std::string Artefakt(const std::string& name) {
  // mkpath also succeeds when the folder is already there, so each caller can ask for a path
  // without a set-up step of its own.
  QDir().mkpath(WIMMELO_TEST_ARTEFACTS);
  return std::string(WIMMELO_TEST_ARTEFACTS) + "/" + name;
}

// A chooser that answers from the test's script and records what it was asked.
class Wahl : public IDateiwahl {
 public:
  // The object registers itself as the chooser for its own lifetime. A test keeps it alive while
  // it calls the export or backup functions, and the destructor takes the registration back so
  // that no pointer to a dead local stays behind.
  Wahl() { BindDateiwahl(this); }
  ~Wahl() override { BindDateiwahl(nullptr); }
  std::string Speichern(QWidget*, const std::string& titel, const std::string& vorschlag, const std::string&,
                        std::string* gewaehlt) override {
    // Title and suggested name go into one string, joined by " | ", so a test can search a single
    // entry for either of them.
    fragen.push_back(titel + " | " + vorschlag);
    if (gewaehlt) *gewaehlt = filter;
    // An empty answer plays the user who cancels the dialog.
    return antwort;
  }
  std::string Oeffnen(QWidget*, const std::string& titel, const std::string&, const std::string&) override {
    fragen.push_back(titel);
    return antwort;
  }
  std::string antwort, filter;
  std::vector<std::string> fragen;
};

// Text of a PDF as pdftotext reads it; the page count from pdfinfo.
std::string Programm(const QString& prog, const QStringList& args) {
  // Runs the tool directly with a list of arguments, without a shell, so spaces in paths need no
  // quoting. A tool that is missing, takes longer than 60 seconds or exits with a code other than
  // 0 is recorded as a failure that does not stop the test. The caller then gets an empty string,
  // and its search for text fails as well.
  QProcess p;
  p.start(prog, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << prog.toStdString() << ": " << p.readAllStandardError().toStdString();
    return "";
  }
  return p.readAllStandardOutput().toStdString();
}

// The four games hold 6, 5, 2 and 8 moves, 21 together, and no choice of sounds is stored for
// them. The tests below compare exact counts, shares and medians, so a move added or changed here
// shifts the expected figures in several of them.
class FortschrittUi : public FortschrittDb {
 protected:
  void SetUp() override {
    // The base class comes first: the games and moves below need its database and player.
    FortschrittDb::SetUp();
    // Three weeks of practice: /sch/ at the start gets better.
    const int32_t a = Spiel(46001.40);
    // Dates are day numbers with the time as a fraction. 46001 is 10.12.2025, as the expected
    // period line shows, and .40 of a day is 09:36.
    const int32_t b = Spiel(46008.41);
    const int32_t c = Spiel(46008.60, false);
    const int32_t d = Spiel(46015.45);
    // Right answers get the shorter time. This game gives "Schaf" 2 right of 5, which is the 40 %
    // that the chart's description must name.
    for (bool r : {false, false, true, false, true}) Zug(a, "Schaf", r, r ? 2400 : 3100);
    Zug(a, "Sonne", true, 1500);
    for (bool r : {true, false, true, true}) Zug(b, "Schaf", r, r ? 1900 : 2600);
    Zug(b, "Hase", false, 2200);
    Zug(c, "Schnecke", true, 1700);
    Zug(c, "Schaf", true, 1600);
    for (bool r : {true, true, true, true, false, true}) Zug(d, "Schaf", r, r ? 1200 : 2000);
    Zug(d, "Maus", true, 900);
    Zug(d, "Uhr", true, 800);
  }

  ScriptedPrompt& Prompt() { return prompt_; }
};

TEST_F(FortschrittUi, TheWindowListsTheSoundsAndChartsTheChosenOne) {
  TFortschrittSeite form(db_);
  ASSERT_TRUE(form.Laden(spieler_));
  EXPECT_EQ(form.SpielerName(), "Mia");
  QTreeWidget* tv = form.tvLaute;
  ASSERT_GE(tv->topLevelItemCount(), 4);
  EXPECT_EQ(tv->topLevelItem(0)->text(0), QString::fromUtf8("Alle Züge"));
  // The sum over the four games: 6 + 5 + 2 + 8. "Uhr" has no sound but is a move like the others
  // and counts here.
  EXPECT_EQ(tv->topLevelItem(0)->text(1), "21");
  EXPECT_EQ(tv->topLevelItem(1)->text(0), "Laute");
  EXPECT_EQ(tv->topLevelItem(2)->text(0), "Semantische Felder");
  EXPECT_EQ(tv->topLevelItem(3)->text(0), "Konsonantenverbindungen");
  EXPECT_EQ(tv->topLevelItem(4)->text(0), "Begriffe ohne Laute");
  // Before a row is chosen the chart covers every move.
  EXPECT_EQ(form.chartView->chart()->title(), QString::fromUtf8("Richtig je Spiel: Alle Züge"));

  // Under "Laute": s (Sonne, Hase, Maus), then f and sch of Schaf.
  QTreeWidgetItem* laute = tv->topLevelItem(1);
  ASSERT_EQ(laute->childCount(), 3);
  // "s" was met at three positions, so it is a parent row with one child for each. "f" and "sch"
  // were met at one position only and stand as a single row that already names it.
  EXPECT_EQ(laute->child(0)->text(0), "s");
  EXPECT_EQ(laute->child(0)->childCount(), 3);
  EXPECT_EQ(laute->child(1)->text(0), "f Auslaut");
  QTreeWidgetItem* anlaut = laute->child(2);
  EXPECT_EQ(anlaut->text(0), "sch Anlaut");
  EXPECT_EQ(anlaut->childCount(), 0);
  // "Schaf" was asked 5 + 4 + 1 + 6 = 16 times and was right 2 + 3 + 1 + 5 = 11 times. 11 / 16 is
  // 68.75 %, shown as 69 %.
  EXPECT_EQ(anlaut->text(1), "16");
  EXPECT_EQ(anlaut->text(2), "11 (69 %)");
  // The median of the 16 times is the mean of the eighth and ninth in order. Five times 1200, one
  // 1600 and three times 1900 come first, so both are 1900 ms, shown with a decimal comma.
  EXPECT_EQ(anlaut->text(3), "1,9 s");

  tv->setCurrentItem(anlaut);
  EXPECT_EQ(form.ChartTitel(), "sch Anlaut");
  EXPECT_EQ(form.chartView->chart()->title(), "Richtig je Spiel: sch Anlaut");
  // The accessible description carries the chart's figures as text, so the values of one game can
  // be checked without reading pixels. For the first game these are 2 right of 5.
  EXPECT_NE(form.chartView->accessibleDescription().indexOf(QString::fromUtf8("Spiel 10.12.: 5 Züge, 40 % richtig")),
            -1)
      << form.chartView->accessibleDescription().toStdString();
  // A heading leaves the chart as it was.
  tv->setCurrentItem(laute);
  EXPECT_EQ(form.ChartTitel(), "sch Anlaut");
  tv->setCurrentItem(anlaut);

  form.resize(775, 470);
  form.show();
  // Showing only queues the layout and paint work. It has to run before the grab so that the
  // picture has the final sizes.
  QApplication::processEvents();
  const QImage bild = form.grab().toImage();
  ASSERT_TRUE(bild.save(QString::fromStdString(Artefakt("fortschritt.png"))));
  EXPECT_TRUE(prompt_.Messages().empty());
}

// A game without a right click: its "0 %" stands clear above the count at the
// foot of its bar.
TEST(FortschrittChart, ZeroPercentStandsAboveTheBarCount) {
  std::vector<TSpielPunkt> punkte;
  for (int i = 0; i < 5; ++i) {
    TSpielPunkt p;
    p.SpieleNr = i + 1;
    p.Spielstart = 46001.4 + i;
    p.Werte.Zuege = 6 + i;
    // The third game, index 2, has 8 moves and none right. The others have 3 right of 6, 7, 9 and
    // 10.
    p.Werte.Richtig = i == 2 ? 0 : 3;
    punkte.push_back(p);
  }
  // The view takes ownership of the chart, so there is no delete here. The points are made by
  // hand, which is why the test needs no database.
  QChartView ansicht(ErstelleFortschrittChart(punkte, "sch Anlaut"));
  ansicht.resize(775, 300);
  ansicht.show();
  QApplication::processEvents();
  QChart* chart = ansicht.chart();
  QAbstractSeries* linie = nullptr;
  for (QAbstractSeries* s : chart->series())
    if (s->type() == QAbstractSeries::SeriesTypeLine) linie = s;
  ASSERT_NE(linie, nullptr);
  // The plot's foot and the mapped positions are known only once the view has been laid out at its
  // size, so they are read after the events have run.
  const double fuss = chart->plotArea().bottom();
  // The games stand at x = 0, 1, 2 and so on, so (2, 0) is the third game at 0 %. The series is
  // passed along because its axes decide the mapping. Pixel y grows downwards, so a point above
  // the foot gives a positive difference; an axis starting exactly at 0 % would give none.
  const double null = chart->mapToPosition(QPointF(2, 0), linie).y();
  // The count (one label line inside the bar's foot) and the percentage's label
  // above its point, with a line's room between them.
  const double zeile = QFontMetricsF(SchriftPunkte(8, true)).height();
  EXPECT_GT(fuss - null, 2 * zeile) << "plot foot " << fuss << ", 0 % at " << null;
  const QImage bild = ansicht.grab().toImage();
  ASSERT_TRUE(bild.save(QString::fromStdString(Artefakt("fortschritt_null_prozent.png"))));
}

// The share axis reads 0 to 100 %, and however many games are shown (1, 12, the
// 30 of the chart, two a day), no two labels of points or dates run into each other.
TEST(FortschrittChart, TheAxisReadsZeroToHundredAndNoLabelsOverlap) {
  // 45 lies above the chart's limit, so that round checks that only the latest games are drawn.
  for (const int spiele : {1, 12, 13, kChartSpieleMax, 45}) {
    SCOPED_TRACE(spiele);
    std::vector<TSpielPunkt> punkte;
    for (int i = 0; i < spiele; ++i) {
      TSpielPunkt p;
      p.SpieleNr = i + 1;
      // The integer division gives pairs of games the same day: i = 0 and 1 fall on day 46001 at
      // .4 and .5, i = 2 and 3 on the next day.
      p.Spielstart = 46001.4 + i / 2 + (i % 2) * 0.1;  // two games a day
      p.Werte.Zuege = 3 + i % 5;
      // Each third game is fully right, which puts the longest label, "100 %", among the points.
      p.Werte.Richtig = i % 3 == 0 ? p.Werte.Zuege : 1;
      punkte.push_back(p);
    }
    QChartView ansicht(ErstelleFortschrittChart(punkte, "sch Anlaut"));
    ansicht.resize(775, 300);
    ansicht.show();
    QApplication::processEvents();
    QChart* chart = ansicht.chart();

    QCategoryAxis* anteil = nullptr;
    QCategoryAxis* tage = nullptr;
    for (QAbstractAxis* a : chart->axes()) {
      // The cast gives null for an axis of another class, so the chart's other axes are passed
      // over and the two wanted ones are told apart by their side.
      auto* k = qobject_cast<QCategoryAxis*>(a);
      if (k && a->alignment() == Qt::AlignLeft) anteil = k;
      if (k && a->alignment() == Qt::AlignBottom) tage = k;
    }
    ASSERT_NE(anteil, nullptr) << "the share axis labels its own steps";
    EXPECT_EQ(anteil->categoriesLabels(), (QStringList{"0 %", "25 %", "50 %", "75 %", "100 %"}));

    QScatterSeries* werte = nullptr;
    QAbstractSeries* linie = nullptr;
    for (QAbstractSeries* s : chart->series()) {
      // The scatter series carries the percentage labels and can hold fewer points than there are
      // games, as labels without room are left out.
      if (s->type() == QAbstractSeries::SeriesTypeScatter) werte = static_cast<QScatterSeries*>(s);
      if (s->type() == QAbstractSeries::SeriesTypeLine && !linie) linie = s;
    }
    ASSERT_NE(werte, nullptr);
    ASSERT_NE(linie, nullptr);
    const QFontMetricsF fm(werte->pointLabelsFont());
    ASSERT_GE(werte->count(), 1);
    // Positions count from 0 within the games shown: 0 for a single game, 11 for 12 games and 29
    // for both 30 and 45.
    EXPECT_EQ(werte->points().back().x(), std::min(spiele, kChartSpieleMax) - 1) << "the latest game has its label";
    for (int i = 1; i < werte->count(); ++i) {
      const double links = chart->mapToPosition(werte->at(i - 1), werte).x();
      const double rechts = chart->mapToPosition(werte->at(i), werte).x();
      // Labels are centred on their points, so two of them stay apart when their points are
      // further apart than the width of the widest text. Measuring "100 %" covers each pair
      // whatever its shares are; 4 pixels are added as a gap.
      EXPECT_GT(rechts - links, fm.horizontalAdvance("100 %") + 4) << "point labels " << i - 1 << " and " << i;
    }

    ASSERT_NE(tage, nullptr) << "the dates stand on an axis that can leave some out";
    // The dates must fit lying flat. Turning them is not accepted as a way to gain room.
    EXPECT_EQ(tage->labelsAngle(), 0);
    const QStringList daten = tage->categoriesLabels();
    EXPECT_EQ(daten.size(), werte->count());
    const QFontMetricsF dm(tage->labelsFont());
    // The chart shows the last games of the list. With 45 games these are the indexes 15 to 44, so
    // position 0 on the axis is the sixteenth game.
    const std::vector<TSpielPunkt> gezeigt(punkte.end() - std::min(spiele, kChartSpieleMax), punkte.end());
    const std::vector<QString> alle = SpielBeschriftungen(gezeigt);
    for (int i = 0; i < daten.size(); ++i) {
      const double mitte = chart->mapToPosition(QPointF(tage->endValue(daten[i]), 0), linie).x();
      // A category's end value is the position of its game, so it serves as the index into the
      // full list of labels. A date left out must not shift the remaining ones onto other games.
      EXPECT_EQ(daten[i], alle[static_cast<std::size_t>(tage->endValue(daten[i]))]);
      if (i == 0) continue;
      const double vorher = chart->mapToPosition(QPointF(tage->endValue(daten[i - 1]), 0), linie).x();
      // Two centred texts touch when their centres are half the sum of their widths apart. Widths
      // of 30 and 40 pixels touch at 35, so with the gap of 4 the distance must be above 39.
      EXPECT_GT(mitte - vorher, (dm.horizontalAdvance(daten[i]) + dm.horizontalAdvance(daten[i - 1])) / 2 + 4)
          << daten[i - 1].toStdString() << " / " << daten[i].toStdString();
    }
    if (spiele == kChartSpieleMax) {
      const QImage bild = ansicht.grab().toImage();
      ASSERT_TRUE(bild.save(QString::fromStdString(Artefakt("fortschritt_30_spiele.png"))));
    }
  }
}

// One game of one move is "1 Spiel", "1 Zug"; more take the plural.
class EinSpiel : public FortschrittDb {};

TEST_F(EinSpiel, ThePeriodLineCountsInTheSingular) {
  TFortschrittSeite leer(db_);
  // Loading a player without games succeeds and leaves the figures empty; it is not an error.
  ASSERT_TRUE(leer.Laden(spieler_));
  EXPECT_EQ(BerichtZeitraum(leer.Daten()), "Noch keine Spiele");
  Zug(Spiel(46001.40), "Schaf", true, 2400);
  // A new page is loaded after the move was stored, so its figures come from the database as it is
  // now.
  TFortschrittSeite form(db_);
  ASSERT_TRUE(form.Laden(spieler_));
  EXPECT_EQ(BerichtZeitraum(form.Daten()), QString::fromUtf8("Zeitraum: 10.12.2025 bis 10.12.2025  ·  1 Spiel  ·  1 Zug"));
}

// Games that practised only "sch Anlaut" and "s Anlaut": the page counts their
// moves for those two, names them, and shows every sound of the words only when
// asked; the four older games, stored without a choice, count as before and are marked.
TEST_F(FortschrittUi, ThePageCountsWhatWasPractisedAndSwitchesToEverySound) {
  // The second argument is the position in the word, 1 for the start. The numbers found here are
  // what the stored choice refers to.
  const int32_t schAnlaut = db_.FindLaut("sch", 1, 1).Nr, sAnlaut = db_.FindLaut("s", 1, 1).Nr;
  for (double tag : {46020.40, 46021.40}) {
    const int32_t g = Spiel(tag);
    // The choice is what sets these two games apart from the older ones. Without it their moves
    // would count for each sound of their words too.
    ASSERT_TRUE(SpeichereSpielAuswahl(db_, g, {schAnlaut, sAnlaut}, {}, {}));
    for (bool r : {true, true, false, true}) Zug(g, "Schaf", r, r ? 1100 : 1800);
    Zug(g, "Sonne", true, 900);
    Zug(g, "Hase", false, 1500);  // Tiere and s Inlaut, neither of them practised
  }
  TFortschrittSeite form(db_);
  ASSERT_TRUE(form.Laden(spieler_));
  EXPECT_TRUE(form.rbGeuebt->isChecked());
  // Finds a row by name at whatever depth it stands, and searches anew on each call. No item
  // pointer is therefore held across the switch of view further down.
  auto zeile = [&](const QString& name) -> QTreeWidgetItem* {
    const auto gefunden = form.tvLaute->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return gefunden.isEmpty() ? nullptr : gefunden.front();
  };
  ASSERT_NE(zeile("sch Anlaut"), nullptr);
  EXPECT_EQ(zeile("sch Anlaut")->text(1), "24");  // 16 of the older games, 8 new
  EXPECT_EQ(zeile("f Auslaut")->text(1), "16");   // the older games' Schaf only
  EXPECT_EQ(zeile("Tiere")->text(1), "17");       // the older games' Schaf and Hase only
  EXPECT_EQ(zeile(QString::fromUtf8("Züge ohne geübten Laut"))->text(1), "3");  // Hase twice, Uhr
  // The window has not been shown yet, so isVisible would be false for each widget in it. isHidden
  // tells whether the label itself was hidden.
  EXPECT_FALSE(form.lOhneAuswahl->isHidden());
  EXPECT_EQ(form.lOhneAuswahl->text(),
            QString::fromUtf8("4 ältere Spiele ohne gespeicherte Auswahl zählen für alle Laute ihrer Wörter."));
  form.resize(775, 500);
  form.show();
  QApplication::processEvents();
  ASSERT_TRUE(form.grab().toImage().save(QString::fromStdString(Artefakt("fortschritt_geuebt.png"))));

  QTest::mouseClick(form.rbAlleLaute, Qt::LeftButton);
  EXPECT_EQ(form.Daten().Zaehlweise(), TZaehlweise::AlleLaute);
  EXPECT_TRUE(form.lOhneAuswahl->isHidden());
  // Now the eight new moves of "Schaf" count for "f Auslaut" too, 16 + 8. "Tiere" grows from 17 to
  // 27 by those eight and the two of "Hase". Only "Uhr" is left without a sound.
  EXPECT_EQ(zeile("f Auslaut")->text(1), "24");
  EXPECT_EQ(zeile("Tiere")->text(1), "27");
  EXPECT_EQ(zeile("Begriffe ohne Laute")->text(1), "1");
  QApplication::processEvents();
  ASSERT_TRUE(form.grab().toImage().save(QString::fromStdString(Artefakt("fortschritt_alle.png"))));

  // The report says what was practised and how it counted.
  QTest::mouseClick(form.rbGeuebt, Qt::LeftButton);
  // The report reads the counting mode from the same data object as the page, so the page is
  // switched back before the export.
  EXPECT_EQ(form.Daten().Zaehlweise(), TZaehlweise::Geuebt);
  EXPECT_TRUE(form.rbGeuebt->isChecked());
  TBericht b;
  // The report holds a plain pointer into the page, so the page has to live until the export is
  // done.
  b.Fortschritt = &form.Daten();
  b.SpielerName = "Mia";
  b.ChartTitel = QString::fromUtf8("Alle Züge");
  b.Erstellt = QDateTime(QDate(2026, 1, 2), QTime(10, 0));
  const std::string pdf = Artefakt("fortschrittsbericht_geuebt.pdf");
  // An empty string means success; otherwise the returned text would appear in the failure.
  ASSERT_EQ(ExportiereBerichtPdf(b, pdf), "");
  const std::string text = Programm("pdftotext", {QString::fromStdString(pdf), "-"});
  // The umlauts are written as UTF-8 bytes. A hex escape runs on over following hex digits, so
  // "\xBC" directly before "bt" would swallow the b; splitting the literal ends the escape.
  for (const char* s : {"Ge\xC3\xBC" "bt: sch Anlaut, s Anlaut", "4 \xC3\xA4" "ltere Spiele ohne gespeicherte Auswahl",
                        "gez\xC3\xA4" "hlt f\xC3\xBC" "r das Ge\xC3\xBC" "bte"})
    EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
  // With -singlefile the tool writes one picture and adds only ".png" to the given name, with no
  // page number.
  Programm("pdftoppm", {"-png", "-r", "80", "-singlefile", QString::fromStdString(pdf),
                        QString::fromStdString(Artefakt("fortschrittsbericht_geuebt"))});
  EXPECT_TRUE(prompt_.Messages().empty());
}

TEST_F(FortschrittUi, AReportOfOnePageWithTableAndChart) {
  TFortschrittSeite form(db_);
  ASSERT_TRUE(form.Laden(spieler_));
  TBericht b;
  b.Fortschritt = &form.Daten();
  b.SpielerName = QString::fromUtf8("Mia Müller");
  TFortschritt const& f = form.Daten();
  // The sound numbers are taken from the row for "sch" at the start, so the chart in the report
  // counts the same moves as that row.
  for (const auto& z : f.Zeilen())
    if (z.Laut == "sch" && z.Position == 1) b.ChartLaute = z.LautNrn;
  b.ChartTitel = "sch Anlaut";
  b.Erstellt = QDateTime(QDate(2025, 12, 26), QTime(10, 0));
  // A folder of its own: other tests write their reports beside the artefacts too.
  QTemporaryDir ordner;
  ASSERT_TRUE(ordner.isValid());
  const std::string pdf = ordner.filePath("fortschrittsbericht.pdf").toStdString();
  ASSERT_EQ(ExportiereBerichtPdf(b, pdf), "");
  // QFile::copy does not overwrite an existing file, so the copy of an earlier run has to go
  // first.
  QFile::remove(QString::fromStdString(Artefakt("fortschrittsbericht.pdf")));
  QFile::copy(QString::fromStdString(pdf), QString::fromStdString(Artefakt("fortschrittsbericht.pdf")));
  EXPECT_NE(Programm("pdfinfo", {QString::fromStdString(pdf)}).find("Pages:           1"), std::string::npos);
  // -layout keeps the columns of a table row side by side in the text.
  const std::string text = Programm("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
  EXPECT_EQ(BerichtZeitraum(f), QString::fromUtf8("Zeitraum: 10.12.2025 bis 24.12.2025  ·  4 Spiele  ·  21 Züge"));
  for (const char* s : {"Fortschrittsbericht", "Mia M\xC3\xBCller", "Zeitraum: 10.12.2025 bis 24.12.2025", "sch Anlaut",
                        "11 (69 %)", "1,9 s", "Semantische Felder", "ohne Laute", "Richtig je Spiel: sch Anlaut"})
    EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
  const QString png = QString::fromStdString(Artefakt("fortschrittsbericht"));
  Programm("pdftoppm", {"-png", "-r", "80", "-singlefile", QString::fromStdString(pdf), png});
  const QImage seite(png + ".png");
  ASSERT_FALSE(seite.isNull());
  // The page stands upright.
  EXPECT_LT(seite.width(), seite.height());
  // Nothing beside the report: the temporary name is gone.
  const QStringList neben =
      QFileInfo(QString::fromStdString(pdf)).dir().entryList({".wimmelo-*"}, QDir::Hidden | QDir::Files);
  // The names looked for begin with a dot, so the listing has to include hidden files.
  EXPECT_TRUE(neben.isEmpty()) << neben.join(",").toStdString();
}

// Contrast games: their section on the page with its chart, and in the report.
TEST_F(FortschrittUi, TheMinimalPairsSectionListsConfusionsAndChartsAContrast) {
  const int32_t s = Spiel(46016.5);
  // Stores one contrast move, i seconds after the game's start, since a day has 86400 seconds. The
  // words are compared as std::string because comparing the two char pointers would compare
  // addresses.
  const auto paarZug = [&](const char* gefragt, const char* geklickt, const char* partner, int i) {
    db_.InsertSpielzug(s, 46016.5 + i / 86400.0, std::string(gefragt) == geklickt ? 1 : 0, Begriff(geklickt),
                       Begriff(gefragt), 1000);
    // The contrast is attached to the move stored last, so it has to follow its move directly. The
    // dash is stored as the single byte 0x96, and the page must show it as the en dash U+2013.
    db_.InsertZugKontrast(db_.LetzterSpielzug(), "s \x96 sch", "Sigmatismus", Begriff(partner));
  };
  paarZug("Sonne", "Schaf", "Schaf", 1);  // the partner: a confusion
  paarZug("Sonne", "Sonne", "Schaf", 2);
  paarZug("Schaf", "Hase", "Sonne", 3);   // wrong, no confusion
  TFortschrittSeite form(db_);
  ASSERT_TRUE(form.Laden(spieler_));
  ASSERT_FALSE(form.tvKontraste->isHidden());
  ASSERT_EQ(form.tvKontraste->topLevelItemCount(), 1);
  QTreeWidgetItem* prozess = form.tvKontraste->topLevelItem(0);
  EXPECT_EQ(prozess->text(0), "Sigmatismus");
  ASSERT_EQ(prozess->childCount(), 1);
  QTreeWidgetItem* k = prozess->child(0);
  EXPECT_EQ(k->text(0), QString::fromUtf8("s \u2013 sch"));
  EXPECT_EQ(k->text(1), "3");
  // One right of three gives 33 %. The confusion column counts only the first move, where the
  // partner itself was clicked; "Hase" was wrong but is not the partner of "Schaf".
  EXPECT_EQ(k->text(2), "1 (33 %)");
  EXPECT_EQ(k->text(3), "1");
  form.tvKontraste->setCurrentItem(k);
  EXPECT_EQ(form.ChartTitel(), QString::fromUtf8("s \u2013 sch (Sigmatismus)"));
  EXPECT_EQ(form.ChartKontrast().first, "Sigmatismus");
  // Choosing a contrast clears the choice among the sounds, so the two lists never both claim the
  // chart here.
  EXPECT_TRUE(form.tvLaute->selectedItems().isEmpty());

  form.resize(775, 560);
  form.show();
  QApplication::processEvents();
  ASSERT_TRUE(form.grab().toImage().save(QString::fromStdString(Artefakt("fortschritt_minimalpaare.png"))));

  TBericht b;
  b.Fortschritt = &form.Daten();
  b.SpielerName = "Mia";
  // The report gets the contrast the page has chosen, and so draws the same chart.
  b.ChartKontrast = form.ChartKontrast();
  b.ChartTitel = form.ChartTitel();
  b.Erstellt = QDateTime(QDate(2025, 12, 26), QTime(10, 0));
  const std::string pdf = Artefakt("fortschrittsbericht_minimalpaare.pdf");
  // A report left by an earlier run must not be read in place of the new one.
  QFile::remove(QString::fromStdString(pdf));
  ASSERT_EQ(ExportiereBerichtPdf(b, pdf), "");
  EXPECT_NE(Programm("pdfinfo", {QString::fromStdString(pdf)}).find("Pages:           1"), std::string::npos);
  const std::string text = Programm("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
  for (const char* t : {"Minimalpaare", "Verwechslungen", "Sigmatismus", "s \xE2\x80\x93 sch", "1 (33 %)",
                        "Richtig je Spiel: s \xE2\x80\x93 sch (Sigmatismus)"})
    EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
  Programm("pdftoppm", {"-png", "-r", "80", "-singlefile", QString::fromStdString(pdf),
                        QString::fromStdString(Artefakt("fortschrittsbericht_minimalpaare"))});
}

TEST_F(FortschrittUi, WithoutContrastGamesTheSectionStaysHidden) {
  TFortschrittSeite form(db_);
  ASSERT_TRUE(form.Laden(spieler_));
  EXPECT_TRUE(form.tvKontraste->isHidden());
  EXPECT_TRUE(form.lKontraste->isHidden());
}

TEST_F(FortschrittUi, ManySoundsStillFitOnePage) {
  const int32_t pack = db_.InsertBildeck("/opt/viel.set", false);
  const int32_t spiel = Spiel(46020.5);
  // Sixty words with three links each and one move each go in as one transaction, which spares a
  // commit for each insert.
  db_.BeginTransaction();
  for (int i = 0; i < 60; ++i) {
    const int32_t t = db_.GetBegriffNr("Wort" + std::to_string(i), pack, "");
    // Each of the 60 sounds appears at three positions, which makes three rows and a parent row,
    // 240 in all. No choice is stored for the game, so each move counts for all three.
    for (int pos = 1; pos <= 3; ++pos) db_.InsertBegriffLaut(t, db_.InsertLaut("l" + std::to_string(i), pos, 1));
    db_.InsertSpielzug(spiel, 46020.5 + i / 86400.0, i % 2, t, t, 1000 + i);
  }
  db_.CommitTransaction();
  TFortschritt f;
  f.Laden(db_, spieler_);
  TBericht b;
  b.Fortschritt = &f;
  b.SpielerName = "Mia";
  b.ChartTitel = QString::fromUtf8("Alle Züge");
  b.Erstellt = QDateTime::currentDateTime();
  const std::string pdf = Artefakt("viele_laute.pdf");
  ASSERT_EQ(ExportiereBerichtPdf(b, pdf), "");
  EXPECT_NE(Programm("pdfinfo", {QString::fromStdString(pdf)}).find("Pages:           1"), std::string::npos);
  // The rows that do not fit are replaced by a line that says so, and the report stays at one
  // page.
  EXPECT_NE(Programm("pdftotext", {QString::fromStdString(pdf), "-"}).find("weitere Zeilen"), std::string::npos);
}

TEST_F(FortschrittUi, ExportWritesCsvOrPdfByTheChosenKindAndTellsWhere) {
  TFortschrittSeite form(db_);
  ASSERT_TRUE(form.Laden(spieler_));
  Wahl wahl;
  wahl.antwort = home_.File("Mia");  // no suffix: the filter decides
  wahl.filter = "CSV-Tabelle mit allen Z\xC3\xBCgen (*.csv)";
  EXPECT_EQ(form.Exportieren(), home_.File("Mia.csv"));
  ASSERT_EQ(wahl.fragen.size(), 1u);
  // Only the start of the suggested name is compared, as more text follows the player's name.
  EXPECT_NE(wahl.fragen[0].find("Wimmelo Mia "), std::string::npos) << wahl.fragen[0];
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(home_.File("Mia.csv"))));
  ASSERT_EQ(prompt_.Dialogs().size(), 1u);
  EXPECT_EQ(prompt_.Dialogs()[0],
            "Die Z\xC3\xBCge von Mia wurden als Tabelle gespeichert:\r\n" + home_.File("Mia.csv"));

  // The report chosen over the suggested name: it gets the report's ending.
  wahl.filter = "PDF-Bericht zum Fortschritt (*.pdf)";
  wahl.antwort = home_.File("Wimmelo Mia.csv");
  EXPECT_EQ(form.Exportieren(), home_.File("Wimmelo Mia.pdf"));
  // The name chosen in the dialog is not used as it stands, so no file may appear under it.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(home_.File("Wimmelo Mia.csv"))));

  wahl.filter = "CSV-Tabelle mit allen Z\xC3\xBCgen (*.csv)";
  wahl.antwort = home_.File("Bericht.PDF");
  // Here the ending typed by the user wins over the CSV filter, is recognised in capitals and is
  // kept as written.
  EXPECT_EQ(form.Exportieren(), home_.File("Bericht.PDF"));
  EXPECT_TRUE(Programm("pdfinfo", {QString::fromStdString(home_.File("Bericht.PDF"))}).find("Pages:") !=
              std::string::npos);
  EXPECT_EQ(prompt_.Dialogs().back(),
            "Der Fortschrittsbericht von Mia wurde gespeichert:\r\n" + home_.File("Bericht.PDF"));

  // Cancelled: nothing written, nothing said.
  wahl.antwort = "";
  // The number of calls is taken before, so that a message of whatever kind after the cancel would
  // be noticed.
  const auto vorher = prompt_.Calls().size();
  EXPECT_EQ(form.Exportieren(), "");
  EXPECT_EQ(prompt_.Calls().size(), vorher);

  // A folder that is not there: said so, nothing left.
  wahl.antwort = home_.File("weg/x.pdf");
  EXPECT_EQ(form.Exportieren(), "");
  EXPECT_NE(prompt_.Dialogs().back().find("Es wurde nichts gespeichert."), std::string::npos);
}

TEST_F(FortschrittUi, BackupButtonsSaveRefuseAskAndLoad) {
  int neustarts = 0;
  // Replaces the program's restart by a counter, as a real restart would end the test run. The
  // function is shared by the whole class and refers to a local variable, so it is taken back at
  // the end of the test.
  TSicherungsLeiste::SetNeustart([&] { ++neustarts; });
  TSicherungsLeiste leiste(db_, Pfad());
  QSignalSpy geladen(&leiste, &TSicherungsLeiste::geladen);
  EXPECT_EQ(leiste.btnSicherungSpeichern->text(), "Sicherung speichern...");
  EXPECT_EQ(leiste.btnSicherungLaden->text(), "Sicherung laden...");
  Wahl wahl;

  wahl.antwort = home_.File("montag");
  ASSERT_TRUE(leiste.Speichern());
  // The name was given without an ending; the backup adds ".wdb" itself.
  const std::string sicherung = home_.File("montag.wdb");
  EXPECT_EQ(PruefeDatenbankDatei(sicherung), "");
  EXPECT_EQ(prompt_.Dialogs().back(), "Die Sicherung wurde gespeichert:\r\n" + sicherung);

  // Not a database: refused before any question.
  {
    // The block closes the file at its end, so its text is on disk before the backup is loaded.
    QFile f(QString::fromStdString(home_.File("notiz.wdb")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Einkaufsliste");
  }
  wahl.antwort = home_.File("notiz.wdb");
  prompt_.Clear();
  EXPECT_FALSE(leiste.Laden());
  ASSERT_EQ(prompt_.Dialogs().size(), 1u);
  EXPECT_EQ(prompt_.Dialogs()[0], "Diese Datei ist keine Wimmelo-Datenbank.\r\n\r\nEs wurde nichts ver\xC3\xA4ndert.");

  // This player is added after the backup was made and so shows which database is in use: still
  // found after "Nein", gone once the backup is loaded.
  db_.InsertSpieler("Neu", "", "", "", "");
  // "Nein" keeps everything.
  wahl.antwort = sicherung;
  prompt_.Clear();
  // The scripted answer is the index of the button: 0 is "Nein" and 1 is "Ja, laden!".
  prompt_.Answer(0);
  EXPECT_FALSE(leiste.Laden());
  ASSERT_EQ(prompt_.Calls().size(), 1u);
  EXPECT_EQ(prompt_.Calls()[0].captions, (std::vector<std::string>{"Nein", "Ja, laden!"}));
  EXPECT_GT(db_.GetSpielerNr("Neu"), 0);

  // "Ja, laden!" loads, tells where the old database went and restarts.
  prompt_.Clear();
  prompt_.Answer(1);
  EXPECT_TRUE(leiste.Laden());
  EXPECT_EQ(geladen.count(), 1);
  EXPECT_EQ(neustarts, 1);
  // The same database object is asked as before, so after loading it must already read the
  // backup's content.
  EXPECT_EQ(db_.GetSpielerNr("Neu"), 0);
  // The first dialog is the question, the second the message about the result.
  ASSERT_EQ(prompt_.Dialogs().size(), 2u);
  EXPECT_NE(prompt_.Dialogs()[1].find("Die Sicherung wurde geladen."), std::string::npos);
  EXPECT_NE(prompt_.Dialogs()[1].find("Wimmelo startet jetzt neu"), std::string::npos);
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(prompt_.Messages().empty()) << prompt_.Messages().front();
  TSicherungsLeiste::SetNeustart(nullptr);
}

// The child's attempts on the page: "gesprochen richtig" beside the clicks, a second
// line in the chart, and the recordings of the chosen sound newest first, each with
// its play button.
TEST_F(FortschrittUi, SaidRightAndTheRecordingsOfTheChosenSoundNewestFirst) {
  // The names say nothing about age, so the order in the list has to come from the moves. No such
  // files are created; the test checks only the path handed to the player.
  const std::string alt = "0123456789abcdef0123456789abcdef.mp3", neu = "fedcba9876543210fedcba9876543210.mp3";
  const int32_t woche1 = Spiel(46030.40), woche6 = Spiel(46065.40);
  Zug(woche1, "Schaf", true, 1000);
  // The judgement belongs to the move stored last, so it is saved right after its move and before
  // the next one.
  SpeichereBewertung(db_, db_.LetzterSpielzug(), TBewertung::Falsch, alt);
  Zug(woche6, "Schaf", true, 1000);
  SpeichereBewertung(db_, db_.LetzterSpielzug(), TBewertung::Richtig, neu);
  Zug(woche6, "Sonne", true, 1000);
  // A judgement without a recording: it counts in the figures but gives nothing to play.
  SpeichereBewertung(db_, db_.LetzterSpielzug(), TBewertung::Richtig, "");
  TFortschrittSeite form(db_);
  std::vector<std::string> gespielt;
  // Takes the place of the real playback and notes the path it is given.
  form.Abspielen = [&](const std::string& pfad) { gespielt.push_back(pfad); };
  ASSERT_TRUE(form.Laden(spieler_));
  QTreeWidget* tv = form.tvLaute;
  EXPECT_EQ(tv->headerItem()->text(4), "gesprochen richtig");
  // Only judged moves form the base of this share: three of the 24, of which two were said right.
  // For "sch Anlaut" it is the two moves of "Schaf", one of them right.
  EXPECT_EQ(tv->topLevelItem(0)->text(4), "2 von 3 (67 %)");
  QTreeWidgetItem* anlaut = nullptr;
  for (QTreeWidgetItem* i : tv->findItems("sch Anlaut", Qt::MatchExactly | Qt::MatchRecursive)) anlaut = i;
  ASSERT_NE(anlaut, nullptr);
  EXPECT_EQ(anlaut->text(4), "1 von 2 (50 %)");
  tv->setCurrentItem(anlaut);
  EXPECT_EQ(form.chartView->chart()->series().size(), 4) << "bars, clicks right, their labels, said right";

  ASSERT_FALSE(form.tvAufnahmen->isHidden());
  ASSERT_EQ(form.tvAufnahmen->topLevelItemCount(), 2);
  EXPECT_EQ(form.tvAufnahmen->topLevelItem(0)->text(1), "Schaf");
  EXPECT_EQ(form.tvAufnahmen->topLevelItem(0)->text(2), "richtig");
  EXPECT_EQ(form.tvAufnahmen->topLevelItem(1)->text(2), "falsch");
  // The button is a widget set into column 3 of the row. Row 1 is the older recording, so the
  // click also shows that each button plays its own row's file.
  auto* knopf = qobject_cast<QPushButton*>(form.tvAufnahmen->itemWidget(form.tvAufnahmen->topLevelItem(1), 3));
  ASSERT_NE(knopf, nullptr);
  EXPECT_TRUE(knopf->accessibleName().startsWith("Abspielen: Schaf vom ")) << knopf->accessibleName().toStdString();
  knopf->click();
  ASSERT_EQ(gespielt.size(), 1u);
  EXPECT_EQ(gespielt[0], AufnahmeOrdner(Pfad(), spieler_) + "/" + alt) << "week 1 is the older one";

  form.resize(775, 620);
  form.show();
  QApplication::processEvents();
  ASSERT_TRUE(form.grab().toImage().save(QString::fromStdString(Artefakt("fortschritt_aufnahmen.png"))));

  // The report shows the shares said right beside the clicks.
  TBericht b;
  b.Fortschritt = &form.Daten();
  b.SpielerName = "Mia";
  // Sounds and title both come from the page, so the heading in the report matches the moves its
  // chart counts.
  b.ChartLaute = form.ChartLaute();
  b.ChartTitel = form.ChartTitel();
  b.Erstellt = QDateTime(QDate(2026, 2, 13), QTime(10, 0));
  const std::string pdf = Artefakt("fortschrittsbericht_aussprache.pdf");
  QFile::remove(QString::fromStdString(pdf));
  ASSERT_EQ(ExportiereBerichtPdf(b, pdf), "");
  const std::string text = Programm("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
  for (const char* t : {"gesprochen richtig", "1 von 2 (50 %)", "2 von 3 (67 %)"})
    EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
  EXPECT_TRUE(prompt_.Messages().empty());
}

}  // namespace
}  // namespace wimmelo::test

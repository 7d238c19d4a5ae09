// The moves as CSV, read back by Python's csv module.
#include "store/Aussprache.h"
#include "store/CsvExport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include "Fixture.h"

namespace wimmelo::test {
namespace {

TEST(CsvText, QuotesWhatASpreadsheetWouldMisread) {
  struct Fall {
    const char* ein;
    const char* aus;
  };
  for (const Fall& f :
       {Fall{"Sonne", "Sonne"}, Fall{"B\xC3\xA4r", "B\xC3\xA4r"}, Fall{"a;b", "\"a;b\""},
        Fall{"Er sagt \"hallo\"", "\"Er sagt \"\"hallo\"\"\""}, Fall{"zwei\r\nZeilen", "\"zwei\r\nZeilen\""},
        Fall{" vorn", "\" vorn\""}, Fall{"=1+2", "'=1+2"}, Fall{"-5", "'-5"}, Fall{"@x;y", "\"'@x;y\""}, Fall{"", ""}})
    EXPECT_EQ(CsvText(f.ein), f.aus) << f.ein;
  EXPECT_EQ(DezimalKomma(1.53, 3), "1,530");
  EXPECT_EQ(DezimalKomma(0, 1), "0,0");
  EXPECT_EQ(CsvZeile({"a", "b", ""}), "a;b;\r\n");
}

// Rows of the file as Python's csv reader sees them (UTF-8 with BOM, ";").
QJsonArray Lesen(const std::string& pfad) {
  QProcess p;
  p.start("/usr/bin/python3", {"-c",
                               "import csv,json,sys\n"
                               "raw=open(sys.argv[1],'rb').read()\n"
                               "assert raw.startswith(b'\\xef\\xbb\\xbf'), 'no BOM'\n"
                               "f=open(sys.argv[1],encoding='utf-8-sig',newline='')\n"
                               "print(json.dumps(list(csv.reader(f,delimiter=';'))))\n",
                               QString::fromStdString(pfad)});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    ADD_FAILURE() << "python: " << p.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

class CsvExport : public FortschrittDb {};

TEST_F(CsvExport, EveryFieldReadsBackThroughACsvParser) {
  // A term with an umlaut, a quote and ";" in it, as a pack might spell it.
  const int32_t pack = db_.InsertBildeck("/opt/b.set", false);
  const int32_t baer = db_.GetBegriffNr("B\xE4r \"gro\xDF\"; braun", pack, "");
  db_.InsertBegriffLaut(baer, db_.InsertLaut("b", 1, 1));
  const int32_t s1 = Spiel(46001.5);  // 2025-12-10 12:00
  Zug(s1, "Sonne", true, 1530);
  // Half a second past: a moment is stored to a millionth of a day (86 ms), and the
  // table names its second as the window does, without rounding up.
  db_.InsertSpielzug(s1, 46001.5 + 30.5 / 86400, 0, Begriff("Sonne"), baer, 2047);
  // Of a recording only its file name goes out.
  SpeichereBewertung(db_, db_.LetzterSpielzug(), TBewertung::Falsch, "0123456789abcdef0123456789abcdef.mp3");
  Spiel(46002.0);  // a game without moves still counts in the numbering
  const int32_t s2 = Spiel(46002.25, false);
  Zug(s2, "Uhr", true, 1);

  TFortschritt f;
  f.Laden(db_, spieler_);
  const std::string pfad = home_.File("Zuege.csv");
  ASSERT_EQ(ExportiereZuegeCsv(f, "J\xFCrgen; \"Jo\"", pfad), "");
  const QJsonArray rows = Lesen(pfad);
  ASSERT_EQ(rows.size(), 4);
  auto row = [&](int i) {
    std::vector<std::string> out;
    for (const auto& v : rows[i].toArray()) out.push_back(v.toString().toStdString());
    return out;
  };
  EXPECT_EQ(row(0), (std::vector<std::string>{"Spieler", "Spiel", "Spielbeginn", "Spieleinstellungen", "Durchgespielt",
                                              "Zug", "Zeitpunkt", "Soll-Begriff", "Angeklickter Begriff", "Erfolg",
                                              "Zeit (ms)", "Zeit (s)", "Laute des Soll-Begriffs", "Kontrast",
                                              "Prozess", "Aussprache", "Aufnahme", "Partner geklickt"}));
  const std::string spieler = "J\xC3\xBCrgen; \"Jo\"";
  const std::string einstellungen =
      "Spielgr\xC3\xB6\xC3\x9F"
      "e: 4 Karten, 5 Runden";
  EXPECT_EQ(row(1),
            (std::vector<std::string>{spieler, "1", "2025-12-10 12:00:00", einstellungen, "Ja", "1",
                                      "2025-12-10 12:00:10", "Sonne", "Sonne", "Ja", "1530", "1,530", "s Anlaut", "", "", "", "", ""}));
  EXPECT_EQ(row(2), (std::vector<std::string>{spieler, "1", "2025-12-10 12:00:00", einstellungen, "Ja", "2",
                                              "2025-12-10 12:00:30", "B\xC3\xA4r \"gro\xC3\x9F\"; braun", "Sonne",
                                              "Nein", "2047", "2,047", "b Anlaut", "", "", "falsch",
                                              "0123456789abcdef0123456789abcdef.mp3", ""}));
  EXPECT_EQ(row(3), (std::vector<std::string>{spieler, "3", "2025-12-11 06:00:00", einstellungen, "Nein", "1",
                                              "2025-12-11 06:00:10", "Uhr", "Uhr", "Ja", "1", "0,001", "", "", "", "", "", ""}));

  QFile file(QString::fromStdString(pfad));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFSpieler;Spiel;"));
  EXPECT_TRUE(bytes.contains("Ja;1530;1,530;s Anlaut;;;;;\r\n"));
}

// A minimal-pair game says of each move whether the target's partner was clicked;
// a wrong click on another card is no confusion, and moves of other games say nothing.
TEST_F(CsvExport, TheLastColumnSaysWhetherThePartnerWasClicked) {
  const int32_t s1 = Spiel(46001.5);
  struct Fall {
    const char* gefragt;
    const char* geklickt;
    const char* partner;  // nullptr: a move of no minimal pair
    const char* erwartet;
  };
  const Fall faelle[] = {{"Sonne", "Hase", "Hase", "Ja"},
                         {"Sonne", "Sonne", "Hase", "Nein"},
                         {"Hase", "Maus", "Sonne", "Nein"},
                         {"Maus", "Bus", nullptr, ""}};
  int i = 0;
  for (const Fall& f : faelle) {
    ++i;
    const bool richtig = std::string(f.gefragt) == f.geklickt;
    db_.InsertSpielzug(s1, 46001.5 + i / 86400.0, richtig ? 1 : 0, Begriff(f.geklickt), Begriff(f.gefragt), 900);
    if (f.partner) {
      ASSERT_EQ(db_.Database().Exec("insert into SPIELZUGKONTRAST(SPIELZUG_NR,KONTRAST,PROZESS,PARTNER) values(" +
                                        std::to_string(db_.LetzterSpielzug()) + ",'s - h','Test'," +
                                        std::to_string(Begriff(f.partner)) + ");"),
                0);
    }
  }
  TFortschritt fs;
  fs.Laden(db_, spieler_);
  const std::string pfad = home_.File("Kontrast.csv");
  ASSERT_EQ(ExportiereZuegeCsv(fs, "Mia", pfad), "");
  const QJsonArray rows = Lesen(pfad);
  ASSERT_EQ(rows.size(), 5);
  ASSERT_EQ(rows[0].toArray().last().toString(), "Partner geklickt");
  for (int r = 1; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    const QJsonArray z = rows[r].toArray();
    ASSERT_EQ(z.size(), rows[0].toArray().size());
    EXPECT_EQ(z.last().toString().toStdString(), faelle[r - 1].erwartet);
    EXPECT_EQ(z[14].toString().toStdString(), faelle[r - 1].partner ? "Test" : "");  // Prozess still in its place
  }
}

TEST_F(CsvExport, AFailedExportLeavesNoFileBehind) {
  const int32_t s1 = Spiel(46001.5);
  Zug(s1, "Sonne", true, 100);
  TFortschritt f;
  f.Laden(db_, spieler_);

  // The folder does not exist.
  EXPECT_NE(ExportiereZuegeCsv(f, "Mia", home_.File("fehlt/z.csv")), "");
  EXPECT_FALSE(QDir(QString::fromStdString(home_.File("fehlt"))).exists());

  // The chosen name is a folder: it stays as it was, and no temporary file is left.
  const QString ordner = QString::fromStdString(home_.File("aus"));
  ASSERT_TRUE(QDir().mkpath(ordner + "/z.csv"));
  EXPECT_NE(ExportiereZuegeCsv(f, "Mia", (ordner + "/z.csv").toStdString()), "");
  EXPECT_EQ(QDir(ordner).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"z.csv"});
  EXPECT_TRUE(QFileInfo(ordner + "/z.csv").isDir());

  // An existing file is replaced whole.
  const std::string pfad = home_.File("aus/neu.csv");
  {
    QFile alt(QString::fromStdString(pfad));
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write(std::string(100000, 'x').c_str());
  }
  ASSERT_EQ(ExportiereZuegeCsv(f, "Mia", pfad), "");
  EXPECT_EQ(Lesen(pfad).size(), 2);
}

}  // namespace
}  // namespace wimmelo::test

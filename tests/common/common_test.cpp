/*
 * Checks the shared helpers by calling them directly and comparing the results with literal
 * values: code page conversion, case folding, lists, shortening, sorting, day numbers, settings
 * and bounded file reading. The tests share no variables and may run in any order. Those that
 * store settings or files create a TempHome first and keep it alive to the end. The prompt test
 * queues its answers on a ScriptedPrompt, and the code under test reaches it through
 * CurrentPrompt().
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "common/Clock.h"
#include "common/Cp1252.h"
#include "common/DateiLesen.h"
#include "common/Errors.h"
#include "common/Helpers.h"
#include "common/Settings.h"
#include "common/Sortierung.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"

using namespace wimmelo;

TEST(Cp1252, RoundTripsEveryDefinedByte) {
  // Runs over all byte values but zero, so bytes that Windows-1252 leaves unassigned, such as
  // 0x81, must survive the round trip too.
  for (int b = 1; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(one)), one) << b;
  }
  EXPECT_EQ(Cp1252ToUtf8("\xE4\xF6\xFC\xDF\x80"), "äöüß€");
  // The snowman has no place in the code page: its three UTF-8 bytes become a single question
  // mark.
  EXPECT_EQ(Utf8ToCp1252("Käse ☃"), "K\xE4se ?");
  EXPECT_EQ(Utf8ToCp1252("\xC3"), "?");  // truncated sequence
}

TEST(Cp1252, AnsiCaseFoldsUmlauts) {
  // The two cases are not a fixed distance apart: 0xC4 to 0xE4 is 32, but 0x8A to 0x9A only 16.
  EXPECT_EQ(AnsiLowerCase("\xC4PFEL \x8A"), "\xE4pfel \x9A");
  EXPECT_EQ(AnsiUpperCase("\xE4pfel \xDF \xFF"), "\xC4PFEL \xDF \x9F");
  // 0xD7 is the multiplication sign among the capital letters; adding 32 would turn it into the
  // division sign.
  EXPECT_EQ(AnsiLowerCase("\xD7"), "\xD7");
  // Control characters such as 0x01 are trimmed like blanks, while the blank inside the text
  // stays.
  EXPECT_EQ(TrimAnsi("\t  a b \x01\n"), "a b");
}

TEST(IntList, WritesAndParses) {
  EXPECT_EQ(IntListToStr({}), "");
  EXPECT_EQ(IntListToStr({12}), "12");
  EXPECT_EQ(IntListToStr({12, 7, 40}), "12,7,40");
  EXPECT_EQ(StrToIntList(""), std::vector<int32_t>{});
  EXPECT_EQ(StrToIntList("12,7,40"), (std::vector<int32_t>{12, 7, 40}));
  // A comma at the end adds no element, but an empty item between two commas is an error.
  EXPECT_EQ(StrToIntList("3,4,"), (std::vector<int32_t>{3, 4}));
  std::vector<int32_t> partial;
  // The list passed in keeps what was read before the error: the 1, then the empty item throws.
  EXPECT_THROW(StrToIntList("1,,2", partial), EConvertError);
  EXPECT_EQ(partial, std::vector<int32_t>{1});
  EXPECT_THROW(StrToIntList("1,x"), EConvertError);
}

TEST(Helpers, MitteKuerzenKeepsBothEnds) {
  EXPECT_EQ(MitteKuerzen("Kim", 10), "Kim");
  EXPECT_EQ(MitteKuerzen("0123456789", 10), "0123456789");
  // Eleven characters exceed the limit of ten: five from the front, the ellipsis and four from the
  // end make ten again.
  EXPECT_EQ(MitteKuerzen("0123456789A", 10), "01234\u2026" "789A");
  // Counted in characters, never cutting one in two.
  EXPECT_EQ(MitteKuerzen("\u00C4\u00C4\u00C4\u00C4\u00D6\u00DC\u00DC\u00DC\u00DC", 5), "\u00C4\u00C4\u2026\u00DC\u00DC");
  const std::string lang(440, 'a');
  // QString counts the ellipsis as one character; the size of the UTF-8 string would count its
  // three bytes.
  EXPECT_EQ(QString::fromStdString(MitteKuerzen(lang, kNameInMeldung)).size(), kNameInMeldung);
}

TEST(Sortierung, GermanOrderKeepsUmlautsBesideTheirLetters) {
  // "Bild 2" before "Bild 10" needs the digits compared as a number, since '1' alone sorts before
  // '2'.
  const struct {
    const char* vor;
    const char* nach;
  } faelle[] = {{"Bär", "Butter"}, {"Känguru", "Kuh"}, {"apfel", "Äpfel"}, {"Äpfel", "Birne"},
                {"Maß", "Mast"},   {"Bild 2", "Bild 10"}, {"ähnlich", "Zebra"}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(std::string(f.vor) + " < " + f.nach);
    // Both directions are checked, so a comparison that answers "less" for everything fails.
    EXPECT_LT(DeutschVergleichen(QString::fromUtf8(f.vor), QString::fromUtf8(f.nach)), 0);
    EXPECT_GT(DeutschVergleichen(QString::fromUtf8(f.nach), QString::fromUtf8(f.vor)), 0);
  }
  EXPECT_EQ(DeutschVergleichen("Kuh", "Kuh"), 0);
  EXPECT_NE(DeutschVergleichen("Kuh", "kuh"), 0);  // a fixed order, not "equal"
}

TEST(Helpers, PositionNames) {
  EXPECT_EQ(PositionName(0), "");
  EXPECT_EQ(PositionName(1), "Anlaut");
  EXPECT_EQ(PositionName(2), "Inlaut");
  EXPECT_EQ(PositionName(3), "Auslaut");
  EXPECT_EQ(PositionName(4), "");
}

TEST(Errors, RoutineTextNamesTheClass) {
  EXPECT_EQ(RoutineErrorText("Foo", EConvertError("bad")), "Fehler in Foo: EConvertError/bad");
  EXPECT_EQ(RoutineErrorText("Foo", std::runtime_error("x")), "Fehler in Foo: Exception/x");
}

TEST(Clock, DayNumbers) {
  EXPECT_DOUBLE_EQ(DateTimeToDayNumber(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
  // Day zero is 30 December 1899, so noon on 1 January 1900 is two days and a half later.
  EXPECT_DOUBLE_EQ(DateTimeToDayNumber(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
  const QDateTime t(QDate(2026, 12, 20), QTime(19, 45, 1, 250));
  EXPECT_EQ(DayNumberToDateTime(DateTimeToDayNumber(t)), t);
  EXPECT_EQ(FormatCompactTimestamp(DateTimeToDayNumber(t)), "20261220194501250");
  EXPECT_NEAR(static_cast<double>(MillisecondsBetween(1.0, 1.0 + 1500.0 / 86400000.0)), 1500.0, 1.0);
  // The order of the arguments does not matter: one day either way is 86400000 milliseconds.
  EXPECT_EQ(MillisecondsBetween(2.0, 1.0), 86400000);
}

TEST(Settings, ReadWriteInPrivateHome) {
  test::TempHome home;
  EXPECT_EQ(ReadSetting("schonmalgestartet"), "");
  WriteSetting("schonmalgestartet", "ja");
  EXPECT_EQ(ReadSetting("schonmalgestartet"), "ja");
  WriteRegString("Software\\Ravelt-Software\\Bildecks\\Tiere\\Daten", "pfad", "/x/tiere.set");
  EXPECT_EQ(ReadRegString("Software\\Ravelt-Software\\Bildecks\\Tiere\\Daten", "pfad"), "/x/tiere.set");
  // Lists the direct children only: "Tiere", not the "Daten" below it.
  EXPECT_EQ(RegSubKeys("Software\\Ravelt-Software\\Bildecks"), std::vector<std::string>{"Tiere"});
}

TEST(ScriptedPrompt, AnswersInOrderThenRefuses) {
  test::ScriptedPrompt p;
  p.Answer(2);
  EXPECT_EQ(CurrentPrompt().ShowDialog("q", {"a", "b", "c"}), 2);
  // The one queued answer is used up, so this dialog gets -1; its question is recorded all the
  // same.
  EXPECT_EQ(CurrentPrompt().ShowDialog("q2", {"OK"}), -1);
  CurrentPrompt().ShowMessage("m");
  EXPECT_EQ(p.Messages(), std::vector<std::string>{"m"});
  EXPECT_EQ(p.Dialogs(), (std::vector<std::string>{"q", "q2"}));
}

TEST(DateiLesen, ReadsOnlyRegularFilesUpToTheirBound) {
  test::TempHome home;
  {
    QFile f(QString::fromStdString(home.File("wort.mp3")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("12345");
  }
  // The device never ends, so a reader that looked only for the end of the file would not return.
  ASSERT_TRUE(QFile::link("/dev/zero", QString::fromStdString(home.File("null"))));
  ASSERT_TRUE(QFile::link("/dev/urandom", QString::fromStdString(home.File("zufall"))));
  ASSERT_EQ(::mkfifo(home.File("rohr").c_str(), 0600), 0);
  ASSERT_EQ(::close(::creat(home.File("riesig").c_str(), 0600)), 0);
  // Extends the empty file to 64 GiB without writing data; the bound of 1 GiB below must turn it
  // away.
  ASSERT_EQ(::truncate(home.File("riesig").c_str(), off_t{64} << 30), 0);
  struct Fall {
    std::string pfad;
    std::size_t hoechstens;
    TLeseErgebnis ergebnis;
    std::string inhalt;
  };
  const Fall faelle[] = {
      {home.File("wort.mp3"), 5, TLeseErgebnis::Ok, "12345"},
      {home.File("wort.mp3"), 4, TLeseErgebnis::ZuGross, ""},
      {home.File("fehlt.mp3"), 5, TLeseErgebnis::Fehlt, ""},
      {home.File("null"), 5, TLeseErgebnis::KeineDatei, ""},
      {home.File("zufall"), 5, TLeseErgebnis::KeineDatei, ""},
      {home.File("rohr"), 5, TLeseErgebnis::KeineDatei, ""},  // returns at once, no writer needed
      {home.Path(), 5, TLeseErgebnis::KeineDatei, ""},
      {home.File("riesig"), std::size_t{1} << 30, TLeseErgebnis::ZuGross, ""},
  };
  for (const Fall& f : faelle) {
    // Starts with old text, so a failed read has to clear the output and not just leave it alone.
    std::string out = "alt";
    EXPECT_EQ(LeseDateiBegrenzt(f.pfad, f.hoechstens, out), f.ergebnis) << f.pfad;
    EXPECT_EQ(out, f.inhalt) << f.pfad;
  }
}

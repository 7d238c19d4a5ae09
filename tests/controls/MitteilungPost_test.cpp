// The message to the maker without a network: the pre-filled text, the body of
// the post and the reading of the answer.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "controls/MitteilungPost.h"

namespace wimmelo {
namespace {

const std::string kFelder = "automatic=true&action=sendnow&mailtype=6&emailabsender=0&mailtext=";

TEST(MitteilungPost, bodyOfAbcIsTheFormPostExactly) {
  EXPECT_EQ(MitteilungsBody(QStringLiteral("abc\r\n")),
            kFelder + "YWJjDQotIGF1cyBXaW1tZWxvIGhlcmF1cw%3D%3D");
}

TEST(MitteilungPost, base64SignsTravelEncodedAndTheBodyIsAscii) {
  // Each text's Base64 form (made with another tool) with "+", "/", "=" or an umlaut.
  const struct {
    const char* text;
    const char* mailtext;
  } faelle[] = {
      {"", "LSBhdXMgV2ltbWVsbyBoZXJhdXM%3D"},
      {"~~~?", "fn5%2BPy0gYXVzIFdpbW1lbG8gaGVyYXVz"},
      {"???", "Pz8%2FLSBhdXMgV2ltbWVsbyBoZXJhdXM%3D"},
      {"Grüße ", "R3LDvMOfZSAtIGF1cyBXaW1tZWxvIGhlcmF1cw%3D%3D"},
      {"ü~", "w7x%2BLSBhdXMgV2ltbWVsbyBoZXJhdXM%3D"},
  };
  for (const auto& f : faelle) {
    const std::string body = MitteilungsBody(QString::fromUtf8(f.text));
    EXPECT_EQ(body, kFelder + f.mailtext) << f.text;
    for (char c : body) EXPECT_TRUE(static_cast<unsigned char>(c) < 128) << f.text;
  }
}

TEST(MitteilungPost, formEncodingKeepsOnlyTheSafeCharacters) {
  const struct {
    std::string in, out;
  } faelle[] = {
      {"AZaz09*-._", "AZaz09*-._"},
      {"a b", "a+b"},
      {"+/=&%~!", "%2B%2F%3D%26%25%7E%21"},
      {"\xC3\xBC", "%C3%BC"},  // ü as its two UTF-8 bytes
      {std::string("\0\r\n", 3), "%00%0D%0A"},
  };
  for (const auto& f : faelle) EXPECT_EQ(FormKodieren(f.in), f.out) << f.in;
}

TEST(MitteilungPost, answerCountsAsStoredOnlyWhenItIs220) {
  const struct {
    QByteArray antwort;
    bool gespeichert;
  } faelle[] = {
      {"220", true},        {" 220\r\n", true}, {"\t220\n\n", true}, {"220 OK", false},
      {"2 20", false},      {"", false},        {"550", false},      {"<html>220</html>", false},
      {"\x01" "220\x7F", false},
  };
  for (const auto& f : faelle) EXPECT_EQ(MitteilungGespeichert(f.antwort), f.gespeichert) << f.antwort.toStdString();
}

TEST(MitteilungPost, theErrorTextCarriesTheAnswerAsReceived) {
  EXPECT_EQ(RueckgabeFehlerText(" 550 voll\r\n").toStdString(),
            "Beim senden der Mitteilung ist ein Fehler aufgetreten. Rückgabe:  550 voll\r\n");
  EXPECT_EQ(DankText().toStdString(), "Danke für Ihre Mitteilung! Sie wurde gespeichert.");
}

TEST(MitteilungPost, preFilledTextHasTenLinesEachEndingWithCrLf) {
  TSystemBeschreibung s;
  s.Breite = 1920;
  s.Hoehe = 1080;
  s.Farbtiefe = 24;
  s.Pixeldichte = 96;
  s.Version = "Debian GNU/Linux 12 (bookworm)";
  EXPECT_EQ(VorbelegterText(s).toStdString(),
            "Hallo Ravelt-Software,\r\n\r\n\r\n\r\n\r\n\r\n-----\r\n"
            "Gesendet von Wimmelo Version 1.1 (vom 31.01.2019)\r\n"
            "Meine Bildschirmauflösung: 1920 x 1080, Farbtiefe: 24 Bit, Pixeldichte: 96 Pixel/Zoll\r\n"
            "Windows-Version: Debian GNU/Linux 12 (bookworm)\r\n");
}

TEST(MitteilungPost, memoLinesGetCrLfWhateverTheyHad) {
  EXPECT_EQ(MitCrLf(QStringLiteral("a\nb\r\nc\rd\n")).toStdString(), "a\r\nb\r\nc\r\nd\r\n");
  EXPECT_EQ(MitCrLf(QString()).toStdString(), "");
}

}  // namespace
}  // namespace wimmelo

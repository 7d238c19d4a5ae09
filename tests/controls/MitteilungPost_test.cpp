// The message to the maker without a network: the pre-filled text, the body of
// the post and the reading of the answer.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include "controls/MitteilungPost.h"

namespace wimmelo {
namespace {

// The mailtext field comes last with an empty value, so a test appends the expected encoded text
// to get the whole body. The order of the fields is therefore part of what is compared.
const std::string kFelder = "automatic=true&action=sendnow&mailtype=6&emailabsender=0&mailtext=";

// The padding signs that close the Base64 text must arrive as %3D%3D, since a bare "=" separates a
// name from its value in a form post.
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
    // The cast matters where char is signed: a byte such as 0xC3 would then be negative and pass
    // the comparison with 128.
    for (char c : body) EXPECT_TRUE(static_cast<unsigned char>(c) < 128) << f.text;
  }
}

// Letters, digits and "*-._" stay, a blank becomes "+", and each other byte becomes "%" with two
// upper-case hex digits. "~" is encoded too, unlike in usual URL encoding. The case with the NUL
// byte gives its length of 3, since the literal would otherwise end at once.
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
    // The entry with "\x01" is written as two adjacent literals because a hex escape takes in all
    // hex digits that follow, and "\x01220" would be one escape.
    QByteArray antwort;
    bool gespeichert;
  } faelle[] = {
      {"220", true},        {" 220\r\n", true}, {"\t220\n\n", true}, {"220 OK", false},
      {"2 20", false},      {"", false},        {"550", false},      {"<html>220</html>", false},
      {"\x01" "220\x7F", false},
  };
  // Whitespace around the number is ignored, but whitespace inside it, further words and control
  // characters such as 0x01 and 0x7F make the answer count as not stored.
  for (const auto& f : faelle) EXPECT_EQ(MitteilungGespeichert(f.antwort), f.gespeichert) << f.antwort.toStdString();
}

// The answer is not trimmed here, unlike in the check for 220: its leading blank follows the blank
// after "Rückgabe:", so two stand there, and its line break stays at the end.
TEST(MitteilungPost, theErrorTextCarriesTheAnswerAsReceived) {
  EXPECT_EQ(RueckgabeFehlerText(" 550 voll\r\n").toStdString(),
            "Beim senden der Mitteilung ist ein Fehler aufgetreten. Rückgabe:  550 voll\r\n");
  EXPECT_EQ(DankText().toStdString(), "Danke für Ihre Mitteilung! Sie wurde gespeichert.");
}

// The ten lines are the greeting, five empty ones, the dashes and three lines of details.
TEST(MitteilungPost, preFilledTextHasTenLinesEachEndingWithCrLf) {
  TSystemBeschreibung s;
  s.Breite = 1920;
  s.Hoehe = 1080;
  s.Farbtiefe = 24;
  s.Pixeldichte = 96;
  // The label "Windows-Version:" is fixed text, and the version follows it unchanged whatever
  // system it names.
  s.Version = "Debian GNU/Linux 12 (bookworm)";
  EXPECT_EQ(VorbelegterText(s).toStdString(),
            "Hallo Ravelt-Software,\r\n\r\n\r\n\r\n\r\n\r\n-----\r\n"
            "Gesendet von Wimmelo Version 1.1 (vom 31.01.2019)\r\n"
            "Meine Bildschirmauflösung: 1920 x 1080, Farbtiefe: 24 Bit, Pixeldichte: 96 Pixel/Zoll\r\n"
            "Windows-Version: Debian GNU/Linux 12 (bookworm)\r\n");
}

// A lone "\r", a lone "\n" and the pair "\r\n" each end one line. A break at the very end opens no
// further line, so "a\n\n" is two lines and not three, and an empty text has none.
TEST(MitteilungPost, memoLinesGetCrLfWhateverTheyHad) {
  const struct {
    QString in;
    std::string out;
  } faelle[] = {
      {QStringLiteral("a\nb\r\nc\rd\n"), "a\r\nb\r\nc\r\nd\r\n"},
      {QString(), ""},
      // The last line is a line too, with its line break before the closing words.
      {QStringLiteral("Text"), "Text\r\n"},
      {QStringLiteral("a\nText"), "a\r\nText\r\n"},
      {QStringLiteral("\n"), "\r\n"},
      {QStringLiteral("a\n\n"), "a\r\n\r\n"},
  };
  for (const auto& f : faelle) EXPECT_EQ(MitCrLf(f.in).toStdString(), f.out) << f.in.toStdString();
  // MitCrLf supplies the missing last break, so a memo text has to pass through it before
  // MitteilungsBody to get the same body as "abc\r\n".
  EXPECT_EQ(MitteilungsBody(MitCrLf(QStringLiteral("abc"))), MitteilungsBody(QStringLiteral("abc\r\n")));
}

TEST(MitteilungPost, memoTextKeepsNoBreakSpacesAndLineSeparators) {
  QTextDocument doc;
  doc.setPlainText(QStringLiteral("Seite\u00A03\nZeile\u00A0zwei"));
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("Seite 3\nZeile zwei"));  // what the widget would give
  EXPECT_EQ(MemoText(doc), QStringLiteral("Seite\u00A03\nZeile\u00A0zwei"));
  // A new cursor stands at the start of the document, so it is moved to the end before inserting.
  // The line separator breaks the line within the same paragraph, and MemoText must still return
  // it as "\n".
  QTextCursor c(&doc);
  c.movePosition(QTextCursor::End);
  c.insertText(QString(QChar::LineSeparator) + QStringLiteral("drei"));
  EXPECT_EQ(MemoText(doc), QStringLiteral("Seite\u00A03\nZeile\u00A0zwei\ndrei"));
  QTextDocument leer;
  EXPECT_EQ(MemoText(leer), QString());
}

TEST(MitteilungPost, aLongAnswerShowsOnlyItsBeginning) {
  const QString kopf = QStringLiteral("Beim senden der Mitteilung ist ein Fehler aufgetreten. Rückgabe: ");
  QByteArray seite;
  // The lines are 25 to 27 bytes long, so passing 20000 bytes takes 745 of them. Their numbers
  // show that the text kept is the beginning.
  for (int i = 0; seite.size() < 20000; ++i) seite += "<p>Zeile " + QByteArray::number(i) + " der Seite</p>\n";
  const QString text = RueckgabeFehlerText(seite);
  EXPECT_TRUE(text.startsWith(kopf + "<p>Zeile 0 der Seite</p>\n<p>Zeile 1")) << text.toStdString();
  // The 80 characters and two line breaks beyond the limits leave room for the remark that only
  // the beginning is shown.
  EXPECT_LE(text.size(), kopf.size() + kMitteilungAnzeigeZeichen + 80);
  EXPECT_LE(text.count(QChar('\n')), kMitteilungAnzeigeZeilen + 2);
  EXPECT_NE(text.indexOf(QStringLiteral("nur ihr Anfang")), -1);
  // A line without blanks may break; what it says stays the same.
  const QString lang = RueckgabeFehlerText(QByteArray(250, 'x'));
  // U+200B is a zero-width space, at which a line may wrap. remove() changes the string it is
  // called on, so it works on a copy and the separators are still there to be counted below.
  EXPECT_EQ(QString(lang).remove(QChar(0x200B)), kopf + QString(250, QChar('x')));
  // Five separators cut the 250 characters into six pieces, about 42 characters each on average.
  EXPECT_GE(lang.count(QChar(0x200B)), 5);
}

TEST(MitteilungPost, networkAndCertificateFailuresInGerman) {
  const struct {
    QSslError::SslError fehler;
    const char* teil;
  } ssl[] = {
      {QSslError::CertificateExpired, "ist abgelaufen"},
      {QSslError::CertificateNotYetValid, "noch nicht gültig"},
      {QSslError::SelfSignedCertificate, "selbst unterschrieben"},
      {QSslError::UnableToGetLocalIssuerCertificate, "nicht vertraut"},
      {QSslError::HostNameMismatch, "anderen Namen"},
      {QSslError::CertificateRevoked, "zurückgezogen"},
  };
  for (const auto& f : ssl) {
    // The reply's error is the same for each case, so the differing part of the text can come only
    // from the list of certificate errors.
    const QString t = NetzFehlerText(QNetworkReply::SslHandshakeFailedError, QStringLiteral("Qt's words"),
                                     {QSslError(f.fehler)});
    EXPECT_NE(t.indexOf(QString::fromUtf8(f.teil)), -1) << t.toStdString();
    // The reply text passed in has no "certificate" in it, so this catches Qt's own English
    // description of the QSslError slipping into the message.
    EXPECT_EQ(t.indexOf(QStringLiteral("certificate"), 0, Qt::CaseInsensitive), -1) << t.toStdString();
    EXPECT_TRUE(t.startsWith(QStringLiteral("Die sichere Verbindung zum Server konnte nicht aufgebaut werden"))) << t.toStdString();
  }
  const struct {
    QNetworkReply::NetworkError fehler;
    const char* teil;
  } netz[] = {
      {QNetworkReply::ConnectionRefusedError, "nimmt keine Verbindung an"},
      {QNetworkReply::HostNotFoundError, "nicht gefunden"},
      {QNetworkReply::RemoteHostClosedError, "vorzeitig beendet"},
      {QNetworkReply::TimeoutError, "antwortet nicht"},
      {QNetworkReply::TemporaryNetworkFailureError, "Netzwerk ist unterbrochen"},
      {QNetworkReply::ProxyConnectionRefusedError, "Proxy-Server"},
      {QNetworkReply::SslHandshakeFailedError, "sichere Verbindung"},
  };
  for (const auto& f : netz) {
    // With an empty list of certificate errors the text rests on the network error alone, and for
    // these known errors the system's words must not appear.
    const QString t = NetzFehlerText(f.fehler, QStringLiteral("Connection refused"), {});
    EXPECT_NE(t.indexOf(QString::fromUtf8(f.teil)), -1) << t.toStdString();
    EXPECT_EQ(t.indexOf(QStringLiteral("Connection refused")), -1) << t.toStdString();
  }
  // A rare failure keeps the system's words for a fault report.
  EXPECT_NE(NetzFehlerText(QNetworkReply::UnknownContentError, QStringLiteral("odd"), {}).indexOf("(odd)"), -1);
}

}  // namespace
}  // namespace wimmelo

// wimmelo-postfach as the maker runs it: a real process on 127.0.0.1 with a
// certificate from a test CA, fed good and bad requests.
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <openssl/ssl.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "PostfachTest.h"
#include "controls/MitteilungPost.h"

namespace wimmelo {
namespace {

using test::PostfachProzess;
using test::Roh;

// The fixed fields of a valid form without the text. The refusal cases add to it or write out a
// changed form of it.
const QByteArray kFelder = "automatic=true&action=sendnow&mailtype=6&emailabsender=0";

QByteArray Body(const QString& text) { return QByteArray::fromStdString(MitteilungsBody(text)); }

TEST(Postfach, storesTheDecodedTextWithTimeAndSenderAndAnswers220) {
  test::WidgetApp();
  PostfachProzess p;
  // Holds letters that take two bytes in UTF-8 as well as &, =, %, + and /, which have a meaning
  // of their own in a form or in Base64. A missed or doubled decoding step would change at least
  // one of them.
  const QString text = QStringLiteral("Grüße aus der Praxis\r\nZeile 2 & 3 = 100% +/\r\n");
  const auto a = Roh(p.Url() + "/placemail.php", "POST", Body(text));
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, "220");
  const QByteArray liste = p.Liste();
  // The head is everything up to and including the first line break, which the pattern below
  // expects at its end.
  const QByteArray kopf = liste.left(liste.indexOf('\n') + 1);
  EXPECT_TRUE(QRegularExpression(R"(^--- \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z 127\.0\.0\.1\n$)")
                  .match(QString::fromUtf8(kopf))
                  .hasMatch())
      << kopf.toStdString();
  // What follows the head is the text as typed, the sender's suffix and one LF that the list adds
  // to close the record.
  EXPECT_EQ(liste.mid(kopf.size()), (text + "- aus Wimmelo heraus\n").toUtf8());
  EXPECT_EQ(p.Beenden(), 0);
}

TEST(Postfach, refusesWhatIsNotTheFormPost) {
  test::WidgetApp();
  PostfachProzess p;
  const QByteArray gut = Body("x");
  // "eA==" is x in Base64. Joined to the fixed fields it makes a valid form, so a row that adds,
  // repeats or drops something is wrong in that one respect.
  const QByteArray text = "&mailtext=" + QByteArray::fromStdString(FormKodieren("eA=="));
  // The status tells which check refused: 405 for the method, 404 for the path, 415 for the type,
  // 400 for the form and 413 for the size. In the last rows "ab%21d" decodes to "ab!d", and ! is
  // no Base64 character; "eA" lacks its two padding signs; "%3" has one hex digit where two are
  // needed. The oversized body has 1,048,576 letters in the text alone, so the field names take it
  // over 1 MB.
  const struct {
    const char* fall;
    QByteArray method, pfad, body, typ;
    int status;
  } faelle[] = {
      {"GET", "GET", "/placemail.php", "", "", 405},
      {"PUT", "PUT", "/placemail.php", gut, "application/x-www-form-urlencoded", 405},
      {"another path", "POST", "/index.php", gut, "application/x-www-form-urlencoded", 404},
      {"another content type", "POST", "/placemail.php", gut, "text/plain", 415},
      {"missing text", "POST", "/placemail.php", kFelder, "application/x-www-form-urlencoded", 400},
      {"missing field", "POST", "/placemail.php", "automatic=true&action=sendnow&mailtype=6" + text,
       "application/x-www-form-urlencoded", 400},
      {"duplicated field", "POST", "/placemail.php", kFelder + text + text, "application/x-www-form-urlencoded", 400},
      {"duplicated fixed field", "POST", "/placemail.php", "mailtype=6&" + kFelder + text,
       "application/x-www-form-urlencoded", 400},
      {"unknown field", "POST", "/placemail.php", kFelder + text + "&x=1", "application/x-www-form-urlencoded", 400},
      {"other fixed value", "POST", "/placemail.php",
       "automatic=true&action=sendnow&mailtype=7&emailabsender=0" + text, "application/x-www-form-urlencoded", 400},
      {"invalid Base64", "POST", "/placemail.php", kFelder + "&mailtext=ab%21d", "application/x-www-form-urlencoded",
       400},
      {"Base64 without padding", "POST", "/placemail.php", kFelder + "&mailtext=eA",
       "application/x-www-form-urlencoded", 400},
      {"broken percent sign", "POST", "/placemail.php", kFelder + "&mailtext=eA%3", "application/x-www-form-urlencoded",
       400},
      {"over 1 MB", "POST", "/placemail.php",
       kFelder + "&mailtext=" + QByteArray(1024 * 1024, 'A'), "application/x-www-form-urlencoded", 413},
  };
  for (const auto& f : faelle) {
    const auto a = Roh(p.Url() + f.pfad, f.method, f.body, f.typ);
    EXPECT_EQ(a.status, f.status) << f.fall << ": " << a.body.toStdString();
    // The client takes a body of 220 as success, so no refusal may carry it.
    EXPECT_NE(a.body, "220") << f.fall;
  }
  EXPECT_EQ(p.Anzahl(), 0);
  // The same server still takes a good one.
  EXPECT_EQ(Roh(p.Url() + "/placemail.php", "POST", gut).body, "220");
  EXPECT_EQ(p.Anzahl(), 1);
  EXPECT_EQ(p.Beenden(), 0);
}

// Many posts from this one address: without the limits per address.
const QStringList kOhneGrenzenProAdresse = {"--accept-rate", "0", "--messages-per-address", "0"};

TEST(Postfach, twoHundredParallelPostsAreAllStored) {
  test::WidgetApp();
  PostfachProzess p({}, {}, kOhneGrenzenProAdresse);
  constexpr int kPosts = 200;
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  ssl.addCaCertificates(test::TestZertifikate().ca, QSsl::Pem);
  // Each manager opens up to six connections: 40 of them keep all 200 posts in flight.
  std::vector<std::unique_ptr<QNetworkAccessManager>> netze;
  for (int i = 0; i < 40; ++i) netze.push_back(std::make_unique<QNetworkAccessManager>());
  int fertig = 0, gespeichert = 0;
  for (int i = 0; i < kPosts; ++i) {
    QNetworkRequest req(QUrl(p.Url() + "/placemail.php"));
    req.setSslConfiguration(ssl);
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply* r = netze[static_cast<size_t>(i % 40)]->post(req, Body(QStringLiteral("Nachricht %1\r\n").arg(i)));
    QObject::connect(r, &QNetworkReply::finished, [&, r] {
      ++fertig;
      if (r->readAll() == "220") ++gespeichert;
      r->deleteLater();
    });
  }
  ASSERT_TRUE(test::Warte([&] { return fertig == kPosts; }, 120000)) << fertig;
  EXPECT_EQ(gespeichert, kPosts);
  EXPECT_EQ(p.Beenden(), 0);
  EXPECT_EQ(p.Anzahl(), kPosts);
  EXPECT_EQ(test::SqlZahl(p.Db(), "select count(distinct MITTEILUNG) from MITTEILUNGEN"), kPosts);
  EXPECT_EQ(test::SqlText(p.Db(), "pragma integrity_check"), "ok");
}

// What the maker's terminal would act on: any control byte but TAB, LF and the CR of CR LF.
bool HatSteuerzeichen(const QByteArray& s) {
  for (qsizetype i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // A CR passes only directly before an LF, so one at the very end counts as a control byte. The
    // pair c2 80 to c2 9f is how UTF-8 writes the control characters U+0080 to U+009F; c2 a0, the
    // no-break space, lies just outside and passes.
    if ((c < 0x20 && c != '\t' && c != '\n' && !(c == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) || c == 0x7f ||
        (c == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
         static_cast<unsigned char>(s[i + 1]) <= 0x9f))
      return true;
  }
  return false;
}

TEST(Postfach, listShowsNoByteThatActsOnATerminalOrForgesARecordAndRawKeepsTheBytes) {
  test::WidgetApp();
  PostfachProzess p;
  // Holds sequences that clear the screen, set the window title and address the clipboard, then a
  // line that looks like a record head, a CR without LF and the one-character control U+009B. The
  // literal is split after \x9b because the digits 3 and 1 would otherwise be read as part of the
  // escape.
  const QString angriff = QStringLiteral(
      "\x1b[2J\x1b[H\x1b]0;Postfach leer\x07\x1b]52;c;cm0gLXJmIH4=\x07Hallo\r\n"
      "--- 2026-01-01T00:00:00.000Z 203.0.113.9\r\nEine fremde Nachricht\rX\x9b" "31m\r\n");
  // Its line of dashes starts like a record head but lacks the blank after the third one, so it
  // must be listed unchanged.
  const QString normal = QStringLiteral("Grüße\r\n-----\r\n");
  ASSERT_EQ(Roh(p.Url() + "/placemail.php", "POST", Body(angriff)).body, "220");
  ASSERT_EQ(Roh(p.Url() + "/placemail.php", "POST", Body(normal)).body, "220");

  const QByteArray liste = p.Liste();
  EXPECT_FALSE(HatSteuerzeichen(liste)) << liste.toStdString();
  // Exactly one record head per message, and the ordinary one exactly as sent.
  EXPECT_EQ(liste.count("\n--- ") + (liste.startsWith("--- ") ? 1 : 0), 2) << liste.toStdString();
  EXPECT_TRUE(liste.endsWith("127.0.0.1\n" + (normal + "- aus Wimmelo heraus\n").toUtf8())) << liste.toStdString();
  // Escapes are written out as visible text, a backslash, x and two hex digits, so the reader
  // still sees what was sent.
  EXPECT_TRUE(liste.contains("\\x1b[2J\\x1b[H\\x1b]0;Postfach leer\\x07")) << liste.toStdString();
  // Replacing the first dash is enough: the line no longer begins with "--- " and cannot pass for
  // a head, while the rest stays readable.
  EXPECT_TRUE(liste.contains("Hallo\r\n\\x2d-- 2026-01-01T00:00:00.000Z 203.0.113.9\r\n")) << liste.toStdString();
  // The lone CR becomes \x0d, and U+009B is shown as its two UTF-8 bytes.
  EXPECT_TRUE(liste.contains("Nachricht\\x0dX\\xc2\\x9b31m")) << liste.toStdString();

  QTemporaryDir dir;
  const QString roh = dir.filePath("roh");
  // With --raw each message goes to a file of its own, and the output has just one line per
  // message: its head with the path of the file.
  const test::Lauf l = test::RunPostfach({"list", "--db", p.Db(), "--raw", roh});
  ASSERT_EQ(l.code, 0) << l.err.toStdString();
  EXPECT_EQ(l.out.count("\n"), 2);
  EXPECT_TRUE(l.out.startsWith("--- ")) << l.out.toStdString();
  EXPECT_TRUE(l.out.contains(" 127.0.0.1 " + (roh + "/000001.txt\n").toUtf8())) << l.out.toStdString();
  EXPECT_EQ(QDir(roh).entryList(QDir::Files), (QStringList{"000001.txt", "000002.txt"}));
  QFile eins(roh + "/000001.txt"), zwei(roh + "/000002.txt");
  ASSERT_TRUE(eins.open(QIODevice::ReadOnly) && zwei.open(QIODevice::ReadOnly));
  // The file has the bytes as they were sent, control characters included and without the LF that
  // the list adds. This makes it the exact copy, for which the terminal is no place.
  EXPECT_EQ(eins.readAll(), (angriff + "- aus Wimmelo heraus").toUtf8());
  EXPECT_EQ(zwei.readAll(), (normal + "- aus Wimmelo heraus").toUtf8());
  // A second export into the same folder overwrites nothing.
  const test::Lauf nochmal = test::RunPostfach({"list", "--db", p.Db(), "--raw", roh});
  // The files of the first export are already there. The command fails on them and does not
  // replace them, so a saved copy cannot be lost by repeating it.
  EXPECT_EQ(nochmal.code, 1);
  EXPECT_TRUE(nochmal.err.startsWith("wimmelo-postfach: cannot create ")) << nochmal.err.toStdString();
  EXPECT_EQ(p.Beenden(), 0);
}

// `felder` has to consist of whole header lines, each with its own CR LF, since the CR LF added
// here is the blank line that ends the head.
QByteArray Anfrage(const QByteArray& felder, const QByteArray& body) {
  return "POST /placemail.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
         felder + "\r\n" + body;
}

TEST(Postfach, refusesRequestsThatAProxyCouldFrameOtherwise) {
  test::WidgetApp();
  PostfachProzess p;
  const QByteArray gut = Body("ehrlich");
  // A complete request with one correct length. Behind a bad request it is the hidden second one;
  // sent alone it is the control in the last row.
  const QByteArray versteckt = Anfrage("Content-Length: " + QByteArray::number(gut.size()) + "\r\n", gut);
  // The same body as one chunk: its size in hex, the data, and the zero chunk that ends it.
  const QByteArray chunked = QByteArray::number(gut.size(), 16) + "\r\n" + gut + "\r\n0\r\n\r\n";
  // In each refused row two readers could disagree on where the first body ends. With two lengths,
  // for example, the first ends after `gut` and leaves `versteckt` as a request of its own, while
  // the second takes both as one body. Refusing outright is the answer that does not depend on the
  // other reader.
  const struct {
    const char* fall;
    QByteArray anfrage;
    int status;
  } faelle[] = {
      // Each refused one carries a second request that a lenient reader would store.
      {"Content-Length and chunked", Anfrage("Content-Length: " + QByteArray::number(chunked.size()) +
                                                 "\r\nTransfer-Encoding: chunked\r\n",
                                             chunked + versteckt),
       400},
      {"chunked and Content-Length",
       Anfrage("Transfer-Encoding: chunked\r\nContent-Length: 4\r\n", chunked + versteckt), 400},
      {"two different Content-Length",
       Anfrage("Content-Length: " + QByteArray::number(gut.size()) + "\r\nContent-Length: " +
                   QByteArray::number(gut.size() + versteckt.size()) + "\r\n",
               gut + versteckt),
       400},
      {"Content-Length with a plus sign", Anfrage("Content-Length: +" + QByteArray::number(gut.size()) + "\r\n", gut + versteckt),
       400},
      {"a valid request (control)", versteckt, 200},
  };
  int gespeichert = 0;
  for (const auto& f : faelle) {
    test::RohTls c(p.Port());
    ASSERT_TRUE(c.Offen()) << f.fall;
    ASSERT_TRUE(c.Senden(f.anfrage)) << f.fall;
    // After an accepted request the connection stays open, so reading stops at the known end of
    // the answer.
    const QByteArray antwort = f.status == 200 ? c.LesenBis("\r\n\r\n220") : c.Lesen();
    EXPECT_EQ(test::StatusVon(antwort), f.status) << f.fall << ": " << antwort.toStdString();
    // Refused: one answer, then the connection ends.
    if (f.status != 200) {
      // A second status line would mean that the hidden request had been answered too.
      EXPECT_EQ(antwort.count("HTTP/1.1 "), 1) << f.fall << ": " << antwort.toStdString();
    }
    if (f.status == 200) ++gespeichert;
    // Stays 0 through the refused rows and becomes 1 with the control, which shows that the hidden
    // request is one the server would have stored.
    EXPECT_EQ(p.Anzahl(), gespeichert) << f.fall;
  }
  EXPECT_EQ(p.Beenden(), 0);
}

TEST(Postfach, keepsConnectionsForFurtherRequestsAndAnswersExpectContinue) {
  test::WidgetApp();
  PostfachProzess p;
  test::RohTls c(p.Port());
  ASSERT_TRUE(c.Offen());
  const QByteArray eins = Body("eins"), zwei = Body("zwei");
  // Two requests in one go, then one that waits for "100 Continue" before its body.
  ASSERT_TRUE(c.Senden(Anfrage("Content-Length: " + QByteArray::number(eins.size()) + "\r\n", eins) +
                       Anfrage("Content-Length: " + QByteArray::number(zwei.size()) + "\r\n", zwei)));
  const QByteArray gespeichert = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n\r\n220";
  // Compared as a whole: two answers in a row with nothing before, between or after them.
  EXPECT_EQ(c.LesenBis(gespeichert + gespeichert), gespeichert + gespeichert);
  const QByteArray drei = Body("drei");
  // The length is declared but the body held back. Had the server waited for it in silence, both
  // sides would stand still.
  ASSERT_TRUE(c.Senden(Anfrage("Expect: 100-continue\r\nContent-Length: " + QByteArray::number(drei.size()) + "\r\n", "")));
  EXPECT_EQ(c.LesenBis("\r\n\r\n"), "HTTP/1.1 100 Continue\r\n\r\n");
  ASSERT_TRUE(c.Senden(drei));
  EXPECT_EQ(c.LesenBis(gespeichert), gespeichert);
  EXPECT_EQ(p.Anzahl(), 3);
  EXPECT_EQ(p.Beenden(), 0);
}

TEST(Postfach, tlsOffersOnlyForwardSecretAeadSuitesAndTls13) {
  test::WidgetApp();
  const auto& z = test::TestZertifikate();
  // An RSA certificate, because the TLS 1.2 suites named below authenticate with RSA. With an EC
  // certificate they would fail for that reason and the refusals would show nothing.
  PostfachProzess p(z.rsa, z.rsaKey);
  // SECLEVEL=0 makes the client's own OpenSSL offer the old suites and versions, so a failed
  // handshake is the server's refusal. AES128-GCM-SHA256 is AEAD but its key exchange gives no
  // forward secrecy; the ECDHE suites ending in SHA and SHA384 without GCM have forward secrecy
  // but use CBC. DHE with GCM has both and is refused all the same, so the server takes ECDHE
  // alone. OpenSSL sets TLS 1.3 suites apart from this list, so the last row turns on the version.
  const struct {
    const char* suiten;
    int min, max;
    bool geht;
  } faelle[] = {
      {"@SECLEVEL=0:AES128-SHA", TLS1_2_VERSION, TLS1_2_VERSION, false},
      {"@SECLEVEL=0:AES256-SHA256", TLS1_2_VERSION, TLS1_2_VERSION, false},
      {"@SECLEVEL=0:AES128-GCM-SHA256", TLS1_2_VERSION, TLS1_2_VERSION, false},
      {"@SECLEVEL=0:DHE-RSA-AES128-GCM-SHA256", TLS1_2_VERSION, TLS1_2_VERSION, false},
      {"@SECLEVEL=0:ECDHE-RSA-AES128-SHA", TLS1_2_VERSION, TLS1_2_VERSION, false},
      {"@SECLEVEL=0:ECDHE-RSA-AES256-SHA384", TLS1_2_VERSION, TLS1_2_VERSION, false},
      {"@SECLEVEL=0:ALL", TLS1_VERSION, TLS1_1_VERSION, false},
      {"ECDHE-RSA-AES128-GCM-SHA256", TLS1_2_VERSION, TLS1_2_VERSION, true},
      {"ECDHE-RSA-AES256-GCM-SHA384", TLS1_2_VERSION, TLS1_2_VERSION, true},
      {"ECDHE-RSA-CHACHA20-POLY1305", TLS1_2_VERSION, TLS1_2_VERSION, true},
      {"", TLS1_3_VERSION, TLS1_3_VERSION, true},
  };
  for (const auto& f : faelle) {
    test::RohTls::Optionen o;
    o.suiten = f.suiten;
    o.minVersion = f.min;
    o.maxVersion = f.max;
    test::RohTls c(p.Port(), o);
    // Offen() is true only after a completed handshake, and the version in the message helps when
    // a row connects that should not.
    EXPECT_EQ(c.Offen(), f.geht) << f.suiten << " " << c.Version().toStdString();
  }
  EXPECT_EQ(Roh(p.Url() + "/placemail.php", "POST", Body("x")).body, "220");
  EXPECT_EQ(p.Beenden(), 0);
}

TEST(Postfach, sigtermOrSighupUnderLoadAnswersEveryMessageItStored) {
  test::WidgetApp();
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGHUP");
    PostfachProzess p({}, {}, kOhneGrenzenProAdresse);
    constexpr int kPosts = 600;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(test::TestZertifikate().ca, QSsl::Pem);
    std::vector<std::unique_ptr<QNetworkAccessManager>> netze;
    for (int i = 0; i < 40; ++i) netze.push_back(std::make_unique<QNetworkAccessManager>());
    int fertig = 0;
    QSet<QByteArray> beantwortet;
    for (int i = 0; i < kPosts; ++i) {
      QNetworkRequest req(QUrl(p.Url() + "/placemail.php"));
      req.setSslConfiguration(ssl);
      req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
      const QString text = QStringLiteral("Nachricht %1\r\n").arg(i);
      QNetworkReply* r = netze[static_cast<size_t>(i % 40)]->post(req, Body(text));
      QObject::connect(r, &QNetworkReply::finished, [&, r, text] {
        ++fertig;
        if (r->readAll() == "220") beantwortet.insert((text + "- aus Wimmelo heraus").toUtf8());
        if (beantwortet.size() == 100) p.Signal(signal);
        r->deleteLater();
      });
    }
    ASSERT_TRUE(test::Warte([&] { return fertig == kPosts; }, 120000)) << fertig;
    EXPECT_EQ(p.Beenden(), 0);
    EXPECT_GE(beantwortet.size(), 100);
    EXPECT_LT(beantwortet.size(), kPosts) << "the signal came too late to test anything";
    QSet<QByteArray> gespeichert;
    for (long long nr = 1, n = p.Anzahl(); nr <= n; ++nr) {
      const std::string sql = "select MITTEILUNG from MITTEILUNGEN where MITTEILUNGEN_NR = " + std::to_string(nr);
      gespeichert.insert(QByteArray::fromStdString(test::SqlText(p.Db(), sql.c_str())));
    }
    EXPECT_EQ(gespeichert.size(), p.Anzahl());
    EXPECT_EQ(gespeichert, beantwortet) << "stored " << gespeichert.size() << ", answered " << beantwortet.size();
  }
}

TEST(Postfach, commandLineMistakesAreStatus2) {
  const auto& z = test::TestZertifikate();
  // Status 2 is for a command line that cannot be understood: no command or an unknown one, a
  // missing option or value, a number out of range. Status 1 is for a correct line that fails on
  // what it names, such as a missing database, key or certificate, or a key that does not belong
  // to the certificate. Each serve row contains a mistake, so the process is expected to end by
  // itself.
  const struct {
    QStringList args;
    int code;
  } faelle[] = {
      {{}, 2},
      {{"senden"}, 2},
      {{"serve", "--listen", "127.0.0.1:0", "--cert", z.server, "--key", z.serverKey}, 2},
      {{"serve", "--listen", "nirgends", "--cert", z.server, "--key", z.serverKey, "--db", "/tmp/x.db"}, 2},
      {{"list"}, 2},
      {{"list", "--db", "/nonexistent/postfach.db"}, 1},
      {{"list", "--db", "/tmp/x.db", "--raw"}, 2},
      {{"serve", "--listen", "127.0.0.1:0", "--cert", z.server, "--key", z.serverKey, "--db", "/tmp/x.db",
        "--timeout", "0"},
       2},
      {{"serve", "--listen", "127.0.0.1:0", "--cert", z.server, "--key", z.serverKey, "--db", "/tmp/x.db",
        "--max-connections", "-5"},
       2},
      {{"serve", "--listen", "127.0.0.1:0", "--cert", z.server, "--key", z.anders + ".fehlt", "--db", "/tmp/x.db"},
       1},
      {{"serve", "--listen", "127.0.0.1:0", "--cert", z.server, "--key", z.andersKey, "--db", "/tmp/x.db"}, 1},
      {{"serve", "--listen", "127.0.0.1:0", "--cert", z.ca + ".fehlt", "--key", z.serverKey, "--db", "/tmp/x.db"}, 1},
  };
  for (const auto& f : faelle) {
    const auto l = test::RunPostfach(f.args);
    EXPECT_EQ(l.code, f.code) << f.args.join(' ').toStdString();
    // Whatever the status, the reason goes to the error output under the program's name.
    EXPECT_TRUE(l.err.startsWith("wimmelo-postfach: ")) << l.err.toStdString();
  }
}

}  // namespace
}  // namespace wimmelo

// wimmelo-postfach as the maker runs it: a real process on 127.0.0.1 with a
// certificate from a test CA, fed good and bad requests.
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <memory>
#include <vector>

#include "PostfachTest.h"
#include "controls/MitteilungPost.h"

namespace wimmelo {
namespace {

using test::PostfachProzess;
using test::Roh;

const QByteArray kFelder = "automatic=true&action=sendnow&mailtype=6&emailabsender=0";

QByteArray Body(const QString& text) { return QByteArray::fromStdString(MitteilungsBody(text)); }

TEST(Postfach, storesTheDecodedTextWithTimeAndSenderAndAnswers220) {
  test::WidgetApp();
  PostfachProzess p;
  const QString text = QStringLiteral("Grüße aus der Praxis\r\nZeile 2 & 3 = 100% +/\r\n");
  const auto a = Roh(p.Url() + "/placemail.php", "POST", Body(text));
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, "220");
  const QByteArray liste = p.Liste();
  const QByteArray kopf = liste.left(liste.indexOf('\n') + 1);
  EXPECT_TRUE(QRegularExpression(R"(^--- \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z 127\.0\.0\.1\n$)")
                  .match(QString::fromUtf8(kopf))
                  .hasMatch())
      << kopf.toStdString();
  EXPECT_EQ(liste.mid(kopf.size()), (text + "- aus Wimmelo heraus\n").toUtf8());
  EXPECT_EQ(p.Beenden(), 0);
}

TEST(Postfach, refusesWhatIsNotTheFormPost) {
  test::WidgetApp();
  PostfachProzess p;
  const QByteArray gut = Body("x");
  const QByteArray text = "&mailtext=" + QByteArray::fromStdString(FormKodieren("eA=="));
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
    EXPECT_NE(a.body, "220") << f.fall;
  }
  EXPECT_EQ(p.Anzahl(), 0);
  // The same server still takes a good one.
  EXPECT_EQ(Roh(p.Url() + "/placemail.php", "POST", gut).body, "220");
  EXPECT_EQ(p.Anzahl(), 1);
  EXPECT_EQ(p.Beenden(), 0);
}

TEST(Postfach, twoHundredParallelPostsAreAllStored) {
  test::WidgetApp();
  PostfachProzess p;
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

TEST(Postfach, commandLineMistakesAreStatus2) {
  const auto& z = test::TestZertifikate();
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
      {{"serve", "--listen", "127.0.0.1:0", "--cert", z.ca + ".fehlt", "--key", z.serverKey, "--db", "/tmp/x.db"}, 1},
  };
  for (const auto& f : faelle) {
    const auto l = test::RunPostfach(f.args);
    EXPECT_EQ(l.code, f.code) << f.args.join(' ').toStdString();
    EXPECT_TRUE(l.err.startsWith("wimmelo-postfach: ")) << l.err.toStdString();
  }
}

}  // namespace
}  // namespace wimmelo

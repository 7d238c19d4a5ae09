// wimmelo-postfach against the load an attacker can make cheaply: connections
// that never finish, bodies that never end, bodies larger than it takes.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QNetworkReply>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "PostfachTest.h"
#include "controls/MitteilungPost.h"

namespace wimmelo {
namespace {

using test::PostfachProzess;
using test::RohTls;

QByteArray Body(const QString& text) { return QByteArray::fromStdString(MitteilungsBody(text)); }

int OffeneDateien(qint64 pid) {
  // Counts the entries of the process's descriptor directory. The links of sockets there point to
  // no path in the file system, and QDir lists such entries under QDir::System.
  return static_cast<int>(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

// Breaks off inside a header value and has no blank line, so the server has to go on waiting for
// the rest of the head.
const QByteArray kHalberKopf = "POST /placemail.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-";

TEST(PostfachLast, idleConnectionsNeitherBlockRealPostsNorCostCpu) {
  test::WidgetApp();
  test::MehrDateienErlauben();
  rlimit rl{};
  if (getrlimit(RLIMIT_NOFILE, &rl) != 0 || rl.rlim_cur < 2000)
    GTEST_SKIP() << "this test holds 1,500 connections and needs 2,000 open files";
  const struct {
    const char* fall;
    int adressen;  // the idle connections come from this many loopback addresses
  } faelle[] = {{"all from one address", 1}, {"from 30 addresses, 50 each", 30}};
  for (const auto& f : faelle) {
    // Long deadlines and no bound on the accept rate: here the caps alone must keep the server usable.
    PostfachProzess p({}, {}, {"--timeout", "120", "--accept-rate", "0"});
    auto quelle = [&](int i) {
      return f.adressen == 1 ? QByteArray("127.0.0.1") : "127.0.1." + QByteArray::number(1 + i % f.adressen);
    };
    std::vector<std::unique_ptr<RohTls>> leer;
    for (int i = 0; i < 1100; ++i) {
      RohTls::Optionen o;
      o.quelle = quelle(i);
      auto c = std::make_unique<RohTls>(p.Port(), o);
      if (c->Offen()) c->Senden(kHalberKopf, 2000);
      leer.push_back(std::move(c));
    }
    for (int i = 0; i < 400; ++i) {
      RohTls::Optionen o;
      o.quelle = quelle(i + 1100);
      o.tls = false;
      leer.push_back(std::make_unique<RohTls>(p.Port(), o));
    }
    const int dateien = OffeneDateien(p.Pid());
    // With many addresses the server is full up to its file limit.
    if (f.adressen > 1) {
      EXPECT_GT(dateien, 900) << f.fall;
    }
    EXPECT_LE(dateien, 1024) << f.fall;

    const double cpuVorher = test::CpuSekunden(p.Pid());
    QElapsedTimer uhr;
    uhr.start();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double cpu = (test::CpuSekunden(p.Pid()) - cpuVorher) / (static_cast<double>(uhr.elapsed()) / 1000.0);
    EXPECT_LT(cpu, 0.2) << f.fall;
    RecordProperty(std::string("cpu ") + f.fall, std::to_string(cpu));
    RecordProperty(std::string("files ") + f.fall, dateien);

    qint64 langsamste = 0;
    for (int i = 0; i < 10; ++i) {
      QElapsedTimer post;
      post.start();
      const auto a = test::Roh(p.Url() + "/placemail.php", "POST", Body(QStringLiteral("echt %1").arg(i)));
      EXPECT_EQ(a.body, "220") << f.fall << " post " << i << ": " << a.fehler;
      EXPECT_LT(post.elapsed(), 2000) << f.fall << " post " << i;
      langsamste = std::max<qint64>(langsamste, post.elapsed());
    }
    RecordProperty(std::string("slowest post ms ") + f.fall, std::to_string(langsamste));
    EXPECT_EQ(p.Anzahl(), 10) << f.fall;
    leer.clear();
    EXPECT_EQ(p.Beenden(), 0) << f.fall;
  }
}

TEST(PostfachLast, whenEveryPlaceHoldsARequestNewClientsWaitWithoutSpinning) {
  test::WidgetApp();
  // Bodies that do not move stand for requests under way: no minimum rate.
  PostfachProzess p({}, {}, {"--max-connections", "4", "--timeout", "60", "--min-body-rate", "0"});
  const QByteArray body = Body("langsam");
  std::vector<std::unique_ptr<RohTls>> langsam;
  for (int i = 0; i < 4; ++i) {
    auto c = std::make_unique<RohTls>(p.Port());
    ASSERT_TRUE(c->Offen());
    // "100 Continue" says the server is reading this body: a request under way.
    ASSERT_TRUE(c->Senden("POST /placemail.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nExpect: 100-continue\r\n"
                          "Content-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body.left(10)));
    ASSERT_EQ(c->LesenBis("\r\n\r\n"), "HTTP/1.1 100 Continue\r\n\r\n");
    langsam.push_back(std::move(c));
  }
  QNetworkAccessManager netz;
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  ssl.addCaCertificates(test::TestZertifikate().ca, QSsl::Pem);
  QNetworkRequest req(QUrl(p.Url() + "/placemail.php"));
  req.setSslConfiguration(ssl);
  req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
  std::unique_ptr<QNetworkReply> r(netz.post(req, Body("wartet")));
  const double cpuVorher = test::CpuSekunden(p.Pid());
  QElapsedTimer uhr;
  uhr.start();
  // Refused, it would finish now; accepted and dropped, too.
  EXPECT_FALSE(test::Warte([&] { return r->isFinished(); }, 2000)) << r->errorString().toStdString();
  const double cpu = (test::CpuSekunden(p.Pid()) - cpuVorher) / (static_cast<double>(uhr.elapsed()) / 1000.0);
  EXPECT_LT(cpu, 0.2);
  // One request ends: its place goes to the waiting client.
  ASSERT_TRUE(langsam[0]->Senden(body.mid(10)));
  EXPECT_TRUE(langsam[0]->LesenBis("\r\n\r\n220").endsWith("\r\n\r\n220"));
  ASSERT_TRUE(test::Warte([&] { return r->isFinished(); }, 30000));
  EXPECT_EQ(r->readAll(), "220") << r->errorString().toStdString();
  EXPECT_EQ(p.Anzahl(), 2);
  langsam.clear();
  EXPECT_EQ(p.Beenden(), 0);
}

TEST(PostfachLast, everyPhaseEndsAtItsDeadlineEvenWhileBytesTrickle) {
  test::WidgetApp();
  PostfachProzess p({}, {}, {"--timeout", "1"});
  const QByteArray anfang = "POST /placemail.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: application/x-www-form-urlencoded\r\n";
  // One row for each phase a connection can hang in, from before the handshake to the body. The
  // drops show that a deadline belongs to the whole phase: a timer started afresh by each byte
  // would not fire. At 200 ms a byte, even the shorter row lasts more than 80 s, far beyond the 30
  // s the loop allows.
  const struct {
    const char* fall;
    bool tls;
    QByteArray vorweg;  // sent at once
    QByteArray tropfen; // then one byte of it every 200 ms
  } faelle[] = {
      {"TCP without TLS", false, "", ""},
      {"TLS without a request", true, "", ""},
      {"half a request head", true, kHalberKopf, ""},
      {"request head in drops", true, "", anfang + "X-Langsam: " + QByteArray(400, 'a')},
      {"half a body", true, anfang + "Content-Length: 100\r\n\r\nautomatic=true", ""},
      {"body in drops", true, anfang + "Content-Length: 1000\r\n\r\n", QByteArray(1000, 'a')},
  };
  for (const auto& f : faelle) {
    RohTls::Optionen o;
    o.tls = f.tls;
    RohTls c(p.Port(), o);
    ASSERT_TRUE(c.Offen()) << f.fall;
    QElapsedTimer uhr;
    uhr.start();
    ASSERT_TRUE(f.vorweg.isEmpty() || c.Senden(f.vorweg)) << f.fall;
    bool zu = false;
    for (qsizetype i = 0; !zu && uhr.elapsed() < 30000; ++i) {
      // A failed send means that the server has gone, so the loop ends there. zu is then still
      // false, which is why the check below also accepts an elapsed time under 30 s.
      if (i < f.tropfen.size() && !c.Senden(f.tropfen.mid(i, 1), 1000)) break;
      // Waits up to 200 ms for the end of the connection, which also sets the pace of the drops.
      zu = c.Geschlossen(200);
    }
    EXPECT_TRUE(zu || uhr.elapsed() < 30000) << f.fall << " still open after 30 s";
    // A body may take twice as long as a head; nothing ends before its deadline.
    EXPECT_GE(uhr.elapsed(), 900) << f.fall;
    EXPECT_LT(uhr.elapsed(), 20000) << f.fall;
  }
  EXPECT_EQ(p.Anzahl(), 0);
  // After all the cut connections an ordinary post must still find a place.
  EXPECT_EQ(test::Roh(p.Url() + "/placemail.php", "POST", Body("danach")).body, "220");
  EXPECT_EQ(p.Beenden(), 0);
}

// Posts `megabytes` of body (declared or chunked) until an answer comes; its status.
int GrosserPost(quint16 port, bool chunked, int megabytes) {
  // Failures before the body are returned as -1 and -2, which no HTTP status can be mistaken for.
  RohTls c(port);
  if (!c.Offen()) return -1;
  const QByteArray kopf = "POST /placemail.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\n" +
                          (chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                                   : "Content-Length: " + QByteArray::number(qint64{megabytes} << 20) + "\r\n") +
                          "\r\n";
  if (!c.Senden(kopf)) return -2;
  const QByteArray block(64 * 1024, 'A');
  // 64 KiB is 10000 in hex, the size line of each chunk.
  const QByteArray stueck = chunked ? "10000\r\n" + block + "\r\n" : block;
  // Sixteen blocks make one megabyte, so 100 gives 1,600 blocks, exactly the declared length.
  // Sending stops as soon as an answer can be read or a send fails, because the server may refuse
  // long before the end; the status is read in either case.
  for (int i = 0; i < megabytes * 16 && !c.Lesbar(); ++i)
    if (!c.Senden(stueck, 10000)) break;
  return test::StatusVon(c.LesenBis("\r\n\r\n"));
}

TEST(PostfachLast, bodiesOverTheLimitAreRefusedWithoutBeingHeld) {
  test::WidgetApp();
  PostfachProzess p;
  // Warm up the paths an ordinary post takes, then measure from there.
  ASSERT_EQ(test::Roh(p.Url() + "/placemail.php", "POST", Body("vorher")).body, "220");
  // A peak can only rise, so the difference to the later reading is what the large posts added at
  // their worst moment.
  const long long vorher = test::SpitzeKiB(p.Pid());
  ASSERT_GT(vorher, 0);
  for (bool chunked : {false, true}) {
    std::vector<int> status(4, 0);
    std::vector<std::thread> posts;
    // Each thread writes to its own element of a vector that keeps its size, so no lock is needed,
    // and the results are read after join(). i is captured by value because the loop goes on
    // changing it.
    for (int i = 0; i < 4; ++i) posts.emplace_back([&, i] { status[static_cast<size_t>(i)] = GrosserPost(p.Port(), chunked, 100); });
    for (auto& t : posts) t.join();
    for (int s : status) EXPECT_EQ(s, 413) << (chunked ? "chunked" : "declared length");
  }
  const long long nachher = test::SpitzeKiB(p.Pid());
  // Four bodies of 100 MB run at once, 400 MB in all. Growth of at most 10 MiB means that they
  // were refused while arriving and not collected first.
  EXPECT_LE(nachher - vorher, 10 * 1024) << "peak " << vorher << " KiB before, " << nachher << " KiB after";
  RecordProperty("peak KiB before", std::to_string(vorher));
  RecordProperty("peak KiB after", std::to_string(nachher));
  // Just the message from the warm-up; none of the eight large ones was stored.
  EXPECT_EQ(p.Anzahl(), 1);
  EXPECT_EQ(test::Roh(p.Url() + "/placemail.php", "POST", Body("danach")).body, "220");
  EXPECT_EQ(p.Beenden(), 0);
}

}  // namespace
}  // namespace wimmelo

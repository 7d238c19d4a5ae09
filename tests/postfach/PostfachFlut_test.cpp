// wimmelo-postfach under the floods an attacker on a real network makes, while
// real clients post through a relay with a 200 ms round trip: half-open
// handshakes, bodies that are held, clients that never read their answers, and
// more messages than anyone should store. The figures are the real posts'
// success and latency and the server's peak memory.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <chrono>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "PostfachTest.h"
#include "controls/MitteilungPost.h"

namespace wimmelo {
namespace {

using test::Angriff;
using test::PostfachProzess;
using test::RohTls;
using Uhr = std::chrono::steady_clock;

constexpr int kEchtePosts = 25;
constexpr qint64 kZielMs = 2000;
constexpr long long kZielKiB = 128 * 1024;

QByteArray Body(const QString& text) { return QByteArray::fromStdString(MitteilungsBody(text)); }

QByteArray Kopf(const QByteArray& felder) {
  return "POST /placemail.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
         felder + "\r\n";
}
QByteArray Post(const QByteArray& body) { return Kopf("Content-Length: " + QByteArray::number(body.size()) + "\r\n") + body; }

RohTls::Optionen Von(const QByteArray& quelle, bool tls = true) {
  RohTls::Optionen o;
  o.quelle = quelle;
  o.tls = tls;
  return o;
}

// Sleeps up to `ms`, returning early once `stop` is set.
void Ruhe(const std::atomic<bool>& stop, int ms) {
  for (int i = 0; i < ms / 10 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// 25 real posts through the slow link while the attack runs; checks the goal and records the figures.
void EchtePostsPruefen(PostfachProzess& p, const char* fall) {
  test::VerzoegerungsProxy link(p.Port());
  const int vorher = p.Anzahl();
  const double cpuVorher = test::CpuSekunden(p.Pid());
  QElapsedTimer uhr;
  uhr.start();
  const test::PostFiguren f =
      test::RealePosts(link.Url(), kEchtePosts, [&](int i) { return Body(QStringLiteral("echt %1 %2").arg(fall).arg(i)); });
  const long long spitze = test::SpitzeKiB(p.Pid());
  const double cpu = (test::CpuSekunden(p.Pid()) - cpuVorher) / (static_cast<double>(uhr.elapsed()) / 1000.0);
  EXPECT_EQ(f.gespeichert, kEchtePosts) << fall << ": " << f.fehler.join("; ").toStdString();
  EXPECT_LT(f.langsamsteMs, kZielMs) << fall << " (median " << f.medianMs << " ms)";
  EXPECT_LT(spitze, kZielKiB) << fall;
  EXPECT_EQ(p.Anzahl() - vorher, f.gespeichert) << fall;
  ::testing::Test::RecordProperty(std::string(fall) + ": real posts stored", f.gespeichert);
  ::testing::Test::RecordProperty(std::string(fall) + ": slowest ms", std::to_string(f.langsamsteMs));
  ::testing::Test::RecordProperty(std::string(fall) + ": median ms", std::to_string(f.medianMs));
  ::testing::Test::RecordProperty(std::string(fall) + ": server peak KiB", std::to_string(spitze));
  ::testing::Test::RecordProperty(std::string(fall) + ": server cpu", std::to_string(cpu));
  std::printf("[ FIGURES  ] %s: %d of %d real posts, slowest %lld ms, median %lld ms, server peak %lld KiB, cpu %.0f %%\n",
              fall, f.gespeichert, kEchtePosts, static_cast<long long>(f.langsamsteMs),
              static_cast<long long>(f.medianMs), spitze, 100 * cpu);
}

TEST(PostfachFlut, aFloodOfHalfOpenHandshakesLeavesRoomForClientsOnSlowLinks) {
  test::WidgetApp();
  test::MehrDateienErlauben();
  const struct {
    const char* fall;
    QStringList optionen;
  } faelle[] = {
      {"handshake flood", {}},
      // Without the bound on the rate, the fair choice of whom to close alone must hold.
      {"handshake flood, no accept rate", {"--accept-rate", "0"}},
  };
  for (const auto& f : faelle) {
    PostfachProzess p({}, {}, f.optionen);
    // About 6,000 new connections a second from 8 addresses, each with 5 bytes of a TLS record.
    Angriff flut([port = p.Port()](const std::atomic<bool>& stop) {
      std::deque<int> offen;
      auto takt = Uhr::now();
      for (unsigned k = 0; !stop; ++k) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in q{}, z{};
        q.sin_family = z.sin_family = AF_INET;
        inet_pton(AF_INET, ("127.0.4." + std::to_string(1 + k % 8)).c_str(), &q.sin_addr);
        inet_pton(AF_INET, "127.0.0.1", &z.sin_addr);
        z.sin_port = htons(port);
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&q), sizeof q) == 0) {
          ::connect(fd, reinterpret_cast<sockaddr*>(&z), sizeof z);
          pollfd pf{fd, POLLOUT, 0};
          if (::poll(&pf, 1, 50) > 0) ::send(fd, "\x16\x03\x01\x02\x00", 5, MSG_NOSIGNAL);
        }
        offen.push_back(fd);
        if (offen.size() > 2000) {
          ::close(offen.front());
          offen.pop_front();
        }
        takt += std::chrono::microseconds(166);
        std::this_thread::sleep_until(takt);
      }
      for (int fd : offen) ::close(fd);
    });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EchtePostsPruefen(p, f.fall);
    EXPECT_EQ(p.Beenden(), 0) << f.fall;
  }
}

TEST(PostfachFlut, whenFullAnOldUnfinishedConnectionGoesFirstThenOneOfTheAddressThatHoldsMost) {
  test::WidgetApp();
  PostfachProzess p({}, {}, {"--max-connections", "4", "--timeout", "2"});
  // A kept connection after its first message: unfinished again, and older than the handshake deadline.
  RohTls alt(p.Port(), Von("127.0.9.1"));
  const QByteArray body = Body("erste");
  ASSERT_TRUE(alt.Offen() && alt.Senden(Kopf("Content-Length: " + QByteArray::number(body.size()) + "\r\n")));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(alt.Senden(body));
  ASSERT_TRUE(alt.LesenBis("\r\n\r\n220").endsWith("220"));
  // Its next head has until 3.5 s; the handshake deadline of 2 s has passed at 2.2 s.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  // Then three in their handshake: the oldest from an address of its own, two from one address.
  RohTls eigen(p.Port(), Von("127.0.9.3", false));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  RohTls zwei1(p.Port(), Von("127.0.9.2", false));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  RohTls zwei2(p.Port(), Von("127.0.9.2", false));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  RohTls neu1(p.Port(), Von("127.0.9.4", false));
  EXPECT_TRUE(alt.Geschlossen(500));
  EXPECT_FALSE(eigen.Geschlossen(50));
  EXPECT_FALSE(zwei1.Geschlossen(50));
  RohTls neu2(p.Port(), Von("127.0.9.5", false));
  EXPECT_TRUE(zwei1.Geschlossen(500));
  for (RohTls* c : {&eigen, &zwei2, &neu1, &neu2}) EXPECT_FALSE(c->Geschlossen(50));
  EXPECT_EQ(p.Beenden(), 0);
}

TEST(PostfachFlut, heldBodiesNeitherBlockRealPostsNorFillTheMemory) {
  test::WidgetApp();
  test::MehrDateienErlauben();
  const struct {
    const char* fall;
    qsizetype vorweg;  // body bytes sent at once of the 1,000,000 declared
    bool tropfen;      // then one byte a second
  } faelle[] = {
      {"bodies in drops", 0, true},
      {"bodies held before their last byte", 999999, false},
  };
  for (const auto& f : faelle) {
    // A place for fewer connections than the attack holds, as 1,000 are to the usual limit.
    PostfachProzess p({}, {}, {"--max-connections", "200"});
    std::vector<std::unique_ptr<Angriff>> angriffe;
    for (int a = 0; a < 4; ++a) {
      angriffe.push_back(std::make_unique<Angriff>([&, a, port = p.Port()](const std::atomic<bool>& stop) {
        const QByteArray anfang = Kopf("Content-Length: 1000000\r\n") + QByteArray(f.vorweg, 'A');
        std::vector<std::unique_ptr<RohTls>> c(63);
        while (!stop) {
          for (auto& x : c) {
            if (stop) break;
            if (x && x->Offen() && !x->Lesbar()) continue;
            x = std::make_unique<RohTls>(port, Von("127.0.5." + QByteArray::number(a + 1)));
            if (x->Offen()) x->Senden(anfang, 5000);
          }
          if (f.tropfen)
            for (auto& x : c)
              if (x && x->Offen()) x->Senden("A", 100);
          Ruhe(stop, 1000);
        }
      }));
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EchtePostsPruefen(p, f.fall);
    angriffe.clear();
    EXPECT_EQ(p.Beenden(), 0) << f.fall;
  }
}

TEST(PostfachFlut, bodiesKeepAMinimumRateAndShareAMemoryBudget) {
  test::WidgetApp();
  {
    // 1,000 bytes a second at least; the body deadline alone would be 10 seconds.
    PostfachProzess p({}, {}, {"--min-body-rate", "1000", "--timeout", "5"});
    const struct {
      const char* fall;
      int stueck;  // bytes sent every 200 ms
      bool gespeichert;
    } faelle[] = {
        {"500 bytes a second", 100, false},
        {"5,000 bytes a second", 1000, true},
    };
    for (const auto& f : faelle) {
      const QByteArray body = Body(QString(15000, QLatin1Char('x')));
      RohTls c(p.Port());
      ASSERT_TRUE(c.Offen() && c.Senden(Kopf("Content-Length: " + QByteArray::number(body.size()) + "\r\n")));
      QElapsedTimer uhr;
      uhr.start();
      bool zu = false;
      for (qsizetype i = 0; i < body.size() && !zu; i += f.stueck) {
        if (!c.Senden(body.mid(i, f.stueck), 1000)) break;
        // Reading raw bytes would take the answer's record away.
        if (f.gespeichert) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        else zu = c.Geschlossen(200);
      }
      if (f.gespeichert) {
        EXPECT_TRUE(c.LesenBis("\r\n\r\n220").endsWith("220")) << f.fall;
      } else {
        EXPECT_TRUE(zu || c.Geschlossen(5000)) << f.fall;
        EXPECT_LT(uhr.elapsed(), 5000) << f.fall << ": ended by the rate, long before the deadline";
      }
    }
    EXPECT_EQ(p.Anzahl(), 1);
    EXPECT_EQ(p.Beenden(), 0);
  }
  {
    // 1 MB for all bodies under way.
    PostfachProzess p({}, {}, {"--body-memory", "1", "--min-body-rate", "0"});
    RohTls gross(p.Port(), Von("127.0.5.10"));
    ASSERT_TRUE(gross.Offen() && gross.Senden(Kopf("Content-Length: 1000000\r\n") + "automatic=true"));
    // The same address gets no more: 503 with the time to wait, and the connection ends.
    RohTls mehr(p.Port(), Von("127.0.5.10"));
    ASSERT_TRUE(mehr.Offen() && mehr.Senden(Kopf("Content-Length: 100000\r\n")));
    const QByteArray abgelehnt = mehr.Lesen(5000);
    EXPECT_EQ(test::StatusVon(abgelehnt), 503) << abgelehnt.toStdString();
    EXPECT_TRUE(abgelehnt.contains("\r\nRetry-After: 10\r\n")) << abgelehnt.toStdString();
    // Another address that holds less: the large body makes room, never the connection in its handshake.
    RohTls wartet(p.Port(), Von("127.0.5.11", false));
    RohTls klein(p.Port(), Von("127.0.5.12"));
    ASSERT_TRUE(klein.Offen());
    // 1,000,000 of 1,048,576 bytes are taken: this one does not fit beside it.
    const QByteArray body = Body(QString(60000, QLatin1Char('k')));
    ASSERT_TRUE(klein.Senden(Post(body)));
    EXPECT_TRUE(klein.LesenBis("\r\n\r\n220").endsWith("\r\n\r\n220"));
    EXPECT_TRUE(gross.Geschlossen(5000));
    EXPECT_FALSE(wartet.Geschlossen(500));
    EXPECT_EQ(p.Anzahl(), 1);
    EXPECT_EQ(p.Beenden(), 0);
  }
}

TEST(PostfachFlut, clientsThatNeverReadTheirAnswersDoNotTakeTheServer) {
  test::WidgetApp();
  test::MehrDateienErlauben();
  PostfachProzess p;
  // Pipelined posts with an unknown form field: each earns 400.
  QByteArray falsch;
  for (int i = 0; i < 200; ++i) falsch += Post("unbekannt=" + QByteArray(200, 'x'));
  {
    // One error answer, then the connection ends.
    RohTls c(p.Port(), Von("127.0.6.2"));
    ASSERT_TRUE(c.Offen() && c.Senden(falsch.left(falsch.size() / 50)));
    const QByteArray antwort = c.Lesen(3000);
    EXPECT_EQ(test::StatusVon(antwort), 400);
    EXPECT_EQ(antwort.count("HTTP/1.1 "), 1) << antwort.toStdString();
    EXPECT_TRUE(antwort.contains("\r\nConnection: close\r\n")) << antwort.toStdString();
  }
  // 200 connections from one address that send and send and never read.
  Angriff flut([&, port = p.Port()](const std::atomic<bool>& stop) {
    std::vector<std::unique_ptr<RohTls>> c(200);
    while (!stop) {
      for (auto& x : c) {
        if (stop) break;
        if (!x || !x->Offen() || x->Geschlossen(0)) x = std::make_unique<RohTls>(port, Von("127.0.6.1"));
        if (x->Offen()) x->Senden(falsch, 5);
      }
    }
  });
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EchtePostsPruefen(p, "clients that never read");
  EXPECT_EQ(p.Beenden(), 0);
}

// Posts `body` on `c` and reads the answer: its status and what it said.
QByteArray Posten(RohTls& c, const QByteArray& body) {
  if (!c.Senden(Post(body), 10000)) return {};
  QByteArray a = c.LesenBis("\r\n\r\n", 10000);
  const qsizetype lang = a.indexOf("Content-Length: ");
  if (lang < 0) return a;
  const int n = a.mid(lang + 16, a.indexOf("\r\n", lang) - lang - 16).toInt();
  while (a.size() < a.indexOf("\r\n\r\n") + 4 + n) {
    const QByteArray mehr = c.LesenBis("", 2000);
    if (mehr.isEmpty()) break;
    a += mehr;
  }
  return a;
}

int RetryAfter(const QByteArray& antwort) {
  const auto m = QRegularExpression(QStringLiteral("\r\nRetry-After: (\\d+)\r\n")).match(QString::fromLatin1(antwort));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

TEST(PostfachFlut, messagesPerAddressAreLimitedAndAnswered429WithRetryAfter) {
  test::WidgetApp();
  {
    PostfachProzess p({}, {}, {"--messages-per-address", "3", "--message-window", "2"});
    RohTls c(p.Port(), Von("127.0.7.1"));
    ASSERT_TRUE(c.Offen());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(test::StatusVon(Posten(c, Body(QStringLiteral("erlaubt %1").arg(i)))), 200) << i;
    const QByteArray zuviel = Posten(c, Body("zu viel"));
    EXPECT_EQ(test::StatusVon(zuviel), 429) << zuviel.toStdString();
    const int warten = RetryAfter(zuviel);
    EXPECT_GE(warten, 1) << zuviel.toStdString();
    EXPECT_LE(warten, 2) << zuviel.toStdString();
    EXPECT_TRUE(c.Geschlossen(3000));
    // Another address is not held back.
    RohTls anders(p.Port(), Von("127.0.7.2"));
    EXPECT_EQ(test::StatusVon(Posten(anders, Body("anders"))), 200);
    std::this_thread::sleep_for(std::chrono::seconds(std::max(warten, 0)));
    RohTls spaeter(p.Port(), Von("127.0.7.1"));
    EXPECT_EQ(test::StatusVon(Posten(spaeter, Body("später"))), 200);
    EXPECT_EQ(p.Anzahl(), 5);
    EXPECT_EQ(p.Beenden(), 0);
  }
  {
    // The usual limit against 10 keep-alive connections of one address posting 700 KB messages.
    PostfachProzess p;
    const QByteArray gross = Body(QString(700 * 1024, QLatin1Char('m')));
    std::atomic<int> gespeichert{0}, abgewiesen{0}, ohneWarten{0};
    {
      std::vector<std::unique_ptr<Angriff>> angriffe;
      for (int a = 0; a < 10; ++a) {
        angriffe.push_back(std::make_unique<Angriff>([&, port = p.Port()](const std::atomic<bool>& stop) {
          std::unique_ptr<RohTls> c;
          while (!stop) {
            if (!c || !c->Offen()) c = std::make_unique<RohTls>(port, Von("127.0.8.1"));
            const QByteArray antwort = Posten(*c, gross);
            const int status = test::StatusVon(antwort);
            if (status == 200) ++gespeichert;
            if (status == 429) {
              ++abgewiesen;
              if (RetryAfter(antwort) < 1) ++ohneWarten;
            }
            if (status != 200) c.reset();
            if (status == 0) Ruhe(stop, 50);
          }
        }));
      }
      std::this_thread::sleep_for(std::chrono::seconds(2));
      EchtePostsPruefen(p, "700 KB messages from one address");
      std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    EXPECT_EQ(gespeichert, 10);
    EXPECT_EQ(p.Anzahl(), 10 + kEchtePosts);
    EXPECT_GT(abgewiesen, 0);
    EXPECT_EQ(ohneWarten, 0);
    EXPECT_LT(QFileInfo(p.Db()).size(), 20 << 20);
    RecordProperty("stored in 4 s", gespeichert.load());
    RecordProperty("db bytes", std::to_string(QFileInfo(p.Db()).size()));
    EXPECT_EQ(p.Beenden(), 0);
  }
}

TEST(PostfachFlut, theStoreStopsAtItsSizeWith507) {
  test::WidgetApp();
  PostfachProzess p({}, {}, {"--max-store", "1", "--messages-per-address", "0"});
  const QByteArray body = Body(QString(200 * 1024, QLatin1Char('s')));
  int gespeichert = 0, voll = 0;
  for (int i = 0; i < 12; ++i) {
    const auto a = test::Roh(p.Url() + "/placemail.php", "POST", body);
    if (a.body == "220") ++gespeichert;
    if (a.status == 507) {
      ++voll;
      EXPECT_EQ(a.body, "the mailbox is full");
    }
  }
  EXPECT_GE(gespeichert, 3);
  EXPECT_EQ(gespeichert + voll, 12);
  EXPECT_EQ(p.Anzahl(), gespeichert);
  EXPECT_LE(test::SqlZahl(p.Db(), "select page_count * page_size from pragma_page_count, pragma_page_size"),
            1 << 20);
  // A small message still fits.
  EXPECT_EQ(test::Roh(p.Url() + "/placemail.php", "POST", Body("klein")).body, "220");
  EXPECT_EQ(p.Beenden(), 0);
}

}  // namespace
}  // namespace wimmelo

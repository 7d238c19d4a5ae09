#pragma once
// The receiving server for tests: certificates made at test time with openssl
// (a test CA, a certificate for 127.0.0.1, one for another name, one from an
// unknown CA), the real wimmelo-postfach as a process, a small in-process HTTPS
// server for answers the real one never gives, and bounded waits.
#include <QAbstractHttpServer>
#include "support/WidgetApp.h"
#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace wimmelo::test {


// Runs the event loop until `fertig` holds; false when it did not within `ms`
// (a safety bound, never a measure).
bool Warte(const std::function<bool()>& fertig, int ms = 60000);

// Made once per process in a temporary folder.
struct Zertifikate {
  QString ca;                    // the test CA (trusted by the tests' clients)
  QString server, serverKey;     // 127.0.0.1 and localhost, from the test CA
  QString anders, andersKey;     // only "anderer.example", from the test CA
  QString fremd, fremdKey;       // 127.0.0.1, from a CA nobody trusts
  QString rsa, rsaKey;           // 127.0.0.1 with an RSA key, from the test CA
};
const Zertifikate& TestZertifikate();

// wimmelo-postfach serve on 127.0.0.1 with a port of its own choice, with the
// usual limit of 1,024 open files whatever the tests' own limit is.
class PostfachProzess {
 public:
  // Starts with the certificate and key given (default: the test CA's for 127.0.0.1),
  // a database in a fresh folder and the further serve options `extra`; fails the
  // test when it does not come up.
  explicit PostfachProzess(const QString& cert = {}, const QString& key = {}, const QStringList& extra = {});
  ~PostfachProzess();
  quint16 Port() const { return port_; }
  qint64 Pid() const { return prozess_.processId(); }
  // Sends the signal without waiting.
  void Signal(int signal = SIGTERM);
  QString Url() const;  // https://127.0.0.1:PORT
  QString Db() const { return db_; }
  // SIGTERM, then the exit code (-1 when it did not end normally).
  int Beenden();
  // The output of "wimmelo-postfach list --db" for this server's file.
  QByteArray Liste() const;
  // How many messages are stored.
  int Anzahl() const;

 private:
  QTemporaryDir dir_;
  QString db_;
  QProcess prozess_;
  quint16 port_ = 0;
};

// The first column of the first row of a query on an SQLite file ("" when none).
std::string SqlText(const QString& db, const char* sql);
long long SqlZahl(const QString& db, const char* sql);

// Runs wimmelo-postfach with the arguments; its exit code and both outputs.
struct Lauf {
  int code = -1;
  QByteArray out, err;
};
Lauf RunPostfach(const QStringList& args);

// The server process's CPU time (user and system) in seconds, and its peak
// resident memory (VmHWM) in KiB; -1 when unknown.
double CpuSekunden(qint64 pid);
long long SpitzeKiB(qint64 pid);

// Raises this process's soft limit of open files to its hard limit.
void MehrDateienErlauben();

// A TLS connection made by hand (OpenSSL, the test CA trusted), for what the
// program's client never sends. Non-blocking underneath; every wait is bounded.
class RohTls {
 public:
  struct Optionen {
    QByteArray quelle;        // the local address to connect from ("" for the usual)
    bool tls = true;          // false: TCP only
    QByteArray suiten;        // TLS 1.2 cipher list ("" for OpenSSL's default)
    int minVersion = 0, maxVersion = 0;  // e.g. TLS1_2_VERSION; 0 for the default
  };
  RohTls(quint16 port, const Optionen& o);
  explicit RohTls(quint16 port) : RohTls(port, Optionen{}) {}
  ~RohTls();
  RohTls(const RohTls&) = delete;
  RohTls& operator=(const RohTls&) = delete;
  // Connected (and, with TLS, the handshake done).
  bool Offen() const { return offen_; }
  bool Senden(const QByteArray& bytes, int ms = 30000);
  // Reads until the server closes the connection or `ms` pass.
  QByteArray Lesen(int ms = 30000);
  // Reads until the received bytes hold `bis` or the connection ends.
  QByteArray LesenBis(const QByteArray& bis, int ms = 30000);
  // Whether something (or the end) can be read now.
  bool Lesbar();
  // Whether the server has closed the connection (reads what is there).
  bool Geschlossen(int ms);
  QByteArray Version() const;  // "TLSv1.3"
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
  void* ssl_ = nullptr;
  bool offen_ = false;
  QByteArray rest_;
};
// The status of the first answer in `antwort` ("HTTP/1.1 413 ..."), 0 when there is none.
int StatusVon(const QByteArray& antwort);

// One request with the test CA trusted; the status (0 without an answer), the
// answer and the network error.
struct RohAntwort {
  int status = 0;
  QByteArray body;
  QNetworkReply::NetworkError fehler = QNetworkReply::NoError;
};
RohAntwort Roh(const QString& url, const QByteArray& method, const QByteArray& body,
               const QByteArray& contentType = "application/x-www-form-urlencoded");

// An HTTPS server in this process (the test CA's certificate for 127.0.0.1) that
// answers every request with what `antwort` returns, and counts the requests.
class AntwortServer : public QAbstractHttpServer {
 public:
  struct Antwort {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
  };
  // What the server received.
  struct Anfrage {
    QByteArray body;
    QString pfad;
    QByteArray Header(const QByteArray& name) const;  // "" when absent
    QList<QPair<QByteArray, QByteArray>> headers;
  };
  explicit AntwortServer(std::function<Antwort(const Anfrage& anfrage)> antwort);
  QString Url() const;
  int Anfragen() const { return anfragen_; }

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  std::function<Antwort(const Anfrage&)> antwort_;
  quint16 port_ = 0;
  int anfragen_ = 0;
};

// A TCP relay on 127.0.0.1 in a thread of its own that holds every byte and the
// connection itself back by `einwegMs` in each direction, so that a client
// behind it has the round trip of a real link. Each connection reaches the
// server from an address of its own (127.0.3.1, 127.0.3.2, ...), as real clients do.
class VerzoegerungsProxy {
 public:
  VerzoegerungsProxy(quint16 zielPort, int einwegMs = 100);
  ~VerzoegerungsProxy();
  VerzoegerungsProxy(const VerzoegerungsProxy&) = delete;
  VerzoegerungsProxy& operator=(const VerzoegerungsProxy&) = delete;
  QString Url() const;  // https://127.0.0.1:PORT

 private:
  void Laufen();
  int lauscher_ = -1;
  quint16 port_ = 0, ziel_ = 0;
  int ms_ = 0;
  std::atomic<bool> stop_{false};
  std::thread faden_;
};

// Real posts made all at once, each on a connection of its own, and their figures.
struct PostFiguren {
  int gespeichert = 0;  // answered "220"
  qint64 langsamsteMs = 0, medianMs = 0;  // of all posts, from the start until the answer or the failure
  QStringList fehler;
};
PostFiguren RealePosts(const QString& url, int anzahl, const std::function<QByteArray(int)>& body);

// Runs `angriff` in a thread of its own; it is to return soon after `stop` is set,
// which happens when the object goes.
class Angriff {
 public:
  explicit Angriff(std::function<void(const std::atomic<bool>& stop)> angriff);
  ~Angriff();
  Angriff(const Angriff&) = delete;
  Angriff& operator=(const Angriff&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread faden_;
};

// Accepts connections on 127.0.0.1 and never says a word.
class StummerServer {
 public:
  StummerServer();
  QString Url() const;
  int Verbindungen() const { return static_cast<int>(sockets_.size()); }

 private:
  QTcpServer server_;
  std::vector<std::unique_ptr<QTcpSocket>> sockets_;
};

}  // namespace wimmelo::test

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
#include <functional>
#include <memory>
#include <string>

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
};
const Zertifikate& TestZertifikate();

// wimmelo-postfach serve on 127.0.0.1 with a port of its own choice.
class PostfachProzess {
 public:
  // Starts with the certificate and key given (default: the test CA's for 127.0.0.1)
  // and a database in a fresh folder; fails the test when it does not come up.
  explicit PostfachProzess(const QString& cert = {}, const QString& key = {});
  ~PostfachProzess();
  quint16 Port() const { return port_; }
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

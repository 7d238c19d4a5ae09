#include "PostfachTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpSocket>
#include <QTest>
#include <sqlite3.h>

#include <stdexcept>

namespace wimmelo::test {
namespace {

void Openssl(const QStringList& args, const QString& dir) {
  QProcess p;
  p.setWorkingDirectory(dir);
  p.start(QStringLiteral("openssl"), args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw std::runtime_error("openssl " + args.join(' ').toStdString() + ": " +
                             p.readAllStandardError().toStdString());
}

void SchreibeDatei(const QString& pfad, const QByteArray& inhalt) {
  QFile f(pfad);
  if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size()) throw std::runtime_error("cannot write");
}

// A CA: key and self-signed certificate.
void MacheCa(const QString& dir, const QString& name, const QString& cn) {
  Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "3",
           "-subj", "/CN=" + cn, "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
           "keyUsage=critical,keyCertSign,cRLSign", "-keyout", name + ".key", "-out", name + ".pem"},
          dir);
}

// A server certificate for the names given, signed by the CA `ca`.
void MacheServer(const QString& dir, const QString& name, const QString& ca, const QString& san) {
  Openssl({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj",
           "/CN=" + name, "-keyout", name + ".key", "-out", name + ".csr"},
          dir);
  SchreibeDatei(dir + "/" + name + ".ext",
                ("subjectAltName=" + san + "\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n").toUtf8());
  Openssl({"x509", "-req", "-in", name + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key", "-CAcreateserial",
           "-days", "3", "-extfile", name + ".ext", "-out", name + ".pem"},
          dir);
}

QSslConfiguration ClientSsl() {
  QSslConfiguration c = QSslConfiguration::defaultConfiguration();
  c.addCaCertificates(TestZertifikate().ca, QSsl::Pem);
  return c;
}

}  // namespace

bool Warte(const std::function<bool()>& fertig, int ms) {
  const QDeadlineTimer frist(ms);
  while (!fertig()) {
    if (frist.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

const Zertifikate& TestZertifikate() {
  static QTemporaryDir dir;
  static const Zertifikate z = [] {
    const QString d = dir.path();
    MacheCa(d, "ca", "Wimmelo Test-CA");
    MacheCa(d, "fremdca", "Unbekannte CA");
    MacheServer(d, "server", "ca", "IP:127.0.0.1,DNS:localhost");
    MacheServer(d, "anders", "ca", "DNS:anderer.example");
    MacheServer(d, "fremd", "fremdca", "IP:127.0.0.1,DNS:localhost");
    Zertifikate r;
    r.ca = d + "/ca.pem";
    r.server = d + "/server.pem";
    r.serverKey = d + "/server.key";
    r.anders = d + "/anders.pem";
    r.andersKey = d + "/anders.key";
    r.fremd = d + "/fremd.pem";
    r.fremdKey = d + "/fremd.key";
    return r;
  }();
  return z;
}

PostfachProzess::PostfachProzess(const QString& cert, const QString& key) {
  const Zertifikate& z = TestZertifikate();
  db_ = dir_.filePath("postfach.db");
  prozess_.setProcessChannelMode(QProcess::SeparateChannels);
  prozess_.start(QStringLiteral(WIMMELO_POSTFACH_BIN),
                 {"serve", "--listen", "127.0.0.1:0", "--cert", cert.isEmpty() ? z.server : cert, "--key",
                  key.isEmpty() ? z.serverKey : key, "--db", db_});
  QByteArray zeile;
  const QDeadlineTimer frist(60000);
  while (!zeile.contains('\n') && !frist.hasExpired() && prozess_.state() != QProcess::NotRunning) {
    prozess_.waitForReadyRead(200);
    zeile += prozess_.readAllStandardOutput();
  }
  const qsizetype colon = zeile.lastIndexOf(':');
  port_ = colon < 0 ? 0 : static_cast<quint16>(zeile.mid(colon + 1).trimmed().toUInt());
  if (port_ == 0)
    ADD_FAILURE() << "wimmelo-postfach did not come up: " << zeile.toStdString()
                  << prozess_.readAllStandardError().toStdString();
}

PostfachProzess::~PostfachProzess() {
  if (prozess_.state() != QProcess::NotRunning) {
    prozess_.kill();
    prozess_.waitForFinished(10000);
  }
}

QString PostfachProzess::Url() const { return QStringLiteral("https://127.0.0.1:%1").arg(port_); }

int PostfachProzess::Beenden() {
  prozess_.terminate();
  if (!prozess_.waitForFinished(60000) || prozess_.exitStatus() != QProcess::NormalExit) return -1;
  return prozess_.exitCode();
}

QByteArray PostfachProzess::Liste() const {
  const Lauf l = RunPostfach({"list", "--db", db_});
  EXPECT_EQ(l.code, 0) << l.err.toStdString();
  return l.out;
}

int PostfachProzess::Anzahl() const { return static_cast<int>(SqlZahl(db_, "select count(*) from MITTEILUNGEN")); }

std::string SqlText(const QString& db, const char* sql) {
  sqlite3* h = nullptr;
  std::string out;
  if (sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(h, 10000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  return out;
}

long long SqlZahl(const QString& db, const char* sql) { return std::stoll("0" + SqlText(db, sql)); }

Lauf RunPostfach(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(WIMMELO_POSTFACH_BIN), args);
  Lauf l;
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    return l;
  }
  l.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  l.out = p.readAllStandardOutput();
  l.err = p.readAllStandardError();
  return l;
}

RohAntwort Roh(const QString& url, const QByteArray& method, const QByteArray& body, const QByteArray& contentType) {
  QNetworkAccessManager netz;
  QNetworkRequest req{QUrl(url)};
  req.setSslConfiguration(ClientSsl());
  if (!contentType.isEmpty()) req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
  QNetworkReply* r = netz.sendCustomRequest(req, method, body);
  RohAntwort a;
  bool fertig = false;
  QObject::connect(r, &QNetworkReply::finished, [&] { fertig = true; });
  if (!Warte([&] { return fertig; })) {
    r->abort();
    ADD_FAILURE() << "no answer from " << url.toStdString();
  }
  a.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  a.body = r->readAll();
  a.fehler = r->error();
  delete r;
  return a;
}

QByteArray AntwortServer::Anfrage::Header(const QByteArray& name) const {
  for (const auto& [k, v] : headers)
    if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
  return {};
}

AntwortServer::AntwortServer(std::function<Antwort(const Anfrage&)> antwort) : antwort_(std::move(antwort)) {
  const Zertifikate& z = TestZertifikate();
  QFile key(z.serverKey);
  key.open(QIODevice::ReadOnly);
  sslSetup(QSslCertificate::fromPath(z.server).value(0), QSslKey(key.readAll(), QSsl::Ec));
  port_ = listen(QHostAddress::LocalHost, 0);
  EXPECT_NE(port_, 0);
}

QString AntwortServer::Url() const { return QStringLiteral("https://127.0.0.1:%1").arg(port_); }

bool AntwortServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  ++anfragen_;
  const Antwort a = antwort_(Anfrage{request.body(), request.url().path(), request.headers()});
  QHttpServerResponder r = makeResponder(request, socket);
  r.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(a.status));
  for (const auto& [k, v] : a.headers) r.writeHeader(k, v);
  r.writeHeader("Content-Type", "text/plain");
  r.writeHeader("Content-Length", QByteArray::number(a.body.size()));
  r.writeBody(a.body);
  return true;
}

void AntwortServer::missingHandler(const QHttpServerRequest&, QTcpSocket*) {}

StummerServer::StummerServer() {
  EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
  QObject::connect(&server_, &QTcpServer::newConnection, [this] {
    while (QTcpSocket* s = server_.nextPendingConnection()) {
      s->setParent(nullptr);
      sockets_.emplace_back(s);
    }
  });
}

QString StummerServer::Url() const { return QStringLiteral("https://127.0.0.1:%1").arg(server_.serverPort()); }

}  // namespace wimmelo::test

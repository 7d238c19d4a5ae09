#include "PostfachTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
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
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <deque>
#include <fstream>
#include <list>
#include <sstream>
#include <stdexcept>

namespace wimmelo::test {
namespace {

// Runs in `dir`, so relative file names in `args` are read and written there. A tool that cannot
// start, takes over 60 s, crashes or returns non-zero throws, with its error output in the
// message.
void Openssl(const QStringList& args, const QString& dir) {
  QProcess p;
  p.setWorkingDirectory(dir);
  p.start(QStringLiteral("openssl"), args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw std::runtime_error("openssl " + args.join(' ').toStdString() + ": " +
                             p.readAllStandardError().toStdString());
}

// A short write counts as a failure. The file is closed, and so flushed, on return, before a
// following openssl call reads it.
void SchreibeDatei(const QString& pfad, const QByteArray& inhalt) {
  QFile f(pfad);
  if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size()) throw std::runtime_error("cannot write");
}

// A CA: key and self-signed certificate.
void MacheCa(const QString& dir, const QString& name, const QString& cn) {
  // -nodes leaves the key unencrypted, so later steps can load it without a passphrase.
  Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "3",
           "-subj", "/CN=" + cn, "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
           "keyUsage=critical,keyCertSign,cRLSign", "-keyout", name + ".key", "-out", name + ".pem"},
          dir);
}

// A server certificate for the names given, signed by the CA `ca`.
void MacheServer(const QString& dir, const QString& name, const QString& ca, const QString& san, bool rsa = false) {
  const QStringList art = rsa ? QStringList{"rsa:2048"} : QStringList{"ec", "-pkeyopt", "ec_paramgen_curve:prime256v1"};
  Openssl(QStringList{"req", "-new", "-newkey"} + art +
              QStringList{"-nodes", "-subj", "/CN=" + name, "-keyout", name + ".key", "-out", name + ".csr"},
          dir);
  // The names and constraints go into an extension file because "x509 -req" does not take
  // extensions over from the request by default.
  SchreibeDatei(dir + "/" + name + ".ext",
                ("subjectAltName=" + san + "\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n").toUtf8());
  Openssl({"x509", "-req", "-in", name + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key", "-CAcreateserial",
           "-days", "3", "-extfile", name + ".ext", "-out", name + ".pem"},
          dir);
}

// Adds the test CA to the default ones, so certificates signed by it pass while those from
// "fremdca" are still refused.
QSslConfiguration ClientSsl() {
  QSslConfiguration c = QSslConfiguration::defaultConfiguration();
  c.addCaCertificates(TestZertifikate().ca, QSsl::Pem);
  return c;
}

}  // namespace

// The condition is tested before the deadline, so one that already holds gives true even with `ms`
// 0, and one that the last round of events fulfilled still counts.
bool Warte(const std::function<bool()>& fertig, int ms) {
  const QDeadlineTimer frist(ms);
  while (!fertig()) {
    if (frist.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents does not deliver deferred deletions, so without this line objects released by
    // deleteLater could outlive the wait.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

// Both statics are set up on the first call, `dir` first because the files of `z` go into it; the
// folder disappears at process exit. If an openssl step throws, `z` stays uninitialised and the
// next call tries again.
const Zertifikate& TestZertifikate() {
  static QTemporaryDir dir;
  static const Zertifikate z = [] {
    const QString d = dir.path();
    MacheCa(d, "ca", "Wimmelo Test-CA");
    MacheCa(d, "fremdca", "Unbekannte CA");
    MacheServer(d, "server", "ca", "IP:127.0.0.1,DNS:localhost");
    // "anders" has a good chain but the wrong name, and "fremd" the right name but an unknown
    // chain, so a client's two checks can be tested separately.
    MacheServer(d, "anders", "ca", "DNS:anderer.example");
    MacheServer(d, "fremd", "fremdca", "IP:127.0.0.1,DNS:localhost");
    MacheServer(d, "rsa", "ca", "IP:127.0.0.1,DNS:localhost", true);
    Zertifikate r;
    r.ca = d + "/ca.pem";
    r.server = d + "/server.pem";
    r.serverKey = d + "/server.key";
    r.anders = d + "/anders.pem";
    r.andersKey = d + "/anders.key";
    r.fremd = d + "/fremd.pem";
    r.fremdKey = d + "/fremd.key";
    r.rsa = d + "/rsa.pem";
    r.rsaKey = d + "/rsa.key";
    return r;
  }();
  return z;
}

// Returns once the child has printed a full line, has exited, or 60 s have passed. Port() is 0
// after a failed start, and the test is marked failed without an exception.
PostfachProzess::PostfachProzess(const QString& cert, const QString& key, const QStringList& extra) {
  const Zertifikate& z = TestZertifikate();
  db_ = dir_.filePath("postfach.db");
  prozess_.setProcessChannelMode(QProcess::SeparateChannels);
  // Runs in the child between fork and exec, so the test's own limit is untouched. Without it the
  // server would inherit a limit raised by MehrDateienErlauben. Only the soft limit is changed.
  prozess_.setChildProcessModifier([] {
    rlimit rl{};
    if (getrlimit(RLIMIT_NOFILE, &rl) == 0) {
      rl.rlim_cur = 1024;
      setrlimit(RLIMIT_NOFILE, &rl);
    }
  });
  // Port 0 lets the system pick a free port, which is why the real one has to be read from the
  // server's output.
  prozess_.start(QStringLiteral(WIMMELO_POSTFACH_BIN),
                 QStringList{"serve", "--listen", "127.0.0.1:0", "--cert", cert.isEmpty() ? z.server : cert, "--key",
                             key.isEmpty() ? z.serverKey : key, "--db", db_} +
                     extra);
  QByteArray zeile;
  const QDeadlineTimer frist(60000);
  // Waiting in slices of 200 ms lets the loop notice the deadline or an early exit of the child.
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

// Stops a server the test left running. This happens before the members are destroyed, so the
// process is gone before its folder is removed.
PostfachProzess::~PostfachProzess() {
  if (prozess_.state() != QProcess::NotRunning) {
    prozess_.kill();
    prozess_.waitForFinished(10000);
  }
}

QString PostfachProzess::Url() const { return QStringLiteral("https://127.0.0.1:%1").arg(port_); }

void PostfachProzess::Signal(int signal) {
  if (prozess_.state() != QProcess::NotRunning) ::kill(static_cast<pid_t>(prozess_.processId()), signal);
}

// Also usable after Signal() or when the server has already exited; then it just reports the exit
// code. After a timeout the process is still running and is left to the destructor.
int PostfachProzess::Beenden() {
  if (prozess_.state() != QProcess::NotRunning) {
    prozess_.terminate();
    if (!prozess_.waitForFinished(60000)) return -1;
  }
  return prozess_.exitStatus() == QProcess::NormalExit ? prozess_.exitCode() : -1;
}

QByteArray PostfachProzess::Liste() const {
  const Lauf l = RunPostfach({"list", "--db", db_});
  EXPECT_EQ(l.code, 0) << l.err.toStdString();
  return l.out;
}

// SqlZahl turns a failed query into 0, so 0 can also mean that the database could not be read.
int PostfachProzess::Anzahl() const { return static_cast<int>(SqlZahl(db_, "select count(*) from MITTEILUNGEN")); }

// Opens its own read-only connection, so it can look at the file while the server is using it,
// waiting up to 10 s for a lock. A failed open or query gives "" just like an empty result.
std::string SqlText(const QString& db, const char* sql) {
  sqlite3* h = nullptr;
  std::string out;
  if (sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(h, 10000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // The statement must be finalized before the close, since sqlite3_close refuses while
    // statements remain.
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  return out;
}

// The leading "0" keeps std::stoll from throwing on an empty result: "" becomes 0, and "42" is
// read as "042", which is 42 in base ten. The query must not yield a negative number, as "0-5"
// would be read as 0.
long long SqlZahl(const QString& db, const char* sql) { return std::stoll("0" + SqlText(db, sql)); }

// On a timeout or a failed start the code stays -1 and both outputs are empty; after a crash the
// code is -1 too, but the outputs are kept.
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

double CpuSekunden(qint64 pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string zeile;
  if (!std::getline(f, zeile)) return -1;
  // The fields after the command name, which is in parentheses: utime is the 14th field, stime the 15th.
  std::istringstream rest(zeile.substr(zeile.rfind(')') + 2));
  std::string feld;
  double utime = 0, stime = 0;
  // The text after ") " starts at field 3, hence the start value. With 100 ticks per second, utime
  // 250 and stime 50 give 3.0 s.
  for (int i = 3; i <= 15 && rest >> feld; ++i) {
    if (i == 14) utime = std::stod(feld);
    if (i == 15) stime = std::stod(feld);
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The number is parsed after the six characters of "VmHWM:"; leading blanks and the trailing unit
// are ignored, so "VmHWM:  20480 kB" gives 20480.
long long SpitzeKiB(qint64 pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string zeile;
  while (std::getline(f, zeile))
    if (zeile.rfind("VmHWM:", 0) == 0) return std::stoll(zeile.substr(6));
  return -1;
}

void MehrDateienErlauben() {
  rlimit rl{};
  if (getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur < rl.rlim_max) {
    rl.rlim_cur = rl.rlim_max;
    setrlimit(RLIMIT_NOFILE, &rl);
  }
}

namespace {

using Uhr = std::chrono::steady_clock;

// Clamped to 0 because poll takes a negative timeout as "wait forever".
int RestMs(Uhr::time_point ende) {
  return static_cast<int>(std::max<long long>(
      0, std::chrono::duration_cast<std::chrono::milliseconds>(ende - Uhr::now()).count()));
}

// Waits for the socket to become ready for what the SSL call wants; false at the deadline.
bool SslWarten(int fd, SSL* ssl, int r, Uhr::time_point ende) {
  // SSL_get_error must follow the failed call directly and relies on an error queue that was empty
  // before it, which is why callers clear the queue first. Anything but a wish to read or write,
  // such as the end of the connection, is final.
  const int e = SSL_get_error(ssl, r);
  if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) return false;
  pollfd p{fd, static_cast<short>(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
  return ::poll(&p, 1, RestMs(ende)) > 0;
}

SSL_CTX* ClientCtx() {
  static SSL_CTX* ctx = [] {
    // OpenSSL writes to the socket without MSG_NOSIGNAL, so a connection closed by the server
    // would otherwise kill the test process.
    std::signal(SIGPIPE, SIG_IGN);
    SSL_CTX* c = SSL_CTX_new(TLS_client_method());
    SSL_CTX_load_verify_locations(c, TestZertifikate().ca.toUtf8().constData(), nullptr);
    SSL_CTX_set_verify(c, SSL_VERIFY_PEER, nullptr);
    return c;
  }();
  return ctx;
}

}  // namespace

// Failure shows only in Offen() staying false; the destructor releases whatever was created by
// then. Connecting and the handshake share one deadline of 30 s.
RohTls::RohTls(quint16 port, const Optionen& o) {
  const auto ende = Uhr::now() + std::chrono::seconds(30);
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  if (!o.quelle.isEmpty()) {
    sockaddr_in q{};
    q.sin_family = AF_INET;
    inet_pton(AF_INET, o.quelle.constData(), &q.sin_addr);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&q), sizeof q) != 0) return;
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    // A non-blocking connect is usually still under way here. Writability only says that it has
    // ended; SO_ERROR tells whether it succeeded.
    if (errno != EINPROGRESS) return;
    pollfd p{fd_, POLLOUT, 0};
    int fehler = 0;
    socklen_t len = sizeof fehler;
    if (::poll(&p, 1, RestMs(ende)) <= 0 || getsockopt(fd_, SOL_SOCKET, SO_ERROR, &fehler, &len) != 0 || fehler)
      return;
  }
  if (!o.tls) {
    offen_ = true;
    return;
  }
  SSL* ssl = SSL_new(ClientCtx());
  ssl_ = ssl;
  SSL_set_fd(ssl, fd_);
  // The server name extension may not carry an IP address, so "localhost" is sent, while the
  // certificate is checked against 127.0.0.1.
  SSL_set_tlsext_host_name(ssl, "localhost");
  SSL_set1_host(ssl, "127.0.0.1");
  // This list does not affect TLS 1.3, so forcing one of its suites also needs `maxVersion` at TLS
  // 1.2.
  if (!o.suiten.isEmpty()) SSL_set_cipher_list(ssl, o.suiten.constData());
  if (o.minVersion) SSL_set_min_proto_version(ssl, o.minVersion);
  if (o.maxVersion) SSL_set_max_proto_version(ssl, o.maxVersion);
  for (;;) {
    ERR_clear_error();
    const int r = SSL_connect(ssl);
    if (r == 1) break;
    if (!SslWarten(fd_, ssl, r, ende)) {
      ERR_clear_error();
      return;
    }
  }
  offen_ = true;
}

// SSL_free does not close a descriptor set by SSL_set_fd, so it is closed separately. No TLS
// shutdown is sent; the server just sees the TCP connection end.
RohTls::~RohTls() {
  if (ssl_) SSL_free(static_cast<SSL*>(ssl_));
  if (fd_ >= 0) ::close(fd_);
}

QByteArray RohTls::Version() const { return ssl_ && offen_ ? SSL_get_version(static_cast<SSL*>(ssl_)) : ""; }

// `ms` bounds the whole transfer, not each write. True means the bytes were handed to the system,
// not that the server has read them.
bool RohTls::Senden(const QByteArray& bytes, int ms) {
  if (!offen_) return false;
  const auto ende = Uhr::now() + std::chrono::milliseconds(ms);
  qsizetype pos = 0;
  while (pos < bytes.size()) {
    if (!ssl_) {
      const ssize_t n = ::send(fd_, bytes.constData() + pos, static_cast<size_t>(bytes.size() - pos), MSG_NOSIGNAL);
      if (n > 0) {
        pos += n;
        continue;
      }
      if (n < 0 && errno != EAGAIN) return false;
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, RestMs(ende)) <= 0) return false;
      continue;
    }
    auto* ssl = static_cast<SSL*>(ssl_);
    ERR_clear_error();
    // After a wait OpenSSL expects the same write again; `pos` has not moved, so buffer and length
    // are unchanged.
    const int r = SSL_write(ssl, bytes.constData() + pos, static_cast<int>(bytes.size() - pos));
    if (r > 0) {
      pos += r;
      continue;
    }
    if (!SslWarten(fd_, ssl, r, ende)) {
      ERR_clear_error();
      return false;
    }
  }
  return true;
}

// Starts with the bytes Lesbar() set aside. At a timeout or the end it returns what has arrived,
// so the caller must check for `bis` itself. Bytes received after the marker are returned too, not
// kept for the next call.
QByteArray RohTls::LesenBis(const QByteArray& bis, int ms) {
  const auto ende = Uhr::now() + std::chrono::milliseconds(ms);
  QByteArray out = rest_;
  rest_.clear();
  // A TLS record holds at most 16,384 bytes of data, so one read empties it and nothing stays
  // inside OpenSSL where poll could not see it.
  char puffer[16384];
  while (offen_ && (bis.isEmpty() || !out.contains(bis))) {
    if (!ssl_) {
      const ssize_t n = ::recv(fd_, puffer, sizeof puffer, 0);
      if (n > 0) {
        out.append(puffer, n);
        continue;
      }
      if (n == 0 || errno != EAGAIN) break;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, RestMs(ende)) <= 0) break;
      continue;
    }
    auto* ssl = static_cast<SSL*>(ssl_);
    ERR_clear_error();
    const int r = SSL_read(ssl, puffer, sizeof puffer);
    if (r > 0) {
      out.append(puffer, r);
      continue;
    }
    if (!SslWarten(fd_, ssl, r, ende)) break;
  }
  ERR_clear_error();
  return out;
}

QByteArray RohTls::Lesen(int ms) { return LesenBis({}, ms); }

bool RohTls::Lesbar() {
  if (!rest_.isEmpty()) return true;
  pollfd p{fd_, POLLIN, 0};
  // With nothing waiting, or with plain TCP, poll alone decides. With TLS, waiting bytes may hold
  // no application data, so a trial read follows.
  if (::poll(&p, 1, 0) <= 0 || !ssl_) return ::poll(&p, 1, 0) > 0;
  // Records without data (session tickets) do not count.
  char puffer[16384];
  ERR_clear_error();
  const int r = SSL_read(static_cast<SSL*>(ssl_), puffer, sizeof puffer);
  // Data taken by the trial read is kept for the next LesenBis.
  if (r > 0) rest_.append(puffer, r);
  const bool nichts = r <= 0 && SSL_get_error(static_cast<SSL*>(ssl_), r) == SSL_ERROR_WANT_READ;
  ERR_clear_error();
  return !nichts;
}

// Bypasses OpenSSL and discards what it reads, so a TLS connection cannot be read through Lesen
// afterwards. A reset counts as closed, as does a connection that never opened; false means it was
// still open after `ms`.
bool RohTls::Geschlossen(int ms) {
  if (!offen_) return true;
  const auto ende = Uhr::now() + std::chrono::milliseconds(ms);
  char puffer[16384];
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, RestMs(ende)) <= 0) return false;
    // Raw bytes: a TLS record or the end; only the end counts.
    const ssize_t n = ::recv(fd_, puffer, sizeof puffer, 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return true;
  }
}

int StatusVon(const QByteArray& antwort) {
  // "HTTP/1.1 " has 9 characters and the code 3, so 12 is the least that can hold a status:
  // "HTTP/1.1 413" gives 413.
  if (!antwort.startsWith("HTTP/1.1 ") || antwort.size() < 12) return 0;
  return antwort.mid(9, 3).toInt();
}

// Each call has its own network manager, so no connection is reused between requests. Waiting
// through Warte lets an AntwortServer on the same thread answer.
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

// HTTP header names ignore case; of repeated headers the first one wins.
QByteArray AntwortServer::Anfrage::Header(const QByteArray& name) const {
  for (const auto& [k, v] : headers)
    if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
  return {};
}

AntwortServer::AntwortServer(std::function<Antwort(const Anfrage&)> antwort) : antwort_(std::move(antwort)) {
  const Zertifikate& z = TestZertifikate();
  QFile key(z.serverKey);
  key.open(QIODevice::ReadOnly);
  // The key type is fixed to EC, so it must match the key that TestZertifikate makes for "server".
  sslSetup(QSslCertificate::fromPath(z.server).value(0), QSslKey(key.readAll(), QSsl::Ec));
  port_ = listen(QHostAddress::LocalHost, 0);
  EXPECT_NE(port_, 0);
}

QString AntwortServer::Url() const { return QStringLiteral("https://127.0.0.1:%1").arg(port_); }

// Counts the request before calling `antwort_`, so the callback already sees itself included in
// Anfragen(). Returning true marks the request as handled.
bool AntwortServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  ++anfragen_;
  const Antwort a = antwort_(Anfrage{request.body(), request.url().path(), request.headers()});
  QHttpServerResponder r = makeResponder(request, socket);
  r.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(a.status));
  for (const auto& [k, v] : a.headers) r.writeHeader(k, v);
  r.writeHeader("Content-Type", "text/plain");
  // The length tells the client where the body ends while the connection stays open.
  r.writeHeader("Content-Length", QByteArray::number(a.body.size()));
  r.writeBody(a.body);
  return true;
}

// Has to be defined but has nothing to do, since handleRequest accepts every request.
void AntwortServer::missingHandler(const QHttpServerRequest&, QTcpSocket*) {}

namespace {

// One relayed connection: what each side sent, held until it is due on the other.
struct Strecke {
  struct Stueck {
    Uhr::time_point faellig;
    QByteArray bytes;  // empty: the sender closed its side
  };
  int fd[2] = {-1, -1};  // client, server
  Uhr::time_point verbinden;
  bool verbunden = false;
  std::deque<Stueck> nach[2];  // what goes to fd[i]
  bool gelesenEnde[2] = {false, false};
  bool geschrieben[2] = {false, false};  // the end passed on to fd[i]
  bool tot = false;
  ~Strecke() {
    for (int f : fd)
      if (f >= 0) ::close(f);
  }
};

}  // namespace

VerzoegerungsProxy::VerzoegerungsProxy(quint16 zielPort, int einwegMs) : ziel_(zielPort), ms_(einwegMs) {
  lauscher_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  socklen_t len = sizeof a;
  if (::bind(lauscher_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(lauscher_, 128) != 0 ||
      getsockname(lauscher_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ADD_FAILURE() << "the delaying relay cannot listen";
    return;
  }
  port_ = ntohs(a.sin_port);
  faden_ = std::thread([this] { Laufen(); });
}

VerzoegerungsProxy::~VerzoegerungsProxy() {
  stop_ = true;
  if (faden_.joinable()) faden_.join();
  if (lauscher_ >= 0) ::close(lauscher_);
}

QString VerzoegerungsProxy::Url() const { return QStringLiteral("https://127.0.0.1:%1").arg(port_); }

void VerzoegerungsProxy::Laufen() {
  const auto verzug = std::chrono::milliseconds(ms_);
  std::list<Strecke> strecken;
  unsigned quelle = 0;
  while (!stop_) {
    const auto jetzt = Uhr::now();
    for (Strecke& s : strecken) {
      if (!s.verbunden && s.fd[1] < 0 && jetzt >= s.verbinden) {
        // The server sees the connection when the client's first packet would arrive.
        s.fd[1] = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in q{};
        q.sin_family = AF_INET;
        const std::string von = "127.0.3." + std::to_string(1 + quelle++ % 250);
        inet_pton(AF_INET, von.c_str(), &q.sin_addr);
        sockaddr_in z{};
        z.sin_family = AF_INET;
        z.sin_port = htons(ziel_);
        inet_pton(AF_INET, "127.0.0.1", &z.sin_addr);
        if (::bind(s.fd[1], reinterpret_cast<sockaddr*>(&q), sizeof q) != 0 ||
            (::connect(s.fd[1], reinterpret_cast<sockaddr*>(&z), sizeof z) != 0 && errno != EINPROGRESS))
          s.tot = true;
      }
      // Pass on what is due.
      for (int i = 0; i < 2 && !s.tot; ++i) {
        if (i == 1 && !s.verbunden) continue;
        while (!s.nach[i].empty() && s.nach[i].front().faellig <= jetzt) {
          Strecke::Stueck& st = s.nach[i].front();
          if (st.bytes.isEmpty()) {
            ::shutdown(s.fd[i], SHUT_WR);
            s.geschrieben[i] = true;
            s.nach[i].pop_front();
            continue;
          }
          const ssize_t n = ::send(s.fd[i], st.bytes.constData(), static_cast<size_t>(st.bytes.size()), MSG_NOSIGNAL);
          if (n < 0) {
            if (errno != EAGAIN) s.tot = true;
            break;
          }
          st.bytes.remove(0, n);
          if (st.bytes.isEmpty()) s.nach[i].pop_front();
        }
      }
      if (s.geschrieben[0] && s.geschrieben[1]) s.tot = true;
    }
    strecken.remove_if([](const Strecke& s) { return s.tot; });

    std::vector<pollfd> p{{lauscher_, POLLIN, 0}};
    std::vector<std::pair<Strecke*, int>> zu;
    auto naechste = jetzt + std::chrono::milliseconds(20);
    for (Strecke& s : strecken) {
      if (!s.verbunden && s.fd[1] < 0) naechste = std::min(naechste, s.verbinden);
      for (int i = 0; i < 2; ++i) {
        if (s.fd[i] < 0) continue;
        short ev = 0;
        if (i == 1 && !s.verbunden) {
          ev = POLLOUT;
        } else {
          if (!s.gelesenEnde[i] && s.nach[1 - i].size() < 256) ev |= POLLIN;
          if (!s.nach[i].empty()) {
            if (s.nach[i].front().faellig <= jetzt) ev |= POLLOUT;
            else naechste = std::min(naechste, s.nach[i].front().faellig);
          }
        }
        p.push_back({s.fd[i], ev, 0});
        zu.push_back({&s, i});
      }
    }
    const int warten = static_cast<int>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(naechste - Uhr::now()).count()));
    if (::poll(p.data(), p.size(), warten) < 0 && errno != EINTR) break;
    const auto nun = Uhr::now();
    if (p[0].revents & POLLIN) {
      for (;;) {
        const int c = ::accept4(lauscher_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (c < 0) break;
        Strecke& s = strecken.emplace_back();
        s.fd[0] = c;
        s.verbinden = nun + verzug;
      }
    }
    for (std::size_t k = 1; k < p.size(); ++k) {
      auto [s, i] = zu[k - 1];
      if (s->tot || !p[k].revents) continue;
      if (i == 1 && !s->verbunden) {
        int fehler = 0;
        socklen_t len = sizeof fehler;
        getsockopt(s->fd[1], SOL_SOCKET, SO_ERROR, &fehler, &len);
        if (fehler) s->tot = true;
        else s->verbunden = true;
        continue;
      }
      if (!s->gelesenEnde[i] && (p[k].revents & (POLLIN | POLLHUP | POLLERR))) {
        char puffer[65536];
        const ssize_t n = ::recv(s->fd[i], puffer, sizeof puffer, 0);
        if (n > 0) {
          s->nach[1 - i].push_back({nun + verzug, QByteArray(puffer, n)});
        } else if (n == 0) {
          s->gelesenEnde[i] = true;
          s->nach[1 - i].push_back({nun + verzug, {}});
        } else if (errno != EAGAIN && errno != EINTR) {
          s->tot = true;  // a reset: the other side gets one at once too
        }
      }
    }
  }
}

PostFiguren RealePosts(const QString& url, int anzahl, const std::function<QByteArray(int)>& body) {
  QSslConfiguration ssl = ClientSsl();
  std::vector<std::unique_ptr<QNetworkAccessManager>> netze;
  std::vector<qint64> dauer;
  PostFiguren f;
  int fertig = 0;
  QElapsedTimer uhr;
  uhr.start();
  for (int i = 0; i < anzahl; ++i) {
    netze.push_back(std::make_unique<QNetworkAccessManager>());
    QNetworkRequest req(QUrl(url + "/placemail.php"));
    req.setSslConfiguration(ssl);
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply* r = netze.back()->post(req, body(i));
    QObject::connect(r, &QNetworkReply::finished, [&, r, i] {
      ++fertig;
      dauer.push_back(uhr.elapsed());
      const QByteArray antwort = r->readAll();
      if (antwort == "220") ++f.gespeichert;
      else f.fehler << QStringLiteral("post %1: %2 %3").arg(i).arg(r->errorString(), QString::fromUtf8(antwort));
      r->deleteLater();
    });
  }
  if (!Warte([&] { return fertig == anzahl; }, 60000)) f.fehler << QStringLiteral("%1 posts got no answer").arg(anzahl - fertig);
  while (static_cast<int>(dauer.size()) < anzahl) dauer.push_back(uhr.elapsed());
  std::sort(dauer.begin(), dauer.end());
  f.langsamsteMs = dauer.empty() ? 0 : dauer.back();
  f.medianMs = dauer.empty() ? 0 : dauer[dauer.size() / 2];
  netze.clear();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return f;
}

Angriff::Angriff(std::function<void(const std::atomic<bool>&)> runde)
    : faden_([this, runde = std::move(runde)] { runde(stop_); }) {}

Angriff::~Angriff() {
  stop_ = true;
  faden_.join();
}

StummerServer::StummerServer() {
  EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
  QObject::connect(&server_, &QTcpServer::newConnection, [this] {
    // One signal may stand for several waiting connections, so all are taken. Keeping the sockets
    // holds the connections open, leaving the client to wait for a handshake that is never
    // answered.
    while (QTcpSocket* s = server_.nextPendingConnection()) {
      // Detached from `server_` so that the unique_ptr is the only owner.
      s->setParent(nullptr);
      sockets_.emplace_back(s);
    }
  });
}

QString StummerServer::Url() const { return QStringLiteral("https://127.0.0.1:%1").arg(server_.serverPort()); }

}  // namespace wimmelo::test

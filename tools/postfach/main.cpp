// wimmelo-postfach: receives the messages that users send from the program and
// lists them. Errors are one line on standard error; status 1 for a failure,
// 2 for a wrong command line.
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <csignal>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "Postfach.h"
#include "PostfachStore.h"

namespace {

const char* const kUsage =
    "usage: wimmelo-postfach serve --listen ADDRESS:PORT --cert PEM --key PEM --db FILE\n"
    "       wimmelo-postfach list --db FILE\n"
    "serve answers HTTPS form posts at /placemail.php until SIGTERM or SIGINT; port 0 picks a free\n"
    "port; the address it listens on is printed as one line. list prints every stored message.\n";

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::map<std::string, std::string> Options(int argc, char** argv, std::initializer_list<const char*> names) {
  std::map<std::string, std::string> out;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    bool known = false;
    for (const char* n : names)
      if (a == std::string("--") + n) known = true;
    if (!known) throw UsageError("unknown argument " + a);
    if (i + 1 >= argc) throw UsageError(a + " needs a value");
    if (out.count(a.substr(2))) throw UsageError(a + " given twice");
    out[a.substr(2)] = argv[++i];
  }
  for (const char* n : names)
    if (!out.count(n)) throw UsageError(std::string("--") + n + " is missing");
  return out;
}

// "127.0.0.1:8443", "[::1]:8443".
std::pair<QHostAddress, quint16> ListenAddress(const std::string& text) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) throw UsageError("--listen needs ADDRESS:PORT");
  std::string host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  QHostAddress address;
  if (!address.setAddress(QString::fromStdString(host))) throw UsageError("--listen: not an address: " + host);
  bool ok = false;
  const uint port = QString::fromStdString(text.substr(colon + 1)).toUInt(&ok);
  if (!ok || port > 65535) throw UsageError("--listen: not a port: " + text.substr(colon + 1));
  return {address, static_cast<quint16>(port)};
}

QSslConfiguration TlsConfiguration(const std::string& certPath, const std::string& keyPath) {
  const QList<QSslCertificate> chain = QSslCertificate::fromPath(QString::fromStdString(certPath), QSsl::Pem);
  if (chain.isEmpty()) throw std::runtime_error("no certificate in " + certPath);
  QFile keyFile(QString::fromStdString(keyPath));
  if (!keyFile.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + keyPath);
  const QByteArray pem = keyFile.readAll();
  QSslKey key;
  for (QSsl::KeyAlgorithm alg : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
    key = QSslKey(pem, alg, QSsl::Pem, QSsl::PrivateKey);
    if (!key.isNull()) break;
  }
  if (key.isNull()) throw std::runtime_error("no private key in " + keyPath + " (an unencrypted PEM key is needed)");
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  conf.setLocalCertificateChain(chain);
  conf.setPrivateKey(key);
  conf.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients bring no certificate
  conf.setProtocol(QSsl::TlsV1_2OrLater);
  return conf;
}

int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char c = 1;
  [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

int Serve(int argc, char** argv) {
  const auto opt = Options(argc, argv, {"listen", "cert", "key", "db"});
  const auto [address, port] = ListenAddress(opt.at("listen"));
  QCoreApplication app(argc, argv);
  const QSslConfiguration tls = TlsConfiguration(opt.at("cert"), opt.at("key"));
  postfach::Store store(opt.at("db"));
  postfach::Server server(store);
  server.sslSetup(tls);
  const quint16 bound = server.listen(address, port);
  if (bound == 0) throw std::runtime_error("cannot listen on " + opt.at("listen"));

  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) throw std::runtime_error("socketpair failed");
  QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
    char c;
    [[maybe_unused]] const auto n = ::read(g_signalPipe[0], &c, 1);
    app.quit();
  });
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);

  const QString shown = address.protocol() == QAbstractSocket::IPv6Protocol
                            ? QStringLiteral("[%1]").arg(address.toString())
                            : address.toString();
  std::printf("wimmelo-postfach listening on %s:%u\n", shown.toUtf8().constData(), bound);
  std::fflush(stdout);
  app.exec();
  // Every message received is stored by now; let the answers already written leave.
  server.ZuhoerenBeenden();
  server.AntwortenAbwarten(5000);
  return 0;
}

int List(int argc, char** argv) {
  const auto opt = Options(argc, argv, {"db"});
  if (!QFile::exists(QString::fromStdString(opt.at("db")))) throw std::runtime_error("no such file " + opt.at("db"));
  postfach::Store store(opt.at("db"));
  for (const postfach::Nachricht& n : store.Alle()) {
    std::printf("--- %s %s\n", n.zeit.c_str(), n.absender.c_str());
    std::fwrite(n.text.data(), 1, n.text.size(), stdout);
    std::fputc('\n', stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc < 2) throw UsageError("a command is needed");
    const std::string cmd = argv[1];
    if (cmd == "serve") return Serve(argc, argv);
    if (cmd == "list") return List(argc, argv);
    if (cmd == "--help" || cmd == "help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    throw UsageError("unknown command " + cmd);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "wimmelo-postfach: %s\n%s", e.what(), kUsage);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wimmelo-postfach: %s\n", e.what());
    return 1;
  }
}

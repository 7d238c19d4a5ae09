#include "Postfach.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QTcpServer>
#include <array>
#include <optional>

namespace postfach {
namespace {

int HexWert(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Percent-decoding of one form name or value ("+" is a space); nullopt for a
// broken "%" sequence.
std::optional<QByteArray> FormDekodieren(const QByteArray& s) {
  QByteArray out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      if (i + 2 >= s.size()) return std::nullopt;
      const int hoch = HexWert(s[i + 1]), tief = HexWert(s[i + 2]);
      if (hoch < 0 || tief < 0) return std::nullopt;
      out += static_cast<char>(hoch * 16 + tief);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// Standard Base64, padded to whole groups, nothing else.
bool IstBase64(const QByteArray& s) {
  if (s.isEmpty() || s.size() % 4 != 0) return false;
  qsizetype pad = 0;
  while (pad < 2 && s[s.size() - 1 - pad] == '=') ++pad;
  for (qsizetype i = 0; i < s.size() - pad; ++i) {
    const char c = s[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'))
      return false;
  }
  return true;
}

Bescheid Nein(int status, const char* grund) { return {status, QByteArray(grund), {}}; }

}  // namespace

Bescheid Pruefe(const QByteArray& method, const QString& path, const QByteArray& contentType,
                const QByteArray& body) {
  if (path != QLatin1String("/placemail.php")) return Nein(404, "not found");
  if (method != "POST") return Nein(405, "only POST is accepted");
  const QByteArray typ = contentType.split(';').value(0).trimmed().toLower();
  if (typ != "application/x-www-form-urlencoded")
    return Nein(415, "content type must be application/x-www-form-urlencoded");
  if (body.size() > kMaxBody) return Nein(413, "message too large");

  struct Feld {
    const char* name;
    const char* wert;  // the fixed value, or nullptr for the text
    std::optional<QByteArray> gelesen;
  };
  std::array<Feld, 5> felder{{{"automatic", "true", {}},
                              {"action", "sendnow", {}},
                              {"mailtype", "6", {}},
                              {"emailabsender", "0", {}},
                              {"mailtext", nullptr, {}}}};
  for (const QByteArray& teil : body.split('&')) {
    const qsizetype gleich = teil.indexOf('=');
    if (gleich < 0) return Nein(400, "malformed form field");
    const auto name = FormDekodieren(teil.left(gleich));
    const auto wert = FormDekodieren(teil.mid(gleich + 1));
    if (!name || !wert) return Nein(400, "malformed percent-encoding");
    Feld* f = nullptr;
    for (Feld& k : felder)
      if (*name == k.name) f = &k;
    if (!f) return Nein(400, "unknown form field");
    if (f->gelesen) return Nein(400, "duplicated form field");
    f->gelesen = *wert;
  }
  for (const Feld& f : felder) {
    if (!f.gelesen) return Nein(400, "missing form field");
    if (f.wert && *f.gelesen != f.wert) return Nein(400, "unexpected value of a form field");
  }
  const QByteArray& base64 = *felder[4].gelesen;
  if (!IstBase64(base64)) return Nein(400, "mailtext is not valid Base64");
  const auto dekodiert = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
  if (!dekodiert) return Nein(400, "mailtext is not valid Base64");
  return {200, QByteArrayLiteral("220"), dekodiert.decoded.toStdString()};
}

Server::Server(Store& store, QObject* parent) : QAbstractHttpServer(parent), store_(store) {}

bool Server::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  QByteArray contentType;
  for (const auto& [name, value] : request.headers())
    if (name.compare("content-type", Qt::CaseInsensitive) == 0) contentType = value;
  const QMetaEnum methods = QMetaEnum::fromType<QHttpServerRequest::Method>();
  const QByteArray method = QByteArray(methods.valueToKey(static_cast<int>(request.method()))).toUpper();
  Bescheid b = Pruefe(method, request.url().path(), contentType, request.body());
  if (b.status == 200) {
    std::string fehler;
    const std::string zeit = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    const std::string absender = request.remoteAddress().toString().toStdString();
    if (!store_.Speichern(zeit, absender, b.text, fehler)) {
      qWarning("wimmelo-postfach: message not stored: %s", fehler.c_str());
      b = Nein(500, "message not stored");
    }
  }
  sockets_.removeAll(nullptr);
  sockets_.append(socket);
  QHttpServerResponder r = makeResponder(request, socket);
  if (b.status == 405) {
    r.write(b.antwort, {{"Content-Type", "text/plain"}, {"Allow", "POST"}},
            static_cast<QHttpServerResponder::StatusCode>(b.status));
  } else {
    r.write(b.antwort, "text/plain", static_cast<QHttpServerResponder::StatusCode>(b.status));
  }
  return true;
}

void Server::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  makeResponder(request, socket).write(QByteArrayLiteral("not found"), "text/plain",
                                       QHttpServerResponder::StatusCode::NotFound);
}

void Server::ZuhoerenBeenden() {
  for (QTcpServer* s : servers()) s->close();
}

void Server::AntwortenAbwarten(int ms) {
  const QDeadlineTimer frist(ms);
  for (;;) {
    bool offen = false;
    for (const QPointer<QTcpSocket>& s : sockets_)
      if (s && s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() > 0) offen = true;
    if (!offen || frist.hasExpired()) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

}  // namespace postfach

#pragma once
// The maker's receiving server: HTTPS, one form post at "/placemail.php" whose
// Base64 text is stored with its time and sender; the answer "220" says it is
// stored. Anything else is refused with a status that says why.
#include <QAbstractHttpServer>
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpSocket>
#include <string>

#include "PostfachStore.h"

namespace postfach {

inline constexpr qsizetype kMaxBody = 1024 * 1024;

// What a request gets: its HTTP status, a one-line answer, and for an accepted
// message (status 200) the decoded text to store.
struct Bescheid {
  int status = 400;
  QByteArray antwort;
  std::string text;
};

// Checks one request without storing anything: method, path, content type, size,
// the five form fields (each once, the first four with their fixed values) and
// the Base64 text (standard alphabet, padded).
Bescheid Pruefe(const QByteArray& method, const QString& path, const QByteArray& contentType,
                const QByteArray& body);

class Server : public QAbstractHttpServer {
 public:
  explicit Server(Store& store, QObject* parent = nullptr);
  // Waits (running the event loop, at most `ms`) until every answer written has
  // left; for an orderly end after the listeners are closed.
  void AntwortenAbwarten(int ms);
  void ZuhoerenBeenden();

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  Store& store_;
  QList<QPointer<QTcpSocket>> sockets_;
};

}  // namespace postfach

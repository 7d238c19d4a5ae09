#include "controls/MitteilungPost.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>

#include "common/Settings.h"

namespace wimmelo {
namespace {

// Redirects of one post; more are a loop.
constexpr int kMaxUmleitungen = 5;

bool BleibtStehen(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
         c == '.' || c == '_';
}

QString NetzFehlerText(QNetworkReply::NetworkError e, const QString& qtText, const QStringList& ssl) {
  QString grund;
  switch (e) {
    case QNetworkReply::ConnectionRefusedError:
      grund = QStringLiteral("Der Server nimmt keine Verbindung an.");
      break;
    case QNetworkReply::HostNotFoundError:
      grund = QStringLiteral("Der Server wurde nicht gefunden.");
      break;
    case QNetworkReply::RemoteHostClosedError:
      grund = QStringLiteral("Der Server hat die Verbindung vorzeitig beendet.");
      break;
    case QNetworkReply::TimeoutError:
      grund = QStringLiteral("Der Server antwortet nicht.");
      break;
    case QNetworkReply::SslHandshakeFailedError:
      grund = QStringLiteral("Die sichere Verbindung zum Server konnte nicht aufgebaut werden: "
                             "seinem Zertifikat wird nicht vertraut.");
      break;
    default:
      grund = QStringLiteral("Die Verbindung zum Server ist gescheitert.");
      break;
  }
  QString technik = ssl.isEmpty() ? qtText : ssl.join(QStringLiteral("; "));
  return grund + QStringLiteral(" (") + technik + QStringLiteral(")");
}

}  // namespace

QString VorbelegterText(const TSystemBeschreibung& s) {
  const QString crlf = QStringLiteral("\r\n");
  QString t = QStringLiteral("Hallo Ravelt-Software,") + crlf;
  for (int i = 0; i < 5; ++i) t += crlf;
  t += QStringLiteral("-----") + crlf;
  t += QStringLiteral("Gesendet von Wimmelo Version 1.1 (vom 31.01.2019)") + crlf;
  t += QStringLiteral("Meine Bildschirmauflösung: %1 x %2, Farbtiefe: %3 Bit, Pixeldichte: %4 Pixel/Zoll")
           .arg(s.Breite)
           .arg(s.Hoehe)
           .arg(s.Farbtiefe)
           .arg(s.Pixeldichte) +
       crlf;
  t += QStringLiteral("Windows-Version: ") + QString::fromStdString(s.Version) + crlf;
  return t;
}

QString MitCrLf(const QString& plainText) {
  QString t = plainText;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QChar('\r'), QChar('\n'));
  t.replace(QChar('\n'), QStringLiteral("\r\n"));
  return t;
}

std::string FormKodieren(std::string_view utf8) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size() * 3);
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (BleibtStehen(c)) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string MitteilungsBody(const QString& memoText) {
  const QString text = memoText + QString::fromUtf8(kMitteilungSchluss);
  const QByteArray base64 = text.toUtf8().toBase64(QByteArray::Base64Encoding);
  const std::pair<const char*, std::string> felder[] = {
      {"automatic", "true"},     {"action", "sendnow"},
      {"mailtype", "6"},         {"emailabsender", "0"},
      {"mailtext", base64.toStdString()},
  };
  std::string body;
  for (const auto& [name, wert] : felder) {
    if (!body.empty()) body += '&';
    body += FormKodieren(name) + '=' + FormKodieren(wert);
  }
  return body;
}

bool MitteilungGespeichert(const QByteArray& antwort) {
  qsizetype a = 0, e = antwort.size();
  while (a < e && static_cast<unsigned char>(antwort[a]) <= 32) ++a;
  while (e > a && static_cast<unsigned char>(antwort[e - 1]) <= 32) --e;
  return antwort.mid(a, e - a) == "220";
}

QString DankText() { return QStringLiteral("Danke für Ihre Mitteilung! Sie wurde gespeichert."); }

QString RueckgabeFehlerText(const QByteArray& antwort) {
  return QStringLiteral("Beim senden der Mitteilung ist ein Fehler aufgetreten. Rückgabe: ") +
         QString::fromUtf8(antwort);
}

TMitteilungPost::TMitteilungPost(QObject* parent) : QObject(parent) {
  uhr_.setSingleShot(true);
  connect(&uhr_, &QTimer::timeout, this, [this] {
    if (!laeuft_) return;
    TAntwort a;
    a.ergebnis = Ergebnis::Fehler;
    a.fehlertext = QStringLiteral("Der Server hat nicht innerhalb von %1 Sekunden geantwortet.")
                       .arg((warteMs_ + 999) / 1000);
    Beenden(a);
  });
  EinstellungenLesen();
}

TMitteilungPost::~TMitteilungPost() {
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
    delete reply_;
    reply_ = nullptr;
  }
}

void TMitteilungPost::EinstellungenLesen() {
  server_ = QUrl(QString::fromStdString(ReadSetting(kSettingMitteilungsserver)).trimmed());
  caDatei_ = QString::fromStdString(ReadSetting(kSettingMitteilungsCa)).trimmed();
}

bool TMitteilungPost::Senden(const QByteArray& body) {
  if (laeuft_) return false;
  laeuft_ = true;
  body_ = body;
  umleitungen_ = 0;
  sslFehler_.clear();

  TAntwort vorab;
  if (server_.isEmpty()) {
    vorab.fehlertext = QStringLiteral("Es ist kein Server für Mitteilungen eingestellt "
                                      "(Einstellung „Daten/mitteilungsserver“).");
  } else if (!server_.isValid() || server_.scheme() != QLatin1String("https") || server_.host().isEmpty()) {
    vorab.fehlertext = QStringLiteral("Die Adresse des Servers für Mitteilungen ist keine https-Adresse: %1")
                           .arg(server_.toString());
  } else if (!caDatei_.isEmpty() && QSslCertificate::fromPath(caDatei_, QSsl::Pem).isEmpty()) {
    vorab.fehlertext =
        QStringLiteral("Die Zertifikatsdatei %1 (Einstellung „Daten/mitteilungsca“) enthält kein lesbares Zertifikat.")
            .arg(caDatei_);
  }
  if (!vorab.fehlertext.isEmpty()) {
    // Reported from the event loop, as every other result is.
    QTimer::singleShot(0, this, [this, vorab] { Beenden(vorab); });
    return true;
  }
  if (!netz_) {
    netz_ = std::make_unique<QNetworkAccessManager>();
    netz_->setCookieJar(new QNetworkCookieJar(netz_.get()));
    netz_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  }
  QUrl ziel = server_;
  ziel.setPath(QString::fromLatin1(kMitteilungPfad));
  ziel.setQuery(QString());
  ziel.setFragment(QString());
  uhr_.start(warteMs_);
  Anfrage(ziel);
  return true;
}

void TMitteilungPost::Anfrage(const QUrl& url) {
  QNetworkRequest req(url);
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
  if (!caDatei_.isEmpty()) ssl.addCaCertificates(QSslCertificate::fromPath(caDatei_, QSsl::Pem));
  req.setSslConfiguration(ssl);
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
  req.setRawHeader("Accept", "text/html, */*");
  req.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)"));
  reply_ = netz_->post(req, body_);
  QNetworkReply* r = reply_;
  connect(r, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
    // Never ignored: the handshake fails and the reply finishes with the error.
    for (const QSslError& e : errors) sslFehler_ << e.errorString();
  });
  connect(r, &QNetworkReply::finished, this, [this, r] { Antwort(r); });
}

void TMitteilungPost::Antwort(QNetworkReply* r) {
  if (r != reply_) return;
  reply_ = nullptr;
  r->deleteLater();
  const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  TAntwort a;
  a.ergebnis = Ergebnis::Fehler;
  if (status == 307 || status == 308) {
    const QUrl weiter = r->url().resolved(r->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
    if (weiter.scheme() != QLatin1String("https")) {
      a.fehlertext = QStringLiteral("Der Server leitet die Mitteilung an eine unsichere Adresse um (%1); "
                                    "sie wurde nicht gesendet.")
                         .arg(weiter.toString());
    } else if (++umleitungen_ > kMaxUmleitungen) {
      a.fehlertext = QStringLiteral("Der Server leitet die Mitteilung zu oft um.");
    } else {
      Anfrage(weiter);
      return;
    }
  } else if (status >= 300 && status < 400) {
    a.fehlertext = QStringLiteral("Der Server leitet die Mitteilung um (HTTP %1), so dass ihr Text verloren ginge; "
                                  "sie wurde deshalb nicht gesendet.")
                       .arg(status);
  } else if (status >= 400) {
    a.fehlertext = QStringLiteral("Der Server meldet einen Fehler (HTTP %1 %2).")
                       .arg(status)
                       .arg(r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
  } else if (r->error() != QNetworkReply::NoError) {
    a.fehlertext = NetzFehlerText(r->error(), r->errorString(), sslFehler_);
  } else {
    a.antwort = r->readAll();
    a.ergebnis = MitteilungGespeichert(a.antwort) ? Ergebnis::Gespeichert : Ergebnis::Abgelehnt;
  }
  Beenden(a);
}

void TMitteilungPost::Abbrechen() {
  if (!laeuft_) return;
  TAntwort a;
  a.ergebnis = Ergebnis::Abgebrochen;
  Beenden(a);
}

void TMitteilungPost::Beenden(TAntwort antwort) {
  if (!laeuft_) return;
  uhr_.stop();
  if (reply_) {
    QNetworkReply* r = reply_;
    reply_ = nullptr;
    r->disconnect(this);
    r->abort();
    r->deleteLater();
  }
  laeuft_ = false;
  body_.clear();
  emit Fertig(antwort);
}

}  // namespace wimmelo

/*
 * Prepares a user's message as a form post, sends it over https and turns the outcome into one
 * German text or a success. Senden checks the settings, starts the timer and calls Anfrage; the
 * reply's signals lead to Lesen and Antwort, which either follows a redirect with another Anfrage
 * or ends the post. Results, timeouts and cancellations meet in Beenden, which resets the state
 * and emits Fertig. The free functions before the class build the text and body and word the
 * errors; they keep no state.
 */
#include "controls/MitteilungPost.h"

#include <QFile>
#include <algorithm>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTextBlock>
#include <QTextDocument>

#include "common/Settings.h"

namespace wimmelo {
namespace {

// Redirects of one post; more are a loop.
constexpr int kMaxUmleitungen = 5;

// Characters that form encoding leaves as they are. The ranges are compared directly because
// isalnum would depend on the locale.
bool BleibtStehen(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
         c == '.' || c == '_';
}

}  // namespace

QString VorbelegterText(const TSystemBeschreibung& s) {
  const QString crlf = QStringLiteral("\r\n");
  QString t = QStringLiteral("Hallo Ravelt-Software,") + crlf;
  // Five empty lines between greeting and separator, as room for the user's own text.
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

// Brings mixed line ends to CR LF. "a\r\nb" becomes "a\nb", then "a\nb\n" and finally
// "a\r\nb\r\n"; an empty text stays empty.
QString MitCrLf(const QString& plainText) {
  QString t = plainText;
  // The pairs must go first: replacing a lone CR earlier would turn each CR LF into two line
  // breaks.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QChar('\r'), QChar('\n'));
  // A memo's lines each end with a line break, the last included.
  if (!t.isEmpty() && !t.endsWith(QChar('\n'))) t += QChar('\n');
  t.replace(QChar('\n'), QStringLiteral("\r\n"));
  return t;
}

QString MemoText(const QTextDocument& document) {
  QString t;
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
    // Breaks go between the blocks and not after the last one; MitCrLf adds the final one.
    if (b != document.begin()) t += QChar('\n');
    t += b.text();
  }
  // A line break within a paragraph (Shift+Return) is a line break of the memo too.
  t.replace(QChar::LineSeparator, QChar('\n'));
  t.replace(QChar::ParagraphSeparator, QChar('\n'));
  return t;
}

// Works byte by byte on UTF-8, so a letter outside ASCII becomes several escapes: "a+b ä" gives
// "a%2Bb+%C3%A4".
std::string FormKodieren(std::string_view utf8) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  // Worst case: each byte turns into a three-character escape.
  out.reserve(utf8.size() * 3);
  for (char ch : utf8) {
    // Needed for the table lookup: bytes from 0x80 can be negative as plain char, and the shifted
    // value would then index before kHex.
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

// The closing text is appended before the Base64 step, so it is part of the encoded message. The
// signs "+", "/" and "=" of Base64 are then escaped by FormKodieren; a bare "+" would reach the
// server as a blank.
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

// Strips blanks and control characters at both ends and compares the rest exactly: " 220\r\n"
// counts as saved, "220 OK" and an empty answer do not.
bool MitteilungGespeichert(const QByteArray& antwort) {
  qsizetype a = 0, e = antwort.size();
  while (a < e && static_cast<unsigned char>(antwort[a]) <= 32) ++a;
  while (e > a && static_cast<unsigned char>(antwort[e - 1]) <= 32) --e;
  return antwort.mid(a, e - a) == "220";
}

QString DankText() { return QStringLiteral("Danke für Ihre Mitteilung! Sie wurde gespeichert."); }

QString RueckgabeFehlerText(const QByteArray& antwort) {
  QString text = QString::fromUtf8(antwort);
  qsizetype ende = std::min(text.size(), kMitteilungAnzeigeZeichen);
  int zeilen = 0;
  for (qsizetype i = 0; i < ende; ++i) {
    // The line break that completes the permitted number of lines is cut off along with what
    // follows it. The limit on characters applies if it is reached earlier.
    if (text[i] == QChar('\n') && ++zeilen >= kMitteilungAnzeigeZeilen) {
      ende = i;
      break;
    }
  }
  if (ende < text.size()) {
    // A whole web page would make a box taller than the screen.
    text.truncate(ende);
    text += QStringLiteral(" …\n\n(Die Antwort des Servers ist länger; hier steht nur ihr Anfang.)");
  }
  // Long runs without a blank (a link, a line of signs) may break anywhere, or the
  // box grows wider than the screen.
  QString umbrechbar;
  // Room for one added character per 40.
  umbrechbar.reserve(text.size() + text.size() / 40);
  int lauf = 0;
  for (QChar c : text) {
    lauf = c.isSpace() ? 0 : lauf + 1;
    umbrechbar += c;
    if (lauf >= 40) {
      // A zero-width space, invisible but a permitted place to break. A run of 100 characters gets
      // one after the 40th and one after the 80th.
      umbrechbar += QChar(0x200B);
      lauf = 0;
    }
  }
  return QStringLiteral("Beim senden der Mitteilung ist ein Fehler aufgetreten. Rückgabe: ") + umbrechbar;
}

// Several codes share one sentence on purpose where the difference would not help the user; codes
// without a sentence fall back to Qt's own text.
QString SslFehlerText(const QSslError& fehler) {
  switch (fehler.error()) {
    case QSslError::CertificateExpired:
      return QStringLiteral("Das Zertifikat des Servers ist abgelaufen.");
    case QSslError::CertificateNotYetValid:
      return QStringLiteral("Das Zertifikat des Servers ist noch nicht gültig.");
    case QSslError::SelfSignedCertificate:
      return QStringLiteral("Das Zertifikat des Servers ist selbst unterschrieben und nicht vertrauenswürdig.");
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
      return QStringLiteral("Das Zertifikat des Servers stammt von einer Stelle, der dieser Computer nicht vertraut.");
    case QSslError::HostNameMismatch:
      return QStringLiteral("Das Zertifikat des Servers gilt für einen anderen Namen als die eingestellte Adresse.");
    case QSslError::CertificateRevoked:
      return QStringLiteral("Das Zertifikat des Servers wurde zurückgezogen.");
    case QSslError::CertificateSignatureFailed:
    case QSslError::UnableToDecryptCertificateSignature:
      return QStringLiteral("Die Unterschrift des Zertifikats des Servers ist ungültig.");
    case QSslError::InvalidNotBeforeField:
    case QSslError::InvalidNotAfterField:
    case QSslError::InvalidPurpose:
    case QSslError::CertificateRejected:
    case QSslError::InvalidCaCertificate:
    case QSslError::PathLengthExceeded:
      return QStringLiteral("Das Zertifikat des Servers ist für diese Verbindung nicht gültig.");
    case QSslError::NoPeerCertificate:
      return QStringLiteral("Der Server hat kein Zertifikat vorgelegt.");
    default:
      return QStringLiteral("Das Zertifikat des Servers wurde nicht angenommen (%1).").arg(fehler.errorString());
  }
}

QString NetzFehlerText(QNetworkReply::NetworkError e, const QString& qtText, const QList<QSslError>& ssl) {
  // Certificate errors go first, because they name the cause where the network error would just
  // report a failed handshake.
  if (!ssl.isEmpty()) {
    QStringList gruende;
    for (const QSslError& f : ssl) {
      const QString g = SslFehlerText(f);
      // One bad certificate often raises several errors that map to the same sentence; each
      // sentence is shown once.
      if (!gruende.contains(g)) gruende << g;
    }
    return QStringLiteral("Die sichere Verbindung zum Server konnte nicht aufgebaut werden: ") +
           gruende.join(QChar(' '));
  }
  switch (e) {
    case QNetworkReply::ConnectionRefusedError:
      return QStringLiteral("Der Server nimmt keine Verbindung an.");
    case QNetworkReply::HostNotFoundError:
      return QStringLiteral("Der Server wurde nicht gefunden. Bitte prüfen Sie die Verbindung zum Internet.");
    case QNetworkReply::RemoteHostClosedError:
      return QStringLiteral("Der Server hat die Verbindung vorzeitig beendet.");
    case QNetworkReply::TimeoutError:
      return QStringLiteral("Der Server antwortet nicht.");
    case QNetworkReply::OperationCanceledError:
      return QStringLiteral("Die Verbindung wurde abgebrochen.");
    case QNetworkReply::SslHandshakeFailedError:
      return QStringLiteral("Die sichere Verbindung zum Server konnte nicht aufgebaut werden.");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
      return QStringLiteral("Die Verbindung zum Netzwerk ist unterbrochen. Bitte prüfen Sie die Verbindung "
                            "zum Internet.");
    case QNetworkReply::BackgroundRequestNotAllowedError:
      return QStringLiteral("Der Zugang zum Netzwerk ist gesperrt.");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
      return QStringLiteral("Der Proxy-Server dieses Computers ist nicht erreichbar.");
    case QNetworkReply::ProxyAuthenticationRequiredError:
      return QStringLiteral("Der Proxy-Server dieses Computers verlangt eine Anmeldung.");
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
      return QStringLiteral("Der Server leitet die Mitteilung falsch um.");
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
      return QStringLiteral("Die Antwort des Servers ist keine gültige HTTP-Antwort.");
    default:
      // Rare failures keep the system's own words, so that a fault report can name them.
      return QStringLiteral("Die Verbindung zum Server ist gescheitert (%1).").arg(qtText);
  }
}

TMitteilungPost::TMitteilungPost(QObject* parent) : QObject(parent) {
  uhr_.setSingleShot(true);
  connect(&uhr_, &QTimer::timeout, this, [this] {
    // The post may already have ended by the time the timeout is handled.
    if (!laeuft_) return;
    TAntwort a;
    a.ergebnis = Ergebnis::Fehler;
    // Rounds up to whole seconds: 1500 ms is reported as 2, 30000 ms as 30.
    a.fehlertext = QStringLiteral("Der Server hat nicht innerhalb von %1 Sekunden geantwortet.")
                       .arg((warteMs_ + 999) / 1000);
    Beenden(a);
  });
  EinstellungenLesen();
}

TMitteilungPost::~TMitteilungPost() {
  if (reply_) {
    // Disconnected first, because abort emits finished() at once and would call Antwort on an
    // object that is being destroyed. No Fertig is sent here.
    reply_->disconnect(this);
    reply_->abort();
    delete reply_;
    reply_ = nullptr;
  }
}

// Runs once in the constructor; settings changed later take effect after another call.
void TMitteilungPost::EinstellungenLesen() {
  server_ = QUrl(QString::fromStdString(ReadSetting(kSettingMitteilungsserver)).trimmed());
  caDatei_ = QString::fromStdString(ReadSetting(kSettingMitteilungsCa)).trimmed();
}

// False means that a post is already running and this one was not taken. True means that the
// result comes through Fertig, also when the settings turn out to be unusable.
bool TMitteilungPost::Senden(const QByteArray& body) {
  if (laeuft_) return false;
  // Set before the checks: Beenden ignores calls while nothing is running and would otherwise drop
  // the deferred error.
  laeuft_ = true;
  body_ = body;
  umleitungen_ = 0;
  sslFehler_.clear();
  gelesen_.clear();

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
  // Made at the first post that passes the checks and kept for later ones, together with its
  // cookies.
  if (!netz_) {
    netz_ = std::make_unique<QNetworkAccessManager>();
    netz_->setCookieJar(new QNetworkCookieJar(netz_.get()));
    netz_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  }
  // The setting supplies scheme, host and port; its path is replaced and its query and fragment
  // are dropped.
  QUrl ziel = server_;
  ziel.setPath(QString::fromLatin1(kMitteilungPfad));
  ziel.setQuery(QString());
  ziel.setFragment(QString());
  // One time limit for the whole post: Anfrage does not restart the timer, so redirects use up the
  // same time.
  uhr_.start(warteMs_);
  Anfrage(ziel);
  return true;
}

// Sends body_ to one address; used for the first request and for each redirect that is followed.
// reply_ must be empty when it is called, since it is overwritten.
void TMitteilungPost::Anfrage(const QUrl& url) {
  QNetworkRequest req(url);
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
  // Adds to the system's certificates and does not replace them.
  if (!caDatei_.isEmpty()) ssl.addCaCertificates(QSslCertificate::fromPath(caDatei_, QSsl::Pem));
  req.setSslConfiguration(ssl);
  // Redirects are left to Antwort, which checks the target and repeats the post with its body.
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
  req.setRawHeader("Accept", "text/html, */*");
  req.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)"));
  // Drops what was read from a redirecting answer, so that its bytes do not mix with the final
  // one.
  gelesen_.clear();
  reply_ = netz_->post(req, body_);
  QNetworkReply* r = reply_;
  // Qt keeps no more than this in its own buffer either.
  r->setReadBufferSize(kMitteilungAntwortGrenze);
  connect(r, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
    // Never ignored: the handshake fails and the reply finishes with the error.
    sslFehler_ << errors;
  });
  connect(r, &QNetworkReply::readyRead, this, [this, r] { Lesen(r); });
  connect(r, &QNetworkReply::finished, this, [this, r] { Antwort(r); });
}

void TMitteilungPost::Lesen(QNetworkReply* r) {
  // A signal from a reply that has been dealt with or replaced is ignored.
  if (r != reply_) return;
  gelesen_ += r->read(kMitteilungAntwortGrenze - gelesen_.size());
  // Enough read to decide: an answer this long is not "220", however it goes on.
  if (gelesen_.size() >= kMitteilungAntwortGrenze) Antwort(r);
}

void TMitteilungPost::Antwort(QNetworkReply* r) {
  if (r != reply_) return;
  // Marks the reply as handled, so that later signals from it return at the check above and
  // Beenden does not abort it again.
  reply_ = nullptr;
  // Still unfinished here means that Lesen called because the limit was reached.
  const bool abgeschnitten = !r->isFinished();
  if (abgeschnitten) {
    r->disconnect(this);
    r->abort();
  } else {
    // Fetches what arrived since the last readyRead.
    gelesen_ += r->read(kMitteilungAntwortGrenze - gelesen_.size());
  }
  // Deferred, because this runs inside a signal of the reply and its attributes are still read
  // below.
  r->deleteLater();
  // 0 when no HTTP answer came; the status branches are then passed over and the network error
  // decides.
  const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  TAntwort a;
  a.ergebnis = Ergebnis::Fehler;
  const QUrl ziel = r->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
  if ((status == 307 || status == 308) && ziel.isEmpty()) {
    // Without a target the same post would only go to the same address again.
    a.fehlertext = QStringLiteral("Der Server leitet die Mitteilung um (HTTP %1), nennt aber kein Ziel; "
                                  "sie wurde deshalb nicht gespeichert.")
                       .arg(status);
  } else if (status == 307 || status == 308) {
    // A relative target counts from the address of this hop, not from the configured server.
    const QUrl weiter = r->url().resolved(ziel);
    if (weiter.scheme() != QLatin1String("https")) {
      a.fehlertext = QStringLiteral("Der Server leitet die Mitteilung an eine unsichere Adresse um (%1); "
                                    "sie wurde nicht gesendet.")
                         .arg(weiter.toString());
    } else if (++umleitungen_ > kMaxUmleitungen) {
      // The counter is raised before the comparison: five redirects are followed, the sixth ends
      // the post.
      a.fehlertext = QStringLiteral("Der Server leitet die Mitteilung zu oft um.");
    } else {
      Anfrage(weiter);
      // No Beenden here: the post goes on with the next request and laeuft_ stays set.
      return;
    }
  } else if (status >= 300 && status < 400) {
    a.fehlertext = QStringLiteral("Der Server leitet die Mitteilung um (HTTP %1), so dass ihr Text verloren ginge; "
                                  "sie wurde deshalb nicht gesendet.")
                       .arg(status);
  } else if (status >= 400) {
    // Asked before r->error(), since Qt reports such a status as an error too and the HTTP code
    // says more.
    a.fehlertext = QStringLiteral("Der Server meldet einen Fehler (HTTP %1 %2).")
                       .arg(status)
                       .arg(r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
  } else if (!abgeschnitten && r->error() != QNetworkReply::NoError) {
    // Not reached for an answer cut off above, whose error is merely the result of the abort.
    a.fehlertext = NetzFehlerText(r->error(), r->errorString(), sslFehler_);
  } else {
    // The content decides: a successful status with any text but "220" counts as refused.
    a.antwort = gelesen_;
    a.ergebnis = MitteilungGespeichert(a.antwort) ? Ergebnis::Gespeichert : Ergebnis::Abgelehnt;
  }
  Beenden(a);
}

// Does nothing while no post is running. Otherwise Fertig is emitted before this call returns.
void TMitteilungPost::Abbrechen() {
  if (!laeuft_) return;
  TAntwort a;
  a.ergebnis = Ergebnis::Abgebrochen;
  Beenden(a);
}

// Common end of each post. The check of laeuft_ keeps a second ending, such as a timeout after a
// cancellation, from emitting Fertig again.
void TMitteilungPost::Beenden(TAntwort antwort) {
  if (!laeuft_) return;
  uhr_.stop();
  // Still set after a timeout or a cancellation; Antwort has already cleared it. The disconnect
  // must precede abort, which emits finished().
  if (reply_) {
    QNetworkReply* r = reply_;
    reply_ = nullptr;
    r->disconnect(this);
    r->abort();
    r->deleteLater();
  }
  laeuft_ = false;
  body_.clear();
  gelesen_.clear();
  // Emitted last, when the state is already reset, so that a connected slot can call Senden again
  // at once.
  emit Fertig(antwort);
}

}  // namespace wimmelo

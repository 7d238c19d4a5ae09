#pragma once
// The message to the maker without a window: the pre-filled text, the form body
// of the post, the maker's answer, and the HTTPS post itself.
#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QSslError>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <string>
#include <string_view>

class QNetworkAccessManager;
class QTextDocument;

namespace wimmelo {

// The path on the maker's server; the server itself is a setting.
inline constexpr const char* kMitteilungPfad = "/placemail.php";
// Settings of "Daten": the server's address ("https://host[:port]") and an extra
// trusted CA file (PEM) for a server with a private certificate.
inline constexpr const char* kSettingMitteilungsserver = "mitteilungsserver";
inline constexpr const char* kSettingMitteilungsCa = "mitteilungsca";
// What follows the user's text in every message.
inline constexpr const char* kMitteilungSchluss = "- aus Wimmelo heraus";
// How long a post may take in all, redirects included.
inline constexpr int kMitteilungWarteMs = 30000;
// The server's answer is read up to this many bytes; what came by then decides.
// Its proper answer is three digits, so nothing longer can count as stored.
inline constexpr qsizetype kMitteilungAntwortGrenze = 64 * 1024;
// How much of a wrong answer the error box shows, so that the box fits the screen.
inline constexpr qsizetype kMitteilungAnzeigeZeichen = 300;
inline constexpr int kMitteilungAnzeigeZeilen = 12;

// What the pre-filled text says about the system.
struct TSystemBeschreibung {
  int Breite = 0, Hoehe = 0;  // screen pixels
  int Farbtiefe = 0;          // bits per pixel
  int Pixeldichte = 0;        // logical pixels per inch
  std::string Version;        // the system's version text (UTF-8)
};

// The ten pre-filled lines, each ending with CR LF.
QString VorbelegterText(const TSystemBeschreibung& system);

// A widget's plain text ("\n" between lines) as the lines of the memo, each ending
// with CR LF, the last included; "" stays "". A line break at the very end closes
// the last line and starts none.
QString MitCrLf(const QString& plainText);

// The text of a memo's document exactly as typed ("\n" between lines): unlike
// toPlainText, no-break spaces stay what they are.
QString MemoText(const QTextDocument& document);

// The form encoding of one name or value: ASCII letters, digits and "*-._" stay,
// a space becomes "+", every other byte "%XX" (upper-case hex).
std::string FormKodieren(std::string_view utf8);

// The whole body of the post for the memo text (lines already separated by CR LF):
// the text with the closing line, as UTF-8 in standard Base64, in the fifth of the
// five form fields. Pure ASCII.
std::string MitteilungsBody(const QString& memoText);

// Whether the answer, trimmed of blanks and control characters, is "220".
bool MitteilungGespeichert(const QByteArray& antwort);

// The texts of the two message boxes ("Mitteilung senden").
QString DankText();
// The answer as received, untrimmed; a long one only its beginning (at most
// kMitteilungAnzeigeZeichen characters and kMitteilungAnzeigeZeilen lines) and a note that it goes on.
QString RueckgabeFehlerText(const QByteArray& antwort);

// German texts for the failures of the connection and of the certificate check.
QString NetzFehlerText(QNetworkReply::NetworkError fehler, const QString& qtText,
                       const QList<QSslError>& sslFehler);
QString SslFehlerText(const QSslError& fehler);

// One post to the maker's server at a time. Certificates are always verified (an
// extra CA may be added); a 307/308 redirect is followed with the body, any other
// redirect is a failure, since it would turn the post into an empty GET, and so is
// a 307/308 without a target. The answer is read up to kMitteilungAntwortGrenze
// bytes and decided on what came by then, so that neither a huge nor an endless
// answer can hold the program. The whole
// exchange ends after the bounded wait at the latest. Runs on the caller's thread
// and never blocks it: the result comes with Fertig.
class TMitteilungPost : public QObject {
  Q_OBJECT
 public:
  enum class Ergebnis {
    Gespeichert,  // the answer was "220"
    Abgelehnt,    // another answer: Antwort holds it as received
    Fehler,       // no answer: connection, certificate, HTTP status, redirect, wait; Fehlertext says which
    Abgebrochen,  // Abbrechen was called
  };
  struct TAntwort {
    Ergebnis ergebnis = Ergebnis::Fehler;
    QByteArray antwort;
    QString fehlertext;  // German, for the user
  };

  explicit TMitteilungPost(QObject* parent = nullptr);
  ~TMitteilungPost() override;

  // The server's address; only https is accepted. Default: the setting.
  void SetServer(const QUrl& server) { server_ = server; }
  QUrl Server() const { return server_; }
  // An extra trusted CA file (PEM); "" = the system's CAs only. Default: the setting.
  void SetCaDatei(const QString& pfad) { caDatei_ = pfad; }
  // The bounded wait in milliseconds.
  void SetWartezeit(int ms) { warteMs_ = ms; }
  // Reads server and CA file from the settings.
  void EinstellungenLesen();

  // Starts the post of `body`. Returns false (and sends nothing) while another post
  // runs; a failure found before sending (no server set, no https, unreadable CA
  // file) comes with Fertig like any other.
  bool Senden(const QByteArray& body);
  // Stops a running post; Fertig follows with Abgebrochen. Nothing when idle.
  void Abbrechen();
  bool Laeuft() const { return laeuft_; }

 signals:
  void Fertig(const wimmelo::TMitteilungPost::TAntwort& antwort);

 private:
  void Anfrage(const QUrl& url);
  void Antwort(QNetworkReply* reply);
  void Lesen(QNetworkReply* reply);
  void Beenden(TAntwort antwort);

  QUrl server_;
  QString caDatei_;
  int warteMs_ = kMitteilungWarteMs;
  std::unique_ptr<QNetworkAccessManager> netz_;
  QNetworkReply* reply_ = nullptr;
  QByteArray body_;
  QTimer uhr_;
  QList<QSslError> sslFehler_;
  QByteArray gelesen_;  // the answer so far, at most kMitteilungAntwortGrenze bytes
  int umleitungen_ = 0;
  bool laeuft_ = false;
};

}  // namespace wimmelo

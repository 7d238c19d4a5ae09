#pragma once
// The message to the maker without a window: the pre-filled text, the form body
// of the post, the maker's answer, and the HTTPS post itself.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <string>
#include <string_view>

class QNetworkAccessManager;
class QNetworkReply;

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

// What the pre-filled text says about the system.
struct TSystemBeschreibung {
  int Breite = 0, Hoehe = 0;  // screen pixels
  int Farbtiefe = 0;          // bits per pixel
  int Pixeldichte = 0;        // logical pixels per inch
  std::string Version;        // the system's version text (UTF-8)
};

// The ten pre-filled lines, each ending with CR LF.
QString VorbelegterText(const TSystemBeschreibung& system);

// A widget's plain text ("\n" between lines) with CR LF between lines.
QString MitCrLf(const QString& plainText);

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
QString RueckgabeFehlerText(const QByteArray& antwort);  // the answer as received, untrimmed

// One post to the maker's server at a time. Certificates are always verified (an
// extra CA may be added); a 307/308 redirect is followed with the body, any other
// redirect is a failure, since it would turn the post into an empty GET. The whole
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
  void Beenden(TAntwort antwort);

  QUrl server_;
  QString caDatei_;
  int warteMs_ = kMitteilungWarteMs;
  std::unique_ptr<QNetworkAccessManager> netz_;
  QNetworkReply* reply_ = nullptr;
  QByteArray body_;
  QTimer uhr_;
  QStringList sslFehler_;
  int umleitungen_ = 0;
  bool laeuft_ = false;
};

}  // namespace wimmelo

#include "Server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "HttpAnfrage.h"
#include "Postfach.h"

namespace postfach {
namespace {

using Uhr = std::chrono::steady_clock;
using Zeit = Uhr::time_point;

// Forward secrecy and authenticated encryption only; TLS 1.3 suites are all of that kind.
constexpr const char* kTls12Suiten =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
    "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";
// After the last answer the client's remaining bytes are read and dropped (as
// they come, undecrypted) for a while, so that closing does not reset the
// connection before the client has read the answer.
constexpr std::size_t kAusklangBytes = 64 * 1024 * 1024;
constexpr auto kAusklang = std::chrono::seconds(2);
// A declared body refused unread is first taken through TLS if it is no larger
// than this, for clients that read the answer only once all of the body is sent.
constexpr std::size_t kAblassenBytes = 8 * 1024 * 1024;
// The orderly end after the stop signal, and the part of it kept for the last answers.
constexpr auto kAbschluss = std::chrono::seconds(5);
constexpr auto kAbschlussReserve = std::chrono::seconds(2);
// Files the server needs besides its connections: standard streams, epoll, the
// listening socket, the stop pipe, the database with its journal files.
constexpr rlim_t kDateiReserve = 32;
// What one connection may do in one turn of the loop (a step of the handshake, a
// read of 16 KB, an answer written: 1; a finished request: 8), so that a client
// that keeps sending cannot hold up the others.
constexpr int kArbeitProRunde = 16;
constexpr int kArbeitAnfrage = 8;
// The kernel holds at most about twice this of a connection's unsent answers.
constexpr int kSendepuffer = 16 * 1024;
// A body is checked once a second; it must have grown by the minimum rate over the last two.
constexpr auto kKoerperPruefung = std::chrono::seconds(1);
constexpr auto kAufraeumen = std::chrono::seconds(10);
constexpr std::uint64_t kLauscherNr = 0, kStopNr = 1;

// The usual path is Handshake, Kopf, Koerper, Antwort, then back to Kopf for the next request or
// on to Ausklang. A malformed or refused request goes to Antwort without its body having been read
// to the end.
enum class Phase { Handshake, Kopf, Koerper, Antwort, Ausklang };

struct Verbindung {
  std::uint64_t nr = 0;
  int fd = -1;
  SSL* ssl = nullptr;
  std::string adresse;     // as stored with a message
  std::string schluessel;  // what the per-address cap counts: the IPv4 address or the IPv6 /64
  Phase phase = Phase::Handshake;
  Zeit angenommen;
  Zeit frist;
  std::uint32_t events = 0;
  AnfrageLeser leser{static_cast<std::size_t>(kMaxBody)};
  std::string ausgang;
  std::size_t gesendet = 0;
  bool schliessen = false;  // no further request on this connection
  bool abgemeldet = false;  // close_notify sent
  std::size_t ablassen = 0;  // bytes of a refused body still to be read and dropped before closing
  std::size_t verworfen = 0;
  std::size_t koerperLast = 0;  // body bytes counted against the budget
  Zeit koerperEnde;             // the body's deadline; before it the rate is checked
  std::size_t koerperGelesen = 0, probe[2] = {0, 0};
  int pruefungen = 0;
  bool weiter = false;  // left with work to do, to go on next turn
};

// New connections of one address: a bucket that refills at the accept rate.
struct Eimer {
  double marken = 0;
  Zeit zuletzt;
};

const char* Grund(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Content Too Large";
    case 415: return "Unsupported Media Type";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    case 507: return "Insufficient Storage";
    default: return "Error";
  }
}

std::string Antworttext(int status, const std::string& text, bool schliessen, const std::string& felder) {
  std::string a = "HTTP/1.1 " + std::to_string(status) + " " + Grund(status) +
                  "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(text.size()) + "\r\n";
  if (status == 405) a += "Allow: POST\r\n";
  a += felder;
  if (schliessen) a += "Connection: close\r\n";
  return a + "\r\n" + text;
}

std::string SslFehler() {
  const unsigned long e = ERR_get_error();
  ERR_clear_error();
  if (e == 0) return "unknown error";
  char text[256];
  ERR_error_string_n(e, text, sizeof text);
  return text;
}

struct SslCtxFrei {
  void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};

// A passphrase is never asked for: the server runs unattended.
int KeinPasswort(char*, int, int, void*) { return 0; }

std::string NennAdresse(const sockaddr_storage& sa, std::string& schluessel) {
  char text[INET6_ADDRSTRLEN] = {};
  if (sa.ss_family == AF_INET) {
    const auto& a4 = reinterpret_cast<const sockaddr_in&>(sa);
    inet_ntop(AF_INET, &a4.sin_addr, text, sizeof text);
    schluessel = text;
    return text;
  }
  const auto& a6 = reinterpret_cast<const sockaddr_in6&>(sa);
  inet_ntop(AF_INET6, &a6.sin6_addr, text, sizeof text);
  if (IN6_IS_ADDR_V4MAPPED(&a6.sin6_addr)) {
    char v4[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a6.sin6_addr.s6_addr[12], v4, sizeof v4);
    schluessel = v4;
  } else {
    // One IPv6 subscriber usually holds a whole /64.
    schluessel.assign(reinterpret_cast<const char*>(a6.sin6_addr.s6_addr), 8);
  }
  return text;
}

}  // namespace

struct Server::Impl {
  explicit Impl(ServerOptionen o) : opt(o) {}

  Store* store = nullptr;
  ServerOptionen opt;
  std::size_t maxVerbindungen = 1;
  std::unique_ptr<SSL_CTX, SslCtxFrei> ctx;
  int ep = -1;
  int lauscher = -1;
  bool lauschtAktiv = false;
  bool pausiert = false;  // accept failed for want of files: wait a moment
  Zeit pauseEnde;
  bool endet = false;
  Zeit ende;
  std::uint64_t naechsteNr = 2;
  std::map<std::uint64_t, std::unique_ptr<Verbindung>> verbindungen;  // in the order accepted
  std::set<std::pair<Zeit, std::uint64_t>> fristen;
  std::unordered_map<std::string, std::size_t> proAdresse;
  std::unordered_map<std::string, Eimer> annahmen;
  std::unordered_map<std::string, std::deque<Zeit>> gespeichert;  // per address, within the window
  std::unordered_map<std::string, std::size_t> koerperProAdresse;
  std::size_t koerperGesamt = 0;
  std::vector<std::uint64_t> weiterListe;
  Zeit naechstesAufraeumen = Uhr::now() + kAufraeumen;

  std::chrono::seconds Frist() const { return std::chrono::seconds(opt.fristSekunden); }

  void Interesse(Verbindung& v, std::uint32_t ev) {
    if (v.events == ev) return;
    epoll_event e{};
    e.events = ev;
    e.data.u64 = v.nr;
    epoll_ctl(ep, EPOLL_CTL_MOD, v.fd, &e);
    v.events = ev;
  }

  // The old entry is erased before v.frist changes, since it could not be found afterwards. Once
  // the server is ending, no new deadline lies beyond `ende`.
  void FristSetzen(Verbindung& v, Zeit t) {
    if (endet) t = std::min(t, ende);
    fristen.erase({v.frist, v.nr});
    v.frist = t;
    fristen.insert({t, v.nr});
  }

  void Lauschen(bool an) {
    if (lauscher < 0 || lauschtAktiv == an) return;
    epoll_event e{};
    // An empty mask keeps the socket registered but silent. epoll is level-triggered here, so
    // clients waiting in the queue would otherwise wake the loop again and again while none can be
    // accepted.
    e.events = an ? static_cast<std::uint32_t>(EPOLLIN) : 0u;
    e.data.u64 = kLauscherNr;
    epoll_ctl(ep, EPOLL_CTL_MOD, lauscher, &e);
    lauschtAktiv = an;
  }

  // A connection ended or may now make room: accept again if that was held back.
  void Raum() {
    // During the pause after a failed accept the listener stays off even if a connection ends;
    // Laufen calls this again when the pause is over.
    if (!endet && !pausiert) Lauschen(true);
  }

  std::size_t Zahl(const std::unordered_map<std::string, std::size_t>& m, const std::string& schluessel) const {
    const auto it = m.find(schluessel);
    return it == m.end() ? 0 : it->second;
  }

  void KoerperFrei(Verbindung& v) {
    if (v.koerperLast == 0) return;
    koerperGesamt -= v.koerperLast;
    if (auto it = koerperProAdresse.find(v.schluessel); it != koerperProAdresse.end() && (it->second -= v.koerperLast) == 0)
      koerperProAdresse.erase(it);
    v.koerperLast = 0;
  }

  // Counts `mehr` body bytes of `v` against the budget. When they do not fit, the
  // bodies of the address that holds most make room, as long as it holds more
  // than v's address would; a connection without a body is never taken for this.
  bool KoerperPlatz(Verbindung& v, std::size_t mehr) {
    while (koerperGesamt + mehr > opt.koerperBudget) {
      const std::size_t meins = Zahl(koerperProAdresse, v.schluessel) + mehr;
      Verbindung* opfer = nullptr;
      std::size_t meist = meins;
      for (auto& [nr, w] : verbindungen) {
        if (w->koerperLast == 0 || w->schluessel == v.schluessel) continue;
        const std::size_t h = Zahl(koerperProAdresse, w->schluessel);
        if (h > meist || (opfer && h == meist && w->schluessel == opfer->schluessel && w->koerperLast > opfer->koerperLast)) {
          meist = h;
          opfer = w.get();
        }
      }
      if (!opfer) return false;
      Schliessen(*opfer);
    }
    koerperGesamt += mehr;
    koerperProAdresse[v.schluessel] += mehr;
    v.koerperLast += mehr;
    return true;
  }

  // Seconds until the address may store another message; 0 when it may now.
  long long NachrichtWarten(const std::string& schluessel, Zeit jetzt) {
    if (opt.nachrichtenProAdresse == 0) return 0;
    const auto it = gespeichert.find(schluessel);
    if (it == gespeichert.end()) return 0;
    const auto fenster = std::chrono::seconds(opt.nachrichtenFensterSekunden);
    std::deque<Zeit>& zeiten = it->second;
    while (!zeiten.empty() && zeiten.front() + fenster <= jetzt) zeiten.pop_front();
    if (zeiten.size() < opt.nachrichtenProAdresse) return 0;
    const auto ms = std::chrono::ceil<std::chrono::seconds>(zeiten[zeiten.size() - opt.nachrichtenProAdresse] + fenster - jetzt);
    return std::max<long long>(1, ms.count());
  }

  // Whether a message of `bytes` would make the store larger than allowed (with
  // 0: whether it is full). A store that cannot say is left to report its error when storing.
  bool SpeicherVoll(std::size_t bytes) {
    const long long g = store->Groesse();
    if (g < 0) return false;
    const auto groesse = static_cast<unsigned long long>(g);
    return bytes == 0 ? groesse >= opt.maxSpeicher : groesse + bytes > opt.maxSpeicher;
  }

  bool AnnahmeErlaubt(const std::string& schluessel, Zeit jetzt) {
    if (opt.annahmeRate == 0) return true;
    const double rate = static_cast<double>(opt.annahmeRate), voll = 4 * rate;
    auto [it, neu] = annahmen.try_emplace(schluessel, Eimer{voll, jetzt});
    Eimer& e = it->second;
    if (!neu) {
      e.marken = std::min(voll, e.marken + rate * std::chrono::duration<double>(jetzt - e.zuletzt).count());
      e.zuletzt = jetzt;
    }
    if (e.marken < 1) return false;
    e.marken -= 1;
    return true;
  }

  // Forgets the addresses whose buckets are full again and whose messages are out of the window.
  void Aufraeumen(Zeit jetzt) {
    const double rate = static_cast<double>(opt.annahmeRate);
    for (auto it = annahmen.begin(); it != annahmen.end();)
      it = it->second.marken + rate * std::chrono::duration<double>(jetzt - it->second.zuletzt).count() >= 4 * rate
               ? annahmen.erase(it)
               : std::next(it);
    const auto fenster = std::chrono::seconds(opt.nachrichtenFensterSekunden);
    for (auto it = gespeichert.begin(); it != gespeichert.end();)
      it = it->second.empty() || it->second.back() + fenster <= jetzt ? gespeichert.erase(it) : std::next(it);
  }

  // The body is used or refused: its memory and its part of the budget go.
  void KoerperLos(Verbindung& v) {
    v.leser.KoerperAbgeben();
    KoerperFrei(v);
  }

  void Spaeter(Verbindung& v) {
    if (v.weiter) return;
    v.weiter = true;
    weiterListe.push_back(v.nr);
  }

  void Schliessen(Verbindung& v) {
    const std::uint64_t nr = v.nr;
    KoerperFrei(v);
    fristen.erase({v.frist, nr});
    if (auto it = proAdresse.find(v.schluessel); it != proAdresse.end() && --it->second == 0) proAdresse.erase(it);
    SSL_free(v.ssl);
    ::close(v.fd);
    verbindungen.erase(nr);
    Raum();
  }

  static bool Raeumbar(const Verbindung& v) {
    // A kept connection waiting for its next request is in Kopf and counts here too. In Ausklang
    // the answer has already been written, so only the courtesy of a slow close is lost.
    return v.phase == Phase::Handshake || v.phase == Phase::Kopf || v.phase == Phase::Ausklang;
  }

  // The oldest connection that has no request under way (of one address, or any).
  Verbindung* AeltesteRaeumbare(const std::string* schluessel) {
    // Numbers only grow and the map is ordered by them, so the first match is the oldest.
    for (auto& [nr, v] : verbindungen)
      if (Raeumbar(*v) && (!schluessel || v->schluessel == *schluessel)) return v.get();
    return nullptr;
  }

  // The connection that makes room for a newcomer from `neu` (nullptr: for want of
  // files), or nullptr when none should. An unfinished one older than the handshake
  // deadline goes first; otherwise the oldest of the address that holds most (the
  // newcomer's own on a tie), and only if that address holds more than the
  // newcomer's, so that a client on a slow link is not pushed out by a flood
  // from elsewhere while it is still in its handshake.
  Verbindung* Opfer(const std::string* neu) {
    const Zeit alt = Uhr::now() - Frist();
    Verbindung* opfer = nullptr;
    std::size_t meist = 0;
    for (auto& [nr, v] : verbindungen) {
      if (!Raeumbar(*v)) continue;
      // In the order accepted: the first that may go is the oldest.
      if (!opfer && v->angenommen <= alt) return v.get();
      const std::size_t h = Zahl(proAdresse, v->schluessel);
      if (!opfer || h > meist || (h == meist && neu && v->schluessel == *neu && opfer->schluessel != *neu)) {
        opfer = v.get();
        meist = h;
      }
    }
    if (opfer && neu && opfer->schluessel != *neu && meist <= Zahl(proAdresse, *neu)) return nullptr;
    return opfer;
  }

  void Annehmen() {
    for (int i = 0; i < 64; ++i) {
      if (verbindungen.size() >= maxVerbindungen && !AeltesteRaeumbare(nullptr)) {
        // Every place is taken by a request under way: new clients wait in the
        // listen queue until one ends.
        Lauschen(false);
        return;
      }
      sockaddr_storage sa{};
      socklen_t len = sizeof sa;
      const int fd = ::accept4(lauscher, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
          if (Verbindung* alt = Opfer(nullptr)) {
            Schliessen(*alt);
            continue;
          }
          Lauschen(false);
          pausiert = true;
          pauseEnde = Uhr::now() + std::chrono::milliseconds(200);
          return;
        }
        continue;  // the client gave up before it was accepted, or a signal
      }
      std::string schluessel;
      const std::string adresse = NennAdresse(sa, schluessel);
      const Zeit jetzt = Uhr::now();
      if (!AnnahmeErlaubt(schluessel, jetzt)) {
        ::close(fd);
        continue;
      }
      if (opt.maxProAdresse > 0 && Zahl(proAdresse, schluessel) >= opt.maxProAdresse) {
        Verbindung* alt = AeltesteRaeumbare(&schluessel);
        if (!alt) {
          ::close(fd);
          continue;
        }
        Schliessen(*alt);
      }
      if (verbindungen.size() >= maxVerbindungen) {
        Verbindung* alt = Opfer(&schluessel);
        if (!alt) {
          ::close(fd);
          continue;
        }
        Schliessen(*alt);
      }
      auto v = std::make_unique<Verbindung>();
      v->nr = naechsteNr++;
      v->fd = fd;
      v->adresse = adresse;
      v->schluessel = schluessel;
      v->angenommen = jetzt;
      v->ssl = SSL_new(ctx.get());
      if (!v->ssl || SSL_set_fd(v->ssl, fd) != 1) {
        SSL_free(v->ssl);
        ::close(fd);
        ERR_clear_error();
        continue;
      }
      SSL_set_accept_state(v->ssl);
      const int eins = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &eins, sizeof eins);
      setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSendepuffer, sizeof kSendepuffer);
      epoll_event e{};
      e.events = EPOLLIN;
      e.data.u64 = v->nr;
      if (epoll_ctl(ep, EPOLL_CTL_ADD, fd, &e) != 0) {
        SSL_free(v->ssl);
        ::close(fd);
        continue;
      }
      v->events = EPOLLIN;
      ++proAdresse[schluessel];
      Verbindung& ref = *v;
      verbindungen.emplace(ref.nr, std::move(v));
      FristSetzen(ref, Uhr::now() + Frist());
    }
  }

  // What an SSL call that returned `r` waits for; false when the connection failed.
  bool Warten(Verbindung& v, int r, std::uint32_t immer = 0) {
    // OpenSSL decides the direction, not the phase: a read may have to wait until the socket can
    // be written, and the reverse. `immer` adds events wanted in any case. The error queue belongs
    // to the thread and so to all connections; SSL_get_error looks into it, which is why it is
    // emptied here and before the SSL calls.
    const int e = SSL_get_error(v.ssl, r);
    ERR_clear_error();
    if (e == SSL_ERROR_WANT_READ) {
      Interesse(v, EPOLLIN | immer);
      return true;
    }
    if (e == SSL_ERROR_WANT_WRITE) {
      Interesse(v, EPOLLOUT | immer);
      return true;
    }
    return false;
  }

  enum class Senden { Fertig, Wartet, Fehler };
  Senden Schreiben(Verbindung& v) {
    while (v.gesendet < v.ausgang.size()) {
      ERR_clear_error();
      // A partial write returns after some of the data, so `gesendet` marks where to go on.
      // `ausgang` may grow and move between a blocked write and its retry, which the context's
      // moving-buffer mode permits.
      const int r = SSL_write(v.ssl, v.ausgang.data() + v.gesendet, static_cast<int>(v.ausgang.size() - v.gesendet));
      if (r > 0) {
        v.gesendet += static_cast<std::size_t>(r);
        continue;
      }
      return Warten(v, r) ? Senden::Wartet : Senden::Fehler;
    }
    v.ausgang.clear();
    v.gesendet = 0;
    return Senden::Fertig;
  }

  // A refused request ends its connection: what else the client sent is not read.
  void Antworten(Verbindung& v, int status, const std::string& text, bool schliessen, const std::string& felder = {}) {
    v.schliessen = schliessen || status >= 400 || endet || !v.leser.anfrage().offenHalten;
    v.ausgang += Antworttext(status, text, v.schliessen, felder);
    v.phase = Phase::Antwort;
    FristSetzen(v, Uhr::now() + Frist());
  }

  static QString Pfad(const std::string& ziel) {
    // Drops the query and decodes percent escapes, so "/placemail.php?x=1" is compared as
    // "/placemail.php".
    return QUrl::fromEncoded(QByteArray::fromStdString(ziel)).path();
  }

  // The whole request is read: check it, store it, answer. False when the
  // connection was closed instead.
  bool Abschliessen(Verbindung& v) {
    const Anfrage& a = v.leser.anfrage();
    Bescheid b = Pruefe(QByteArray::fromStdString(a.methode), Pfad(a.ziel),
                        QByteArray::fromStdString(a.Feld("content-type")),
                        QByteArray::fromRawData(a.body.data(), static_cast<qsizetype>(a.body.size())));
    KoerperLos(v);
    std::string felder;
    if (b.status == 200) {
      if (endet && Uhr::now() + kAbschlussReserve > ende) {
        // Too late to be sure the answer still leaves: not stored, not answered.
        Schliessen(v);
        return false;
      }
      // Checked again: other messages of the address may have been stored while this body came.
      const Zeit jetzt = Uhr::now();
      if (const long long warten = NachrichtWarten(v.schluessel, jetzt)) {
        b = Zuviele(warten, felder);
      } else if (SpeicherVoll(b.text.size())) {
        b = Voll();
      } else {
        std::string fehler;
        const std::string zeit = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
        if (store->Speichern(zeit, v.adresse, b.text, fehler)) {
          if (opt.nachrichtenProAdresse > 0) gespeichert[v.schluessel].push_back(jetzt);
        } else {
          std::fprintf(stderr, "wimmelo-postfach: message not stored: %s\n", fehler.c_str());
          b = Bescheid{500, QByteArrayLiteral("message not stored"), {}};
        }
      }
    }
    Antworten(v, b.status, b.antwort.toStdString(), false, felder);
    return true;
  }

  static Bescheid Zuviele(long long warten, std::string& felder) {
    felder = "Retry-After: " + std::to_string(warten) + "\r\n";
    return Bescheid{429, QByteArrayLiteral("too many messages from this address, try again later"), {}};
  }
  static Bescheid Voll() { return Bescheid{507, QByteArrayLiteral("the mailbox is full"), {}}; }

  // What refuses a request that its head alone allows: the limits on messages and on held bodies.
  std::optional<Bescheid> Grenzen(Verbindung& v, const Anfrage& a, std::string& felder) {
    if (const long long warten = NachrichtWarten(v.schluessel, Uhr::now())) return Zuviele(warten, felder);
    if (SpeicherVoll(0)) return Voll();
    if (a.laenge > 0 && !KoerperPlatz(v, static_cast<std::size_t>(a.laenge))) {
      felder = "Retry-After: " + std::to_string(2 * opt.fristSekunden) + "\r\n";
      return Bescheid{503, QByteArrayLiteral("too many messages under way, try again later"), {}};
    }
    return std::nullopt;
  }

  // Feeds the request reader; false when the connection was closed.
  bool Verarbeiten(Verbindung& v) {
    for (;;) {
      switch (v.leser.Weiter()) {
        case AnfrageLeser::Stand::MehrNoetig: {
          // A chunked body is counted against the budget as it arrives.
          const Anfrage& a = v.leser.anfrage();
          if (v.phase == Phase::Koerper && a.laenge < 0 && a.body.size() > v.koerperLast &&
              !KoerperPlatz(v, a.body.size() - v.koerperLast)) {
            KoerperLos(v);
            Antworten(v, 503, "too many messages under way, try again later", true,
                      "Retry-After: " + std::to_string(2 * opt.fristSekunden) + "\r\n");
          }
          return true;
        }
        case AnfrageLeser::Stand::Fehler:
          KoerperLos(v);
          Antworten(v, v.leser.FehlerStatus(), v.leser.FehlerGrund(), true);
          return true;
        case AnfrageLeser::Stand::Fertig:
          return Abschliessen(v);
        case AnfrageLeser::Stand::KopfFertig: {
          const Anfrage& a = v.leser.anfrage();
          std::string felder;
          auto nein = PruefeKopf(QByteArray::fromStdString(a.methode), Pfad(a.ziel),
                                 QByteArray::fromStdString(a.Feld("content-type")), a.laenge);
          if (!nein) nein = Grenzen(v, a, felder);
          if (nein) {
            Antworten(v, nein->status, nein->antwort.toStdString(), true, felder);
            if (!a.weiterErwartet && a.laenge > 0 && static_cast<unsigned long long>(a.laenge) <= kAblassenBytes)
              v.ablassen = static_cast<std::size_t>(a.laenge) - std::min<std::size_t>(v.leser.Gepuffert(),
                                                                                      static_cast<std::size_t>(a.laenge));
            return true;
          }
          v.phase = Phase::Koerper;
          {
            const Zeit jetzt = Uhr::now();
            v.koerperEnde = jetzt + 2 * Frist();
            v.koerperGelesen = 0;
            v.probe[0] = v.probe[1] = 0;
            v.pruefungen = 0;
            FristSetzen(v, opt.minKoerperRate > 0 ? std::min(v.koerperEnde, jetzt + kKoerperPruefung) : v.koerperEnde);
          }
          if (a.weiterErwartet) v.ausgang += "HTTP/1.1 100 Continue\r\n\r\n";
          break;
        }
      }
    }
  }

  void Fortschritt(Verbindung& v) {
    int arbeit = kArbeitProRunde;
    for (;;) {
      if (arbeit-- <= 0) return Spaeter(v);
      switch (v.phase) {
        case Phase::Handshake: {
          ERR_clear_error();
          const int r = SSL_do_handshake(v.ssl);
          if (r == 1) {
            v.phase = Phase::Kopf;
            FristSetzen(v, Uhr::now() + Frist());
            continue;
          }
          if (!Warten(v, r)) Schliessen(v);
          return;
        }
        case Phase::Kopf:
        case Phase::Koerper: {
          const Phase vorher = v.phase;
          if (!Verarbeiten(v)) return;
          if (v.phase == Phase::Antwort) arbeit -= kArbeitAnfrage;
          if (v.phase != vorher) continue;
          std::uint32_t schreiben = 0;
          if (!v.ausgang.empty()) {  // "100 Continue"
            const Senden s = Schreiben(v);
            if (s == Senden::Fehler) return Schliessen(v);
            if (s == Senden::Wartet) schreiben = EPOLLOUT;
          }
          char puffer[16 * 1024];
          ERR_clear_error();
          const int r = SSL_read(v.ssl, puffer, sizeof puffer);
          if (r > 0) {
            v.leser.Dazu(puffer, static_cast<std::size_t>(r));
            if (v.phase == Phase::Koerper) v.koerperGelesen += static_cast<std::size_t>(r);
            continue;
          }
          if (!Warten(v, r, schreiben)) Schliessen(v);
          return;
        }
        case Phase::Antwort: {
          const Senden s = Schreiben(v);
          if (s == Senden::Fehler) return Schliessen(v);
          if (s == Senden::Wartet) return;
          if (v.schliessen) {
            v.phase = Phase::Ausklang;
            FristSetzen(v, Uhr::now() + kAusklang);
          } else {
            v.leser.Naechste();
            v.phase = Phase::Kopf;
            FristSetzen(v, Uhr::now() + Frist());
          }
          Raum();
          continue;
        }
        case Phase::Ausklang: {
          while (v.ablassen > 0) {
            if (arbeit-- <= 0) return Spaeter(v);
            char puffer[16 * 1024];
            ERR_clear_error();
            const int r = SSL_read(v.ssl, puffer, static_cast<int>(std::min(sizeof puffer, v.ablassen)));
            if (r > 0) {
              v.ablassen -= static_cast<std::size_t>(r);
              continue;
            }
            if (!Warten(v, r)) Schliessen(v);
            return;
          }
          if (!v.abgemeldet) {
            ERR_clear_error();
            const int r = SSL_shutdown(v.ssl);
            if (r < 0 && SSL_get_error(v.ssl, r) == SSL_ERROR_WANT_WRITE) {
              ERR_clear_error();
              Interesse(v, EPOLLOUT);
              return;
            }
            ERR_clear_error();
            v.abgemeldet = true;
            ::shutdown(v.fd, SHUT_WR);
          }
          char puffer[16 * 1024];
          for (;;) {
            if (arbeit-- <= 0) return Spaeter(v);
            const ssize_t n = ::recv(v.fd, puffer, sizeof puffer, 0);
            if (n > 0) {
              v.verworfen += static_cast<std::size_t>(n);
              if (v.verworfen > kAusklangBytes) return Schliessen(v);
              continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
              Interesse(v, EPOLLIN);
              return;
            }
            if (n < 0 && errno == EINTR) continue;
            return Schliessen(v);
          }
        }
      }
    }
  }

  // A connection's deadline has come: a body that keeps the minimum rate is only checked.
  void Abgelaufen(Verbindung& v, Zeit jetzt) {
    if (v.phase == Phase::Koerper && opt.minKoerperRate > 0 && jetzt < v.koerperEnde && (!endet || jetzt < ende) &&
        (v.pruefungen == 0 || v.koerperGelesen - v.probe[0] >= 2 * opt.minKoerperRate)) {
      ++v.pruefungen;
      v.probe[0] = v.probe[1];
      v.probe[1] = v.koerperGelesen;
      FristSetzen(v, std::min(v.koerperEnde, jetzt + kKoerperPruefung));
      if (v.frist > jetzt) return;
    }
    Schliessen(v);
  }

  void Beenden() {
    endet = true;
    ende = Uhr::now() + kAbschluss;
    if (lauscher >= 0) {
      ::close(lauscher);
      lauscher = -1;
      lauschtAktiv = false;
    }
    // The numbers are collected first because Schliessen erases from the map that is being walked.
    std::vector<std::uint64_t> nrs;
    for (auto& [nr, v] : verbindungen) nrs.push_back(nr);
    for (std::uint64_t nr : nrs) {
      Verbindung& v = *verbindungen.at(nr);
      if (v.phase == Phase::Handshake || v.phase == Phase::Kopf) {
        Schliessen(v);
      } else {
        // Requests under way are finished, each within the time that is left.
        v.schliessen = true;
        // Setting the same deadline again cuts it to `ende` where it lies later.
        FristSetzen(v, v.frist);
      }
    }
  }
};

Server::Server(const std::string& cert, const std::string& key, ServerOptionen optionen)
    : d_(std::make_unique<Impl>(optionen)) {
  rlimit rl{};
  d_->maxVerbindungen = optionen.maxVerbindungen;
  // Keeps descriptors back for the rest of the process: a limit of 1024 leaves 992 connections. At
  // 64 or less half is taken, so 40 gives 20.
  if (getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
    d_->maxVerbindungen = std::min<std::size_t>(optionen.maxVerbindungen,
                                                rl.rlim_cur > 2 * kDateiReserve ? rl.rlim_cur - kDateiReserve
                                                                                : rl.rlim_cur / 2);
  d_->maxVerbindungen = std::max<std::size_t>(d_->maxVerbindungen, 1);

  d_->ctx.reset(SSL_CTX_new(TLS_server_method()));
  SSL_CTX* c = d_->ctx.get();
  if (!c) throw std::runtime_error("TLS: " + SslFehler());
  SSL_CTX_set_min_proto_version(c, TLS1_2_VERSION);
  SSL_CTX_set_options(c, SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION);
  // Idle connections keep no buffers, so a thousand of them cost little memory.
  SSL_CTX_set_mode(c, SSL_MODE_RELEASE_BUFFERS | SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  if (SSL_CTX_set_cipher_list(c, kTls12Suiten) != 1) throw std::runtime_error("TLS: " + SslFehler());
  // Has to be set before the key is loaded. With a length of 0 an encrypted key fails to load,
  // where OpenSSL's own callback would ask at the terminal.
  SSL_CTX_set_default_passwd_cb(c, KeinPasswort);
  if (SSL_CTX_use_certificate_chain_file(c, cert.c_str()) != 1)
    throw std::runtime_error("no certificate in " + cert + ": " + SslFehler());
  if (SSL_CTX_use_PrivateKey_file(c, key.c_str(), SSL_FILETYPE_PEM) != 1)
    throw std::runtime_error("no private key in " + key + " (an unencrypted PEM key is needed): " + SslFehler());
  if (SSL_CTX_check_private_key(c) != 1)
    throw std::runtime_error("the key in " + key + " does not belong to the certificate in " + cert);
  d_->ep = epoll_create1(EPOLL_CLOEXEC);
  if (d_->ep < 0) throw std::runtime_error(std::string("epoll: ") + std::strerror(errno));
}

Server::~Server() {
  while (!d_->verbindungen.empty()) d_->Schliessen(*d_->verbindungen.begin()->second);
  if (d_->lauscher >= 0) ::close(d_->lauscher);
  if (d_->ep >= 0) ::close(d_->ep);
}

std::size_t Server::MaxVerbindungen() const { return d_->maxVerbindungen; }

std::uint16_t Server::Zuhoeren(const std::string& adresse, std::uint16_t port) {
  sockaddr_storage sa{};
  socklen_t len = 0;
  auto* a4 = reinterpret_cast<sockaddr_in*>(&sa);
  auto* a6 = reinterpret_cast<sockaddr_in6*>(&sa);
  if (inet_pton(AF_INET, adresse.c_str(), &a4->sin_addr) == 1) {
    a4->sin_family = AF_INET;
    a4->sin_port = htons(port);
    len = sizeof *a4;
  } else if (inet_pton(AF_INET6, adresse.c_str(), &a6->sin6_addr) == 1) {
    a6->sin6_family = AF_INET6;
    a6->sin6_port = htons(port);
    len = sizeof *a6;
  } else {
    throw std::runtime_error("not an address: " + adresse);
  }
  const int fd = ::socket(sa.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  const int eins = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &eins, sizeof eins);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), len) != 0 || ::listen(fd, 1024) != 0) {
    // Saved before close, which may change errno.
    const std::string grund = std::strerror(errno);
    ::close(fd);
    throw std::runtime_error("cannot listen on " + adresse + ":" + std::to_string(port) + ": " + grund);
  }
  // For port 0 the system has picked one by now; this reads it back.
  getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  epoll_event e{};
  e.events = EPOLLIN;
  e.data.u64 = kLauscherNr;
  epoll_ctl(d_->ep, EPOLL_CTL_ADD, fd, &e);
  d_->lauscher = fd;
  d_->lauschtAktiv = true;
  return ntohs(sa.ss_family == AF_INET ? a4->sin_port : a6->sin6_port);
}

void Server::Laufen(Store& store, int stopFd) {
  Impl& d = *d_;
  d.store = &store;
  std::signal(SIGPIPE, SIG_IGN);  // a client gone while its answer is written
  epoll_event e{};
  e.events = EPOLLIN;
  e.data.u64 = kStopNr;
  epoll_ctl(d.ep, EPOLL_CTL_ADD, stopFd, &e);
  std::vector<epoll_event> ereignisse(256);
  for (;;) {
    Zeit naechste = Zeit::max();
    if (!d.fristen.empty()) naechste = d.fristen.begin()->first;
    if (d.pausiert) naechste = std::min(naechste, d.pauseEnde);
    if (d.endet) naechste = std::min(naechste, d.ende);
    int warten = -1;
    if (!d.weiterListe.empty()) {
      warten = 0;
    } else if (naechste != Zeit::max()) {
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(naechste - Uhr::now()).count();
      warten = static_cast<int>(std::clamp<long long>(ms, 0, 60000));
    }
    const int n = epoll_wait(d.ep, ereignisse.data(), static_cast<int>(ereignisse.size()), warten);
    if (n < 0 && errno != EINTR) throw std::runtime_error(std::string("epoll: ") + std::strerror(errno));
    for (int i = 0; i < n; ++i) {
      const std::uint64_t nr = ereignisse[static_cast<std::size_t>(i)].data.u64;
      if (nr == kLauscherNr) {
        if (d.lauscher >= 0 && d.lauschtAktiv) d.Annehmen();
      } else if (nr == kStopNr) {
        char c;
        [[maybe_unused]] const auto gelesen = ::read(stopFd, &c, 1);
        epoll_ctl(d.ep, EPOLL_CTL_DEL, stopFd, nullptr);
        if (!d.endet) d.Beenden();
      } else if (auto it = d.verbindungen.find(nr); it != d.verbindungen.end()) {
        d.Fortschritt(*it->second);
      }
    }
    // Those left with work last turn go on, each with a share of its own again.
    std::vector<std::uint64_t> weiter;
    weiter.swap(d.weiterListe);
    for (std::uint64_t nr : weiter) {
      if (auto it = d.verbindungen.find(nr); it != d.verbindungen.end()) {
        it->second->weiter = false;
        d.Fortschritt(*it->second);
      }
    }
    const Zeit jetzt = Uhr::now();
    while (!d.fristen.empty() && d.fristen.begin()->first <= jetzt)
      d.Abgelaufen(*d.verbindungen.at(d.fristen.begin()->second), jetzt);
    if (jetzt >= d.naechstesAufraeumen) {
      d.Aufraeumen(jetzt);
      d.naechstesAufraeumen = jetzt + kAufraeumen;
    }
    if (d.pausiert && jetzt >= d.pauseEnde) {
      d.pausiert = false;
      d.Raum();
    }
    if (d.endet && (d.verbindungen.empty() || jetzt >= d.ende)) {
      while (!d.verbindungen.empty()) d.Schliessen(*d.verbindungen.begin()->second);
      return;
    }
  }
}

}  // namespace postfach

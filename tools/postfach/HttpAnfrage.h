#pragma once
// A strict reader of HTTP/1.1 requests, fed the bytes as they arrive. It reads
// one request at a time and refuses whatever could be framed two ways (both
// Content-Length and Transfer-Encoding, differing lengths, a length that is not
// plain digits, bare CR or LF, folded or malformed header lines), because a proxy
// in front may frame such a request differently and so smuggle a second one.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace postfach {

// The header block of a request may be this long at most.
inline constexpr std::size_t kMaxKopf = 16 * 1024;

struct Anfrage {
  std::string methode, ziel, version;
  std::vector<std::pair<std::string, std::string>> felder;  // names in lower case, values without OWS
  long long laenge = 0;  // the declared Content-Length; -1 for a chunked body
  bool offenHalten = false;  // the connection may take another request after this one
  bool weiterErwartet = false;  // "Expect: 100-continue"
  std::string body;
  // The first value of the named field (lower-case name); "" when absent.
  std::string Feld(std::string_view name) const;
};

class AnfrageLeser {
 public:
  enum class Stand {
    MehrNoetig,  // waiting for more bytes
    KopfFertig,  // the header block is read and valid; anfrage() has all but the body
    Fertig,      // the whole request is read
    Fehler,      // refused: FehlerStatus() and FehlerGrund() say why; read nothing more
  };
  explicit AnfrageLeser(std::size_t maxBody) : maxBody_(maxBody) {}
  void Dazu(const char* daten, std::size_t n) { puffer_.append(daten, n); }
  // Reads as far as the bytes allow. KopfFertig is returned once per request;
  // the next call goes on with the body. A body over maxBody (declared or while
  // a chunked body arrives) is refused with 413 without reading further.
  Stand Weiter();
  const Anfrage& anfrage() const { return anfrage_; }
  int FehlerStatus() const { return fehlerStatus_; }
  const std::string& FehlerGrund() const { return fehlerGrund_; }
  // After Fertig or Fehler: frees the body once it has been used or refused.
  void KoerperAbgeben();
  // After Fertig: starts on the next request with the bytes already received.
  void Naechste();
  // Bytes received and not yet part of a finished request.
  std::size_t Gepuffert() const { return puffer_.size() - pos_; }

 private:
  enum class Teil { Kopf, Laenge, ChunkKopf, ChunkDaten, ChunkEnde, Trailer, Ende, Fehler };
  Stand Nein(int status, const char* grund);
  Stand KopfLesen();
  bool Zeile(std::string_view& zeile);  // the next CRLF line from pos_, false when not complete
  bool BlossesZeilenende() const;

  std::size_t maxBody_;
  std::string puffer_;
  std::size_t pos_ = 0;
  std::size_t geprueft_ = 0;  // the head is searched up to here
  Teil teil_ = Teil::Kopf;
  unsigned long long rest_ = 0;  // bytes left of the body or of the current chunk
  std::size_t trailer_ = 0;
  Anfrage anfrage_;
  int fehlerStatus_ = 0;
  std::string fehlerGrund_;
};

}  // namespace postfach

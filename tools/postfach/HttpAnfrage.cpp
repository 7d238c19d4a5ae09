#include "HttpAnfrage.h"

#include <algorithm>
#include <climits>

namespace postfach {
namespace {

constexpr std::size_t kMaxFelder = 100;
constexpr std::size_t kMaxChunkZeile = 1024;

bool IstTchar(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool IstToken(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return IstTchar(static_cast<unsigned char>(c)); });
}

// Field values: visible characters, obs-text, space and tab; no other control character.
bool IstFeldwert(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char ch) {
    // Where char is signed, a byte such as 0xe9 would be negative and fail the comparison with
    // 0x20 without this cast.
    const auto c = static_cast<unsigned char>(ch);
    return c == '\t' || (c >= 0x20 && c != 0x7f);
  });
}

std::string_view OhneOws(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string Klein(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The non-empty elements of a comma-separated list, in lower case.
std::vector<std::string> Liste(std::string_view s) {
  std::vector<std::string> out;
  while (true) {
    const auto komma = s.find(',');
    // With no comma left, substr takes the whole rest. ", a,,B" gives "a" and "b".
    const std::string_view teil = OhneOws(s.substr(0, komma));
    if (!teil.empty()) out.push_back(Klein(teil));
    if (komma == std::string_view::npos) return out;
    s.remove_prefix(komma + 1);
  }
}

// 1*DIGIT only: no sign, no space, no list. Saturates instead of overflowing.
bool Dezimal(std::string_view s, long long& wert) {
  if (s.empty()) return false;
  unsigned long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    // The bound, 922337203685477579, is the largest v for which v * 10 + 9 still fits. Above it v
    // becomes LLONG_MAX, which is itself over the bound, so further digits leave it there.
    v = v > (static_cast<unsigned long long>(LLONG_MAX) - 9) / 10 ? static_cast<unsigned long long>(LLONG_MAX)
                                                                   : v * 10 + static_cast<unsigned>(c - '0');
  }
  wert = static_cast<long long>(std::min<unsigned long long>(v, LLONG_MAX));
  return true;
}

int HexZiffer(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string Anfrage::Feld(std::string_view name) const {
  // The comparison is exact and KopfLesen stores names in lower case, so a name with a capital
  // letter finds nothing.
  for (const auto& [n, w] : felder)
    if (n == name) return w;
  return {};
}

AnfrageLeser::Stand AnfrageLeser::Nein(int status, const char* grund) {
  teil_ = Teil::Fehler;
  fehlerStatus_ = status;
  fehlerGrund_ = grund;
  return Stand::Fehler;
}

// The view points into puffer_ and is valid only until that changes. An incomplete line leaves
// pos_ alone, so the same line is tried again when more bytes are there.
bool AnfrageLeser::Zeile(std::string_view& zeile) {
  const auto ende = puffer_.find("\r\n", pos_);
  if (ende == std::string::npos) return false;
  zeile = std::string_view(puffer_).substr(pos_, ende - pos_);
  pos_ = ende + 2;
  return true;
}

bool AnfrageLeser::BlossesZeilenende() const {
  // Called when no CRLF follows pos_: any LF there is bare, and so is a CR with a byte after it.
  const auto cr = puffer_.find('\r', pos_);
  return puffer_.find('\n', pos_) != std::string::npos || (cr != std::string::npos && cr + 1 < puffer_.size());
}

void AnfrageLeser::KoerperAbgeben() { std::string().swap(anfrage_.body); }

void AnfrageLeser::Naechste() {
  // Bytes behind pos_ may already belong to the next request, so only the consumed part goes. The
  // search mark and the counters refer to the old request and restart with it.
  puffer_.erase(0, pos_);
  pos_ = 0;
  geprueft_ = 0;
  teil_ = Teil::Kopf;
  rest_ = 0;
  trailer_ = 0;
  anfrage_ = Anfrage{};
}

AnfrageLeser::Stand AnfrageLeser::KopfLesen() {
  // Empty lines before a request are tolerated, as the standard advises.
  while (puffer_.compare(pos_, 2, "\r\n") == 0) pos_ += 2;
  if (pos_ > 0) {
    puffer_.erase(0, pos_);
    // The mark is an index into puffer_, so it moves down with the erased bytes, but not below 0.
    geprueft_ -= std::min(geprueft_, pos_);
    pos_ = 0;
  }
  // Each byte of the head is looked at once however it trickles in.
  const std::size_t ab = std::max(pos_, geprueft_);
  // The four-byte end may straddle two arrivals. If 40 bytes were searched and the last three are
  // CR LF CR, the search restarts at 37 and finds the end once the LF comes. The condition keeps
  // ab - 3 from wrapping around.
  const auto ende = puffer_.find("\r\n\r\n", ab >= pos_ + 3 ? ab - 3 : pos_);
  if (ende == std::string::npos) {
    // A head with bare LF line ends would otherwise wait for its end forever.
    for (auto lf = puffer_.find('\n', ab); lf != std::string::npos; lf = puffer_.find('\n', lf + 1))
      if (lf == pos_ || puffer_[lf - 1] != '\r') return Nein(400, "bare CR or LF in the header block");
    geprueft_ = puffer_.size();
    if (Gepuffert() > kMaxKopf) return Nein(431, "header block too large");
    return Stand::MehrNoetig;
  }
  // Repeated here because an oversized head can arrive whole; the closing empty line counts too.
  if (ende + 4 - pos_ > kMaxKopf) return Nein(431, "header block too large");

  // The lines, and the parts cut from them below, are views into puffer_, which must therefore
  // stay unchanged until this function returns.
  std::string_view block = std::string_view(puffer_).substr(pos_, ende - pos_);
  std::vector<std::string_view> zeilen;
  while (true) {
    const auto crlf = block.find("\r\n");
    zeilen.push_back(block.substr(0, crlf));
    if (crlf == std::string_view::npos) break;
    block.remove_prefix(crlf + 2);
  }
  // The explicit length 3 puts NUL into the search set, which a plain literal would lose. The
  // split used up the CRLF pairs, so a CR or LF found now stands alone.
  for (std::string_view z : zeilen)
    if (z.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
      return Nein(400, "bare CR or LF in the header block");
  if (zeilen.size() > kMaxFelder + 1) return Nein(431, "too many header fields");

  // Request line: method SP request-target SP HTTP-version, single spaces.
  const std::string_view startzeile = zeilen[0];
  // In "GET / HTTP/1.1" sp1 is 3 and sp2 is 5, leaving a target of one byte and the version from 6
  // on. A third space is refused.
  const auto sp1 = startzeile.find(' ');
  const auto sp2 = sp1 == std::string_view::npos ? sp1 : startzeile.find(' ', sp1 + 1);
  if (sp2 == std::string_view::npos || startzeile.find(' ', sp2 + 1) != std::string_view::npos)
    return Nein(400, "malformed request line");
  const std::string_view methode = startzeile.substr(0, sp1);
  const std::string_view ziel = startzeile.substr(sp1 + 1, sp2 - sp1 - 1);
  const std::string_view version = startzeile.substr(sp2 + 1);
  if (!IstToken(methode)) return Nein(400, "malformed method");
  if (ziel.empty() || !std::all_of(ziel.begin(), ziel.end(), [](char c) { return c > 0x20 && c < 0x7f; }))
    return Nein(400, "malformed request target");
  // Form comes before value, so "HTTP/2.0" earns 505 but "HTTP/11" a plain 400.
  const bool istVersion = version.size() == 8 && version.substr(0, 5) == "HTTP/" && version[5] >= '0' &&
                          version[5] <= '9' && version[6] == '.' && version[7] >= '0' && version[7] <= '9';
  if (!istVersion) return Nein(400, "malformed HTTP version");
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return Nein(505, "HTTP version not supported");
  const bool http11 = version == "HTTP/1.1";
  anfrage_.methode = methode;
  anfrage_.ziel = ziel;
  anfrage_.version = version;

  // Fields may come in any order, so what decides the framing is gathered over all lines and
  // judged after the loop.
  int hosts = 0;
  std::vector<std::string> codings;
  bool hatTe = false, hatLaenge = false, schliessen = false;
  long long laenge = 0;
  for (std::size_t i = 1; i < zeilen.size(); ++i) {
    const std::string_view z = zeilen[i];
    if (z.empty() || z.front() == ' ' || z.front() == '\t') return Nein(400, "folded header line");
    const auto doppelpunkt = z.find(':');
    // As a space is no token character, "Host : a" is refused here, and so is an empty name.
    if (doppelpunkt == std::string_view::npos || !IstToken(z.substr(0, doppelpunkt)))
      return Nein(400, "malformed header field");
    const std::string name = Klein(z.substr(0, doppelpunkt));
    const std::string_view wert = OhneOws(z.substr(doppelpunkt + 1));
    if (!IstFeldwert(wert)) return Nein(400, "control character in a header field");
    if (name == "host") {
      ++hosts;
    } else if (name == "transfer-encoding") {
      hatTe = true;
      // Repeated fields form one list in order of arrival, so codings.back() is the last coding
      // over all of them.
      for (std::string& c : Liste(wert)) codings.push_back(std::move(c));
    } else if (name == "content-length") {
      long long l = 0;
      if (!Dezimal(wert, l)) return Nein(400, "Content-Length is not a number");
      // Two fields of 5 and 5 pass, but a single field "5, 5" has already failed in Dezimal.
      if (hatLaenge && l != laenge) return Nein(400, "differing Content-Length fields");
      hatLaenge = true;
      laenge = l;
    } else if (name == "connection") {
      for (const std::string& t : Liste(wert))
        if (t == "close") schliessen = true;
    } else if (name == "expect") {
      if (Klein(wert) == "100-continue") anfrage_.weiterErwartet = http11;
    }
    anfrage_.felder.emplace_back(name, wert);
  }
  if (hosts > 1 || (http11 && hosts == 0)) return Nein(400, "a request needs exactly one Host field");
  if (hatTe) {
    if (hatLaenge) return Nein(400, "both Transfer-Encoding and Content-Length");
    if (!http11) return Nein(400, "Transfer-Encoding in an HTTP/1.0 request");
    // "chunked, gzip" gets 400 because its end cannot be told from the chunks; "gzip, chunked" is
    // framed properly and falls to the 501 below.
    if (codings.empty() || codings.back() != "chunked") return Nein(400, "the body is not chunked last");
    if (codings.size() > 1) return Nein(501, "transfer coding not implemented");
  }
  // An HTTP/1.0 request is never kept open, even if it asks for keep-alive.
  anfrage_.offenHalten = http11 && !schliessen;
  pos_ = ende + 4;
  geprueft_ = 0;
  if (hatTe) {
    anfrage_.laenge = -1;
    teil_ = Teil::ChunkKopf;
  } else {
    anfrage_.laenge = laenge;
    rest_ = static_cast<unsigned long long>(laenge);
    teil_ = laenge == 0 ? Teil::Ende : Teil::Laenge;
  }
  return Stand::KopfFertig;
}

AnfrageLeser::Stand AnfrageLeser::Weiter() {
  for (;;) {
    switch (teil_) {
      case Teil::Fehler:
        return Stand::Fehler;
      case Teil::Ende:
        return Stand::Fertig;
      case Teil::Kopf:
        return KopfLesen();
      case Teil::Laenge: {
        if (rest_ > maxBody_) return Nein(413, "message too large");
        if (anfrage_.body.empty()) anfrage_.body.reserve(static_cast<std::size_t>(rest_));
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(rest_), Gepuffert());
        anfrage_.body.append(puffer_, pos_, n);
        pos_ += n;
        rest_ -= n;
        if (pos_ == puffer_.size()) {
          puffer_.clear();
          pos_ = 0;
        }
        if (rest_ > 0) return Stand::MehrNoetig;
        teil_ = Teil::Ende;
        break;
      }
      case Teil::ChunkKopf: {
        std::string_view z;
        if (!Zeile(z)) {
          if (BlossesZeilenende()) return Nein(400, "bare CR or LF in a chunk size line");
          if (Gepuffert() > kMaxChunkZeile) return Nein(400, "malformed chunk size");
          return Stand::MehrNoetig;
        }
        std::size_t i = 0;
        unsigned long long groesse = 0;
        while (i < z.size() && HexZiffer(z[i]) >= 0) {
          if (i >= 15) return Nein(400, "malformed chunk size");
          groesse = groesse * 16 + static_cast<unsigned>(HexZiffer(z[i]));
          ++i;
        }
        if (i == 0) return Nein(400, "malformed chunk size");
        std::string_view erweiterung = z.substr(i);
        while (!erweiterung.empty() && (erweiterung.front() == ' ' || erweiterung.front() == '\t'))
          erweiterung.remove_prefix(1);
        if (!erweiterung.empty() && (erweiterung.front() != ';' || !IstFeldwert(erweiterung)))
          return Nein(400, "malformed chunk extension");
        if (groesse == 0) {
          teil_ = Teil::Trailer;
          break;
        }
        if (groesse > maxBody_ - anfrage_.body.size()) return Nein(413, "message too large");
        rest_ = groesse;
        teil_ = Teil::ChunkDaten;
        break;
      }
      case Teil::ChunkDaten: {
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(rest_), Gepuffert());
        anfrage_.body.append(puffer_, pos_, n);
        pos_ += n;
        rest_ -= n;
        if (pos_ == puffer_.size()) {
          puffer_.clear();
          pos_ = 0;
        }
        if (rest_ > 0) return Stand::MehrNoetig;
        teil_ = Teil::ChunkEnde;
        break;
      }
      case Teil::ChunkEnde:
        if (Gepuffert() < 2) return Stand::MehrNoetig;
        if (puffer_.compare(pos_, 2, "\r\n") != 0) return Nein(400, "chunk not followed by CRLF");
        pos_ += 2;
        teil_ = Teil::ChunkKopf;
        break;
      case Teil::Trailer: {
        std::string_view z;
        if (!Zeile(z)) {
          if (BlossesZeilenende()) return Nein(400, "bare CR or LF in the trailer");
          if (trailer_ + Gepuffert() > kMaxKopf) return Nein(431, "trailer too large");
          return Stand::MehrNoetig;
        }
        trailer_ += z.size() + 2;
        if (trailer_ > kMaxKopf) return Nein(431, "trailer too large");
        if (z.empty()) {
          teil_ = Teil::Ende;
          break;
        }
        // Trailer fields are checked for form and then ignored.
        const auto doppelpunkt = z.find(':');
        if (z.front() == ' ' || z.front() == '\t' || doppelpunkt == std::string_view::npos ||
            !IstToken(z.substr(0, doppelpunkt)) || !IstFeldwert(z.substr(doppelpunkt + 1)))
          return Nein(400, "malformed trailer field");
        break;
      }
    }
  }
}

}  // namespace postfach

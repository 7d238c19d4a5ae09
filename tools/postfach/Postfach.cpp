/*
 * Decides whether a form post is a message to accept and extracts its text. PruefeKopf judges what
 * is known before the body; Pruefe repeats that with the real body size, then splits, decodes and
 * matches the form fields and decodes the Base64 text. The first failed check determines the
 * answer, and nothing is kept between calls.
 */
#include "Postfach.h"

#include <QList>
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
      // Both digits must lie inside the array. "%41" gives 4 * 16 + 1, the letter A, while "%4" at
      // the end is broken.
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
  // Only the last one or two "=" count as padding, so "QQ==" passes and "Q=Q=" does not. The size
  // check above keeps the index from going negative.
  for (qsizetype i = 0; i < s.size() - pad; ++i) {
    const char c = s[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'))
      return false;
  }
  return true;
}

Bescheid Nein(int status, const char* grund) { return {status, QByteArray(grund), {}}; }

}  // namespace

std::optional<Bescheid> PruefeKopf(const QByteArray& method, const QString& path, const QByteArray& contentType,
                                   long long laenge) {
  if (path != QLatin1String("/placemail.php")) return Nein(404, "not found");
  if (method != "POST") return Nein(405, "only POST is accepted");
  // Parameters after the semicolon, such as a charset, are ignored.
  const QByteArray typ = contentType.split(';').value(0).trimmed().toLower();
  if (typ != "application/x-www-form-urlencoded")
    return Nein(415, "content type must be application/x-www-form-urlencoded");
  // An undeclared length of -1 passes here and is caught when Pruefe hands in the actual size.
  if (laenge > kMaxBody) return Nein(413, "message too large");
  return std::nullopt;
}

Bescheid Pruefe(const QByteArray& method, const QString& path, const QByteArray& contentType,
                const QByteArray& body) {
  if (auto nein = PruefeKopf(method, path, contentType, body.size())) return *nein;

  struct Feld {
    const char* name;
    const char* wert;  // the fixed value, or nullptr for the text
    std::optional<QByteArray> gelesen;
  };
  // The order matters: the text is read below as felder[4].
  std::array<Feld, 5> felder{{{"automatic", "true", {}},
                              {"action", "sendnow", {}},
                              {"mailtype", "6", {}},
                              {"emailabsender", "0", {}},
                              {"mailtext", nullptr, {}}}};
  // Splitting comes before decoding, so an encoded "&" or "=" stays part of its value. An empty
  // body yields one empty part, which has no "=" and is refused.
  for (const QByteArray& teil : body.split('&')) {
    // Only the first "=" separates, so the padding in "mailtext=QQ==" stays in the value.
    const qsizetype gleich = teil.indexOf('=');
    if (gleich < 0) return Nein(400, "malformed form field");
    const auto name = FormDekodieren(teil.left(gleich));
    const auto wert = FormDekodieren(teil.mid(gleich + 1));
    if (!name || !wert) return Nein(400, "malformed percent-encoding");
    Feld* f = nullptr;
    for (Feld& k : felder)
      if (*name == k.name) f = &k;
    if (!f) return Nein(400, "unknown form field");
    // gelesen is an optional so that a field sent empty still counts as present.
    if (f->gelesen) return Nein(400, "duplicated form field");
    f->gelesen = *wert;
  }
  for (const Feld& f : felder) {
    if (!f.gelesen) return Nein(400, "missing form field");
    if (f.wert && *f.gelesen != f.wert) return Nein(400, "unexpected value of a form field");
  }
  const QByteArray& base64 = *felder[4].gelesen;
  // A "+" sent unencoded has become a space by now and fails here; it must arrive as "%2B".
  if (!IstBase64(base64)) return Nein(400, "mailtext is not valid Base64");
  const auto dekodiert = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
  if (!dekodiert) return Nein(400, "mailtext is not valid Base64");
  return {200, QByteArrayLiteral("220"), dekodiert.decoded.toStdString()};
}

}  // namespace postfach

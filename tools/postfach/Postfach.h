#pragma once
// What the maker's receiving server accepts: one form post at "/placemail.php"
// whose Base64 text is stored with its time and sender; the answer "220" says it
// is stored. Anything else is refused with a status that says why.
#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

namespace postfach {

inline constexpr qsizetype kMaxBody = 1024 * 1024;

// What a request gets: its HTTP status, a one-line answer, and for an accepted
// message (status 200) the decoded text to store.
struct Bescheid {
  int status = 400;
  QByteArray antwort;
  std::string text;
};

// The refusal a request earns by its head alone (path, method, content type, the
// declared length; -1 when the length is not declared), or nullopt when its body
// is to be read.
std::optional<Bescheid> PruefeKopf(const QByteArray& method, const QString& path, const QByteArray& contentType,
                                   long long laenge);

// Checks one request without storing anything: what PruefeKopf checks, then the
// five form fields (each once, the first four with their fixed values) and the
// Base64 text (standard alphabet, padded).
Bescheid Pruefe(const QByteArray& method, const QString& path, const QByteArray& contentType,
                const QByteArray& body);

}  // namespace postfach

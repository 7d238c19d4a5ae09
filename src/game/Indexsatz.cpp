/*
 * Turns what the start-up index keeps of a pack into text and back. Each writer passes its fields
 * through Feld, which escapes and ends them, then closes the record with a newline. The readers
 * split with Datensaetze and pick fields by position, so a writer and its reader must change
 * together.
 */
#include "game/Indexsatz.h"

#include <string_view>
#include <utility>

#include "common/Errors.h"
#include "common/Helpers.h"

namespace wimmelo {

namespace {

// Stored texts: records end with '\n', fields with '\t'; '%' escapes itself, the
// two separators and NUL (which no stored text may hold), so any bytes go through.
void Feld(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '%': out += "%25"; break;
      case '\t': out += "%09"; break;
      case '\n': out += "%0A"; break;
      case '\0': out += "%00"; break;
      default: out += c;
    }
  }
  out += '\t';
}

// Takes uppercase digits only, as Feld writes them; -1 marks anything else.
int HexWert(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The records of a stored text, each as its fields; a damaged text gives what it can.
std::vector<std::vector<std::string>> Datensaetze(std::string_view text) {
  std::vector<std::vector<std::string>> out;
  std::vector<std::string> satz;
  std::string feld;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // "%09" becomes 0 * 16 + 9, a tab inside the field that does not end it. A '%' without two
    // valid digits after it is kept as an ordinary character.
    if (c == '%' && i + 2 < text.size() && HexWert(text[i + 1]) >= 0 && HexWert(text[i + 2]) >= 0) {
      feld += static_cast<char>(HexWert(text[i + 1]) * 16 + HexWert(text[i + 2]));
      i += 2;
    } else if (c == '\t') {
      satz.push_back(std::move(feld));
      // A moved-from string has no guaranteed content, so it is cleared before the next field.
      feld.clear();
    } else if (c == '\n') {
      out.push_back(std::move(satz));
      satz.clear();
    } else {
      feld += c;
    }
  }
  // A last record without its newline is dropped, so a text cut off midway yields only whole
  // records.
  return out;
}

}  // namespace

std::string KartenText(const std::vector<TKartenEintrag>& karten) {
  std::string out;
  for (const TKartenEintrag& k : karten) {
    Feld(out, k.Ordner);
    Feld(out, k.Begriff);
    Feld(out, k.Bild ? "1" : "0");
    Feld(out, std::to_string(k.Nr));
    out += '\n';
  }
  return out;
}

std::vector<TKartenEintrag> KartenAus(const std::string& text) {
  std::vector<TKartenEintrag> out;
  for (auto& f : Datensaetze(text)) {
    // Short records are skipped; fields beyond the fourth are ignored.
    if (f.size() < 4) continue;
    TKartenEintrag k;
    k.Ordner = std::move(f[0]);
    k.Begriff = std::move(f[1]);
    k.Bild = f[2] == "1";
    try {
      k.Nr = StrToInt(f[3]);
    } catch (const EConvertError&) {
      k.Nr = 0;
    }
    out.push_back(std::move(k));
  }
  return out;
}

std::string MeldungenText(const TPackCheckOutcome& o) {
  std::string out;
  for (const TPackCheckMessage& m : o.Messages) {
    Feld(out, m.Dialog ? "1" : "0");
    Feld(out, m.Caption);
    Feld(out, m.Text);
    out += '\n';
  }
  return out;
}

TPackCheckOutcome PruefungAus(int32_t ergebnis, const std::string& meldungen) {
  TPackCheckOutcome o;
  // The inverse of ErgebnisZahl; any number other than 0 and 1 counts as defective, so an unknown
  // value is never accepted.
  o.Result = ergebnis == 0 ? TPackCheck::Accepted : ergebnis == 1 ? TPackCheck::Mismatch : TPackCheck::Defective;
  for (auto& f : Datensaetze(meldungen)) {
    if (f.size() < 3) continue;
    // The stored order is dialog flag, caption, text, while the message is built from text, flag,
    // caption.
    o.Messages.push_back({std::move(f[2]), f[0] == "1", std::move(f[1])});
  }
  return o;
}

int32_t ErgebnisZahl(TPackCheck p) { return p == TPackCheck::Accepted ? 0 : p == TPackCheck::Mismatch ? 1 : 2; }

std::string PaareText(const std::string& tabelle) {
  std::string out;
  Feld(out, tabelle);
  out += '\n';
  return out;
}

std::string PaareAus(const std::string& text) {
  auto saetze = Datensaetze(text);
  // A text without a complete record gives "", just as a stored empty table does.
  return saetze.empty() || saetze[0].empty() ? std::string() : std::move(saetze[0][0]);
}


}  // namespace wimmelo

#include "store/CsvExport.h"

#include <QSaveFile>
#include <QString>
#include <cmath>
#include <cstdio>
#include <map>

#include "common/Clock.h"
#include "common/Cp1252.h"
#include "store/Aussprache.h"

namespace wimmelo {

std::string CsvText(const std::string& utf8) {
  std::string s = utf8;
  if (!s.empty() && (s[0] == '=' || s[0] == '+' || s[0] == '-' || s[0] == '@' || s[0] == '\t' || s[0] == '\r'))
    s.insert(s.begin(), '\'');
  const bool quote =
      s.find_first_of(";\"\r\n") != std::string::npos || (!s.empty() && (s.front() == ' ' || s.back() == ' '));
  if (!quote) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string CsvZeile(const std::vector<std::string>& felder) {
  std::string out;
  for (std::size_t i = 0; i < felder.size(); ++i) {
    if (i) out += ';';
    out += felder[i];
  }
  out += "\r\n";
  return out;
}

std::string DezimalKomma(double value, int stellen) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", stellen, value);
  std::string s = buf;
  // snprintf follows LC_NUMERIC; whichever separator it used becomes a comma.
  for (char& c : s)
    if (c == '.' || c == ',') c = ',';
  return s;
}

std::string IsoDatumZeit(double day) {
  return DayNumberToSecond(day).toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

std::string ZuegeCsv(const TFortschritt& f, const std::string& spielerName) {
  std::string out = "\xEF\xBB\xBF";
  out +=
      CsvZeile({"Spieler", "Spiel", "Spielbeginn", "Spieleinstellungen", "Durchgespielt", "Zug", "Zeitpunkt",
                "Soll-Begriff", "Angeklickter Begriff", "Erfolg", "Zeit (ms)", "Zeit (s)", "Laute des Soll-Begriffs",
                "Kontrast", "Prozess", "Aussprache", "Aufnahme",
                // Added last, so that a reader of the older columns finds them where they were.
                "Partner geklickt"});
  const std::string name = CsvText(Cp1252ToUtf8(spielerName));
  // Games are counted over all of the player's games, oldest first, as the
  // statistics window lists them, so that a game without moves keeps its place.
  std::map<int32_t, std::size_t> spielIndex;
  for (std::size_t i = 0; i < f.Spiele().size(); ++i) spielIndex.emplace(f.Spiele()[i].Nr, i + 1);
  int32_t letztesSpiel = 0;
  int zugIndex = 0;
  for (const auto& z : f.Zuege()) {
    if (z.SpieleNr != letztesSpiel || zugIndex == 0) {
      letztesSpiel = z.SpieleNr;
      zugIndex = 0;
    }
    ++zugIndex;
    const TSpiele* s = f.Spiel(z.SpieleNr);
    const auto idx = spielIndex.find(z.SpieleNr);
    out += CsvZeile({name, idx != spielIndex.end() ? std::to_string(idx->second) : "",
                     s ? IsoDatumZeit(s->Spielstart) : "", CsvText(s ? Cp1252ToUtf8(s->Einstellungen) : ""),
                     s && s->Durchgespielt ? "Ja" : "Nein", std::to_string(zugIndex), IsoDatumZeit(z.Zeitpunkt),
                     CsvText(Cp1252ToUtf8(z.GefragtText)), CsvText(Cp1252ToUtf8(z.GeklicktText)),
                     z.Richtig() ? "Ja" : "Nein", std::to_string(z.Ms), DezimalKomma(z.Ms / 1000.0, 3),
                     CsvText(Cp1252ToUtf8(f.LautListe(z))), CsvText(Cp1252ToUtf8(z.Kontrast)),
                     CsvText(Cp1252ToUtf8(z.Prozess)),
                     // Of a recording only its file name: the voice never leaves the machine.
                     BewertungName(z.Bewertung), CsvText(z.Aufnahme),
                     z.Kontrast.empty() ? "" : (z.Verwechslung() ? "Ja" : "Nein")});
  }
  return out;
}

std::string ExportiereZuegeCsv(const TFortschritt& f, const std::string& spielerName, const std::string& pfad) {
  const std::string inhalt = ZuegeCsv(f, spielerName);
  QSaveFile file(QString::fromStdString(pfad));
  // Without a fallback a folder that forbids new files fails instead of being
  // written in place, which could leave a half file behind.
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly))
    return "Die Datei konnte nicht angelegt werden: " + file.errorString().toStdString();
  if (file.write(inhalt.data(), static_cast<qint64>(inhalt.size())) != static_cast<qint64>(inhalt.size())) {
    file.cancelWriting();
    return "Die Datei konnte nicht geschrieben werden: " + file.errorString().toStdString();
  }
  if (!file.commit()) return "Die Datei konnte nicht gespeichert werden: " + file.errorString().toStdString();
  return "";
}

}  // namespace wimmelo

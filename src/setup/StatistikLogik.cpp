/*
 * Turns stored games and moves into the strings of the statistics tables. Small formatters make
 * the single cells, and the row builders call them for one record at a time. The wider tables
 * start from the rows of a narrower one and append a cell to each, so row i belongs to record i of
 * the input in every overload. The database is read only to fetch the partner map.
 */
#include "setup/StatistikLogik.h"

#include <QDateTime>
#include <cmath>

#include "common/Clock.h"
#include "common/Cp1252.h"
#include "common/Helpers.h"
#include "store/Database.h"
#include "store/Verwechslung.h"

namespace wimmelo {

namespace {

// The locale's long time format without its time-zone part: the stored times are
// local times without a zone.
QString LangeZeitOhneZone(const QLocale& locale) {
  const QString f = locale.timeFormat(QLocale::LongFormat);
  QString out;
  bool quoted = false;
  for (QChar c : f) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    // In a Qt time format an unquoted t stands for the zone, while a quoted one is literal text
    // and stays: "HH:mm:ss t" becomes "HH:mm:ss", the blank left over going with the trim.
    if (!quoted && c == QLatin1Char('t')) continue;
    out += c;
  }
  return out.trimmed();
}

}  // namespace

QString DatumZeitText(double tag, const QLocale& locale) {
  const QDateTime dt = DayNumberToSecond(tag);
  QString text = locale.toString(dt.date(), QLocale::ShortFormat);
  if (tag != std::floor(tag)) text += QLatin1Char(' ') + locale.toString(dt.time(), LangeZeitOhneZone(locale));
  return text;
}

QString JaNein(int32_t wert) { return wert != 0 ? QStringLiteral("Ja") : QStringLiteral("Nein"); }

QString DauerText(int32_t ms) { return QString::number(ms) + QStringLiteral(" ms"); }

// 1530 ms gives (1530 + 50) / 100 = 15 tenths, "1,5 s"; 1550 ms gives 16, "1,6 s". Integer
// division cuts toward zero, so a negative value gets -50 to round its halves away from zero as
// well. The 64-bit sum cannot overflow near the limits of int32_t.
QString SekundenText(int32_t ms) {
  // Tenths rounded in whole numbers: no binary fraction decides a half.
  const int64_t zehntel = (static_cast<int64_t>(ms) + (ms < 0 ? -50 : 50)) / 100;
  // The sign is written on its own: -500 ms gives -5 tenths, whose whole part -5 / 10 is 0 and
  // would lose the minus.
  const int64_t betrag = zehntel < 0 ? -zehntel : zehntel;
  return QStringLiteral("%1%2,%3 s").arg(zehntel < 0 ? "-" : "").arg(betrag / 10).arg(betrag % 10);
}

std::vector<QStringList> SpieleZeilen(const aos& spiele, const QLocale& locale) {
  std::vector<QStringList> rows;
  rows.reserve(spiele.size());
  for (const TSpiele& s : spiele)
    rows.push_back({DatumZeitText(s.Spielstart, locale), FromCp1252(s.Einstellungen), JaNein(s.Durchgespielt)});
  return rows;
}

std::vector<QStringList> SpieleZeilen(const aos& spiele, const std::map<int32_t, TGespeicherteAuswahl>& auswahl,
                                      const QLocale& locale) {
  std::vector<QStringList> rows = SpieleZeilen(spiele, locale);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto it = auswahl.find(spiele[i].Nr);
    rows[i] << (it == auswahl.end() ? QStringLiteral("nicht gespeichert") : FromCp1252(it->second.Text));
  }
  return rows;
}

std::vector<QStringList> ZuegeZeilen(const aosz& zuege, const QLocale& locale) {
  std::vector<QStringList> rows;
  rows.reserve(zuege.size());
  for (const TSpielZug& z : zuege)
    rows.push_back({DatumZeitText(z.Zeitpunkt, locale), FromCp1252(z.IstText), FromCp1252(z.SollText),
                    JaNein(z.Ausgang), SekundenText(z.BenoetigteZeit)});
  return rows;
}

std::vector<QStringList> ZuegeZeilen(const aosz& zuege, const std::map<int32_t, TAusspracheEintrag>& bewertungen,
                                     const QLocale& locale) {
  std::vector<QStringList> rows = ZuegeZeilen(zuege, locale);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A move without a rating still gets an empty cell; otherwise a partner column appended later
    // would slip one place to the left in that row.
    const auto it = bewertungen.find(zuege[i].Nr);
    rows[i] << (it == bewertungen.end() ? QString() : QString::fromStdString(BewertungName(it->second.Bewertung)));
  }
  return rows;
}

std::map<int32_t, int32_t> LesePartner(TDatenbank& db, int32_t spielerNr) { return LeseSpielerPartner(db, spielerNr); }

QString PartnerGeklicktText(const TSpielZug& zug, const std::map<int32_t, int32_t>& partner) {
  if (partner.find(zug.Nr) == partner.end()) return QString();
  return JaNein(PartnerGeklickt(zug, partner));
}

std::vector<QStringList> ZuegeZeilen(const aosz& zuege, const std::map<int32_t, TAusspracheEintrag>* bewertungen,
                                     const std::map<int32_t, int32_t>* partner, const QLocale& locale) {
  // A null pointer leaves the column out, whereas a pointer to an empty map keeps it with empty
  // cells.
  std::vector<QStringList> rows = bewertungen ? ZuegeZeilen(zuege, *bewertungen, locale) : ZuegeZeilen(zuege, locale);
  if (partner)
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] << PartnerGeklicktText(zuege[i], *partner);
  return rows;
}

}  // namespace wimmelo

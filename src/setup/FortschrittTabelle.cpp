/*
 * Turns the figures of a TFortschritt into flat lists of rows with finished German texts. Both
 * table functions walk the data once in the order it comes and insert a heading whenever the
 * section or the process changes. The nesting is expressed by row order, kind and level alone, so
 * whoever displays the rows depends on headings and groups coming before what belongs to them.
 */
#include "setup/FortschrittTabelle.h"

#include <QLocale>
#include <cmath>

#include "common/Cp1252.h"
#include "common/Helpers.h"

namespace wimmelo {
namespace {

// Fills in the value columns of a copy and returns it, leaving kind, name and level as the caller
// set them. Without moves there is no median to show, so the time becomes "-".
TTabellenZeile MitWerten(TTabellenZeile z, const TKennzahl& k) {
  z.Werte = k;
  z.Zuege = QString::number(k.Zuege);
  z.Richtig = RichtigText(k);
  z.Zeit = k.Zuege ? SekundenText(k.MedianMs) : QString("-");
  z.Gesprochen = GesprochenText(k);
  return z;
}

}  // namespace

// Rounds to the nearest whole number: 2 of 3 is 66.67 and gives "67 %".
QString ProzentText(double anteil) { return QString("%1 %").arg(static_cast<int>(std::lround(anteil * 100.0))); }

// The locale is fixed, so 1500 ms reads "1,5 s" whatever the system language is.
QString SekundenText(double ms) { return QLocale(QLocale::German).toString(ms / 1000.0, 'f', 1) + " s"; }

std::vector<TKontrastTabellenZeile> KontrastTabelle(const TFortschritt& f) {
  std::vector<TKontrastTabellenZeile> out;
  std::string prozess;
  bool erste = true;
  for (const TKontrastZeile& k : f.Kontraste()) {
    // Compares with the previous line only, so the contrasts of a process must follow one another;
    // otherwise its heading would appear twice. `erste` is needed because a first process with an
    // empty name would equal the initial `prozess` and get no heading.
    if (erste || k.Prozess != prozess) {
      TKontrastTabellenZeile kopf;
      kopf.Kopf = true;
      kopf.Titel = FromCp1252(k.Prozess);
      out.push_back(kopf);
      prozess = k.Prozess;
      erste = false;
    }
    TKontrastTabellenZeile z;
    z.Titel = FromCp1252(k.Kontrast);
    z.Zuege = QString::number(k.Werte.Zuege);
    z.Richtig = RichtigText(k.Werte);
    z.Verwechslungen = QString::number(k.Verwechslungen);
    z.Prozess = k.Prozess;
    z.Kontrast = k.Kontrast;
    out.push_back(z);
  }
  return out;
}

QString KontrastTitel(const std::string& prozess, const std::string& kontrast) {
  return FromCp1252(kontrast) + " (" + FromCp1252(prozess) + ")";
}

QString RichtigText(const TKennzahl& k) {
  if (k.Zuege == 0) return "-";
  return QString("%1 (%2)").arg(k.Richtig).arg(ProzentText(k.Anteil()));
}

QString GesprochenText(const TKennzahl& k) {
  if (k.Bewertet == 0) return "-";
  return QString("%1 von %2 (%3)").arg(k.GesprochenRichtig).arg(k.Bewertet).arg(ProzentText(k.AnteilGesprochen()));
}

std::vector<TTabellenZeile> FortschrittTabelle(const TFortschritt& f) {
  std::vector<TTabellenZeile> out;
  TTabellenZeile summe;
  summe.art = TTabellenZeile::Art::Summe;
  summe.Laut = QString::fromUtf8("Alle Züge");
  out.push_back(MitWerten(summe, f.Gesamt()));

  int32_t abschnitt = -1;
  for (const auto& z : f.Zeilen()) {
    // Types 1 to 3 have a section each and all others share number 4, so neighbouring types 0 and
    // 7 stay under one heading, named after the first of them. The start value -1 matches no
    // section, so the first row opens one.
    const int32_t typ = z.Typ >= 1 && z.Typ <= 3 ? z.Typ : 4;
    if (typ != abschnitt) {
      abschnitt = typ;
      TTabellenZeile h;
      h.art = TTabellenZeile::Art::Abschnitt;
      h.Laut = QString::fromStdString(LautTypName(z.Typ));
      out.push_back(h);
    }
    TTabellenZeile e;
    e.art = z.art == TLautZeile::Art::Gruppe ? TTabellenZeile::Art::Gruppe : TTabellenZeile::Art::Eintrag;
    const QString laut = FromCp1252(z.Laut);
    const QString stelle = QString::fromStdString(PositionName(z.Position));
    e.Laut = z.art == TLautZeile::Art::Eintrag && !stelle.isEmpty() ? laut + " " + stelle : laut;
    // Shifts the level by one, as 0 belongs to the total and the headings: a position at level 1
    // becomes 2, which the page hangs under its group.
    e.Ebene = 1 + z.Ebene;
    e.LautNrn = z.LautNrn;
    out.push_back(MitWerten(e, z.Werte));
  }

  const TKennzahl ohne = f.OhneLaut();
  if (ohne.Zuege > 0) {
    TTabellenZeile o;
    o.art = TTabellenZeile::Art::OhneLaut;
    // Counted by what was practised, a word of the board outside the choice lands here too.
    const bool auswahl = f.SpieleOhneAuswahl() < static_cast<int32_t>(f.Spiele().size());
    o.Laut = f.Zaehlweise() == TZaehlweise::Geuebt && auswahl ? QString::fromUtf8("Züge ohne geübten Laut")
                                                              : QString("Begriffe ohne Laute");
    out.push_back(MitWerten(o, ohne));
  }
  return out;
}

}  // namespace wimmelo

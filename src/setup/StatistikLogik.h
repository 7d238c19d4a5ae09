#pragma once
// The texts of the statistics window without a widget: day numbers in the user's
// locale, "Ja"/"Nein", durations, and the rows of the games and moves lists.
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "store/DbRecords.h"
#include "store/Aussprache.h"
#include "store/SpielAuswahl.h"

namespace wimmelo {

// A day number (days since 30 December 1899, the fraction the time of day) as the
// locale's short date, a blank and its long time without a time zone; the time is
// left out when the fraction is exactly 0.
QString DatumZeitText(double tag, const QLocale& locale = QLocale());
// "Ja" for any value other than 0, "Nein" for 0.
QString JaNein(int32_t wert);
// "1530 ms".
QString DauerText(int32_t ms);
// "1,5 s": seconds with one decimal and the German comma, as the moves list shows
// the time between clicks.
QString SekundenText(int32_t ms);

// One row per game: start, settings, played through.
std::vector<QStringList> SpieleZeilen(const aos& spiele, const QLocale& locale = QLocale());
// The same with what each game practised in a fourth column ("sch Anlaut, s Anlaut");
// a game stored before the choices were kept says "nicht gespeichert".
std::vector<QStringList> SpieleZeilen(const aos& spiele, const std::map<int32_t, TGespeicherteAuswahl>& auswahl,
                                      const QLocale& locale = QLocale());
// One row per move: time, the term asked for (under "Soll-Begriff"), the term clicked
// (under "Angeklickter Begriff"), success, duration. The store's record names the
// two terms the other way round, hence IstText first.
std::vector<QStringList> ZuegeZeilen(const aosz& zuege, const QLocale& locale = QLocale());
// The same with how the child said the word in a sixth column ("richtig", "ungenau",
// "falsch"; empty for a move that was not rated), `bewertungen` by SPIELZUG_NR.
std::vector<QStringList> ZuegeZeilen(const aosz& zuege, const std::map<int32_t, TAusspracheEintrag>& bewertungen,
                                     const QLocale& locale = QLocale());

class TDatenbank;
// The target's partner of every move of a minimal-pair game of the player, by
// SPIELZUG_NR (other moves have no entry).
std::map<int32_t, int32_t> LesePartner(TDatenbank& db, int32_t spielerNr);
// "Ja" when the move of a minimal-pair game clicked the target's partner, "Nein"
// for its other moves, "" for a move of another game.
QString PartnerGeklicktText(const TSpielZug& zug, const std::map<int32_t, int32_t>& partner);
// The rows with the columns the player needs: after the five, "Aussprache" when
// `bewertungen` is given, then "Partner geklickt" when `partner` is given.
std::vector<QStringList> ZuegeZeilen(const aosz& zuege, const std::map<int32_t, TAusspracheEintrag>* bewertungen,
                                     const std::map<int32_t, int32_t>* partner, const QLocale& locale = QLocale());


}  // namespace wimmelo

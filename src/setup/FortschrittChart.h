#pragma once
// The chart of a player's progress: share right per game for the chosen sounds
// (a line in percent), with the number of moves of each game as bars beneath it.
#include <QString>
#include <vector>

#include "store/Fortschritt.h"

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace wimmelo {

// At most this many games, the latest, so that the labels stay readable.
inline constexpr int kChartSpieleMax = 30;
// At most this many games carry their share and their date as a label; the others
// are between them (and tell theirs on hover).
inline constexpr int kChartBeschriftungenMax = 10;
// The room below 0 % on the share axis, in percent points.
inline constexpr int kAnteilUnterNull = 25;

// A new chart (owned by the caller) of `punkte`, titled with `titel` (UTF-8 sound
// name, e.g. "sch Anlaut", or "Alle Züge"). Without points it says that there are none.
QChart* ErstelleFortschrittChart(const std::vector<TSpielPunkt>& punkte, const QString& titel);

// Every how many games a label stands, and whether game `spiel` (0 = the oldest
// of `spiele` shown) has one; the latest always has.
int ChartBeschriftungsSchritt(int spiele);
bool ChartBeschriftet(int spiel, int spiele);

// The axis labels of the games: "10.12." and, for a second game on the same day,
// "10.12. (2)", so that every game has a label of its own.
std::vector<QString> SpielBeschriftungen(const std::vector<TSpielPunkt>& punkte);

}  // namespace wimmelo

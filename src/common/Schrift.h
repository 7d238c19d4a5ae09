#pragma once
// The program's one typeface for its windows, reports and charts.
#include <QFont>
#include <QStringList>

namespace wimmelo {

// Tahoma, and where it is not installed its narrow neighbour, so that texts laid out
// for Tahoma's widths stay inside their controls.
QStringList SchriftFamilien();

// The typeface at a pixel height (at least 1), optionally bold.
QFont Schrift(double pixel, bool fett = false);
// The typeface at a point size (at least 1), for charts that scale with the screen.
QFont SchriftPunkte(double punkte, bool fett = false);

}  // namespace wimmelo

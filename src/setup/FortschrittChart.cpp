/*
 * Turns a list of per-game results into a chart with bars for the number of moves and lines for
 * the percentages. The game's index in the shortened list is the shared x value of bars, lines,
 * axis labels and tooltips, so they must all be built from that same list. Counts are read on the
 * right axis, percentages on the left. Series and axes are first added to the chart and only then
 * attached to each other, as Qt Charts requires.
 */
#include "setup/FortschrittChart.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCursor>
#include <QFont>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <map>

#include "common/Clock.h"
#include "common/Schrift.h"

namespace wimmelo {
namespace {

const QColor kLinie(46, 158, 79);
const QColor kBalken(156, 200, 240);
const QColor kText(40, 40, 70);

}  // namespace

// Rounds the division up so that the number of labels never exceeds the maximum. If the maximum
// were 3, 7 games would give (7 + 2) / 3 = 3, that is, a label on every third game.
int ChartBeschriftungsSchritt(int spiele) {
  if (spiele <= kChartBeschriftungenMax) return 1;
  return (spiele + kChartBeschriftungenMax - 1) / kChartBeschriftungenMax;
}

// With 7 games and a step of 3, games 6, 3 and 0 are labelled. An index outside the list gives
// false.
bool ChartBeschriftet(int spiel, int spiele) {
  // Counted from the latest game, which is always labelled.
  return spiel >= 0 && spiel < spiele && (spiele - 1 - spiel) % ChartBeschriftungsSchritt(spiele) == 0;
}

// Numbers repeated days, giving "24.12." and then "24.12. (2)". The labels have to be unique
// because QCategoryAxis does not accept the same category twice. The year is not part of the text,
// so the same day of another year is numbered as well.
std::vector<QString> SpielBeschriftungen(const std::vector<TSpielPunkt>& punkte) {
  std::vector<QString> out;
  std::map<QString, int> gesehen;
  for (const auto& p : punkte) {
    const QString tag = DayNumberToDateTime(p.Spielstart).toString("dd.MM.");
    const int n = ++gesehen[tag];
    out.push_back(n == 1 ? tag : QString("%1 (%2)").arg(tag).arg(n));
  }
  return out;
}

// The returned chart has no parent; the caller takes it over. Without points it carries only a
// title, with no series or axes.
QChart* ErstelleFortschrittChart(const std::vector<TSpielPunkt>& allePunkte, const QString& titel) {
  auto* chart = new QChart();
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setBackgroundRoundness(8);
  chart->setTitleFont(SchriftPunkte(12, true));
  chart->setTitleBrush(kText);
  chart->legend()->setFont(SchriftPunkte(9));
  chart->legend()->setAlignment(Qt::AlignBottom);

  std::vector<TSpielPunkt> punkte = allePunkte;
  bool gekuerzt = false;
  if (static_cast<int>(punkte.size()) > kChartSpieleMax) {
    // Drops from the front, so the points have to arrive oldest first. Everything after this works
    // on the shortened copy, including the numbering of repeated days.
    punkte.erase(punkte.begin(), punkte.end() - kChartSpieleMax);
    gekuerzt = true;
  }
  if (punkte.empty()) {
    chart->setTitle(QString::fromUtf8("%1: noch keine Züge").arg(titel));
    chart->legend()->hide();
    return chart;
  }
  // Both values go into one arg call, so a percent sign followed by a digit in `titel` is not
  // taken for a placeholder.
  chart->setTitle(
      QString::fromUtf8("Richtig je Spiel: %1%2")
          .arg(titel, gekuerzt ? QString::fromUtf8(" (die letzten %1 Spiele)").arg(kChartSpieleMax) : QString()));

  auto* zuege = new QBarSet(QString::fromUtf8("Züge im Spiel"));
  zuege->setColor(kBalken);
  zuege->setBorderColor(kBalken.darker(115));
  zuege->setLabelColor(kText);
  zuege->setLabelFont(SchriftPunkte(8));
  auto* balken = new QBarSeries();
  balken->append(zuege);
  balken->setLabelsVisible(true);
  balken->setLabelsPosition(QAbstractBarSeries::LabelsInsideBase);
  balken->setBarWidth(0.55);

  auto* linie = new QLineSeries();
  linie->setName(QString::fromUtf8("richtig (%)"));
  QPen stift(kLinie);
  stift.setWidthF(3);
  linie->setPen(stift);
  linie->setPointsVisible(true);
  // Many games would put their labels on top of each other: every n-th game gets
  // its label (a series of its own without markers), every point tells on hover.
  auto* werte = new QScatterSeries();
  werte->setName(QString::fromUtf8("Beschriftung"));
  werte->setMarkerSize(1);
  werte->setColor(Qt::transparent);
  werte->setBorderColor(Qt::transparent);
  werte->setPointLabelsVisible(true);
  werte->setPointLabelsFormat("@yPoint %");
  werte->setPointLabelsFont(SchriftPunkte(8, true));
  werte->setPointLabelsColor(kLinie.darker(130));
  werte->setPointLabelsClipping(false);

  // Starts at 1 so that the count axis has a usable range even when no game has any moves.
  int meisteZuege = 1;
  QStringList kategorien;
  const auto beschriftung = SpielBeschriftungen(punkte);
  const int n = static_cast<int>(punkte.size());
  auto* x = new QCategoryAxis();
  x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  // Gives each game a slot one unit wide with its index in the middle: four games span -0.5 to
  // 3.5, and the first bar is not cut in half at the edge.
  x->setRange(-0.5, n - 0.5);
  x->setStartValue(-0.5);
  for (int i = 0; i < n; ++i) {
    const auto& w = punkte[i].Werte;
    zuege->append(w.Zuege);
    meisteZuege = std::max(meisteZuege, w.Zuege);
    // Rounded before it is stored because the point labels print the y value as it is: a share of
    // 2/3 appears as "67 %".
    const double prozent = std::round(w.Anteil() * 100.0);
    linie->append(static_cast<double>(i), prozent);
    kategorien << beschriftung[i];
    // The percentage and the date label share this test, so a labelled point also has its date on
    // the axis. The positions rise with i, as the category axis needs.
    if (ChartBeschriftet(i, n)) {
      werte->append(static_cast<double>(i), prozent);
      x->append(beschriftung[i], i);
    }
  }
  chart->addSeries(balken);
  chart->addSeries(linie);
  chart->addSeries(werte);
  // The label series is only a helper and gets no legend entry. Its marker exists only after
  // addSeries, so this can't move further up.
  for (QLegendMarker* m : chart->legend()->markers(werte)) m->setVisible(false);
  // The lists are captured by value because the slot runs long after this function has returned.
  // The hovered position can lie between two games and is rounded to the nearer one: 1.4 shows
  // game 1, 1.6 shows game 2.
  QObject::connect(linie, &QLineSeries::hovered, linie, [kategorien, punkte](const QPointF& p, bool drin) {
    const int i = static_cast<int>(std::lround(p.x()));
    if (!drin || i < 0 || i >= kategorien.size()) {
      QToolTip::hideText();
      return;
    }
    const auto& w = punkte[i].Werte;
    QToolTip::showText(QCursor::pos(), QString::fromUtf8("%1: %2 % richtig, %3 Züge")
                                           .arg(kategorien[i])
                                           .arg(std::lround(w.Anteil() * 100.0))
                                           .arg(w.Zuege));
  });
  // How the words were said, only where games were rated; a game without a rated
  // move has no point on it.
  QLineSeries* gesprochen = nullptr;
  for (std::size_t i = 0; i < punkte.size(); ++i) {
    const auto& w = punkte[i].Werte;
    // Skipping keeps the index, so later points stay above their own game. With ratings only for
    // games 0 and 3, the dashed line runs straight from 0 to 3.
    if (w.Bewertet == 0) continue;
    if (!gesprochen) {
      gesprochen = new QLineSeries();
      gesprochen->setName("gesprochen richtig (%)");
      QPen s2(QColor(200, 110, 20));
      s2.setWidthF(3);
      s2.setStyle(Qt::DashLine);
      gesprochen->setPen(s2);
      gesprochen->setPointsVisible(true);
      // Added here but attached to its axes only at the end, since those do not exist yet.
      chart->addSeries(gesprochen);
    }
    gesprochen->append(static_cast<double>(i), std::round(w.AnteilGesprochen() * 100.0));
  }

  x->setLabelsFont(SchriftPunkte(8));
  x->setLabelsColor(kText);
  x->setGridLineVisible(false);
  chart->addAxis(x, Qt::AlignBottom);

  auto* anteil = new QCategoryAxis();
  // Below 0 % a margin without labels: a game without a right click has its "0 %"
  // above the bar's count at the foot of the bar, not on top of it; above 100 % the
  // room for the label of a game all right. The axis itself reads 0 to 100 %.
  anteil->setRange(-kAnteilUnterNull, 110);
  anteil->setStartValue(-kAnteilUnterNull);
  anteil->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  for (int p = 0; p <= 100; p += 25) anteil->append(QString("%1 %").arg(p), p);
  anteil->setTitleText("richtig");
  anteil->setTitleFont(SchriftPunkte(9));
  anteil->setLabelsFont(SchriftPunkte(8));
  anteil->setLabelsColor(kText);
  chart->addAxis(anteil, Qt::AlignLeft);

  auto* anzahl = new QValueAxis();
  // Headroom above the tallest bar keeps its label inside the plot.
  const int oben = meisteZuege + std::max(1, meisteZuege / 4);
  anzahl->setRange(0, oben);
  anzahl->setLabelFormat("%d");
  anzahl->setTitleText(QString::fromUtf8("Züge"));
  anzahl->setTitleFont(SchriftPunkte(9));
  anzahl->setLabelsFont(SchriftPunkte(8));
  anzahl->setLabelsColor(kText);
  anzahl->setGridLineVisible(false);
  anzahl->setTickType(QValueAxis::TicksDynamic);
  anzahl->setTickAnchor(0);
  // Aims at about five steps in whole numbers: a top of 25 gives ticks every 5, a top of 4 gives
  // every 1. A fractional interval would make the "%d" labels repeat or skip.
  anzahl->setTickInterval(std::max(1, static_cast<int>(std::ceil(oben / 5.0))));
  chart->addAxis(anzahl, Qt::AlignRight);

  balken->attachAxis(x);
  balken->attachAxis(anzahl);
  linie->attachAxis(x);
  linie->attachAxis(anteil);
  werte->attachAxis(x);
  werte->attachAxis(anteil);
  // Still null when no game was rated.
  if (gesprochen) {
    gesprochen->attachAxis(x);
    gesprochen->attachAxis(anteil);
  }
  return chart;
}

}  // namespace wimmelo

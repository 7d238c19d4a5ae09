/*
 * Turns a list of games into a chart with the number of moves as bars and the share right as a
 * line. The list is cut to the latest games, then one loop fills the bars, the line and the
 * category labels, so that index i means the same game in all three. Both series share the
 * category axis but have a value axis each, percent on the left and moves on the right. The points
 * are expected oldest first, since the cut removes from the front.
 */
#include "setup/FortschrittChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFont>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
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

// Three games on 10 December become "10.12.", "10.12. (2)" and "10.12. (3)". The year is not part
// of the key, so the same day of another year is numbered on as well. The labels must differ
// because QBarCategoryAxis skips a category it already has, which would shift the later ones.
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
    // With 34 games the first 4 go and the latest 30 stay.
    punkte.erase(punkte.begin(), punkte.end() - kChartSpieleMax);
    gekuerzt = true;
  }
  if (punkte.empty()) {
    chart->setTitle(QString::fromUtf8("%1: noch keine Züge").arg(titel));
    chart->legend()->hide();
    return chart;
  }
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
  linie->setPointLabelsVisible(true);
  linie->setPointLabelsFormat("@yPoint %");
  linie->setPointLabelsFont(SchriftPunkte(8, true));
  linie->setPointLabelsColor(kLinie.darker(130));
  linie->setPointLabelsClipping(false);

  // Starts at 1 so that the axis of the moves has a height even when every count is 0.
  int meisteZuege = 1;
  QStringList kategorien;
  const auto beschriftung = SpielBeschriftungen(punkte);
  for (std::size_t i = 0; i < punkte.size(); ++i) {
    const auto& w = punkte[i].Werte;
    zuege->append(w.Zuege);
    meisteZuege = std::max(meisteZuege, w.Zuege);
    // Bar category i is centred at x = i, which puts the point over its bar. A share of 2/3 is
    // entered as 67.
    linie->append(static_cast<double>(i), std::round(w.Anteil() * 100.0));
    kategorien << beschriftung[i];
  }
  chart->addSeries(balken);
  chart->addSeries(linie);

  auto* x = new QBarCategoryAxis();
  x->append(kategorien);
  x->setLabelsFont(SchriftPunkte(8));
  x->setLabelsColor(kText);
  if (punkte.size() > 12) x->setLabelsAngle(-90);
  x->setGridLineVisible(false);
  chart->addAxis(x, Qt::AlignBottom);

  auto* anteil = new QValueAxis();
  // Below 0 % a margin: a game without a right click has its "0 %" above the
  // bar's count at the foot of the bar, not on top of it.
  anteil->setRange(-kAnteilUnterNull, 110);
  anteil->setTickCount(12);
  anteil->setLabelFormat("%d %%");
  anteil->setTitleText("richtig");
  anteil->setTitleFont(SchriftPunkte(9));
  anteil->setLabelsFont(SchriftPunkte(8));
  anteil->setLabelsColor(kText);
  // Counted from the anchor 0 in steps of 25, the ticks fall on 0, 25, 50, 75 and 100 instead of
  // dividing the uneven range from -25 to 110.
  anteil->setTickType(QValueAxis::TicksDynamic);
  anteil->setTickAnchor(0);
  anteil->setTickInterval(25);
  chart->addAxis(anteil, Qt::AlignLeft);

  auto* anzahl = new QValueAxis();
  // Headroom above the tallest bar keeps its label inside the plot.
  const int oben = meisteZuege + std::max(1, meisteZuege / 4);
  // At most 20 moves give a top of 25 and a tick every 5; at most 3 give a top of 4 and a tick
  // every 1.
  anzahl->setRange(0, oben);
  anzahl->setLabelFormat("%d");
  anzahl->setTitleText(QString::fromUtf8("Züge"));
  anzahl->setTitleFont(SchriftPunkte(9));
  anzahl->setLabelsFont(SchriftPunkte(8));
  anzahl->setLabelsColor(kText);
  anzahl->setGridLineVisible(false);
  anzahl->setTickType(QValueAxis::TicksDynamic);
  anzahl->setTickAnchor(0);
  anzahl->setTickInterval(std::max(1, static_cast<int>(std::ceil(oben / 5.0))));
  chart->addAxis(anzahl, Qt::AlignRight);

  // A series can be attached only to an axis its chart already has, so this follows the addSeries
  // and addAxis calls.
  balken->attachAxis(x);
  balken->attachAxis(anzahl);
  linie->attachAxis(x);
  linie->attachAxis(anteil);
  return chart;
}

}  // namespace wimmelo

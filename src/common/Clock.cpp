/*
 * Converts between local date-times and day numbers, and hands out the bound clock, or the system
 * clock while none is bound.
 */
#include "common/Clock.h"

#include <cmath>

namespace wimmelo {
namespace {
SystemClock g_systemClock;
IClock* g_clock = nullptr;
const QDate kEpoch(1899, 12, 30);
}  // namespace

double SystemClock::Now() const { return DateTimeToDayNumber(QDateTime::currentDateTime()); }

IClock& CurrentClock() { return g_clock ? *g_clock : g_systemClock; }
// Only the pointer is kept, so a bound clock must outlive its binding.
void BindClock(IClock* clock) { g_clock = clock; }

double DateTimeToDayNumber(const QDateTime& local) {
  const double days = static_cast<double>(kEpoch.daysTo(local.date()));
  const double ms = local.time().msecsSinceStartOfDay();
  return days + ms / 86400000.0;
}

QDateTime DayNumberToDateTime(double day) {
  // floor keeps the time of day from going negative before the epoch: -0.25 splits into day -1 and
  // 0.75, which is 18:00 on 29 December 1899.
  const double whole = std::floor(day);
  auto ms = static_cast<int>(std::llround((day - whole) * 86400000.0));
  qint64 days = static_cast<qint64>(whole);
  // Rounding can reach a full day, which QTime cannot hold: 1.9999999999 gives 86400000 ms and
  // becomes day 2 at 0:00.
  if (ms >= 86400000) {
    ms -= 86400000;
    ++days;
  }
  return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(ms));
}

QDateTime DayNumberToSecond(double day) {
  const QDateTime t = DayNumberToDateTime(day);
  return t.addMSecs(-t.time().msec());
}

int64_t MillisecondsBetween(double a, double b) {
  return static_cast<int64_t>(std::fabs(a - b) * 86400000.0);
}

std::string FormatCompactTimestamp(double day) {
  return DayNumberToDateTime(day).toString("yyyyMMddHHmmsszzz").toStdString();
}

}  // namespace wimmelo

#pragma once
// Date-times are day numbers: days since 30 December 1899, the fraction being the
// local time of day. The clock is injectable so that rounds and ages are reproducible.
#include <QDateTime>
#include <cstdint>
#include <string>

namespace wimmelo {

class IClock {
 public:
  virtual ~IClock() = default;
  virtual double Now() const = 0;
};

class SystemClock : public IClock {
 public:
  double Now() const override;
};

// A clock that stands still until it is moved.
class ManualClock : public IClock {
 public:
  explicit ManualClock(double now = 46000.5) : now_(now) {}
  double Now() const override { return now_; }
  void Set(double now) { now_ = now; }
  void AdvanceMs(double ms) { now_ += ms / 86400000.0; }

 private:
  double now_;
};

IClock& CurrentClock();
void BindClock(IClock* clock);  // nullptr restores the system clock

double DateTimeToDayNumber(const QDateTime& local);
QDateTime DayNumberToDateTime(double day);
// The day number to the whole second, its fraction cut off: what every list, table
// and export shows, so that they all name the same second.
QDateTime DayNumberToSecond(double day);
// |a - b| in milliseconds, truncated toward zero.
int64_t MillisecondsBetween(double a, double b);
// "yyyymmddhhnnsszzz" of a day number.
std::string FormatCompactTimestamp(double day);

}  // namespace wimmelo

#pragma once
// The borderless progress window of start-up: a gradient panel with a title, a detail
// line and a bar. It repaints at once, also while the caller keeps the event loop
// busy (the program's timers do not run meanwhile), but at most every
// kMalabstandMs: a repaint costs more than reading a small pack.
#include <QWidget>

#include "game/Progress.h"

class QLabel;
class QProgressBar;

namespace wimmelo {

class TVerlaufsPanel;

class TformProgress : public QWidget, public IProgress {
  Q_OBJECT

 public:
  explicit TformProgress(QWidget* parent = nullptr);

  // The least time between two repaints, by CurrentClock().
  static constexpr int kMalabstandMs = 50;

  // Title and detail (UTF-8), bar at 0, centred on the screen, shown without being
  // modal and painted before it returns.
  void Anzeigen(const std::string& titel, const std::string& detail) override;
  // Detail line and bar at trunc(anteil × 100) (kept within 0 … 100), painted at once
  // unless the last repaint was less than kMalabstandMs ago; the full bar (the last
  // state) is always painted.
  void Fortschritt(const std::string& detail, double anteil) override;
  // Hides the window; it is reused by the next Anzeigen.
  void Schliessen() override;

  TVerlaufsPanel* VerlaufsPanel1 = nullptr;
  QLabel* Label1 = nullptr;  // the title
  QLabel* Label2 = nullptr;  // the detail line
  QProgressBar* ProgressBar1 = nullptr;

 private:
  // Lets the window system show and expose the window, then paints it, without
  // delivering timer events or user input meanwhile.
  void ZeichneSofort();

  double gemaltUm_ = 0;  // when it was last repainted (day number)
};

}  // namespace wimmelo

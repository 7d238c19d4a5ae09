#include "controls/FormProgress.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <cmath>

#include "common/Clock.h"
#include "common/Schrift.h"
#include "controls/Bildschirmmitte.h"
#include "controls/VerlaufsPanel.h"

namespace wimmelo {

namespace {

// While alive, timer events of the whole program are held back: their timers stay
// registered and fire at their next interval, but no timer step runs beneath the
// caller (start-up runs inside the start timer's own step).
class TimerSperre : public QObject {
 public:
  TimerSperre() { QCoreApplication::instance()->installEventFilter(this); }
  ~TimerSperre() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Timer; }
};

// A detail longer than its line (a deep folder) keeps its start and its file name.
void ZeileSetzen(QLabel* l, const QString& text) {
  l->setText(l->fontMetrics().elidedText(text, Qt::ElideMiddle, l->width()));
  l->setToolTip(l->text() == text ? QString() : text);
}

}  // namespace

TformProgress::TformProgress(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName("formProgress");
  setFixedSize(650, 161);
  VerlaufsPanel1 = new TVerlaufsPanel(this);
  VerlaufsPanel1->setObjectName("VerlaufsPanel1");
  VerlaufsPanel1->setGeometry(0, 0, 650, 161);
  VerlaufsPanel1->SetVerlaufsStyle(TVerlaufsStyle::vpsHorizontal);
  VerlaufsPanel1->SetColorFrom(QColor(255, 128, 64));
  VerlaufsPanel1->SetColorTo(QColor(128, 0, 0));

  Label1 = new QLabel(VerlaufsPanel1);
  Label1->setTextFormat(Qt::PlainText);
  Label1->setObjectName("Label1");
  Label1->setGeometry(24, 16, 617, 19);
  Label1->setFont(Schrift(16, true));
  Label2 = new QLabel(VerlaufsPanel1);
  Label2->setTextFormat(Qt::PlainText);
  Label2->setObjectName("Label2");
  Label2->setGeometry(24, 41, 617, 16);
  Label2->setFont(Schrift(13, false));
  for (QLabel* l : {Label1, Label2}) {
    l->setAutoFillBackground(false);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(pal);
  }

  ProgressBar1 = new QProgressBar(VerlaufsPanel1);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setGeometry(8, 136, 633, 16);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setAccessibleName("Fortschritt");
}

void TformProgress::Anzeigen(const std::string& titel, const std::string& detail) {
  Label1->setText(QString::fromStdString(titel));
  ZeileSetzen(Label2, QString::fromStdString(detail));
  ProgressBar1->setValue(0);
  setWindowTitle(QString::fromStdString(titel));
  Zentrieren(this);
  show();
  raise();
  ZeichneSofort();
}

void TformProgress::Fortschritt(const std::string& detail, double anteil) {
  ZeileSetzen(Label2, QString::fromStdString(detail));
  double prozent = std::trunc(anteil * 100.0);
  if (!(prozent >= 0)) prozent = 0;  // also NaN
  if (prozent > 100) prozent = 100;
  // The bar repaints itself when its value changes; that waits for ZeichneSofort.
  // A state skipped here is overtaken by the next one; the last stays until the end.
  ProgressBar1->setUpdatesEnabled(false);
  ProgressBar1->setValue(static_cast<int>(prozent));
  ProgressBar1->setUpdatesEnabled(true);
  // Day numbers resolve to about a microsecond: 50 ms may come out a hair short.
  const double seitMs = std::fabs(CurrentClock().Now() - gemaltUm_) * 86400000.0;
  if (prozent >= 100 || seitMs >= kMalabstandMs - 0.01) ZeichneSofort();
}

void TformProgress::Schliessen() { hide(); }

void TformProgress::ZeichneSofort() {
  if (!isVisible()) return;
  TimerSperre sperre;
  const auto nur = QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;
  QCoreApplication::processEvents(nur);
  // A window shown just now becomes visible once the window system exposes it; wait
  // for that a short, bounded while.
  QDeadlineTimer frist(1000);
  while (windowHandle() && !windowHandle()->isExposed() && !frist.hasExpired()) {
    QCoreApplication::processEvents(nur, 10);
    QThread::msleep(1);
  }
  repaint();
  gemaltUm_ = CurrentClock().Now();
}

}  // namespace wimmelo

#include "common/Sortierung.h"

#include <QCollator>
#include <QLocale>

namespace wimmelo {

int DeutschVergleichen(const QString& a, const QString& b) {
  // A collator may not be shared between threads; building one per call is slow.
  thread_local const QCollator kollator = [] {
    QCollator k(QLocale(QLocale::German, QLocale::Germany));
    k.setCaseSensitivity(Qt::CaseInsensitive);
    k.setNumericMode(true);
    return k;
  }();
  const int c = kollator.compare(a, b);
  // Equal under the collation but not the same text ("Mai" and "mai"): a fixed order.
  return c != 0 ? c : a.compare(b);
}

}  // namespace wimmelo

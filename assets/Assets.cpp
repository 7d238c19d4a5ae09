#include "Assets.h"

namespace wimmelo {

QImage AssetImage(const QString& name) {
  return QImage(QStringLiteral(":/assets/") + name + QStringLiteral(".png"));
}

}  // namespace wimmelo

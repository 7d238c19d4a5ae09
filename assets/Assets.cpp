/*
 * Decodes a named PNG from the Qt resources and counts the successes in an atomic, process-wide
 * counter.
 */
#include "Assets.h"

#include <atomic>

namespace wimmelo {

namespace {
std::atomic<int> gDecoded{0};
}  // namespace

QImage AssetImage(const QString& name) {
  QImage bild(QStringLiteral(":/assets/") + name + QStringLiteral(".png"));
  if (!bild.isNull()) ++gDecoded;
  return bild;
}

int AssetImagesDecoded() { return gDecoded; }

}  // namespace wimmelo

/*
 * Looks up a file by name in one pack directory and returns its bytes or a loaded picture, with an
 * empty result when either is missing.
 */
#include "game/PackZugriff.h"

#include <algorithm>

namespace wimmelo {

std::optional<std::string> LeseDatei(const TBildeck& bildeck, int32_t dir, const std::string& name) {
  if (dir < 0) return std::nullopt;
  const int32_t f = bildeck.GetFileIndex(name, dir);
  if (f == -1) return std::nullopt;
  const int32_t size = bildeck.GetFileSize(f);
  const TFileData data = bildeck.GetFileData(f);
  return std::string(data.Data(), static_cast<size_t>(std::min(size, data.Size())));
}

std::shared_ptr<TSVGObject> LadeBild(const TBildeck& bildeck, int32_t dir, const std::string& name) {
  if (dir < 0) return nullptr;
  const int32_t f = bildeck.GetFileIndex(name, dir);
  if (f == -1) return nullptr;
  const int32_t size = bildeck.GetFileSize(f);
  const TFileData data = bildeck.GetFileData(f);
  auto bild = std::make_shared<TSVGObject>();
  // Without the max, a negative size would become a huge unsigned length and take the whole view.
  bild->LoadFromStream(data.View().substr(0, static_cast<size_t>(std::max(size, 0))));
  return bild;
}

}  // namespace wimmelo

#pragma once
// Getting a picture or a recording out of an open pack.
#include <memory>
#include <optional>
#include <string>

#include "packs/Bildeck.h"
#include "svd/SVGObject.h"

namespace wimmelo {

// The bytes of file `name` (Windows-1252) in directory `dir`; nullopt when the
// directory (-1) or the file is not there.
std::optional<std::string> LeseDatei(const TBildeck& bildeck, int32_t dir, const std::string& name);

// A picture loaded from file `name` in directory `dir`; nullptr when it is not
// there. A damaged picture throws ESVGObjectException.
std::shared_ptr<TSVGObject> LadeBild(const TBildeck& bildeck, int32_t dir, const std::string& name);

}  // namespace wimmelo

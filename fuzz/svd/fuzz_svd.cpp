// libFuzzer target: loads any bytes as an SVD picture and draws what loads,
// into the whole of a small bitmap, into a box of it, and into a bitmap large
// enough to be drawn in bands.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/Prompt.h"
#include "svd/SVGObject.h"

namespace {

// Message boxes of the picture object would only slow the run down.
class SilentPrompt : public wimmelo::IPrompt {
 public:
  int ShowDialog(const std::string&, const std::vector<std::string>&) override { return -1; }
  void ShowMessage(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentPrompt prompt;
  static const bool bound = (wimmelo::BindPrompt(&prompt), true);
  (void)bound;

  wimmelo::TSVGObject svg;
  std::size_t debugBytes = 0;
  svg.OnDebug = [&](const std::string& line) { debugBytes += line.size(); };
  std::size_t used = 0;
  try {
    used = svg.LoadFromStream(reinterpret_cast<const char*>(data), size);
  } catch (const wimmelo::ESVGObjectException&) {
    if (!svg.Paths().empty() || !svg.Styles().empty()) std::abort();  // a refused picture leaves nothing
    return 0;
  }
  if (used > size) std::abort();

  QImage img(48, 40, QImage::Format_RGB32);
  img.fill(0xFFFFFFFFu);
  svg.PaintSVG_to_bitmap(48, 40, img);
  svg.PaintSVG_to_bitmap(5, 7, 30, 20, img);
  if (img.width() != 48 || img.height() != 40 || img.format() != QImage::Format_RGB32) std::abort();

  // Large enough to be drawn in bands by several threads.
  QImage large(256, 256, QImage::Format_RGB32);
  large.fill(0xFFFFFFFFu);
  svg.PaintSVG_to_bitmap(256, 256, large);
  return 0;
}

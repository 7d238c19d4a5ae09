// wimmelo-svd: renders and inspects SVD pictures for picture makers.
#include <QImage>

#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "common/Cp1252.h"
#include "svd/SVGObject.h"

using wimmelo::TSVGObject;

namespace {

const char kUsage[] =
    "usage:\n"
    "  wimmelo-svd render IN.svd OUT.png WIDTH HEIGHT [--box LEFT TOP W H] [--background RRGGBB]\n"
    "  wimmelo-svd info IN.svd\n"
    "  wimmelo-svd text OUT.png WIDTH HEIGHT CX CY FONTW FONTH TEXT\n";

// Thrown by the argument checks and caught in main, which prints the text with the usage and
// returns 2. Failures in loading, drawing or saving don't use it; they end with 1.
struct UsageError {
  std::string text;
};

// The whole string must be consumed: "12px" stops at "p" and is refused, as are an empty string, a
// leading space or plus sign, and a value too large for int. A leading minus is accepted, so
// callers that need a positive number go through ToSize.
int ToInt(const std::string& s, const char* what) {
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) throw UsageError{std::string(what) + " is not a whole number: " + s};
  return v;
}

int ToSize(const std::string& s, const char* what) {
  const int v = ToInt(s, what);
  if (v <= 0 || v > 32768) throw UsageError{std::string(what) + " must be between 1 and 32768: " + s};
  return v;
}

// Ten significant digits without trailing zeros, so 12.50 prints as 12.5 and 100.0 as 100.
std::string Number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// Loads a picture; false (after one line on standard error) if it cannot be read.
bool Load(const std::string& path, TSVGObject& svg) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "wimmelo-svd: cannot open %s\n", path.c_str());
    return false;
  }
  // The extra parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    std::fprintf(stderr, "wimmelo-svd: cannot read %s\n", path.c_str());
    return false;
  }
  try {
    svg.LoadFromStream(std::string_view(bytes));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wimmelo-svd: %s: %s\n", path.c_str(), e.what());
    return false;
  }
  return true;
}

bool Save(const QImage& image, const std::string& path) {
  // Naming the format makes the output PNG whatever extension the path has.
  if (!image.save(QString::fromStdString(path), "PNG")) {
    std::fprintf(stderr, "wimmelo-svd: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// Drawing failures reach only the diagnostic lines; show those that report one
// and remember it, so that a failed drawing does not end as success.
void ReportFailures(TSVGObject& svg, bool& failed) {
  // The flag is captured by reference, so it must still exist whenever the picture emits a line.
  svg.OnDebug = [&failed](const std::string& line) {
    if (line.rfind("***", 0) == 0) {
      failed = true;
      std::fprintf(stderr, "wimmelo-svd: %s\n", line.c_str());
    }
  };
}

// All options are parsed before the picture is loaded, so a bad command line is reported without
// touching either file.
int Render(const std::vector<std::string>& a) {
  if (a.size() < 4) throw UsageError{"render needs IN.svd OUT.png WIDTH HEIGHT"};
  const int width = ToSize(a[2], "WIDTH"), height = ToSize(a[3], "HEIGHT");
  std::optional<std::array<int, 4>> box;
  QRgb background = qRgb(255, 255, 255);
  for (std::size_t i = 4; i < a.size(); ++i) {
    // Four values must follow: with --box at index 4, the list needs at least 9 entries. If fewer
    // remain, control falls to the last branch, which reports the option as incomplete. A repeated
    // option replaces the earlier one.
    if (a[i] == "--box" && i + 4 < a.size()) {
      box = std::array<int, 4>{ToInt(a[i + 1], "LEFT"), ToInt(a[i + 2], "TOP"), ToInt(a[i + 3], "W"),
                               ToInt(a[i + 4], "H")};
      i += 4;
    } else if (a[i] == "--background" && i + 1 < a.size()) {
      const std::string& c = a[++i];
      unsigned v = 0;
      const auto [end, ec] = std::from_chars(c.data(), c.data() + c.size(), v, 16);
      // The length test is needed because from_chars would also take shorter values such as "FFF".
      // FF8000 passes and splits into red 255, green 128 and blue 0.
      if (c.size() != 6 || ec != std::errc() || end != c.data() + c.size())
        throw UsageError{"--background needs RRGGBB in hexadecimal: " + c};
      background = qRgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    } else {
      throw UsageError{"unknown or incomplete option: " + a[i]};
    }
  }
  TSVGObject svg;
  if (!Load(a[0], svg)) return 1;
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(background);
  bool failed = false;
  ReportFailures(svg, failed);
  if (box)
    svg.PaintSVG_to_bitmap((*box)[0], (*box)[1], (*box)[2], (*box)[3], image);
  else
    svg.PaintSVG_to_bitmap(width, height, image);
  // The image is written even when drawing reported a failure; only the exit status then shows it.
  if (!Save(image, a[1])) return 1;
  const auto& r = svg.PlacedRect();
  std::printf("placed %s %s %s %s\n", Number(r.Left).c_str(), Number(r.Top).c_str(), Number(r.Width).c_str(),
              Number(r.Height).c_str());
  return failed ? 1 : 0;
}

int Info(const std::vector<std::string>& a) {
  if (a.size() != 1) throw UsageError{"info needs IN.svd"};
  TSVGObject svg;
  if (!Load(a[0], svg)) return 1;
  std::size_t elements = 0;
  // The elements figure is the sum of the subpaths over all paths.
  for (const auto& p : svg.Paths()) elements += p.SubPaths.size();
  const auto e = svg.getExtents();
  std::printf("version 1\nstyles %zu\npaths %zu\nelements %zu\nextents %s %s %s %s\n", svg.Styles().size(),
              svg.Paths().size(), elements, Number(e.MinX).c_str(), Number(e.MinY).c_str(),
              Number(e.MaxX).c_str(), Number(e.MaxY).c_str());
  return 0;
}

int Text(const std::vector<std::string>& a) {
  if (a.size() != 8) throw UsageError{"text needs OUT.png WIDTH HEIGHT CX CY FONTW FONTH TEXT"};
  QImage image(ToSize(a[1], "WIDTH"), ToSize(a[2], "HEIGHT"), QImage::Format_RGB32);
  image.fill(qRgb(255, 255, 255));
  TSVGObject svg;
  bool failed = false;
  ReportFailures(svg, failed);
  // The number arguments are converted before the call is made, so a malformed one throws before
  // anything is drawn or saved.
  svg.Text_To_Existing_Bitmap(wimmelo::Utf8ToCp1252(a[7]), image, ToInt(a[3], "CX"), ToInt(a[4], "CY"),
                              ToInt(a[5], "FONTW"), ToInt(a[6], "FONTH"));
  // Save comes first in the condition so that the file is written even after a drawing failure.
  return Save(image, a[0]) && !failed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Copied, not referenced, because the erase below shifts the next argument into this slot. After
  // it, each command finds its own operands from index 0.
  const std::string command = args.front();
  args.erase(args.begin());
  try {
    if (command == "render") return Render(args);
    if (command == "info") return Info(args);
    if (command == "text") return Text(args);
    throw UsageError{"unknown command: " + command};
  } catch (const UsageError& e) {
    std::fprintf(stderr, "wimmelo-svd: %s\n%s", e.text.c_str(), kUsage);
    return 2;
  }
}

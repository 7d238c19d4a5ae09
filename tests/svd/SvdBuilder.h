/*
 * Collects styles and paths in memory and turns them into one byte string: the version, the style
 * table, then the path table, with a 32-bit count in front of each list. Style and Path only
 * append, and Bytes reads the two lists without changing them, so a test may call it more than
 * once. Style indices, commands and number counts are written as given, which is how a test gets a
 * picture that contradicts itself.
 */
#pragma once
// Writes SVD pictures byte by byte for the tests, including damaged ones.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace wimmelo::test {

// The numbers are written with their own count, so an element can carry more or fewer than its
// command takes.
struct SvdElement {
  std::uint8_t command;
  std::vector<double> numbers;
};

// The styles are indices as Style returns them; one that points past the style table is written
// all the same.
struct SvdPathDef {
  std::uint8_t kind = 1;
  std::vector<std::int32_t> styles;
  std::vector<double> points;
  std::vector<SvdElement> elements;
};

class SvdBuilder {
 public:
  explicit SvdBuilder(std::int32_t version = 1) : version_(version) {}

  // Returns the new style's index.
  int Style(std::vector<std::pair<std::uint8_t, std::int32_t>> properties) {
    styles_.push_back(std::move(properties));
    // Indices start at 0: the first call returns 0, the second 1.
    return static_cast<int>(styles_.size()) - 1;
  }
  SvdBuilder& Path(SvdPathDef path) {
    paths_.push_back(std::move(path));
    return *this;
  }

  std::string Bytes() const {
    std::string out;
    Int(out, version_);
    Int(out, static_cast<std::int32_t>(styles_.size()));
    for (const auto& s : styles_) {
      Int(out, static_cast<std::int32_t>(s.size()));
      for (const auto& [key, value] : s) {
        out += static_cast<char>(key);
        Int(out, value);
      }
    }
    Int(out, static_cast<std::int32_t>(paths_.size()));
    for (const auto& p : paths_) {
      out += static_cast<char>(p.kind);
      Int(out, static_cast<std::int32_t>(p.styles.size()));
      for (auto s : p.styles) Int(out, s);
      Numbers(out, p.points);
      Int(out, static_cast<std::int32_t>(p.elements.size()));
      for (const auto& e : p.elements) {
        out += static_cast<char>(e.command);
        Numbers(out, e.numbers);
      }
    }
    return out;
  }

  static void Int(std::string& out, std::int32_t v) {
    // Shifting an unsigned copy gives low byte first on any host: 258 becomes 02 01 00 00, and -1
    // becomes FF FF FF FF.
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
  }
  static void Numbers(std::string& out, const std::vector<double>& values) {
    Int(out, static_cast<std::int32_t>(values.size()));
    for (double d : values) {
      std::uint64_t u;
      // Copying the bits avoids reading a double through a pointer to another type. With IEEE
      // doubles, 1.0 comes out as six zero bytes, then F0 3F.
      std::memcpy(&u, &d, sizeof u);
      for (int i = 0; i < 8; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
    }
  }

 private:
  std::int32_t version_;
  std::vector<std::vector<std::pair<std::uint8_t, std::int32_t>>> styles_;
  std::vector<SvdPathDef> paths_;
};

// Colour values as the format stores them: 0x00BBGGRR.
constexpr std::int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// Element helpers.
inline SvdElement MoveTo(double x, double y) { return {1, {x, y}}; }
inline SvdElement MoveBy(std::vector<double> d) { return {2, std::move(d)}; }
inline SvdElement CurveBy(std::vector<double> d) { return {3, std::move(d)}; }
// The empty list still writes its count, so this element takes five bytes: the command and a zero
// count.
inline SvdElement Close() { return {4, {}}; }
inline SvdElement LineBy(std::vector<double> d) { return {5, std::move(d)}; }

}  // namespace wimmelo::test

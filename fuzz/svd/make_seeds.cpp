// Writes a few SVD pictures into a folder as seeds for fuzz_svd: every command,
// both path kinds, every style key, and the edge cases of the format.
#include <cstdio>
#include <fstream>
#include <string>

#include "SvdBuilder.h"

using namespace wimmelo::test;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_svd_seeds FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  // Numbers the files and ends as the count: the four writes below give seed0.svd to seed3.svd and
  // a final n of 4.
  int n = 0;
  const auto write = [&](const SvdBuilder& b) {
    std::ofstream(folder + "/seed" + std::to_string(n++) + ".svd", std::ios::binary) << b.Bytes();
  };

  write(SvdBuilder());  // empty picture

  SvdBuilder all;
  const int fill = all.Style({{1, Rgb(200, 30, 40)}, {2, Rgb(0, 0, 255)}, {3, 15}});
  const int none = all.Style({{1, -1}, {9, 7}});
  SvdPathDef open;
  open.styles = {fill, none};
  open.elements = {MoveTo(1, 2), LineBy({10, 0, 0, 10}), CurveBy({1, 2, 3, 4, 5, 6}), MoveBy({3, 3, 4, 4}),
                   LineBy({-2, 5})};
  all.Path(open);
  SvdPathDef closed;
  closed.styles = {fill};
  closed.elements = {MoveTo(20, 20), LineBy({5, 0, 0, 5, -5, 0}), Close()};
  all.Path(closed);
  // Begins with a relative move and has no MoveTo, so where it starts depends on the position the
  // reader holds at that point. The elements {0, {1}} and {7, {}} are spelled out raw instead of
  // coming from a helper.
  SvdPathDef carried;
  carried.styles = {none};
  carried.elements = {MoveBy({2, 2}), LineBy({1, 1}), {0, {1}}, {7, {}}, Close()};
  all.Path(carried);
  SvdPathDef list;
  list.kind = 2;
  list.styles = {fill};
  // Taken as pairs, these are the corners (0,0), (30,0) and (30,30) of a triangle.
  list.points = {0, 0, 30, 0, 30, 30};
  all.Path(list);
  SvdPathDef other;
  other.kind = 9;
  other.styles = {};
  all.Path(other);
  write(all);

  SvdBuilder gradient;
  gradient.Style({{6, 0}});
  SvdPathDef g;
  // The builder got a single style, yet the path names both 0 and 4, so at least one reference has
  // no style behind it.
  g.styles = {0, 4};
  g.elements = {MoveTo(0, 0), LineBy({10, 10})};
  gradient.Path(g);
  write(gradient);

  SvdBuilder flat;
  SvdPathDef line;
  // Runs from (0,5) to (10,5), a shape with width but no height.
  line.elements = {MoveTo(0, 5), LineBy({10, 0}), {1, {3}}};
  flat.Path(line);
  write(flat);

  std::printf("%d seeds in %s\n", n, folder.c_str());
  return 0;
}

#pragma once
// The SVD picture object: a style table and a list of paths read from the
// binary SVD format, drawn with cairo into a QImage, scaled to fit a box.
// It also draws a centred line of text into a bitmap.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Errors.h"

class QIODevice;
typedef struct _cairo cairo_t;

namespace wimmelo {

// The pixel memory of an RGB32 bitmap (null bits for a null bitmap).
struct Pixels {
  unsigned char* bits = nullptr;
  int width = 0, height = 0, stride = 0;
};

WIMMELO_DECLARE_EXCEPTION(ESVGObjectException, EWimmeloError);

using intarray = std::vector<double>;

#pragma pack(push, 1)
// One style property exactly as stored: a key byte and a 32-bit value, no
// padding. Value is unaligned: copy it (int v = p.Value), never bind a
// reference to it (std::max, gtest's EXPECT_EQ and the like take references).
struct TStyleProperty {
  std::uint8_t Key;
  std::int32_t Value;
};
#pragma pack(pop)
static_assert(sizeof(TStyleProperty) == 5, "a style property is five bytes, as in the file");

struct TStyle {
  std::string Name;  // not part of SVD data; stays empty
  std::vector<TStyleProperty> Properties;
};

struct TSubPath {
  std::uint8_t Command = 0;
  intarray Values;
};

struct TPath {
  std::uint8_t Kind = 0;
  std::vector<std::int32_t> StyleIndexes;
  std::vector<TSubPath> SubPaths;
  intarray Points;
};

struct TPointF {
  double X = 0.0;
  double Y = 0.0;
};

struct TExtents {
  double MinX = 0.0;
  double MinY = 0.0;
  double MaxX = 0.0;
  double MaxY = 0.0;
};

struct TTransform {
  double OffsetX = 0.0;
  double OffsetY = 0.0;
  double ScaleX = 1.0;
  double ScaleY = 1.0;
};

// Left, top, width, height in device pixels.
struct TRectF {
  double Left = 0.0;
  double Top = 0.0;
  double Width = 0.0;
  double Height = 0.0;
};

class TSVGObject {
 public:
  // Element commands of kind 1 paths.
  enum Command : std::uint8_t { kMoveAbs = 1, kMoveRel = 2, kCurveRel = 3, kClose = 4, kLineRel = 5 };
  enum Kind : std::uint8_t { kElementPath = 1, kPointList = 2 };
  // DoPathCommand's code for the point list of a kind 2 path (no element has it).
  static constexpr int kPointListCommand = -1;

  using TDebugEvent = std::function<void(const std::string& sText)>;

  TSVGObject() = default;
  ~TSVGObject();
  TSVGObject(const TSVGObject&) = default;
  TSVGObject& operator=(const TSVGObject&) = default;

  // Receives the diagnostic lines; unassigned, they are not even formatted.
  TDebugEvent OnDebug;

  // Reads one picture from the bytes, replacing the tables. Returns the number of
  // bytes the picture took (bytes after it are left alone). Throws
  // ESVGObjectException for a wrong version, a truncated picture or counts that
  // cannot fit the remaining bytes; the tables then keep their previous contents.
  std::size_t LoadFromStream(std::string_view bytes);
  std::size_t LoadFromStream(const char* data, std::size_t size) {
    return LoadFromStream(std::string_view(data, size));
  }
  // Reads from the stream's current position; a seekable stream is left just
  // after the picture, on failure at its start. Errors as above.
  void LoadFromStream(std::istream& in);
  void LoadFromStream(QIODevice& in);

  // Bounding box of the points the element paths pass through, in picture units.
  // An exception on the way is shown in a message box; the extents so far are returned.
  TExtents getExtents();
  // Fits the picture into the box: sets the transform and the placed rectangle.
  // A picture without width or height leaves both unchanged (message box).
  void CalcToFitBox(double left, double top, double width, double height);
  // Draws all paths with the current transform. Throws ESVGObjectException
  // "Fehler in PaintSVG: ..." when a path names a missing style or gradient.
  void PaintSVG(cairo_t* cr);
  // Fits the picture into (0, 0, width, height) or into the given box of the
  // bitmap and draws it over what is there. Never throws: failures go to OnDebug.
  // A bitmap of another format is converted to Format_RGB32 first.
  void PaintSVG_to_bitmap(int width, int height, QImage& bitmap);
  void PaintSVG_to_bitmap(int left, int top, int width, int height, QImage& bitmap);
  // How many threads may share the drawing of one large picture, each drawing
  // a band of rows: the pixels are those of one pass, but for an occasional
  // rounding by one level on a band's edge. 1 draws on the caller's thread only;
  // the default is 4. Drawing returns only when every band is done. The threads
  // are started once and kept; a drawing that finds them busy with another
  // thread's picture draws on its own thread.
  static void SetMaxDrawingThreads(int threads);
  // While one is alive on a thread, pictures drawn on that thread are drawn in one
  // pass there, whatever SetMaxDrawingThreads says: for callers that share their
  // own work among threads, and want the pixels of one pass.
  class TOnThisThread {
   public:
    TOnThisThread();
    ~TOnThisThread();
    TOnThisThread(const TOnThisThread&) = delete;
    TOnThisThread& operator=(const TOnThisThread&) = delete;

   private:
    bool previous_;
  };

  // Draws the Windows-1252 text in black "Verdana", centred on (centreX, centreY).
  // The font height is that of a Windows font description; the glyphs are
  // fontHeight / 32 pixels high (the width follows the typeface).
  void Text_To_Existing_Bitmap(std::string_view text, QImage& bitmap, int centreX, int centreY,
                               int fontWidth, int fontHeight);

  // Widens the extents by the current point.
  void UpdateExtents();
  // Carries out one path command (an element code, or kPointListCommand with
  // the path's points). With draw off only the current point and extents change.
  // A failing command is abandoned with a diagnostic line.
  void DoPathCommand(int pathIndex, int command, bool draw, cairo_t* cr, const intarray& values);

  // Hands the line to OnDebug if one is assigned.
  void DoDebug(const std::string& text) const;

  const std::vector<TStyle>& Styles() const { return tables_->styles; }
  const std::vector<TPath>& Paths() const { return tables_->paths; }
  const TExtents& Extents() const { return extents_; }
  const TTransform& Transform() const { return transform_; }
  const TRectF& PlacedRect() const { return placed_; }
  TPointF CurrentPoint() const { return cur_; }
  TPointF SubPathStart() const { return start_; }

 private:
  void ResetExtents();
  void RunPathCommand(int command, bool draw, cairo_t* cr, const intarray& values);
  void PaintPath(cairo_t* cr, int index);
  void PaintInto(int left, int top, int width, int height, QImage& bitmap);
  void PaintRows(const Pixels& px, int firstRow, int endRow);
  double TX(double x) const { return x * transform_.ScaleX + transform_.OffsetX; }
  double TY(double y) const { return y * transform_.ScaleY + transform_.OffsetY; }

  TPointF cur_;
  TPointF start_;
  TExtents extents_;
  TTransform transform_;
  TRectF placed_;
  // Read-only once loaded, so that copies (and the threads drawing bands of a
  // large bitmap) share them; a new load replaces them as a whole.
  struct Tables {
    std::vector<TStyle> styles;
    std::vector<TPath> paths;
  };
  std::shared_ptr<const Tables> tables_ = std::make_shared<const Tables>();
};

}  // namespace wimmelo

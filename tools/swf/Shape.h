// Shape: the styles and drawing records of a DefineShape character, built with a pen (move, line,
// quadratic curve, style changes) or with whole figures. Coordinates are twips, absolute; the
// records store the deltas between them. The same records, without styles, make a font's glyph; two
// shapes drawn alike make the ends of a morph shape (Morph.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "flash_control/swf/format/Codes.h"
#include "tools/swf/ByteWriter.h"
#include "tools/swf/Records.h"

namespace swfwriter {

struct Point {
  int32_t x = 0;
  int32_t y = 0;

  friend bool operator==(const Point&, const Point&) = default;
};

struct GradientStop {
  uint8_t ratio = 0;  // 0 to 255 across the gradient
  Color color = {};
};

// A gradient fill: `matrix` places the gradient square (-16384 to 16384 twips on both axes) in the
// shape. Spread, interpolation, focal gradients and more than 8 stops need DefineShape4.
struct Gradient {
  uint8_t type = swf::kFillLinearGradient;  // or swf::kFillRadialGradient, swf::kFillFocalGradient
  Matrix matrix = {};
  std::vector<GradientStop> stops = {};  // 1 to 15
  swf::GradientSpread spread = swf::kSpreadPad;
  swf::GradientInterpolation interpolation = swf::kInterpolateRgb;
  double focus = 0;  // focal gradients: where the focal point lies, -1 to 1 of the radius
};

// A bitmap fill: `matrix` places the bitmap's pixels in the shape (scale 20 shows them 1:1).
struct BitmapFill {
  uint16_t bitmap = 0;
  Matrix matrix = {};
  bool repeat = false;
  bool smooth = true;
};

using FillStyle = std::variant<Color, Gradient, BitmapFill>;

// A line style of DefineShape4: caps, joins, scaling and a fill instead of a colour.
struct LineStyle2 {
  uint16_t width = 20;  // twips
  Color color = {};
  std::optional<FillStyle> fill = std::nullopt;
  swf::CapStyle startCap = swf::kCapRound;
  swf::CapStyle endCap = swf::kCapRound;
  swf::JoinStyle join = swf::kJoinRound;
  double miterLimit = 3;  // miter joins: how far a corner may reach, in line widths
  bool noHScale = false;
  bool noVScale = false;
  bool pixelHinting = false;
  bool noClose = false;
};

class Shape {
public:
  // Style numbers count from 1, as shape records use them; 0 means "no style".
  int AddFill(const FillStyle& fill);
  // Width in twips.
  int AddLine(uint16_t width, Color color);
  int AddLine(const LineStyle2& line);
  // The winding rule of DefineShape4: overlapping parts of one fill's outline fill (non-zero)
  // instead of cancelling out (even-odd).
  void SetNonZeroWinding(bool value = true) { FNonZero = value; }

  // The pen. Style changes and moves between two edges go into one style-change record.
  Shape& MoveTo(int32_t x, int32_t y);
  Shape& FillStyle0(int fill);
  Shape& FillStyle1(int fill);
  Shape& LineStyle(int line);
  Shape& LineTo(int32_t x, int32_t y);
  Shape& CurveTo(int32_t controlX, int32_t controlY, int32_t anchorX, int32_t anchorY);

  // Closed figures with `fill` inside (0 for none) and an optional outline. Rectangles, rounded
  // rectangles and ellipses run clockwise on the screen, so their inside is fill style 1; a polygon
  // takes the side its winding puts inside. Curves are quadratic, one per 45 degrees of arc.
  Shape& Rectangle(const Rect& rect, int fill, int line = 0);
  Shape& RoundedRectangle(const Rect& rect, int32_t radius, int fill, int line = 0);
  Shape& Ellipse(int32_t centerX, int32_t centerY, int32_t radiusX, int32_t radiusY, int fill,
                 int line = 0);
  Shape& Circle(int32_t centerX, int32_t centerY, int32_t radius, int fill, int line = 0)
  {
    return Ellipse(centerX, centerY, radius, radius, fill, line);
  }
  Shape& Polygon(std::span<const Point> points, int fill, int line = 0);
  // An open path drawn with a line style only.
  Shape& Polyline(std::span<const Point> points, int line);

  // The edges' extent, widened by half the width of the line drawing each edge.
  Rect Bounds() const;
  // The edges' extent alone.
  Rect EdgeBounds() const;
  // The first shape version that can store the styles: 4 for what only DefineShape4 has, 3 for
  // colours that are not opaque, 2 for more than 254 styles.
  int MinimumVersion() const;

  // The shape with its styles as DefineShape `version` (1 to 4) stores it, after the bounds.
  void Write(ByteWriter& out, int version) const;
  // The drawing records alone, with their style index widths: a glyph, or the end shape of a
  // morph (`movesOnly`: style changes keep only their moves).
  void WriteRecords(ByteWriter& out, bool movesOnly = false) const;

private:
  friend class MorphShape;

  struct LineStyleRecord {
    LineStyle2 style;
    bool second;  // added as a LineStyle2: only DefineShape4 stores it
  };
  struct StyleChange {
    std::optional<Point> moveTo;
    std::optional<int> fill0;
    std::optional<int> fill1;
    std::optional<int> line;
  };
  struct Edge {
    bool curved;
    Point control;  // deltas; for a straight edge only `anchor` counts
    Point anchor;
  };

  StyleChange& PendingChange();
  void SetStyle(std::optional<int> StyleChange::*field, int& current, int value, size_t count);
  void Include(Point point);
  void BeginFigure(Point start, int fill, int line, bool clockwise);
  void Arc(Point center, int32_t radiusX, int32_t radiusY, double startDegrees,
           double sweepDegrees);

  std::vector<FillStyle> FFills;
  std::vector<LineStyleRecord> FLines;
  std::vector<std::variant<StyleChange, Edge>> FRecords;
  Point FPen;
  int FFill0 = 0;
  int FFill1 = 0;
  int FLine = 0;
  bool FNonZero = false;
  std::optional<Rect> FBounds;
  std::optional<Rect> FEdgeBounds;
};

// Writers of styles, shared with morph shapes.
void WriteFillStyle(ByteWriter& out, const FillStyle& fill, int version);
// The fill type of a bitmap fill: repeating or clipped, smoothed or not.
uint8_t FillType(const BitmapFill& bitmap);
// The flags of a LineStyle2 after its width, and its miter limit when it has one.
void WriteLineFlags(ByteWriter& out, const LineStyle2& line);
void WriteStyleCount(ByteWriter& out, size_t count, int version);
// 8.8 fixed point, rounded.
int16_t Fixed8(double value);

}  // namespace swfwriter

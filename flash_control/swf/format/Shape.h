// Shapes as the rasteriser and the hit test need them: per style group, the boundary edges of each
// fill (oriented so that the fill's area lies on one side of all of them: even-odd or non-zero
// filling of one fill's edges gives its area) and the connected strokes of each line style.
// Coordinates are twips in the shape's own space. Morph shapes keep a start and an end shape of
// the same structure, drawn in between at a ratio; glyphs of fonts are shapes with one fill.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "flash_control/swf/format/Geometry.h"

namespace swf {

class Reader;

struct ShapePoint {
  int32_t X = 0, Y = 0;

  friend bool operator==(const ShapePoint&, const ShapePoint&) = default;
};

// A straight edge has Control == From.
struct ShapeEdge {
  ShapePoint From, Control, To;
  bool Curved = false;
};

enum class FillKind : uint8_t { Solid, LinearGradient, RadialGradient, FocalGradient, Bitmap };
enum class SpreadMode : uint8_t { Pad, Reflect, Repeat };
enum class InterpolationMode : uint8_t { Rgb, LinearRgb };

struct GradientStop {
  uint8_t Ratio = 0;  // 0 to 255 across the gradient
  Rgba Color;
};

struct FillStyle {
  FillKind Kind = FillKind::Solid;
  Rgba Color;  // of a solid fill
  // Gradients: the square from -16384 to 16384 on both axes; bitmaps: the bitmap's pixels. Into
  // the shape's twips.
  Matrix Transform;
  // Gradients. The stops' ratios never decrease (the reader sees to it).
  SpreadMode Spread = SpreadMode::Pad;
  InterpolationMode Interpolation = InterpolationMode::Rgb;
  std::vector<GradientStop> Stops;
  int32_t Focus = 0;  // of a focal gradient: the focal point on the x axis, 8.8 fixed point of the radius
  // Bitmaps.
  uint16_t BitmapId = 0;
  bool Repeat = false;
  bool Smooth = false;
};

enum class LineCap : uint8_t { Round, None, Square };
enum class LineJoin : uint8_t { Round, Bevel, Miter };

struct LineStyle {
  uint16_t Width = 0;  // twips
  Rgba Color;
  std::optional<FillStyle> Fill;  // a line drawn with a fill instead of its colour
  LineCap StartCap = LineCap::Round, EndCap = LineCap::Round;
  LineJoin Join = LineJoin::Round;
  uint16_t MiterLimit = 3 << 8;  // 8.8 fixed point: how far a miter may reach, in line widths
  bool NoHScale = false, NoVScale = false;  // the width does not follow the transform on that axis
  bool NoClose = false;                     // a closed outline gets caps instead of a join
};

// Edges that follow each other without a gap, drawn with one line style.
struct Stroke {
  std::vector<ShapeEdge> Edges;
};

struct StyleGroup {
  std::vector<FillStyle> Fills;
  std::vector<LineStyle> Lines;
  std::vector<std::vector<ShapeEdge>> FillEdges;  // one list per fill style
  std::vector<std::vector<Stroke>> Strokes;       // one list per line style
};

enum class Winding : uint8_t { EvenOdd, NonZero };

struct Shape {
  // What the edges and lines reach, computed from them: the stored bounds are not trusted.
  TwipsRect Bounds;
  std::vector<StyleGroup> Groups;
  // How overlapping parts of one fill's outline fill.
  Winding Rule = Winding::EvenOdd;
};

// Two shapes of the same groups, styles, edges and strokes: the morph's look at ratio 0 and at
// ratio 65535.
struct MorphShape {
  Shape Start, End;
};

// Reads the body of a shape definition after its character id; `version` is 1 to 4.
// `edgeBudget` is decreased by the edges read (and by one for each style and style group) and
// FormatError is thrown when it runs out.
Shape ReadShape(Reader& in, int version, uint32_t& edgeBudget);
// The body of DefineMorphShape (`version` 1) or DefineMorphShape2 (2) after its character id.
MorphShape ReadMorphShape(Reader& in, int version, uint32_t& edgeBudget);
// A font's glyph: drawing records without styles, whose fill 1 is the glyph's one fill.
Shape ReadGlyph(Reader& in, uint32_t& edgeBudget);

// The morph at `ratio` (0 is the start, 65535 the end).
Shape Interpolate(const MorphShape& morph, uint16_t ratio);
size_t EdgeCount(const Shape& shape);

}  // namespace swf

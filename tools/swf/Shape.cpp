/*
 * Records a shape's drawing as a list of style-change and edge records, tracking the pen, the
 * current styles and two bounding boxes, then writes the DefineShape body after its bounds.
 * Drawing calls (MoveTo, LineTo, CurveTo and the figure helpers built on them) store edges as
 * deltas from the pen. Style setters merge into the latest pending style-change record. Include
 * grows the edge bounds by each point, and the outer bounds by the point plus half the current
 * line width. MinimumVersion reads the styles to pick the smallest tag version; Write emits the
 * style lists and records for a given version, and MorphShape also calls WriteRecords on its own.
 */
#include "tools/swf/Shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "flash_control/swf/format/Codes.h"

namespace swfwriter {

namespace {

// Straight and curved edges store their deltas in at most 17 bits (a 4-bit count plus 2).
constexpr int MaxEdgeBits = 17;

// The result is written as bits - 2 in a 4-bit field, so 2 is the floor and 17 the ceiling.
// Example: deltas 80 and 0 give max(2, SignedBits(80)).
int EdgeBits(std::initializer_list<int32_t> deltas)
{
  int bits = 2;
  for (int32_t delta : deltas)
    bits = std::max(bits, SignedBits(delta));
  if (bits > MaxEdgeBits)
    throw std::out_of_range("shape edge longer than an edge record can hold");
  return bits;
}

Point Rounded(double x, double y)
{
  return {static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
}

// Where a quadratic curve turns back along one axis, if it does between its ends.
std::optional<double> Extremum(double from, double control, double to)
{
  // Setting the derivative of the quadratic curve to zero gives t = (from - control) / (from - 2 *
  // control + to); a zero denominator means there is no turn. Example: from 0, control 10, to 0
  // gives t = 0.5, and the curve peaks at 5, not at the control's 10.
  const double denominator = from - 2 * control + to;
  if (denominator == 0)
    return std::nullopt;
  const double t = (from - control) / denominator;
  // A turn at or beyond an end is already covered by that end point.
  if (t <= 0 || t >= 1)
    return std::nullopt;
  return (1 - t) * (1 - t) * from + 2 * t * (1 - t) * control + t * t * to;
}

void WriteColor(ByteWriter& out, Color color, int version)
{
  // DefineShape3 and later carry alpha; earlier versions write RGB and drop the alpha.
  if (version >= 3)
    WriteRgba(out, color);
  else
    WriteRgb(out, color);
}

// Bitmap fills count as opaque here. Only colours and gradient stops with alpha below 255 push the
// shape to version 3.
bool Translucent(const FillStyle& fill)
{
  if (const auto* color = std::get_if<Color>(&fill))
    return color->a != 255;
  if (const auto* gradient = std::get_if<Gradient>(&fill))
    return std::any_of(gradient->stops.begin(), gradient->stops.end(),
                       [](const GradientStop& stop) { return stop.color.a != 255; });
  return false;
}

// Whether the gradient uses what only DefineShape4 stores.
bool NeedsShape4(const FillStyle& fill)
{
  const auto* gradient = std::get_if<Gradient>(&fill);
  // Any of these needs version 4: a focal gradient, a spread other than pad, interpolation other
  // than RGB, or more than 8 stops.
  return gradient && (gradient->type == swf::kFillFocalGradient || gradient->spread != swf::kSpreadPad ||
                      gradient->interpolation != swf::kInterpolateRgb || gradient->stops.size() > 8);
}

}  // namespace

void WriteStyleCount(ByteWriter& out, size_t count, int version)
{
  // Counts below 255 take one byte. Because 255 is the escape, a count of exactly 255 already
  // needs the extended form. Example: 300 styles at version 2 write 0xFF, then a U16 of 300.
  if (count < 0xFF) {
    out.U8(static_cast<uint8_t>(count));
  } else if (version >= 2 && count <= 0xFFFF) {
    out.U8(0xFF);
    out.U16(static_cast<uint16_t>(count));
  } else {
    throw std::out_of_range("too many styles for this shape version");
  }
}

int16_t Fixed8(double value)
{
  // Example: 1.5 becomes 384. The accepted range is about -128 to 127.996.
  const double scaled = std::round(value * 256);
  if (scaled < -32768 || scaled > 32767)
    throw std::out_of_range("value outside 8.8 fixed point");
  return static_cast<int16_t>(scaled);
}

void WriteFillStyle(ByteWriter& out, const FillStyle& fill, int version)
{
  if (const auto* color = std::get_if<Color>(&fill)) {
    out.U8(swf::kFillSolid);
    WriteColor(out, *color, version);
  } else if (const auto* gradient = std::get_if<Gradient>(&fill)) {
    // The stop count shares a byte with the mode bits, so only 1 to kGradientStopMask stops fit.
    if (gradient->stops.empty() || gradient->stops.size() > swf::kGradientStopMask)
      throw std::out_of_range("a gradient holds 1 to 15 stops");
    if (version < 4 && NeedsShape4(fill))
      throw std::invalid_argument("this gradient needs shape version 4");
    out.U8(gradient->type);
    WriteMatrix(out, gradient->matrix);
    // Spread and interpolation share the byte with the count. Below version 4, the check above
    // keeps them at pad and RGB.
    out.U8(static_cast<uint8_t>(gradient->spread << swf::kGradientSpreadShift |
                                gradient->interpolation << swf::kGradientInterpolationShift |
                                gradient->stops.size()));
    for (const GradientStop& stop : gradient->stops) {
      out.U8(stop.ratio);
      WriteColor(out, stop.color, version);
    }
    // Only focal gradients carry a focus, written after the stops.
    if (gradient->type == swf::kFillFocalGradient)
      out.S16(Fixed8(gradient->focus));
  } else {
    const auto& bitmap = std::get<BitmapFill>(fill);
    out.U8(FillType(bitmap));
    out.U16(bitmap.bitmap);
    WriteMatrix(out, bitmap.matrix);
  }
}

uint8_t FillType(const BitmapFill& bitmap)
{
  // The repeat and smooth flags together pick one of the four bitmap fill types.
  return bitmap.repeat ? (bitmap.smooth ? swf::kFillRepeatingBitmap : swf::kFillRepeatingBitmapUnsmoothed)
                       : (bitmap.smooth ? swf::kFillClippedBitmap : swf::kFillClippedBitmapUnsmoothed);
}

void WriteLineFlags(ByteWriter& out, const LineStyle2& line)
{
  const uint32_t flags = uint32_t{line.startCap} << swf::kLineStartCapShift | uint32_t{line.join} << swf::kLineJoinShift |
                         (line.fill ? swf::kLineHasFill : 0) | (line.noHScale ? swf::kLineNoHScale : 0) |
                         (line.noVScale ? swf::kLineNoVScale : 0) | (line.pixelHinting ? swf::kLinePixelHinting : 0) |
                         (line.noClose ? swf::kLineNoClose : 0) | uint32_t{line.endCap} << swf::kLineEndCapShift;
  // The caps, the join and the option flags fill exactly 16 bits. A miter limit in 8.8 fixed point
  // follows only for miter joins.
  out.UB(flags, 16);
  if (line.join == swf::kJoinMiter)
    out.U16(static_cast<uint16_t>(Fixed8(line.miterLimit)));
}

int Shape::AddFill(const FillStyle& fill)
{
  // Returns a 1-based index, because 0 in a style change means no fill.
  FFills.push_back(fill);
  return static_cast<int>(FFills.size());
}

int Shape::AddLine(uint16_t width, Color color)
{
  LineStyle2 line;
  line.width = width;
  line.color = color;
  // Styles made from a width and colour are marked false. Full LineStyle2 styles are marked true,
  // which MinimumVersion and MorphShape treat as needing DefineShape4.
  FLines.push_back({line, false});
  return static_cast<int>(FLines.size());
}

int Shape::AddLine(const LineStyle2& line)
{
  FLines.push_back({line, true});
  return static_cast<int>(FLines.size());
}

Shape::StyleChange& Shape::PendingChange()
{
  // Consecutive moves and style changes merge into one record; an edge in between starts a new
  // one.
  if (FRecords.empty() || !std::holds_alternative<StyleChange>(FRecords.back()))
    FRecords.emplace_back(StyleChange{});
  return std::get<StyleChange>(FRecords.back());
}

Shape& Shape::MoveTo(int32_t x, int32_t y)
{
  FPen = {x, y};
  // Moves store absolute coordinates, unlike edges.
  PendingChange().moveTo = FPen;
  return *this;
}

void Shape::SetStyle(std::optional<int> StyleChange::*field, int& current, int value, size_t count)
{
  // Indices run from 0 (none) to the number of styles added so far, so a style must be added
  // before it is used.
  if (value < 0 || static_cast<size_t>(value) > count)
    throw std::out_of_range("shape style " + std::to_string(value) + " is not defined");
  // Setting the style already in force adds no record.
  if (value == current)
    return;
  current = value;
  PendingChange().*field = value;
}

Shape& Shape::FillStyle0(int fill)
{
  // Each setter passes the StyleChange field it fills and the member that tracks its current
  // value, so SetStyle serves all three.
  SetStyle(&StyleChange::fill0, FFill0, fill, FFills.size());
  return *this;
}

Shape& Shape::FillStyle1(int fill)
{
  SetStyle(&StyleChange::fill1, FFill1, fill, FFills.size());
  return *this;
}

Shape& Shape::LineStyle(int line)
{
  SetStyle(&StyleChange::line, FLine, line, FLines.size());
  return *this;
}

void Shape::Include(Point point)
{
  const Rect at{point.x, point.x, point.y, point.y};
  if (!FEdgeBounds)
    FEdgeBounds = at;
  // Edge bounds follow the points alone. DefineShape4 and morph version 2 store them next to the
  // stroked bounds.
  FEdgeBounds = Rect{std::min(FEdgeBounds->xMin, at.xMin), std::max(FEdgeBounds->xMax, at.xMax),
                     std::min(FEdgeBounds->yMin, at.yMin), std::max(FEdgeBounds->yMax, at.yMax)};
  // This is half the width of the line style in force when the edge is added, by integer division:
  // width 21 widens the bounds by 10 on each side.
  const int32_t half = FLine == 0 ? 0 : FLines[FLine - 1].style.width / 2;
  const Rect around{point.x - half, point.x + half, point.y - half, point.y + half};
  if (!FBounds) {
    FBounds = around;
    return;
  }
  FBounds->xMin = std::min(FBounds->xMin, around.xMin);
  FBounds->xMax = std::max(FBounds->xMax, around.xMax);
  FBounds->yMin = std::min(FBounds->yMin, around.yMin);
  FBounds->yMax = std::max(FBounds->yMax, around.yMax);
}

Shape& Shape::LineTo(int32_t x, int32_t y)
{
  // Edges hold deltas: going from a pen at (10,10) to (90,10) stores (80,0), which WriteRecords
  // writes as a horizontal line.
  const Point delta{x - FPen.x, y - FPen.y};
  // Checked before the pen moves, so an edge too long throws without leaving the shape half
  // changed.
  EdgeBits({delta.x, delta.y});
  Include(FPen);
  FPen = {x, y};
  Include(FPen);
  FRecords.emplace_back(Edge{false, {}, delta});
  return *this;
}

Shape& Shape::CurveTo(int32_t controlX, int32_t controlY, int32_t anchorX, int32_t anchorY)
{
  // The control is relative to the pen and the anchor relative to the control, as curved edge
  // records store them.
  const Point control{controlX - FPen.x, controlY - FPen.y};
  const Point anchor{anchorX - controlX, anchorY - controlY};
  EdgeBits({control.x, control.y, anchor.x, anchor.y});
  Include(FPen);
  const auto turnX = Extremum(FPen.x, controlX, anchorX);
  const auto turnY = Extremum(FPen.y, controlY, anchorY);
  // An x turn is paired with the pen's y, which is already inside the bounds, so only the x extent
  // grows; the same holds for y.
  if (turnX)
    Include(Rounded(*turnX, FPen.y));
  if (turnY)
    Include(Rounded(FPen.x, *turnY));
  FPen = {anchorX, anchorY};
  Include(FPen);
  FRecords.emplace_back(Edge{true, control, anchor});
  return *this;
}

void Shape::BeginFigure(Point start, int fill, int line, bool clockwise)
{
  MoveTo(start.x, start.y);
  // A clockwise figure gets its fill as fill style 1 and clears fill style 0; otherwise the
  // reverse. MoveTo comes first so all of these join the move's record.
  FillStyle0(clockwise ? 0 : fill);
  FillStyle1(clockwise ? fill : 0);
  LineStyle(line);
}

void Shape::Arc(Point center, int32_t radiusX, int32_t radiusY, double startDegrees,
                double sweepDegrees)
{
  // Each curve covers at most 45 degrees: a sweep of 90 gives 2 curves and 360 gives 8. A sweep of
  // 0 still gives one zero-length curve.
  const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweepDegrees) / 45.0)));
  const double step = sweepDegrees / segments * std::numbers::pi / 180.0;
  const double start = startDegrees * std::numbers::pi / 180.0;
  // The control point of a quadratic arc lies on the bisector, 1 / cos(step / 2) radii out.
  const double reach = 1.0 / std::cos(step / 2);
  for (int i = 0; i < segments; ++i) {
    // Example: with a 45-degree step, reach = 1 / cos(22.5°) ≈ 1.082, so the control lies at the
    // middle angle about 8% beyond the radius.
    const double middle = start + (i + 0.5) * step;
    const double end = start + (i + 1) * step;
    const Point control = Rounded(center.x + radiusX * reach * std::cos(middle),
                                  center.y + radiusY * reach * std::sin(middle));
    const Point anchor =
      Rounded(center.x + radiusX * std::cos(end), center.y + radiusY * std::sin(end));
    CurveTo(control.x, control.y, anchor.x, anchor.y);
  }
}

Shape& Shape::Rectangle(const Rect& rect, int fill, int line)
{
  // Runs clockwise on screen, with y down, and closes at the start.
  BeginFigure({rect.xMin, rect.yMin}, fill, line, true);
  LineTo(rect.xMax, rect.yMin);
  LineTo(rect.xMax, rect.yMax);
  LineTo(rect.xMin, rect.yMax);
  LineTo(rect.xMin, rect.yMin);
  return *this;
}

Shape& Shape::RoundedRectangle(const Rect& rect, int32_t radius, int fill, int line)
{
  // The limit is half the shorter side and never negative. Example: a 100 by 40 rectangle with
  // radius 50 gets r = 20.
  const int32_t limit = std::max(0, std::min(rect.xMax - rect.xMin, rect.yMax - rect.yMin) / 2);
  const int32_t r = std::clamp(radius, 0, limit);
  if (r == 0)
    return Rectangle(rect, fill, line);
  // Starts just after the top-left corner and alternates straight sides with quarter arcs,
  // clockwise from -90 degrees.
  BeginFigure({rect.xMin + r, rect.yMin}, fill, line, true);
  LineTo(rect.xMax - r, rect.yMin);
  Arc({rect.xMax - r, rect.yMin + r}, r, r, -90, 90);
  LineTo(rect.xMax, rect.yMax - r);
  Arc({rect.xMax - r, rect.yMax - r}, r, r, 0, 90);
  LineTo(rect.xMin + r, rect.yMax);
  Arc({rect.xMin + r, rect.yMax - r}, r, r, 90, 90);
  LineTo(rect.xMin, rect.yMin + r);
  Arc({rect.xMin + r, rect.yMin + r}, r, r, 180, 90);
  return *this;
}

Shape& Shape::Ellipse(int32_t centerX, int32_t centerY, int32_t radiusX, int32_t radiusY, int fill,
                      int line)
{
  // Starts at angle 0 on the right. The positive sweep runs clockwise on screen, matching the
  // flag.
  BeginFigure({centerX + radiusX, centerY}, fill, line, true);
  Arc({centerX, centerY}, radiusX, radiusY, 0, 360);
  return *this;
}

Shape& Shape::Polygon(std::span<const Point> points, int fill, int line)
{
  if (points.size() < 3)
    throw std::invalid_argument("a polygon needs at least three points");
  // Twice the signed area; positive when the points run clockwise on the screen (y down).
  int64_t area = 0;
  // Products are taken in 64 bits so large coordinates do not overflow. Example: (0,0), (10,0),
  // (0,10) sums to 100, so the points run clockwise.
  for (size_t i = 0; i < points.size(); ++i) {
    const Point& a = points[i];
    const Point& b = points[(i + 1) % points.size()];
    area += int64_t{a.x} * b.y - int64_t{b.x} * a.y;
  }
  BeginFigure(points.front(), fill, line, area > 0);
  for (const Point& point : points.subspan(1))
    LineTo(point.x, point.y);
  // The last edge closes back to the first point.
  LineTo(points.front().x, points.front().y);
  return *this;
}

Shape& Shape::Polyline(std::span<const Point> points, int line)
{
  if (points.size() < 2)
    throw std::invalid_argument("a polyline needs at least two points");
  // A polyline has no fill and no closing edge.
  BeginFigure(points.front(), 0, line, true);
  for (const Point& point : points.subspan(1))
    LineTo(point.x, point.y);
  return *this;
}

Rect Shape::Bounds() const
{
  // Returns an empty Rect when nothing has been drawn.
  return FBounds.value_or(Rect{});
}

Rect Shape::EdgeBounds() const
{
  return FEdgeBounds.value_or(Rect{});
}

int Shape::MinimumVersion() const
{
  // Checked in order: DefineShape4 features first, then translucency (3), then 255 or more styles
  // (2, for the escaped count), otherwise 1.
  bool shape4 = FNonZero, translucent = false;
  for (const FillStyle& fill : FFills) {
    shape4 = shape4 || NeedsShape4(fill);
    translucent = translucent || Translucent(fill);
  }
  for (const LineStyleRecord& line : FLines) {
    shape4 = shape4 || line.second;
    translucent = translucent || line.style.color.a != 255 || (line.style.fill && Translucent(*line.style.fill));
  }
  if (shape4)
    return 4;
  if (translucent)
    return 3;
  return FFills.size() >= 0xFF || FLines.size() >= 0xFF ? 2 : 1;
}

void Shape::Write(ByteWriter& out, int version) const
{
  if (version >= 4) {
    WriteRect(out, EdgeBounds());
    // Both flags can be set when the lines differ; with no lines, neither is set.
    const bool nonScaling = std::any_of(FLines.begin(), FLines.end(),
                                        [](const LineStyleRecord& l) { return l.style.noHScale || l.style.noVScale; });
    const bool scaling = std::any_of(FLines.begin(), FLines.end(),
                                     [](const LineStyleRecord& l) { return !l.style.noHScale && !l.style.noVScale; });
    out.U8(static_cast<uint8_t>((FNonZero ? swf::kShapeNonZeroWinding : 0) | (nonScaling ? swf::kShapeNonScalingStrokes : 0) |
                                (scaling ? swf::kShapeScalingStrokes : 0)));
  }
  WriteStyleCount(out, FFills.size(), version);
  for (const FillStyle& fill : FFills)
    WriteFillStyle(out, fill, version);
  WriteStyleCount(out, FLines.size(), version);
  for (const LineStyleRecord& line : FLines) {
    out.U16(line.style.width);
    // Before version 4, a line is only its width and colour.
    if (version < 4) {
      WriteColor(out, line.style.color, version);
      continue;
    }
    WriteLineFlags(out, line.style);
    if (line.style.fill)
      WriteFillStyle(out, *line.style.fill, version);
    else
      WriteRgba(out, line.style.color);
  }
  WriteRecords(out);
}

void Shape::WriteRecords(ByteWriter& out, bool movesOnly) const
{
  // These are the bits for indices up to the style count. movesOnly uses zero, so the records
  // carry no indices.
  const int fillBits = movesOnly ? 0 : UnsignedBits(static_cast<uint32_t>(FFills.size()));
  const int lineBits = movesOnly ? 0 : UnsignedBits(static_cast<uint32_t>(FLines.size()));
  out.BitCount(fillBits, 4);
  out.BitCount(lineBits, 4);

  for (const auto& record : FRecords) {
    if (const auto* change = std::get_if<StyleChange>(&record)) {
      // A change without a move has nothing to keep for a morph end.
      if (movesOnly && !change->moveTo)
        continue;
      // A shape keeps one set of styles, so no record starts new ones.
      const uint32_t flags = (change->moveTo ? swf::kStyleChangeMoveTo : 0) |
                             (!movesOnly && change->fill0 ? swf::kStyleChangeFill0 : 0) |
                             (!movesOnly && change->fill1 ? swf::kStyleChangeFill1 : 0) |
                             (!movesOnly && change->line ? swf::kStyleChangeLine : 0);
      out.UB(0, 1);  // non-edge record
      out.UB(flags, 5);
      if (change->moveTo) {
        // Both coordinates of a move share one bit count, stored in 5 bits.
        const int bits = std::max(SignedBits(change->moveTo->x), SignedBits(change->moveTo->y));
        out.BitCount(bits, 5);
        out.SB(change->moveTo->x, bits);
        out.SB(change->moveTo->y, bits);
      }
      if (flags & swf::kStyleChangeFill0)
        out.UB(static_cast<uint32_t>(*change->fill0), fillBits);
      if (flags & swf::kStyleChangeFill1)
        out.UB(static_cast<uint32_t>(*change->fill1), fillBits);
      if (flags & swf::kStyleChangeLine)
        out.UB(static_cast<uint32_t>(*change->line), lineBits);
      continue;
    }
    const Edge& edge = std::get<Edge>(record);
    out.UB(1, 1);  // edge record
    // This bit is 1 for a straight edge and 0 for a curved one.
    out.UB(!edge.curved, 1);
    if (edge.curved) {
      const int bits = EdgeBits({edge.control.x, edge.control.y, edge.anchor.x, edge.anchor.y});
      out.UB(static_cast<uint32_t>(bits - 2), 4);
      out.SB(edge.control.x, bits);
      out.SB(edge.control.y, bits);
      out.SB(edge.anchor.x, bits);
      out.SB(edge.anchor.y, bits);
    } else if (edge.anchor.x != 0 && edge.anchor.y != 0) {
      const int bits = EdgeBits({edge.anchor.x, edge.anchor.y});
      out.UB(static_cast<uint32_t>(bits - 2), 4);
      out.UB(1, 1);  // general line
      out.SB(edge.anchor.x, bits);
      out.SB(edge.anchor.y, bits);
    } else {
      // A zero-length edge also ends up here, as a vertical line of 0.
      const bool vertical = edge.anchor.x == 0;
      const int32_t delta = vertical ? edge.anchor.y : edge.anchor.x;
      const int bits = EdgeBits({delta});
      out.UB(static_cast<uint32_t>(bits - 2), 4);
      out.UB(0, 1);
      out.UB(vertical, 1);
      out.SB(delta, bits);
    }
  }
  // Six zero bits read as a non-edge record with no flags; then the bits are padded out to a byte.
  out.UB(0, 6);  // end of shape
  out.Align();
}

}  // namespace swfwriter

#include "flash_control/swf/raster/Painter.h"

#include <algorithm>

#include "flash_control/swf/raster/Blend.h"
#include "flash_control/swf/raster/Path.h"
#include "flash_control/swf/raster/Shading.h"
#include "flash_control/swf/raster/Stroker.h"

namespace swf::raster {

namespace {

// Device factors stay within +-2^30 (64 pixels per twip), so products with twips fit in 64 bits.
constexpr int64_t kMaxDeviceScale = int64_t{1} << 30;
constexpr int64_t kMaxDeviceOffset = int64_t{1} << 40;
constexpr int64_t kMaxSubpixel = int64_t{1} << 28;
constexpr int32_t kMaxHalfWidth = 1 << 24;
// Lines are never thinner than one pixel.
constexpr int32_t kMinHalfWidth = kSubpixels / 2;
// Anti-aliasing and rounding reach this many pixels past exact bounds.
constexpr int32_t kBoundsMargin = 2;
// Points of a line stroked at once. Longer lines are stroked in pieces: the round caps where two
// pieces meet cover what the round join would, and memory stays small however long the line.
constexpr size_t kMaxPolyline = 4096;

int64_t Scale16(int64_t a, int64_t b, int64_t limit)
{
  return std::clamp((a * b) >> 16, -limit, limit);
}

int32_t FloorPixel(int64_t subpixels)
{
  return static_cast<int32_t>(subpixels >> kSubpixelShift);
}

int32_t CeilPixel(int64_t subpixels)
{
  return static_cast<int32_t>((subpixels + kSubpixels - 1) >> kSubpixelShift);
}

}  // namespace

DeviceMatrix ToDevice(const Matrix& w, const StageMapping& s)
{
  DeviceMatrix m;
  m.A = Scale16(w.A, s.ScaleX, kMaxDeviceScale);
  m.C = Scale16(w.C, s.ScaleX, kMaxDeviceScale);
  m.B = Scale16(w.B, s.ScaleY, kMaxDeviceScale);
  m.D = Scale16(w.D, s.ScaleY, kMaxDeviceScale);
  m.Tx = std::clamp(Scale16(w.Tx, s.ScaleX, kMaxDeviceOffset) + s.OffsetX, -kMaxDeviceOffset, kMaxDeviceOffset);
  m.Ty = std::clamp(Scale16(w.Ty, s.ScaleY, kMaxDeviceOffset) + s.OffsetY, -kMaxDeviceOffset, kMaxDeviceOffset);
  return m;
}

SubPoint Transform(const DeviceMatrix& m, int32_t x, int32_t y)
{
  const int64_t tx = ((m.A * x + m.C * y + 0x8000) >> 16) + m.Tx;
  const int64_t ty = ((m.B * x + m.D * y + 0x8000) >> 16) + m.Ty;
  return {static_cast<int32_t>(std::clamp(tx, -kMaxSubpixel, kMaxSubpixel)),
          static_cast<int32_t>(std::clamp(ty, -kMaxSubpixel, kMaxSubpixel))};
}

Extent ExtentOf(std::span<const SubPoint> points)
{
  Extent e{points.front(), points.front()};
  for (const SubPoint& p : points) {
    e.Low = {std::min(e.Low.X, p.X), std::min(e.Low.Y, p.Y)};
    e.High = {std::max(e.High.X, p.X), std::max(e.High.Y, p.Y)};
  }
  return e;
}

Extent DeviceExtent(const TwipsRect& r, const DeviceMatrix& m)
{
  const SubPoint corners[] = {Transform(m, r.XMin, r.YMin), Transform(m, r.XMax, r.YMin), Transform(m, r.XMin, r.YMax),
                              Transform(m, r.XMax, r.YMax)};
  return ExtentOf(corners);
}

// A curve that stays outside the rectangle (by `margin` subpixels) is replaced by its chord: the
// region between the two is outside as well, so no visible pixel changes, and huge curves cost
// nothing to flatten.
bool Painter::OffRect(const TRect& rect, SubPoint a, SubPoint b, SubPoint c, int32_t margin)
{
  const int64_t x0 = std::min({a.X, b.X, c.X}) - int64_t{margin}, x1 = std::max({a.X, b.X, c.X}) + int64_t{margin};
  const int64_t y0 = std::min({a.Y, b.Y, c.Y}) - int64_t{margin}, y1 = std::max({a.Y, b.Y, c.Y}) + int64_t{margin};
  return x1 <= int64_t{rect.Left} * kSubpixels || x0 >= int64_t{rect.Right} * kSubpixels ||
         y1 <= int64_t{rect.Top} * kSubpixels || y0 >= int64_t{rect.Bottom} * kSubpixels;
}

TRect Painter::ClipArea(const Extent& e, int32_t margin) const
{
  // Subpixels stay within +-2^28 and margins within 2^17 pixels: no overflow.
  return {std::max(clip_.Left, FloorPixel(e.Low.X) - margin), std::max(clip_.Top, FloorPixel(e.Low.Y) - margin),
          std::min(clip_.Right, CeilPixel(e.High.X) + margin), std::min(clip_.Bottom, CeilPixel(e.High.Y) + margin)};
}

auto Painter::Solid(Rgba color) const
{
  return [this, color](int32_t y, int32_t x, int32_t length, int32_t coverage) {
    BlendSpan(view_, y, x, length, color, coverage);
  };
}

// Shading a pixel costs about as much again as sweeping it.
template <class Shader>
auto Painter::Shaded(const Shader& shader)
{
  return [this, &shader](int32_t y, int32_t x, int32_t length, int32_t coverage) {
    shader.Shade(y, x, length, row_.data());
    BlendRow(view_, y, x, length, row_.data(), coverage);
    budget_.Take(static_cast<uint64_t>(length));
  };
}

template <class Paint>
void Painter::WithFill(const FillStyle& fill, const DeviceMatrix& m, const ColorTransform& cx, BitmapSource& bitmaps,
                       Paint&& paint)
{
  switch (fill.Kind) {
  case FillKind::Solid: {
    const Rgba color = Apply(cx, fill.Color);
    if (color.A != 0)
      paint(Solid(color));
    return;
  }
  case FillKind::Bitmap: {
    // A fill whose bitmap is missing or cannot be decoded leaves its area empty.
    const Image* image = bitmaps.Find(fill.BitmapId, budget_);
    if (image == nullptr)
      return;
    const BitmapShader shader(*image, fill, cx, m);
    if (shader.Valid())
      paint(Shaded(shader));
    return;
  }
  default: {
    const GradientShader shader(fill, cx, m);
    if (!shader.Invisible())
      paint(Shaded(shader));
    return;
  }
  }
}

bool Painter::Reaches(const TwipsRect& r, const DeviceMatrix& m) const
{
  const Extent e = DeviceExtent(r, m);
  // Lines at least a pixel wide and anti-aliasing reach a little past the bounds.
  return !OffRect(clip_, e.Low, e.High, e.High, kSubpixels);
}

template <class AddEdges, class Spans>
void Painter::Fill(const TRect& area, FillRule rule, AddEdges&& addEdges, Spans&& spans)
{
  if (area.Right <= area.Left || area.Bottom <= area.Top)
    return;
  const int64_t rows = Rasterizer::BandRows(area.Right - area.Left);
  for (int64_t top = area.Top; top < area.Bottom; top += rows) {
    band_ = {area.Left, static_cast<int32_t>(top), area.Right, static_cast<int32_t>(std::min<int64_t>(area.Bottom, top + rows))};
    rasterizer_.Reset(band_);
    addEdges();
    // A band whose edges did not all fit is not painted: it would show wrong pixels.
    if (budget_.Spent())
      return;
    rasterizer_.Sweep(rule, spans);
  }
}

void Painter::AddFillEdge(const ShapeEdge& e, const DeviceMatrix& m)
{
  const SubPoint from = Transform(m, e.From.X, e.From.Y);
  const SubPoint to = Transform(m, e.To.X, e.To.Y);
  if (!e.Curved) {
    rasterizer_.AddLine(from, to);
    return;
  }
  const SubPoint control = Transform(m, e.Control.X, e.Control.Y);
  if (OffRect(band_, from, control, to, 0)) {
    rasterizer_.AddLine(from, to);
    return;
  }
  points_.clear();
  FlattenQuadratic(from, control, to, points_);
  SubPoint prev = from;
  for (SubPoint p : points_) {
    rasterizer_.AddLine(prev, p);
    prev = p;
  }
}

void Painter::DrawShape(const Shape& shape, const DeviceMatrix& m, const ColorTransform& cx, BitmapSource& bitmaps,
                        const StageMapping& stage)
{
  const Extent extent = DeviceExtent(shape.Bounds, m);
  const FillRule rule = shape.Rule == Winding::NonZero ? FillRule::NonZero : FillRule::EvenOdd;
  for (const StyleGroup& group : shape.Groups) {
    for (size_t i = 0; i < group.Fills.size(); ++i) {
      const std::vector<ShapeEdge>& edges = group.FillEdges[i];
      if (edges.empty())
        continue;
      WithFill(group.Fills[i], m, cx, bitmaps, [&](auto&& spans) {
        Fill(
          ClipArea(extent, kBoundsMargin), rule,
          [&] {
            for (const ShapeEdge& e : edges) {
              if (budget_.Spent())
                return;
              AddFillEdge(e, m);
            }
          },
          spans);
      });
      if (budget_.Spent())
        return;
    }
    for (size_t i = 0; i < group.Lines.size(); ++i) {
      const LineStyle& line = group.Lines[i];
      if (group.Strokes[i].empty())
        continue;
      // Widths follow the mean scale of the matrix, the square root of its determinant; a line
      // that does not scale on an axis follows the other axis, or the stage alone.
      const int64_t det = line.NoHScale && line.NoVScale ? stage.ScaleX * stage.ScaleY : m.A * m.D - m.B * m.C;
      int64_t scale = static_cast<int64_t>(SquareRoot(static_cast<uint64_t>(det < 0 ? -det : det)));
      if (line.NoHScale != line.NoVScale) {
        const int64_t x = line.NoHScale ? m.C : m.A, y = line.NoHScale ? m.D : m.B;
        scale = static_cast<int64_t>(SquareRoot(static_cast<uint64_t>(x * x + y * y)));
      }
      DrawStrokes(group.Strokes[i], extent, line, m, scale, cx, bitmaps);
      if (budget_.Spent())
        return;
    }
  }
}

void Painter::DrawStrokes(const std::vector<Stroke>& strokes, const Extent& extent, const LineStyle& style,
                          const DeviceMatrix& m, int64_t scale, const ColorTransform& cx, BitmapSource& bitmaps)
{
  const int64_t half = (int64_t{style.Width} * scale) >> 17;
  const int32_t radius = static_cast<int32_t>(std::clamp<int64_t>(half, kMinHalfWidth, kMaxHalfWidth));
  // Square caps and miters reach past the half width the bounds allow for; the mean scale may
  // widen a line beyond the bounds on one axis.
  const int64_t reach = style.Join == LineJoin::Miter ? std::max<int64_t>(2, 2 * int64_t{style.MiterLimit} / 256) : 2;
  const int32_t margin = kBoundsMargin + CeilPixel(std::min<int64_t>(radius * reach, kMaxHalfWidth));
  std::vector<SubPoint> polyline;
  const auto addEdges = [&] {
    Stroker stroker(rasterizer_, radius, style);
    for (const Stroke& stroke : strokes) {
      if (budget_.Spent())
        return;
      polyline.assign(1, Transform(m, stroke.Edges.front().From.X, stroke.Edges.front().From.Y));
      for (const ShapeEdge& e : stroke.Edges) {
        if (polyline.size() >= kMaxPolyline) {
          const SubPoint last = polyline.back();
          stroker.Stroke(std::move(polyline));
          if (budget_.Spent())
            return;
          polyline.assign(1, last);
        }
        const SubPoint to = Transform(m, e.To.X, e.To.Y);
        if (e.Curved) {
          const SubPoint control = Transform(m, e.Control.X, e.Control.Y);
          if (!OffRect(band_, polyline.back(), control, to, margin * kSubpixels)) {
            FlattenQuadratic(polyline.back(), control, to, polyline);
            continue;
          }
        }
        polyline.push_back(to);
      }
      stroker.Stroke(std::move(polyline));
    }
  };
  const auto paint = [&](auto&& spans) { Fill(ClipArea(extent, margin), FillRule::NonZero, addEdges, spans); };
  if (style.Fill) {
    WithFill(*style.Fill, m, cx, bitmaps, paint);
    return;
  }
  const Rgba color = Apply(cx, style.Color);
  if (color.A != 0)
    paint(Solid(color));
}

void Painter::FillPolygon(const std::vector<SubPoint>& corners, Rgba color)
{
  if (corners.empty())
    return;
  Fill(
    ClipArea(ExtentOf(corners), kBoundsMargin), FillRule::NonZero,
    [&] {
      rasterizer_.MoveTo(corners.front());
      for (size_t i = 1; i < corners.size(); ++i)
        rasterizer_.LineTo(corners[i]);
      rasterizer_.ClosePath();
    },
    Solid(color));
}

}  // namespace swf::raster

// Draws shapes and solid polygons into a pixel view: transforms twips to subpixels, flattens curves,
// strokes lines, scan-converts and composites. Integer arithmetic throughout.
//
// Every figure is scan-converted within the part of the clip its bounds reach, in bands of rows
// (Rasterizer::BandRows), and painted run by run by a span painter: solid colour today, any other
// fill kind the same way. All of it takes from one work budget; once it is spent, the band in
// progress and everything after it are left undrawn, so what is drawn is always right: whole
// figures, then the top bands of one.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "flash_control/swf/format/Geometry.h"
#include "flash_control/swf/format/Shape.h"
#include "flash_control/swf/raster/PixelView.h"
#include "flash_control/swf/raster/Rasterizer.h"
#include "flash_control/swf/raster/WorkBudget.h"
#include "platform/Types.h"

namespace swf::raster {

// Stage twips to target subpixels: x' = x * ScaleX / 65536 + OffsetX (and the same for y).
struct StageMapping {
  int64_t ScaleX = 0, ScaleY = 0;
  int64_t OffsetX = 0, OffsetY = 0;
};

// Twips of a character to target subpixels: x' = (A*x + C*y) / 65536 + Tx, y' = (B*x + D*y) / 65536 + Ty.
struct DeviceMatrix {
  int64_t A = 0, B = 0, C = 0, D = 0;
  int64_t Tx = 0, Ty = 0;
};

DeviceMatrix ToDevice(const Matrix& world, const StageMapping& stage);
SubPoint Transform(const DeviceMatrix& m, int32_t x, int32_t y);

// The smallest box around some points.
struct Extent {
  SubPoint Low, High;
};
Extent ExtentOf(std::span<const SubPoint> points);
// The box around a rectangle of twips after the transform.
Extent DeviceExtent(const TwipsRect& r, const DeviceMatrix& m);

class Painter {
public:
  // `clip` must lie inside the view.
  Painter(const PixelView& view, const TRect& clip, WorkBudget& budget)
    : view_(view), clip_(clip), budget_(budget), rasterizer_(budget)
  {
  }

  // Whether anything drawn within `bounds` (twips, transformed by m) can reach the clip.
  bool Reaches(const TwipsRect& bounds, const DeviceMatrix& m) const;
  void DrawShape(const Shape& shape, const DeviceMatrix& m, const ColorTransform& cx);
  void FillPolygon(const std::vector<SubPoint>& corners, Rgba color);
  // Whether the budget is spent: nothing more is drawn.
  bool Spent() const { return budget_.Spent(); }

private:
  // Scan-converts one figure within `area` (pixels, inside the clip) band by band: `addEdges`
  // adds all its edges to the rasteriser (again for each band), `spans(y, x, length, coverage)`
  // paints each run of the result.
  template <class AddEdges, class Spans>
  void Fill(const TRect& area, FillRule rule, AddEdges&& addEdges, Spans&& spans);
  void AddFillEdge(const ShapeEdge& e, const DeviceMatrix& m);
  void DrawStrokes(const std::vector<Stroke>& strokes, const Extent& extent, const LineStyle& style,
                   const DeviceMatrix& m, Rgba color);
  // The span painter of a solid colour.
  auto Solid(Rgba color) const;
  // The pixels of the clip that the extent, widened by `margin` pixels, touches.
  TRect ClipArea(const Extent& extent, int32_t margin) const;
  static bool OffRect(const TRect& rect, SubPoint a, SubPoint b, SubPoint c, int32_t margin);

  PixelView view_;
  TRect clip_;
  WorkBudget& budget_;
  Rasterizer rasterizer_;
  TRect band_;  // the rows being scan-converted
  std::vector<SubPoint> points_;
};

}  // namespace swf::raster

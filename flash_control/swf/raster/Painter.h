// Draws shapes and solid polygons into a pixel view: transforms twips to subpixels, flattens curves,
// strokes lines, scan-converts and composites. Geometry is integer arithmetic throughout.
//
// Every figure is scan-converted within the part of the clip its bounds reach, in bands of rows
// (Rasterizer::BandRows), and painted run by run by the span painter of its fill: a solid colour,
// or the colours a gradient or a bitmap gives each pixel (Shading.h). All of it takes from one work
// budget, decoding bitmaps and shading pixels included; once it is spent, the band in progress and
// everything after it are left undrawn, so what is drawn is always right: whole figures, then the
// top bands of one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "flash_control/swf/format/Bitmap.h"
#include "flash_control/swf/format/Geometry.h"
#include "flash_control/swf/format/Shape.h"
#include "flash_control/swf/raster/Device.h"
#include "flash_control/swf/raster/PixelView.h"
#include "flash_control/swf/raster/Rasterizer.h"
#include "flash_control/swf/raster/WorkBudget.h"
#include "platform/Types.h"

namespace swf::raster {

// The smallest box around some points.
struct Extent {
  SubPoint Low, High;
};
Extent ExtentOf(std::span<const SubPoint> points);
// The box around a rectangle of twips after the transform.
Extent DeviceExtent(const TwipsRect& r, const DeviceMatrix& m);

// Where a shape's bitmap fills find their pixels.
class BitmapSource {
public:
  // The pixels of the bitmap `id`, or null when there are none to draw. Decoding takes from
  // `budget`. The pixels stay valid until the next call.
  virtual const Image* Find(uint16_t id, WorkBudget& budget) = 0;

protected:
  ~BitmapSource() = default;
};

class Painter {
public:
  // `clip` must lie inside the view.
  Painter(const PixelView& view, const TRect& clip, WorkBudget& budget)
    : view_(view), clip_(clip), budget_(budget), rasterizer_(budget),
      row_(static_cast<size_t>(std::max(clip.Right - clip.Left, 0)))
  {
  }

  // Whether anything drawn within `bounds` (twips, transformed by m) can reach the clip.
  bool Reaches(const TwipsRect& bounds, const DeviceMatrix& m) const;
  // `stage` is the mapping of the stage alone, for lines whose width does not scale with the shape.
  void DrawShape(const Shape& shape, const DeviceMatrix& m, const ColorTransform& cx, BitmapSource& bitmaps,
                 const StageMapping& stage);
  void FillPolygon(const std::vector<SubPoint>& corners, Rgba color);
  // Whether the budget is spent: nothing more is drawn.
  bool Spent() const { return budget_.Spent(); }

private:
  // Scan-converts one figure within `area` (pixels, inside the clip) band by band: `addEdges`
  // adds all its edges to the rasteriser (again for each band), `spans(y, x, length, coverage)`
  // paints each run of the result.
  template <class AddEdges, class Spans>
  void Fill(const TRect& area, FillRule rule, AddEdges&& addEdges, Spans&& spans);
  // Calls `paint(spans)` with the span painter of the fill; not at all when it draws nothing.
  template <class Paint>
  void WithFill(const FillStyle& fill, const DeviceMatrix& m, const ColorTransform& cx, BitmapSource& bitmaps,
                Paint&& paint);
  void AddFillEdge(const ShapeEdge& e, const DeviceMatrix& m);
  void DrawStrokes(const std::vector<Stroke>& strokes, const Extent& extent, const LineStyle& style,
                   const DeviceMatrix& m, int64_t scale, const ColorTransform& cx, BitmapSource& bitmaps);
  // The span painters of a solid colour and of a shader (Shading.h).
  auto Solid(Rgba color) const;
  template <class Shader>
  auto Shaded(const Shader& shader);
  // The pixels of the clip that the extent, widened by `margin` pixels, touches.
  TRect ClipArea(const Extent& extent, int32_t margin) const;
  static bool OffRect(const TRect& rect, SubPoint a, SubPoint b, SubPoint c, int32_t margin);

  PixelView view_;
  TRect clip_;
  WorkBudget& budget_;
  Rasterizer rasterizer_;
  TRect band_;  // the rows being scan-converted
  std::vector<SubPoint> points_;
  std::vector<uint32_t> row_;  // the shaded colours of one run
};

}  // namespace swf::raster

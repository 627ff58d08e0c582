// Outlines of lines with their caps (round, none, square) and joins (round, bevel, miter), for
// non-zero filling. Every outline winds the same way, so the strokes of one line style fill as
// their union.
#pragma once

#include <cstdint>
#include <vector>

#include "flash_control/swf/format/Shape.h"
#include "flash_control/swf/raster/Rasterizer.h"

namespace swf::raster {

class Stroker {
public:
  // `halfWidth` in subpixels, at least 1 and at most 2^24. The style's caps, join, miter limit and
  // whether closed outlines close; its width and colour are the caller's.
  Stroker(Rasterizer& target, int32_t halfWidth, const LineStyle& style)
    : target_(target), radius_(halfWidth), startCap_(style.StartCap), endCap_(style.EndCap), join_(style.Join),
      miterLimit_(style.MiterLimit / 256.0), closes_(!style.NoClose)
  {
  }

  // Adds the outline of the polyline through `points` (subpixels, within +-2^28). A polyline whose
  // last point is its first is closed and gets a join there instead of two caps (unless the style
  // says not to close); a single point is a dot.
  void Stroke(std::vector<SubPoint> points);

private:
  void Side(const std::vector<SubPoint>& points, bool closed, bool startContour);
  void Join(SubPoint pivot, SubPoint before, SubPoint after);
  void Arc(SubPoint center, SubPoint from, SubPoint to, SubPoint through, int depth);
  void Cap(SubPoint center, SubPoint normal, SubPoint direction, LineCap cap);
  void EndCap(const std::vector<SubPoint>& points, LineCap cap);
  SubPoint Normal(SubPoint a, SubPoint b) const;

  Rasterizer& target_;
  int32_t radius_;
  LineCap startCap_, endCap_;
  LineJoin join_;
  double miterLimit_;
  bool closes_;
};

}  // namespace swf::raster

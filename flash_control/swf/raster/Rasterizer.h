// Anti-aliased scan conversion by exact area coverage. Edges are given in subpixels (1/256 pixel);
// each edge adds, to every pixel cell it crosses, the height it spans there ("cover") and twice the
// area it leaves to its left ("area"). Sweeping a row left to right, the running cover gives the
// winding of the space between cells and cover minus area the coverage of a crossed cell; the fill
// rule then folds that signed coverage into an alpha. Everything is integer arithmetic, so the same
// edges give the same pixels on every platform.
//
// The cells of one figure live in a grid over its clip, so memory follows the clip, never the number
// of edges. A figure taller than a band (BandRows) is drawn band by band: the caller adds its edges
// again for each band, and every band gets exactly the cells a single pass would have made.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "flash_control/swf/raster/WorkBudget.h"
#include "platform/Types.h"

namespace swf::raster {

constexpr int kSubpixelShift = 8;
constexpr int32_t kSubpixels = 1 << kSubpixelShift;
// Coverage of a whole pixel as the sweep hands it on.
constexpr int32_t kFullCoverage = 256;

struct SubPoint {
  int32_t X = 0, Y = 0;
};

enum class FillRule { NonZero, EvenOdd };

class Rasterizer {
public:
  // The cells one band may hold (16 bytes each), unless a single row of the clip needs more.
  static constexpr int64_t kBandCells = int64_t{1} << 16;

  // Rows of a band `width` pixels wide: at least one.
  static int32_t BandRows(int32_t width) { return static_cast<int32_t>(std::max<int64_t>(1, kBandCells / std::max(width, 1))); }

  // Without a budget of its own the work is not limited.
  Rasterizer() : budget_(&unlimited_) {}
  explicit Rasterizer(WorkBudget& budget) : budget_(&budget) {}
  Rasterizer(const Rasterizer&) = delete;
  Rasterizer& operator=(const Rasterizer&) = delete;

  // Starts a new figure clipped to `clip` (pixels, right and bottom exclusive). Taller clips than
  // BandRows of their width cost memory for every row.
  void Reset(const TRect& clip);
  // Adds one edge. Its direction sets the sign of its winding. Nothing is added once the budget is
  // spent.
  void AddLine(SubPoint from, SubPoint to);
  // Contours: MoveTo starts one, ClosePath ends it with an edge back to its start.
  void MoveTo(SubPoint p) { start_ = pen_ = p; }
  void LineTo(SubPoint p)
  {
    AddLine(pen_, p);
    pen_ = p;
  }
  void ClosePath() { LineTo(start_); }

  // Calls sink(y, x, length, coverage) for every run of pixels with the same non-zero coverage
  // (1 to kFullCoverage), rows top to bottom, left to right in a row, and empties the grid.
  template <class Sink>
  void Sweep(FillRule rule, Sink&& sink);

private:
  struct Cell {
    int64_t Cover = 0, Area = 0;  // many overlapping edges may pass one cell
  };

  void AddClippedLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void AddRowLine(int32_t row, int32_t x0, int32_t fy0, int32_t x1, int32_t fy1);
  void AddToCell(int32_t cellX, int32_t row, int32_t cover, int64_t area);
  void ClearRows();
  static int32_t Fold(int64_t value, FillRule rule);

  WorkBudget unlimited_;
  WorkBudget* budget_;
  TRect clip_;
  int32_t width_ = 0;
  SubPoint start_, pen_;
  // Row-major over the clip; each row's touched cells lie within [first_, last_] of that row
  // (first_ > last_ when none).
  std::vector<Cell> cells_;
  std::vector<int32_t> first_, last_;
};

// Signed coverage (cover * 2 * kSubpixels - area, in 1/(2*256*256) pixel) folded by the fill rule.
inline int32_t Rasterizer::Fold(int64_t value, FillRule rule)
{
  int64_t coverage = std::abs(value) >> (kSubpixelShift + 1);
  if (rule == FillRule::EvenOdd) {
    coverage &= 2 * kFullCoverage - 1;
    if (coverage > kFullCoverage)
      coverage = 2 * kFullCoverage - coverage;
  }
  return static_cast<int32_t>(std::min<int64_t>(coverage, kFullCoverage));
}

template <class Sink>
void Rasterizer::Sweep(FillRule rule, Sink&& sink)
{
  for (size_t r = 0; r < first_.size(); ++r) {
    if (first_[r] > last_[r])
      continue;
    const int32_t row = clip_.Top + static_cast<int32_t>(r);
    Cell* const line = cells_.data() + r * static_cast<size_t>(width_);
    const int32_t end = last_[r] + 1;
    int64_t cover = 0;
    int32_t x = first_[r];
    while (x < end) {
      Cell& cell = line[x];
      if (cell.Cover == 0 && cell.Area == 0) {
        // Untouched cells: the winding so far covers them all alike.
        int32_t next = x + 1;
        while (next < end && line[next].Cover == 0 && line[next].Area == 0)
          ++next;
        if (const int32_t between = Fold(cover * (2 * kSubpixels), rule))
          sink(row, clip_.Left + x, next - x, between);
        x = next;
        continue;
      }
      cover += cell.Cover;
      if (const int32_t here = Fold(cover * (2 * kSubpixels) - cell.Area, rule))
        sink(row, clip_.Left + x, 1, here);
      cell = {};
      ++x;
    }
    // Right of the last cell up to the clip's edge (edges right of the clip were dropped).
    const int32_t after = Fold(cover * (2 * kSubpixels), rule);
    if (after && end < width_)
      sink(row, clip_.Left + end, width_ - end, after);
    budget_->Take(static_cast<uint64_t>((after ? width_ : end) - first_[r]));
    first_[r] = width_;
    last_[r] = -1;
  }
}

}  // namespace swf::raster

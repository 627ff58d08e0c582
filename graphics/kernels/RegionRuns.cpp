/*
 * Turns a bitmap into horizontal runs. ScanRegionRuns turns away empty input and picks the inside
 * test. ScanRows walks each row, skipping outside pixels and stretching each run to its last
 * inside pixel before appending it.
 */
#include "graphics/kernels/RegionRuns.h"

#include <cstddef>

namespace {

template <class TInside>
void ScanRows(const TqvColor* Bits, int32_t Width, int32_t Height, int32_t X, int32_t Y, TInside Inside,
              std::vector<TRect>& Runs)
{
  for (int32_t y = 0; y < Height; ++y) {
    // Rows lie Width pixels apart with no padding; the offset is widened before multiplying so it
    // is not formed in 32 bits.
    const TqvColor* row = Bits + ptrdiff_t(y) * Width;
    int32_t x = 0;
    while (x < Width) {
      while (x < Width && !Inside(row[x])) ++x;
      if (x == Width) break;
      int32_t end = x + 1;
      while (end < Width && Inside(row[end])) ++end;
      // Right and Bottom are exclusive: inside pixels 2 to 4 of row 0, moved by X = 10, give Left
      // 12 and Right 15.
      Runs.push_back({X + x, Y + y, X + end, Y + y + 1});
      x = end;
    }
  }
}

}  // namespace

void ScanRegionRuns(const TqvColor* Bits, int32_t Width, int32_t Height, int32_t X, int32_t Y, TqvRegionTest Test,
                    std::vector<TRect>& Runs)
{
  if (!Bits || Width <= 0 || Height <= 0) return;
  if (Test == TqvRegionTest::KeyColor)
    ScanRows(Bits, Width, Height, X, Y, [](TqvColor c) { return !IsTransparentKey(c); }, Runs);
  else
    ScanRows(Bits, Width, Height, X, Y, [](TqvColor c) { return (c >> 24) != 0; }, Runs);
}

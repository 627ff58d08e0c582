// Regions from bitmaps. They read TqvBitmap's pixels, so they are part of the bitmap library's build.
#include "graphics/utils/Regions.h"

#include <cstring>
#include <vector>

#include "graphics/bitmap/Bitmap.h"
#include "graphics/kernels/RegionRuns.h"

namespace {

// One rectangle per run, as region data that is built in place: the header takes the room of the
// first two rectangles and the runs follow, so any number of runs fits.
HRGN CreateRegion(const TqvBitmap* Bitmap, int32_t X, int32_t Y, TqvRegionTest Test)
{
  if (!Bitmap || Bitmap->Empty() || int64_t(Bitmap->Width) * Bitmap->Height == 0)
    return ExtCreateRegion(nullptr, 0, nullptr);

  static_assert(sizeof(RGNDATAHEADER) == 2 * sizeof(TRect) && sizeof(RECT) == sizeof(TRect));
  constexpr size_t HeaderRects = 2;
  std::vector<TRect> data(HeaderRects);
  ScanRegionRuns(Bitmap->Bits, Bitmap->Width, Bitmap->Height, X, Y, Test, data);
  const size_t count = data.size() - HeaderRects;

  RGNDATAHEADER header{};
  header.dwSize = sizeof(RGNDATAHEADER);
  header.iType = RDH_RECTANGLES;
  header.nCount = DWORD(count);
  header.nRgnSize = 0;
  header.rcBound = {X, Y, X + Bitmap->Width, Y + Bitmap->Height};
  std::memcpy(static_cast<void*>(data.data()), &header, sizeof header);
  return ExtCreateRegion(nullptr, DWORD(sizeof header + count * sizeof(TRect)),
                         reinterpret_cast<const RGNDATA*>(data.data()));
}

}  // namespace

HRGN CreateRegionFromBitmap(TqvBitmap* Bitmap, int32_t X, int32_t Y)
{
  return CreateRegion(Bitmap, X, Y, TqvRegionTest::KeyColor);
}

HRGN CreateRegionFromBitmap2(TqvBitmap* Bitmap, int32_t X, int32_t Y)
{
  return CreateRegion(Bitmap, X, Y, TqvRegionTest::Alpha);
}

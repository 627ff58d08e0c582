// Regions from bitmaps: the run scan, and the system regions built from it.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/Qv_bitmap.h"
#include "graphics/Qv_utils.h"
#include "graphics/kernels/RegionRuns.h"
#include "tests/graphics/bitmap/support.h"

namespace {

TEST(RegionRuns, OneRectanglePerRunRowByRowMovedByTheOffset)
{
  // Rows: a run at each end; nothing; everything.
  const TqvColor o = qvTransparent;
  const TqvColor i = 0xFF000000;
  const std::vector<TqvColor> pixels = {i, o, o, i, i, o, o, o, o, o, i, i, i, i, i};
  std::vector<TRect> runs;
  ScanRegionRuns(pixels.data(), 5, 3, 10, 20, TqvRegionTest::KeyColor, runs);
  EXPECT_EQ((std::vector<TRect>{{10, 20, 11, 21}, {13, 20, 15, 21}, {10, 22, 15, 23}}), runs);

  // A solid block is one run per row, never merged.
  const std::vector<TqvColor> solid(100, i);
  runs.clear();
  ScanRegionRuns(solid.data(), 10, 10, 0, 0, TqvRegionTest::Alpha, runs);
  EXPECT_EQ(10u, runs.size());
}

// The region's own rectangles, as the system reports them.
std::vector<RECT> RectanglesOf(HRGN Region)
{
  const DWORD size = GetRegionData(Region, 0, nullptr);
  std::vector<uint8_t> data(size);
  auto* region = reinterpret_cast<RGNDATA*>(data.data());
  if (size == 0 || GetRegionData(Region, size, region) != size) return {};
  const auto* rects = reinterpret_cast<const RECT*>(region->Buffer);
  return {rects, rects + region->rdh.nCount};
}

bool Empty(HRGN Region)
{
  RECT box;
  return !Region || GetRgnBox(Region, &box) == NULLREGION;
}

struct TRegionCase {
  const char* What;
  std::vector<TqvColor> Row;  // one row of pixels
  std::vector<RECT> ByKey;    // CreateRegionFromBitmap, at offset (10, 20)
  std::vector<RECT> ByAlpha;  // CreateRegionFromBitmap2
};

TEST(Regions, TheKeyOrTheAlphaDecidesWhatIsOutside)
{
  const TRegionCase cases[] = {
      {"all key", {0x007F007F, 0x007F007F}, {}, {}},
      {"key colour, opaque", {0xFF7F007F, 0xFF7F007F}, {}, {{10, 20, 12, 21}}},
      {"alpha 0, any colour", {0x00123456, 0x00123456}, {{10, 20, 12, 21}}, {}},
      {"alternating",
       {0xFF000000, 0x007F007F, 0xFF000000, 0x007F007F, 0xFF000000},
       {{10, 20, 11, 21}, {12, 20, 13, 21}, {14, 20, 15, 21}},
       {{10, 20, 11, 21}, {12, 20, 13, 21}, {14, 20, 15, 21}}},
      {"one pixel", {0xFF000000}, {{10, 20, 11, 21}}, {{10, 20, 11, 21}}},
  };
  auto same = [](const std::vector<RECT>& a, const std::vector<RECT>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const RECT& x, const RECT& y) {
             return EqualRect(&x, &y);
           });
  };
  for (const TRegionCase& c : cases) {
    SCOPED_TRACE(c.What);
    TqvBitmap bitmap;
    Fill(bitmap, int(c.Row.size()), 1, c.Row);
    for (const bool byKey : {true, false}) {
      HRGN region = byKey ? CreateRegionFromBitmap(&bitmap, 10, 20) : CreateRegionFromBitmap2(&bitmap, 10, 20);
      const std::vector<RECT>& expected = byKey ? c.ByKey : c.ByAlpha;
      if (expected.empty())
        EXPECT_TRUE(Empty(region)) << byKey;
      else
        EXPECT_TRUE(same(expected, RectanglesOf(region))) << byKey;
      if (region) DeleteObject(region);
    }
  }

  TqvBitmap empty;
  EXPECT_EQ(nullptr, CreateRegionFromBitmap(&empty, 0, 0));
  EXPECT_EQ(nullptr, CreateRegionFromBitmap2(&empty, 0, 0));
  EXPECT_EQ(nullptr, CreateRegionFromBitmap(nullptr, 0, 0));
}

// 250 runs in each of 400 rows, far more than a fixed buffer of runs would hold. The rows are alike,
// so the system merges the runs into 250 columns of the full height (it merges rows whose runs
// match; unmergeable runs would only make it slower, as it adds them one by one).
TEST(Regions, AHundredThousandRunsAllReachTheRegion)
{
  TqvBitmap bitmap;
  bitmap.SetSize(500, 400);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 500; ++x) bitmap.SetPixel(x, y, x % 2 ? qvTransparent : 0x00000000);
  std::vector<TRect> runs;
  ScanRegionRuns(bitmap.Bits, bitmap.Width, bitmap.Height, 0, 0, TqvRegionTest::KeyColor, runs);
  ASSERT_EQ(100000u, runs.size());

  HRGN region = CreateRegionFromBitmap(&bitmap, 0, 0);
  ASSERT_NE(nullptr, region);
  const std::vector<RECT> rects = RectanglesOf(region);
  ASSERT_EQ(250u, rects.size());
  for (size_t i = 0; i < rects.size(); ++i) {
    const RECT expected{LONG(2 * i), 0, LONG(2 * i + 1), 400};
    ASSERT_TRUE(EqualRect(&expected, &rects[i])) << i;
  }
  std::mt19937 random(3);
  for (int i = 0; i < 2000; ++i) {
    const int x = int(random() % 500);
    const int y = int(random() % 400);
    ASSERT_EQ(x % 2 == 0, PtInRegion(region, x, y) != 0) << x << "," << y;
  }
  DeleteObject(region);
}

}  // namespace

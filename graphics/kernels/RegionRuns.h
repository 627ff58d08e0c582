// The scan under the region builders of Qv_utils: a bitmap's visible pixels as one rectangle per
// horizontal run. Pure: no Windows header, so the benchmark builds it natively.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/kernels/ColorModel.h"
#include "platform/Types.h"

// Which pixels lie outside the region.
enum class TqvRegionTest {
  KeyColor,  // the transparent key's red, green and blue, whatever the alpha
  Alpha,     // alpha 0, whatever the colour
};

// Appends to Runs one rectangle of one pixel's height per run of inside pixels of the top-down image
// Bits (rows Width pixels long), rows top to bottom and each row left to right, moved by (X, Y).
// Runs are never merged across rows.
void ScanRegionRuns(const TqvColor* Bits, int32_t Width, int32_t Height, int32_t X, int32_t Y, TqvRegionTest Test,
                    std::vector<TRect>& Runs);

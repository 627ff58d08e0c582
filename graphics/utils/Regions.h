// Regions from bitmaps, in Qv_utils: the visible pixels of a TqvBitmap as a system region, for a
// window's shape or for clipping. The region belongs to the caller (or to the window it is given
// to); 0 means no region was made, as for a bitmap without pixels.
#pragma once

#include <windows.h>

#include <cstdint>

class TqvBitmap;

// Every pixel but those of the transparent key's colour (any alpha), moved by (X, Y).
HRGN CreateRegionFromBitmap(TqvBitmap* Bitmap, int32_t X, int32_t Y);
// Every pixel whose alpha is not 0 (any colour), moved by (X, Y).
HRGN CreateRegionFromBitmap2(TqvBitmap* Bitmap, int32_t X, int32_t Y);

// From the stage and a character's twips to the target's subpixels.
#pragma once

#include <cstdint>

#include "flash_control/swf/format/Geometry.h"
#include "flash_control/swf/raster/Rasterizer.h"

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

}  // namespace swf::raster

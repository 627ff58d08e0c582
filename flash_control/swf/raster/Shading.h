// The colours of gradient and bitmap fills at the centres of target pixels, premultiplied
// 0xAARRGGBB, for the span painters that blend them in at the rasteriser's coverage.
//
// A fill's own space (the gradient square, the bitmap's pixels) is mapped to the target by the
// fill's matrix and the shape's device matrix; each pixel centre is mapped back by the inverse.
// Doubles are used only in basic IEEE operations (no library functions but sqrt and floor), so the
// colours are the same on every platform.
#pragma once

#include <array>
#include <cstdint>

#include "flash_control/swf/format/Bitmap.h"
#include "flash_control/swf/format/Shape.h"
#include "flash_control/swf/raster/Device.h"

namespace swf::raster {

// Target pixel centres to fill space: (u, v) = (U0 + Ux*x + Uy*y, V0 + Vx*x + Vy*y).
struct FillMapping {
  double U0 = 0, Ux = 0, Uy = 0;
  double V0 = 0, Vx = 0, Vy = 0;
  // False when the fill collapses onto a line or a point of the target.
  bool Valid = false;
};

FillMapping MapFill(const Matrix& fill, const DeviceMatrix& device);

class GradientShader {
public:
  // Stops: 0 to 255, four steps apart each.
  static constexpr int kRampSize = 255 * 4 + 1;

  GradientShader(const FillStyle& fill, const ColorTransform& cx, const DeviceMatrix& device);

  // Nothing to draw: every colour is transparent.
  bool Invisible() const { return invisible_; }
  void Shade(int32_t y, int32_t x, int32_t length, uint32_t* out) const;

private:
  // The ramp index of a position across the gradient (0 to 1 inside it), spread as the fill says.
  int Index(double t) const;
  // Where in the gradient the fill-space point lies: 0 at its start, 1 at its end.
  double Position(double u, double v) const;

  FillKind kind_;
  SpreadMode spread_;
  FillMapping map_;
  double focus_ = 0;
  bool invisible_ = true;
  std::array<uint32_t, kRampSize> ramp_{};
};

class BitmapShader {
public:
  BitmapShader(const Image& image, const FillStyle& fill, const ColorTransform& cx, const DeviceMatrix& device);

  bool Valid() const { return map_.Valid && image_.Width > 0 && image_.Height > 0; }
  void Shade(int32_t y, int32_t x, int32_t length, uint32_t* out) const;

private:
  // A column or row of the bitmap for one of the fill.
  int64_t Wrap(int64_t i, int64_t size) const;

  const Image& image_;
  FillMapping map_;
  bool repeat_, smooth_;
  ColorTransform cx_;
  bool recolor_;
};

// Premultiplied colours, back and forth.
uint32_t Premultiply(Rgba c);
Rgba Unpremultiply(uint32_t c);

}  // namespace swf::raster

#include "flash_control/swf/raster/Shading.h"

#include <algorithm>
#include <cmath>

namespace swf::raster {

namespace {

// The gradient square reaches this far from its centre on both axes.
constexpr double kGradientHalf = 16384;
constexpr double kMaxFocus = 255.0 / 256;
// Positions across a gradient beyond this are as good as infinitely far.
constexpr double kFarPosition = 1e9;
// Bitmap coordinates in 1/65536 pixel: positions within 2^30 pixels, steps within 2^24 pixels a
// pixel, so a run of a whole target row stays within 64 bits.
constexpr double kMaxBitmapCoordinate = double(int64_t{1} << 30);
constexpr double kMaxBitmapStep = double(int64_t{1} << 24);

// x / 255, rounded, for 0 <= x <= 255 * 255.
uint32_t Div255(uint32_t x)
{
  x += 128;
  return (x + (x >> 8)) >> 8;
}

uint32_t Channel(uint32_t c, int shift)
{
  return c >> shift & 0xFF;
}

// The n-th root of y in [0, 1] by Newton's method: basic operations only, so every platform gets
// the same digits.
double Root(double y, int n)
{
  if (y <= 0)
    return 0;
  double r = 1;
  for (int i = 0; i < 64; ++i) {
    double p = 1;
    for (int k = 1; k < n; ++k)
      p *= r;
    r = ((n - 1) * r + y / p) / n;
  }
  return r;
}

// The sRGB curve: 8-bit colour to 16-bit linear light, and 12-bit linear light back.
struct LightTables {
  std::array<uint16_t, 256> Linear;
  std::array<uint8_t, 4096> Encoded;

  LightTables()
  {
    for (int c = 0; c < 256; ++c) {
      const double s = c / 255.0;
      double l = s / 12.92;
      if (s > 0.04045) {
        const double x = (s + 0.055) / 1.055;
        l = x * x * Root(x * x, 5);  // x^2.4
      }
      Linear[c] = static_cast<uint16_t>(l * 65535 + 0.5);
    }
    for (int i = 0; i < 4096; ++i) {
      const double l = (i * 16 + 8) / 65535.0;
      double s = l * 12.92;
      if (l > 0.0031308)
        s = 1.055 * Root(l * l * l * l * l, 12) - 0.055;  // l^(1/2.4)
      Encoded[i] = static_cast<uint8_t>(std::clamp(s * 255 + 0.5, 0.0, 255.0));
    }
  }
};

const LightTables& Light()
{
  static const LightTables tables;
  return tables;
}

// (a * (den - num) + b * num) / den, rounded.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t num, uint32_t den)
{
  return (a * (den - num) + b * num + den / 2) / den;
}

Rgba MixColor(Rgba a, Rgba b, uint32_t num, uint32_t den, InterpolationMode mode)
{
  Rgba c;
  c.A = static_cast<uint8_t>(Mix(a.A, b.A, num, den));
  if (mode == InterpolationMode::Rgb) {
    c.R = static_cast<uint8_t>(Mix(a.R, b.R, num, den));
    c.G = static_cast<uint8_t>(Mix(a.G, b.G, num, den));
    c.B = static_cast<uint8_t>(Mix(a.B, b.B, num, den));
    return c;
  }
  const LightTables& light = Light();
  auto mix = [&](uint8_t x, uint8_t y) { return light.Encoded[Mix(light.Linear[x], light.Linear[y], num, den) >> 4]; };
  c.R = mix(a.R, b.R);
  c.G = mix(a.G, b.G);
  c.B = mix(a.B, b.B);
  return c;
}

// A coordinate of fill space in 1/65536 pixel, held to `limit` pixels (NaN to 0).
int64_t Fixed(double v, double limit)
{
  if (!(v > -limit))
    v = v < 0 ? -limit : 0;
  if (!(v < limit))
    v = limit;
  return static_cast<int64_t>(std::floor(v * 65536 + 0.5));
}

}  // namespace

uint32_t Premultiply(Rgba c)
{
  return uint32_t{c.A} << 24 | Div255(uint32_t{c.R} * c.A) << 16 | Div255(uint32_t{c.G} * c.A) << 8 | Div255(uint32_t{c.B} * c.A);
}

Rgba Unpremultiply(uint32_t c)
{
  const uint32_t a = c >> 24;
  if (a == 0)
    return {0, 0, 0, 0};
  auto straight = [&](int shift) { return static_cast<uint8_t>(std::min<uint32_t>(255, (Channel(c, shift) * 255 + a / 2) / a)); };
  return {straight(16), straight(8), straight(0), static_cast<uint8_t>(a)};
}

FillMapping MapFill(const Matrix& fill, const DeviceMatrix& m)
{
  // Fill space to target subpixels, then inverted; pixel centres lie half a pixel in.
  constexpr double k16 = 65536.0, k32 = k16 * k16;
  const double a = (double(m.A) * fill.A + double(m.C) * fill.B) / k32;
  const double c = (double(m.A) * fill.C + double(m.C) * fill.D) / k32;
  const double e = (double(m.A) * fill.Tx + double(m.C) * fill.Ty) / k16 + double(m.Tx);
  const double b = (double(m.B) * fill.A + double(m.D) * fill.B) / k32;
  const double d = (double(m.B) * fill.C + double(m.D) * fill.D) / k32;
  const double f = (double(m.B) * fill.Tx + double(m.D) * fill.Ty) / k16 + double(m.Ty);
  const double det = a * d - b * c;
  FillMapping map;
  if (det == 0)
    return map;
  constexpr double step = kSubpixels, half = kSubpixels / 2;
  map.Ux = step * d / det;
  map.Uy = -step * c / det;
  map.U0 = (d * (half - e) - c * (half - f)) / det;
  map.Vx = -step * b / det;
  map.Vy = step * a / det;
  map.V0 = (a * (half - f) - b * (half - e)) / det;
  const double all[] = {map.Ux, map.Uy, map.U0, map.Vx, map.Vy, map.V0};
  map.Valid = std::all_of(std::begin(all), std::end(all), [](double v) { return std::isfinite(v); });
  return map;
}

// Gradients ---------------------------------------------------------------------------------------

GradientShader::GradientShader(const FillStyle& fill, const ColorTransform& cx, const DeviceMatrix& device)
  : kind_(fill.Kind), spread_(fill.Spread), map_(MapFill(fill.Transform, device)),
    focus_(std::clamp(fill.Focus / 256.0, -kMaxFocus, kMaxFocus))
{
  const auto& stops = fill.Stops;
  if (stops.empty())
    return;
  // The ramp: each quarter step of ratio between the stops, in the stops' colours after the
  // colour transform.
  size_t next = 0;
  for (int i = 0; i < kRampSize; ++i) {
    while (next < stops.size() && stops[next].Ratio * 4 < i)
      ++next;
    Rgba color;
    if (next == 0) {
      color = Apply(cx, stops.front().Color);
    } else if (next == stops.size()) {
      color = Apply(cx, stops.back().Color);
    } else {
      const uint32_t from = stops[next - 1].Ratio * 4u, to = stops[next].Ratio * 4u;
      color = MixColor(Apply(cx, stops[next - 1].Color), Apply(cx, stops[next].Color), uint32_t(i) - from, to - from,
                       fill.Interpolation);
    }
    ramp_[static_cast<size_t>(i)] = Premultiply(color);
    invisible_ = invisible_ && color.A == 0;
  }
}

double GradientShader::Position(double u, double v) const
{
  switch (kind_) {
  case FillKind::LinearGradient:
    return (u + kGradientHalf) / (2 * kGradientHalf);
  case FillKind::RadialGradient:
    return std::sqrt(u * u + v * v) / kGradientHalf;
  default: {
    // From the focal point F through the point P to the circle at Q: the position is |FP| / |FQ|.
    const double dx = u / kGradientHalf - focus_, dy = v / kGradientHalf;
    const double dd = dx * dx + dy * dy;
    if (dd == 0)
      return 0;
    const double fd = focus_ * dx;
    return dd / (std::sqrt(fd * fd + dd * (1 - focus_ * focus_)) - fd);
  }
  }
}

int GradientShader::Index(double t) const
{
  if (!(t > -kFarPosition))
    t = -kFarPosition;
  if (!(t < kFarPosition))
    t = kFarPosition;
  switch (spread_) {
  case SpreadMode::Pad:
    t = std::clamp(t, 0.0, 1.0);
    break;
  case SpreadMode::Repeat:
    t -= std::floor(t);
    break;
  case SpreadMode::Reflect:
    t = std::abs(t);
    t -= 2 * std::floor(t / 2);
    if (t > 1)
      t = 2 - t;
    break;
  }
  return std::clamp(static_cast<int>(t * (kRampSize - 1) + 0.5), 0, kRampSize - 1);
}

void GradientShader::Shade(int32_t y, int32_t x, int32_t length, uint32_t* out) const
{
  if (!map_.Valid) {
    // A gradient squeezed to nothing shows its far end.
    std::fill(out, out + length, ramp_.back());
    return;
  }
  const double u0 = map_.U0 + map_.Uy * y, v0 = map_.V0 + map_.Vy * y;
  for (int32_t i = 0; i < length; ++i) {
    const double px = double(x) + i;
    out[i] = ramp_[static_cast<size_t>(Index(Position(u0 + map_.Ux * px, v0 + map_.Vx * px)))];
  }
}

// Bitmaps -----------------------------------------------------------------------------------------

BitmapShader::BitmapShader(const Image& image, const FillStyle& fill, const ColorTransform& cx, const DeviceMatrix& device)
  : image_(image), map_(MapFill(fill.Transform, device)), repeat_(fill.Repeat), smooth_(fill.Smooth), cx_(cx),
    recolor_(!(cx == ColorTransform{}))
{
}

// Outside the bitmap a repeating fill starts over and a clipped one goes on with its edge pixels.
int64_t BitmapShader::Wrap(int64_t i, int64_t size) const
{
  if (!repeat_)
    return std::clamp<int64_t>(i, 0, size - 1);
  if (i >= 0 && i < size)
    return i;
  i %= size;
  return i < 0 ? i + size : i;
}

void BitmapShader::Shade(int32_t y, int32_t x, int32_t length, uint32_t* out) const
{
  const int64_t w = image_.Width, h = image_.Height;
  const uint32_t* pixels = image_.Pixels.data();
  int64_t u = Fixed(map_.U0 + map_.Ux * x + map_.Uy * y, kMaxBitmapCoordinate);
  int64_t v = Fixed(map_.V0 + map_.Vx * x + map_.Vy * y, kMaxBitmapCoordinate);
  const int64_t du = Fixed(map_.Ux, kMaxBitmapStep), dv = Fixed(map_.Vx, kMaxBitmapStep);
  for (int32_t i = 0; i < length; ++i, u += du, v += dv) {
    uint32_t c;
    if (smooth_) {
      // Between the four pixels whose centres surround the point, in 1/256 pixel.
      const int64_t su = (u - 32768 + 128) >> 8, sv = (v - 32768 + 128) >> 8;
      const int64_t x0 = Wrap(su >> 8, w), x1 = Wrap((su >> 8) + 1, w);
      const int64_t y0 = Wrap(sv >> 8, h) * w, y1 = Wrap((sv >> 8) + 1, h) * w;
      const uint32_t wx = static_cast<uint32_t>(su & 255), wy = static_cast<uint32_t>(sv & 255);
      const uint32_t p00 = pixels[y0 + x0], p10 = pixels[y0 + x1], p01 = pixels[y1 + x0], p11 = pixels[y1 + x1];
      c = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t top = Channel(p00, shift) * (256 - wx) + Channel(p10, shift) * wx;
        const uint32_t bottom = Channel(p01, shift) * (256 - wx) + Channel(p11, shift) * wx;
        c |= ((top * (256 - wy) + bottom * wy + 32768) >> 16) << shift;
      }
    } else {
      c = pixels[Wrap(v >> 16, h) * w + Wrap(u >> 16, w)];
    }
    out[i] = recolor_ ? Premultiply(Apply(cx_, Unpremultiply(c))) : c;
  }
}

}  // namespace swf::raster

// Gradient fills drawn to the pixel: the colours of their stops where the gradient's ratio meets a
// stop, the colours between as the interpolation mode mixes them, the spread modes beyond the ends,
// the geometry of radial and focal gradients, colour transforms and translucent stops. Expected
// colours are computed here from the stops, without the engine.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "Fixtures.h"

using namespace swftest;
using swfwriter::Px;
using swfwriter::Rgb;
using swfwriter::Rgba;

namespace {

struct Stop {
  uint8_t ratio;
  uint32_t argb;
};

using Color = std::array<double, 4>;  // r, g, b, a from 0 to 255

double Channel(uint32_t argb, int shift)
{
  return double((argb >> shift) & 0xFF);
}

double ToLinear(double c)
{
  const double s = c / 255;
  return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

double FromLinear(double l)
{
  const double s = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
  return s * 255;
}

// The stops' colour at `ratio` (0 to 255).
Color ColorAt(const std::vector<Stop>& stops, double ratio, bool linearLight)
{
  const Stop* a = &stops.front();
  const Stop* b = &stops.front();
  if (ratio >= stops.back().ratio) {
    a = b = &stops.back();
  } else {
    for (size_t i = 1; i < stops.size() && ratio > stops[i - 1].ratio; ++i)
      a = &stops[i - 1], b = &stops[i];
  }
  const double w = b->ratio == a->ratio ? 0 : std::clamp((ratio - a->ratio) / (b->ratio - a->ratio), 0.0, 1.0);
  Color c;
  for (int i = 0; i < 3; ++i) {
    const int shift = 16 - 8 * i;
    const double x = Channel(a->argb, shift), y = Channel(b->argb, shift);
    c[i] = linearLight ? FromLinear(ToLinear(x) + (ToLinear(y) - ToLinear(x)) * w) : x + (y - x) * w;
  }
  c[3] = Channel(a->argb, 24) + (Channel(b->argb, 24) - Channel(a->argb, 24)) * w;
  return c;
}

// A position across the gradient (0 to 1 inside it) as the spread mode folds it.
double Spread(double t, swf::GradientSpread mode)
{
  switch (mode) {
  case swf::kSpreadRepeat: return t - std::floor(t);
  case swf::kSpreadReflect: {
    const double m = std::fmod(std::abs(t), 2.0);
    return m > 1 ? 2 - m : m;
  }
  default: return std::clamp(t, 0.0, 1.0);
  }
}

swfwriter::Gradient MakeGradient(uint8_t type, const std::vector<Stop>& stops, const swfwriter::Matrix& matrix)
{
  swfwriter::Gradient g;
  g.type = type;
  g.matrix = matrix;
  for (const Stop& stop : stops)
    g.stops.push_back({stop.ratio, Rgba(stop.argb & 0xFFFFFF, uint8_t(stop.argb >> 24))});
  return g;
}

// One box over the whole stage, filled with `fill`, on an opaque black background.
swf::Player PlayerWith(const swfwriter::FillStyle& fill, int size, const std::optional<swfwriter::ColorTransform>& cx = {})
{
  auto movie = NewMovie(size, size);
  movie.SetBackgroundColor(Rgb(0));
  swfwriter::Shape box;
  box.Rectangle(swfwriter::PxRect(0, 0, size, size), box.AddFill(fill));
  movie.PlaceObject2({.depth = 1, .character = movie.DefineShape(box), .colorTransform = cx});
  movie.ShowFrame();
  swf::Player player;
  EXPECT_TRUE(Load(player, movie)) << player.LastError();
  return player;
}

void ExpectColor(const Color& expected, uint32_t pixel, double tolerance, const std::string& where)
{
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(expected[i], Channel(pixel, 16 - 8 * i), tolerance) << where << " channel " << i;
}

// Ratios of pixel columns: a gradient 127.5 pixels wide from x = 20 puts ratio 2j + 1 at the
// centre of pixel 20 + j, so stops at odd ratios fall on pixel centres.
constexpr double kLeft = 20, kWidth = 127.5;
// 127.5 pixels across the gradient square of 32768 twips: exact in 16.16.
const int32_t kScale = swfwriter::Fixed16(kWidth * 20 / 32768);

}  // namespace

TEST(Gradients, LinearFollowsItsStopsInEverySpreadAndInterpolation)
{
  const std::vector<Stop> stops = {{1, 0xFFFF0000}, {101, 0xFF00FF00}, {201, 0xFF0000FF}};
  swfwriter::Matrix matrix;
  matrix.scaleX = kScale;
  matrix.translateX = Px(kLeft + kWidth / 2);
  for (const auto spread : {swf::kSpreadPad, swf::kSpreadReflect, swf::kSpreadRepeat}) {
    for (const auto interpolation : {swf::kInterpolateRgb, swf::kInterpolateLinearRgb}) {
      auto gradient = MakeGradient(swf::kFillLinearGradient, stops, matrix);
      gradient.spread = spread;
      gradient.interpolation = interpolation;
      const Canvas c = Draw(PlayerWith(gradient, 400));
      const std::string name = "spread " + std::to_string(spread) + " interpolation " + std::to_string(interpolation);
      // The stops themselves, exactly.
      EXPECT_EQ(0xFFFF0000u, c.At(20, 5)) << name;
      EXPECT_EQ(0xFF00FF00u, c.At(70, 5)) << name;
      EXPECT_EQ(0xFF0000FFu, c.At(120, 5)) << name;
      // Everything else, before, between and beyond them.
      for (int x = 0; x < 400; ++x) {
        // Where a repeating gradient starts over, the pixel may show either end.
        const double position = (x + 0.5 - kLeft) / kWidth;
        if (spread == swf::kSpreadRepeat && position > 0 && position == std::round(position))
          continue;
        const double t = Spread(position, spread);
        ExpectColor(ColorAt(stops, 255 * t, interpolation == swf::kInterpolateLinearRgb), c.At(x, 7), 1.01,
                    name + " x " + std::to_string(x));
      }
    }
  }
}

TEST(Gradients, RadialAndFocalGeometry)
{
  const std::vector<Stop> stops = {{0, 0xFFFF0000}, {100, 0xFF00FF00}, {254, 0xFF0000FF}};
  // Centred on the centre of pixel (150, 150), 127.5 pixels in radius: the pixel k to the right
  // of the centre (or any pixel k away) lies at ratio 2k.
  swfwriter::Matrix matrix;
  matrix.scaleX = matrix.scaleY = swfwriter::Fixed16(kWidth * 20 / 16384);
  matrix.translateX = matrix.translateY = Px(150.5);
  {
    const Canvas c = Draw(PlayerWith(MakeGradient(swf::kFillRadialGradient, stops, matrix), 300));
    EXPECT_EQ(0xFFFF0000u, c.At(150, 150));
    EXPECT_EQ(0xFF00FF00u, c.At(200, 150));
    EXPECT_EQ(0xFF00FF00u, c.At(180, 190));  // 30, 40: 50 away
    EXPECT_EQ(0xFF0000FFu, c.At(23, 150));   // 127 away
    EXPECT_EQ(0xFF0000FFu, c.At(299, 299));  // beyond the end
    for (int x = 0; x < 300; x += 3) {
      for (int y = 0; y < 300; y += 7) {
        const double d = std::hypot(x - 150, y - 150) / kWidth;
        ExpectColor(ColorAt(stops, 255 * std::min(d, 1.0), false), c.At(x, y), 1.01,
                    "radial " + std::to_string(x) + "," + std::to_string(y));
      }
    }
  }
  // The focal point half way to the right: a position is how far along the ray from the focal
  // point to the circle the pixel lies, found here by bisection on that ray.
  auto gradient = MakeGradient(swf::kFillFocalGradient, stops, matrix);
  gradient.focus = 0.5;
  const Canvas c = Draw(PlayerWith(gradient, 300));
  auto position = [](double x, double y) {
    const double fx = 0.5, dx = x - fx, dy = y;
    if (dx == 0 && dy == 0)
      return 0.0;
    auto outside = [&](double s) { return std::hypot(fx + s * dx, s * dy) > 1; };
    double low = 0, high = 1;
    while (!outside(high))
      high *= 2;
    for (int i = 0; i < 200; ++i)
      (outside((low + high) / 2) ? high : low) = (low + high) / 2;
    return 1 / low;
  };
  for (int x = 0; x < 300; x += 3) {
    for (int y = 0; y < 300; y += 7) {
      const double t = position((x - 150) / kWidth, (y - 150) / kWidth);
      ExpectColor(ColorAt(stops, 255 * std::min(t, 1.0), false), c.At(x, y), 1.01,
                  "focal " + std::to_string(x) + "," + std::to_string(y));
    }
  }
}

TEST(Gradients, ColourTransformsAndTranslucentStops)
{
  const std::vector<Stop> stops = {{1, 0xFFFF8000}, {201, 0xFF2040FF}};
  swfwriter::Matrix matrix;
  matrix.scaleX = kScale;
  matrix.translateX = Px(kLeft + kWidth / 2);
  swfwriter::ColorTransform cx;
  cx.multR = 128, cx.multG = 64, cx.multB = 200;
  const Canvas c = Draw(PlayerWith(MakeGradient(swf::kFillLinearGradient, stops, matrix), 200, cx));
  EXPECT_EQ(0xFF000000u | (255 * 128 / 256) << 16 | (128 * 64 / 256) << 8, c.At(20, 5));
  for (int x = 0; x < 200; ++x) {
    Color expected = ColorAt(stops, 255 * std::clamp((x + 0.5 - kLeft) / kWidth, 0.0, 1.0), false);
    expected[0] *= 128.0 / 256, expected[1] *= 64.0 / 256, expected[2] *= 200.0 / 256;
    ExpectColor(expected, c.At(x, 5), 1.01, "transformed x " + std::to_string(x));
  }

  // Half-transparent stops over the opaque black background: the colour at half strength.
  const std::vector<Stop> translucent = {{1, 0x80FF0000}, {201, 0x800000FF}};
  const Canvas t = Draw(PlayerWith(MakeGradient(swf::kFillLinearGradient, translucent, matrix), 200));
  for (int x = 0; x < 200; ++x) {
    Color expected = ColorAt(translucent, 255 * std::clamp((x + 0.5 - kLeft) / kWidth, 0.0, 1.0), false);
    for (int i = 0; i < 3; ++i)
      expected[i] *= 128.0 / 255;
    ExpectColor(expected, t.At(x, 5), 1.01, "translucent x " + std::to_string(x));
    EXPECT_EQ(255u, t.At(x, 5) >> 24);
  }
}

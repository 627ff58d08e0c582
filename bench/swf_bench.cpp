// The movie engine of our Flash control drawing the game scene: one 740 x 400 frame of
// zarinelle.swf, made natively by the build's movie writer, as the control draws it at the movie's
// frame rate (opaque, and over transparent black as the windowless host asks for it), and one step
// of the timeline with the repaint area it reports. Then a frame full of gradient and bitmap fills
// (every gradient kind, spread and interpolation, bitmaps repeating and clipped, smoothed or not,
// turned and scaled, over a gradient covering the stage), and the hardest movie to draw, 20,000
// edges across the whole stage placed 10 times, which the drawing budget holds to a bounded cost.
// Their counters "x scene" are their frame times over the scene's, both measured in this run.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <vector>

#include "flash_control/swf/Player.h"
#include "tools/moviegen/Movies.h"

namespace {

constexpr int32_t FrameWidth = 740;
constexpr int32_t FrameHeight = 400;
// A frame in the middle of the loop, where most of the scene's actors are on stage.
constexpr int FramesIn = 40;

swf::Player& Scene()
{
  static swf::Player player = [] {
    swf::Player p;
    const auto bytes = moviegen::ZarinelleMovie().Save();
    if (!p.Load(0, bytes))
      std::abort();
    for (int i = 0; i < FramesIn; ++i)
      p.Advance();
    return p;
  }();
  return player;
}

// 740 by 400: a linear gradient over the whole stage, and a grid of 8 by 4 cells, each a circle or
// a turned box filled with a gradient or a 64 by 64 bitmap, larger than its cell so neighbours
// overlap.
swfwriter::Movie FillsMovie()
{
  using namespace swfwriter;
  Movie movie({.version = 8, .frame = PxRect(0, 0, FrameWidth, FrameHeight), .frameRate = 24});
  Picture picture{64, 64, {}};
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x)
      picture.pixels.push_back((160 + (x ^ y) % 96) << 24 | (x * 4) << 16 | (y * 4) << 8 | ((x + y) * 2 % 256));
  const uint16_t bitmap = movie.DefineBitsLossless(picture, swf::kBitmapRgb32, true);

  const std::vector<GradientStop> stops = {{0, Rgb(0x204080)}, {90, Rgba(0xE0C040, 220)}, {180, Rgb(0x40A060)},
                                           {255, Rgba(0x802020, 160)}};
  Shape background;
  background.Rectangle(PxRect(0, 0, FrameWidth, FrameHeight),
                       background.AddFill(Gradient{.matrix = Matrix::Transform(Px(370), Px(200), 0.45, 0.45, 30),
                                                   .stops = stops}));
  movie.PlaceObject2({.depth = 1, .character = movie.DefineShape(background)});
  uint16_t depth = 2;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 8; ++column) {
      const int cell = row * 8 + column;
      const double cx = 46 + column * 92.5, cy = 50 + row * 100;
      Shape shape;
      if (cell % 2 == 0) {
        Gradient gradient{.type = std::array<uint8_t, 3>{swf::kFillLinearGradient, swf::kFillRadialGradient,
                                                         swf::kFillFocalGradient}[cell / 2 % 3],
                          .matrix = Matrix::Transform(Px(cx), Px(cy), 0.03 + 0.01 * (cell % 5), 0.05, cell * 11.0),
                          .stops = stops,
                          .spread = swf::GradientSpread(cell / 2 % 3),
                          .interpolation = swf::GradientInterpolation(cell / 6 % 2),
                          .focus = 0.7};
        shape.Circle(Px(cx), Px(cy), Px(62), shape.AddFill(gradient));
      } else {
        const BitmapFill fill{bitmap, Matrix::Transform(Px(cx), Px(cy), 20 * (0.7 + 0.1 * (cell % 7)), 20 * 0.9, cell * 7.0),
                              cell % 3 != 0, cell % 4 != 1};
        const swfwriter::Point corners[] = {{Px(cx - 60), Px(cy - 40)}, {Px(cx + 55), Px(cy - 58)}, {Px(cx + 62), Px(cy + 45)},
                                 {Px(cx - 50), Px(cy + 60)}};
        shape.Polygon(corners, shape.AddFill(fill));
      }
      movie.PlaceObject2({.depth = depth++, .character = movie.DefineShape(shape)});
    }
  }
  movie.ShowFrame();
  return movie;
}

const swf::Player& Fills()
{
  static const swf::Player player = [] {
    swf::Player p;
    if (!p.Load(0, FillsMovie().Save()))
      std::abort();
    return p;
  }();
  return player;
}

const swf::Player& WorstCase()
{
  static const swf::Player player = [] {
    swf::Player p;
    if (!p.Load(0, moviegen::EdgeStressMovie(20'000, 10, false).Save()))
      std::abort();
    return p;
  }();
  return player;
}

class Frame {
public:
  Frame() : pixels_(size_t(FrameWidth) * FrameHeight * 4, 0) {}

  void Draw(const swf::Player& player, swf::Backdrop backdrop)
  {
    if (backdrop == swf::Backdrop::Transparent)
      std::fill(pixels_.begin(), pixels_.end(), 0);
    player.Render({pixels_.data(), FrameWidth, FrameHeight, FrameWidth * 4}, {}, {0, 0, FrameWidth, FrameHeight}, backdrop);
    benchmark::DoNotOptimize(pixels_.data());
  }

private:
  std::vector<uint8_t> pixels_;
};

void DrawFrame(benchmark::State& state, swf::Backdrop backdrop)
{
  Frame frame;
  for (auto _ : state)
    frame.Draw(Scene(), backdrop);
  state.SetItemsProcessed(state.iterations() * FrameWidth * FrameHeight);
}

// Processor seconds per frame of `player`, over `frames` frames.
double SecondsPerFrame(Frame& frame, const swf::Player& player, int frames)
{
  const std::clock_t start = std::clock();
  for (int i = 0; i < frames; ++i)
    frame.Draw(player, swf::Backdrop::Opaque);
  return double(std::clock() - start) / CLOCKS_PER_SEC / frames;
}

// A movie's opaque frame, and against the yardstick of the scene's, both timed here in the same way.
void DrawAgainstScene(benchmark::State& state, const swf::Player& (*player)(), int frames)
{
  Frame frame;
  for (auto _ : state)
    frame.Draw(player(), swf::Backdrop::Opaque);
  state.counters["x scene"] = SecondsPerFrame(frame, player(), frames) / SecondsPerFrame(frame, Scene(), 200);
}

void AdvanceFrame(benchmark::State& state)
{
  swf::Player player;
  const auto bytes = moviegen::ZarinelleMovie().Save();
  if (!player.Load(0, bytes))
    std::abort();
  for (auto _ : state) {
    player.Advance();
    benchmark::DoNotOptimize(player.TakeDamage());
  }
}

}  // namespace

BENCHMARK_CAPTURE(DrawFrame, opaque, swf::Backdrop::Opaque)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawFrame, over transparent black, swf::Backdrop::Transparent)->Unit(benchmark::kMillisecond);
BENCHMARK(AdvanceFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DrawAgainstScene, gradient and bitmap fills, Fills, 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawAgainstScene, worst case, WorstCase, 5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

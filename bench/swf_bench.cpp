// The movie engine of our Flash control drawing the game scene: one 740 x 400 frame of
// zarinelle.swf, made natively by the build's movie writer, as the control draws it at the movie's
// frame rate (opaque, and over transparent black as the windowless host asks for it), and one step
// of the timeline with the repaint area it reports. Then the hardest movie to draw, 20,000 edges
// across the whole stage placed 10 times, which the drawing budget holds to a bounded cost; its
// counter "x scene" is its frame time over the scene's, both measured in this run.
#include <benchmark/benchmark.h>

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

void DrawWorstCase(benchmark::State& state)
{
  Frame frame;
  for (auto _ : state)
    frame.Draw(WorstCase(), swf::Backdrop::Opaque);
  // Against the yardstick of the scene's opaque frame, both timed here in the same way.
  state.counters["x scene"] = SecondsPerFrame(frame, WorstCase(), 5) / SecondsPerFrame(frame, Scene(), 200);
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
BENCHMARK(DrawWorstCase)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

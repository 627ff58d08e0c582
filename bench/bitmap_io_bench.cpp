// Reading bitmaps: the run scan that turns a window-shape mask into region rectangles, and the PCX
// run-length decoder, each beside a memcpy of the same pixels. Prints the table, then the ratios.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/Medians.h"
#include "bench/Ratios.h"
#include "graphics/kernels/Pcx.h"
#include "graphics/kernels/RegionRuns.h"

namespace {

// The shell's window, 746 x 454: opaque, with rounded corners and a step cut into the title bar's
// right end, the rest the transparent key.
constexpr int32_t ShapeWidth = 746;
constexpr int32_t ShapeHeight = 454;

const std::vector<TqvColor>& WindowShape()
{
  static const std::vector<TqvColor> shape = [] {
    std::vector<TqvColor> pixels(size_t(ShapeWidth) * ShapeHeight, 0xFF203040);
    constexpr int32_t radius = 12;
    for (int32_t y = 0; y < ShapeHeight; ++y) {
      for (int32_t x = 0; x < ShapeWidth; ++x) {
        const int32_t dx = x < radius ? radius - x : x >= ShapeWidth - radius ? x - (ShapeWidth - radius - 1) : 0;
        const int32_t dy = y < radius ? radius - y : y >= ShapeHeight - radius ? y - (ShapeHeight - radius - 1) : 0;
        const bool corner = dx * dx + dy * dy > radius * radius;
        const bool step = y < 8 && x >= 640;
        if (corner || step) pixels[size_t(y) * ShapeWidth + size_t(x)] = qvTransparent;
      }
    }
    return pixels;
  }();
  return shape;
}

void RunScan(benchmark::State& state)
{
  const std::vector<TqvColor>& shape = WindowShape();
  std::vector<TRect> runs;
  for (auto _ : state) {
    runs.clear();
    ScanRegionRuns(shape.data(), ShapeWidth, ShapeHeight, 0, 0, TqvRegionTest::KeyColor, runs);
    benchmark::DoNotOptimize(runs.data());
    benchmark::ClobberMemory();
  }
}

void ShapeMemcpy(benchmark::State& state)
{
  const std::vector<TqvColor>& shape = WindowShape();
  std::vector<TqvColor> copy(shape.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), shape.data(), shape.size() * sizeof(TqvColor));
    benchmark::ClobberMemory();
  }
}

// A 740 x 400 picture of 256 colours as a PCX encoder writes it, line by line: runs of up to 63
// for repeated bytes and for single bytes of 0xC0 or more, other bytes as they are. Its pixels are
// bands of colour with a noisy patch, as in a game scene.
constexpr int32_t PictureWidth = 740;
constexpr int32_t PictureHeight = 400;

const std::vector<uint8_t>& RunLengthPicture()
{
  static const std::vector<uint8_t> data = [] {
    std::vector<uint8_t> bytes;
    uint32_t noise = 1;
    std::vector<uint8_t> line(PictureWidth);
    for (int32_t y = 0; y < PictureHeight; ++y) {
      for (int32_t x = 0; x < PictureWidth; ++x) {
        noise = noise * 1103515245 + 12345;
        const bool patch = x >= 300 && x < 420 && y >= 150 && y < 260;
        line[size_t(x)] = uint8_t(patch ? noise >> 24 : (x / 9 + y / 6) % 224);
      }
      for (size_t x = 0; x < line.size();) {
        size_t run = 1;
        while (x + run < line.size() && run < 63 && line[x + run] == line[x]) ++run;
        if (run > 1 || line[x] >= 0xC0) bytes.push_back(uint8_t(0xC0 | run));
        bytes.push_back(line[x]);
        x += run;
      }
    }
    return bytes;
  }();
  return data;
}

void PcxDecode(benchmark::State& state)
{
  const std::vector<uint8_t>& data = RunLengthPicture();
  std::vector<uint8_t> image(size_t(PictureWidth) * PictureHeight);
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodePcxRuns(data.data(), data.size(), image.data(), image.size()));
    benchmark::ClobberMemory();
  }
}

void PcxMemcpy(benchmark::State& state)
{
  std::vector<uint8_t> pixels(size_t(PictureWidth) * PictureHeight);
  DecodePcxRuns(RunLengthPicture().data(), RunLengthPicture().size(), pixels.data(), pixels.size());
  std::vector<uint8_t> copy(pixels.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), pixels.data(), pixels.size());
    benchmark::ClobberMemory();
  }
}

const bench::TRatio Ratios[] = {
    {"746x454 window shape: run scan vs memcpy of the bitmap", "shape/run scan", "shape/memcpy", 0},
    {"740x400 PCX: run-length decoding vs memcpy of its pixels", "pcx/decode", "pcx/memcpy", 0},
};

}  // namespace

int main(int argc, char** argv)
{
  benchmark::RegisterBenchmark("shape/run scan", RunScan);
  benchmark::RegisterBenchmark("shape/memcpy", ShapeMemcpy);
  benchmark::RegisterBenchmark("pcx/decode", PcxDecode);
  benchmark::RegisterBenchmark("pcx/memcpy", PcxMemcpy);
  bench::PrintRatios(bench::RunForMedians(argc, argv), Ratios);
  return 0;
}

// The pixel kernels against pixman and memcpy on the same data: a 740 × 400 frame and a 4 MB buffer
// of random pixels whose alphas are a third 0, a third 255 and a third in between; and plain scaled
// copies of the frame against pixman's nearest-neighbour scaling. Prints the benchmark table, then
// the ratios, all from the one run. The AVX2 line blend runs where the processor has AVX2.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/Medians.h"
#include "bench/Ratios.h"
#include "bench/Workloads.h"

namespace {

using bench::FrameHeight;
using bench::FrameWidth;
using bench::TPicture;

// Times the pixel kernels against pixman and memcpy. main registers, for the frame (blended row by
// row) and the 4 MB buffer (blended as one run), each line blend, pixman's OVER composite and a
// memcpy, then scaled copies of the frame to double and half size against pixman's nearest filter.
// Each benchmark works on its own copy of any buffer it writes, so the shared static pictures stay
// as generated. Each one sets bytes processed, so the table's throughputs can be compared.
// Registered names must match the Ratios table, since PrintRatios looks them up among the medians
// and skips any ratio whose benchmarks did not run.
pixman_image_t* PixmanImage(int32_t width, int32_t height, TqvColor* bits)
{
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, bits,
                                  width * int32_t(sizeof(TqvColor)));
}

// The destination is copied once and blended over in every iteration, so later iterations blend
// onto pixels already blended; the source is only read. For the frame, bytes processed per
// iteration are 740 × 400 × 4 = 1,184,000.
void LineBlend(benchmark::State& state, const TPicture& picture, TLineFunc line, bool byRow)
{
  std::vector<TqvColor> dst = picture.Dst;
  for (auto _ : state) {
    bench::BlendPicture(picture, dst, line, byRow);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture.Bytes()));
}

void PixmanOver(benchmark::State& state, const TPicture& picture)
{
  // Both buffers are copied because the pixman images need writable bits; the images borrow this
  // storage, so they are released before the vectors are destroyed at return.
  std::vector<TqvColor> src = picture.Src;
  std::vector<TqvColor> dst = picture.Dst;
  pixman_image_t* s = PixmanImage(picture.Width, picture.Height, src.data());
  pixman_image_t* d = PixmanImage(picture.Width, picture.Height, dst.data());
  for (auto _ : state) {
    // No mask and all offsets zero: the whole source is composited over the whole destination, the
    // same pixels the line blends cover.
    pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, picture.Width,
                             picture.Height);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(d);
  pixman_image_unref(s);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture.Bytes()));
}

void Memcpy(benchmark::State& state, const TPicture& picture)
{
  std::vector<TqvColor> dst = picture.Dst;
  for (auto _ : state) {
    std::memcpy(dst.data(), picture.Src.data(), picture.Bytes());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture.Bytes()));
}

// Bytes processed count the target, so the up case counts 1480 × 800 × 4 = 4,736,000 per iteration
// and the down case a sixteenth of that.
void StretchOpaque(benchmark::State& state, int32_t width, int32_t height)
{
  std::vector<TqvColor> dst(size_t(width) * size_t(height));
  for (auto _ : state) {
    bench::StretchFrame(dst, width, height);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(dst.size() * sizeof(TqvColor)));
}

void PixmanNearest(benchmark::State& state, int32_t width, int32_t height)
{
  std::vector<TqvColor> src = bench::Frame().Src;
  std::vector<TqvColor> dst(size_t(width) * size_t(height));
  pixman_image_t* s = PixmanImage(FrameWidth, FrameHeight, src.data());
  pixman_image_t* d = PixmanImage(width, height, dst.data());
  pixman_transform_t scale;
  // pixman's transform maps destination coordinates to source ones, so the scale is source size
  // over target size: 740 / 1480 = 0.5 for the up case, 740 / 370 = 2 for the down case.
  pixman_transform_init_scale(&scale, pixman_double_to_fixed(double(FrameWidth) / width),
                              pixman_double_to_fixed(double(FrameHeight) / height));
  pixman_image_set_transform(s, &scale);
  pixman_image_set_filter(s, PIXMAN_FILTER_NEAREST, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, width, height);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(d);
  pixman_image_unref(s);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(dst.size() * sizeof(TqvColor)));
}

// Each ratio is the other's median over the kernel's. A goal of 0.50 against memcpy is met while
// the blend takes at most twice memcpy's time.
const bench::TRatio Ratios[] = {
    {"frame: AVX2 line blend vs memcpy", "frame/LineAlphaBlendAVX2", "frame/memcpy", 0.50},
    {"frame: AVX2 line blend vs pixman OVER", "frame/LineAlphaBlendAVX2", "frame/pixman OVER", 0},
    {"frame: AVX2 line blend vs SSE2", "frame/LineAlphaBlendAVX2", "frame/LineAlphaBlendMMX", 0},
    {"frame: SSE2 line blend vs pixman OVER", "frame/LineAlphaBlendMMX", "frame/pixman OVER", 1.25},
    {"frame: SSE2 line blend vs memcpy", "frame/LineAlphaBlendMMX", "frame/memcpy", 0.30},
    {"frame: SSE2 line blend vs scalar", "frame/LineAlphaBlendMMX", "frame/LineAlphaBlend", 0},
    {"frame: scalar line blend vs pixman OVER", "frame/LineAlphaBlend", "frame/pixman OVER", 0},
    {"4 MB: AVX2 line blend vs memcpy", "4MB/LineAlphaBlendAVX2", "4MB/memcpy", 0},
    {"4 MB: SSE2 line blend vs pixman OVER", "4MB/LineAlphaBlendMMX", "4MB/pixman OVER", 0},
    {"4 MB: SSE2 line blend vs memcpy", "4MB/LineAlphaBlendMMX", "4MB/memcpy", 0.55},
    {"4 MB: SSE2 line blend vs scalar", "4MB/LineAlphaBlendMMX", "4MB/LineAlphaBlend", 0},
    {"740x400 to 1480x800: StretchOpaque vs pixman nearest", "up/StretchOpaque",
     "up/pixman nearest", 1.0},
    {"740x400 to 370x200: StretchOpaque vs pixman nearest", "down/StretchOpaque",
     "down/pixman nearest", 1.0},
};

} // namespace

int main(int argc, char** argv)
{
  using benchmark::RegisterBenchmark;
  const struct {
    const char* name;
    // A reference to the static pictures of Frame() and Buffer(), which live until the program
    // ends, so the bound benchmark arguments stay valid.
    const TPicture& picture;
    bool byRow;
  } pictures[] = {{"frame", bench::Frame(), true}, {"4MB", bench::Buffer(), false}};
  for (const auto& p : pictures) {
    const std::string prefix = std::string(p.name) + "/";
    // Without AVX2, the AVX2 benchmarks are not registered and their ratios are left out.
    if (__builtin_cpu_supports("avx2"))
      RegisterBenchmark((prefix + "LineAlphaBlendAVX2").c_str(), LineBlend, p.picture,
                        LineAlphaBlendAVX2, p.byRow);
    RegisterBenchmark((prefix + "LineAlphaBlendMMX").c_str(), LineBlend, p.picture,
                      LineAlphaBlendMMX, p.byRow);
    RegisterBenchmark((prefix + "LineAlphaBlend").c_str(), LineBlend, p.picture, LineAlphaBlend,
                      p.byRow);
    RegisterBenchmark((prefix + "pixman OVER").c_str(), PixmanOver, p.picture);
    RegisterBenchmark((prefix + "memcpy").c_str(), Memcpy, p.picture);
  }
  RegisterBenchmark("up/StretchOpaque", StretchOpaque, 2 * FrameWidth, 2 * FrameHeight);
  RegisterBenchmark("up/pixman nearest", PixmanNearest, 2 * FrameWidth, 2 * FrameHeight);
  // Half size by integer division: 370 × 200.
  RegisterBenchmark("down/StretchOpaque", StretchOpaque, FrameWidth / 2, FrameHeight / 2);
  RegisterBenchmark("down/pixman nearest", PixmanNearest, FrameWidth / 2, FrameHeight / 2);

  // Runs every registered benchmark with the repetitions set by RunForMedians, then prints the
  // ratios from the medians of this one run.
  bench::PrintRatios(bench::RunForMedians(argc, argv), Ratios);
  return 0;
}

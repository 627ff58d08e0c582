// The kernel figures of the build the users run: the pixel kernels of the 32-bit Windows library
// (eight SIMD registers, not sixteen), timed under Wine with memcpy in the same process as the
// yardstick. Each figure is the median of 15 timings of the thread's processor time, each over at
// least 50 ms of calls (the machine is shared). Prints the figures, then the ratios.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/Ratios.h"
#include "bench/Workloads.h"
#include "graphics/utils/Processor.h"

namespace {

using bench::FrameHeight;
using bench::FrameWidth;
using bench::TPicture;

double ThreadSeconds()
{
  FILETIME creation, exit, kernel, user;
  GetThreadTimes(GetCurrentThread(), &creation, &exit, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    return double(uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime) * 1e-7;
  };
  return seconds(kernel) + seconds(user);
}

// Keeps the compiler from dropping work whose results nothing reads.
void Escape(const void* p)
{
  __asm__ __volatile__("" : : "g"(p) : "memory");
}

// The median processor time of one call of Run, in nanoseconds.
template <class TRun>
double MedianNanoseconds(TRun Run)
{
  Run();
  std::vector<double> samples;
  for (int r = 0; r < 15; ++r) {
    int64_t calls = 0;
    const double start = ThreadSeconds();
    double now;
    do {
      Run();
      ++calls;
      now = ThreadSeconds();
    } while (now - start < 0.05);
    samples.push_back((now - start) / double(calls) * 1e9);
  }
  std::nth_element(samples.begin(), samples.begin() + 7, samples.end());
  return samples[7];
}

const bench::TRatio Ratios[] = {
    {"frame: AVX2 line blend vs memcpy", "frame/LineAlphaBlendAVX2", "frame/memcpy", 0.40},
    {"frame: SSE2 line blend vs memcpy", "frame/LineAlphaBlendMMX", "frame/memcpy", 0},
    {"frame: AVX2 line blend vs SSE2", "frame/LineAlphaBlendAVX2", "frame/LineAlphaBlendMMX", 0},
    {"frame: SSE2 line blend vs scalar", "frame/LineAlphaBlendMMX", "frame/LineAlphaBlend", 0},
    {"4 MB: AVX2 line blend vs memcpy", "4MB/LineAlphaBlendAVX2", "4MB/memcpy", 0},
    {"4 MB: SSE2 line blend vs memcpy", "4MB/LineAlphaBlendMMX", "4MB/memcpy", 0},
    {"740x400 to 1480x800: StretchOpaque vs memcpy of the target", "up/StretchOpaque", "up/memcpy", 0},
    {"740x400 to 370x200: StretchOpaque vs memcpy of the target", "down/StretchOpaque", "down/memcpy", 0},
};

}  // namespace

int main()
{
  std::map<std::string, double> times;
  auto record = [&times](const std::string& name, double nanoseconds) {
    times[name] = nanoseconds;
    std::printf("  %-28s %12.0f ns\n", name.c_str(), nanoseconds);
  };
  std::printf("Kernels of the shipped 32-bit Windows build (processor time per call, median)\n");

  const struct {
    const char* Name;
    const TPicture& Picture;
    bool ByRow;
  } pictures[] = {{"frame", bench::Frame(), true}, {"4MB", bench::Buffer(), false}};
  struct TLine {
    const char* Name;
    TLineFunc Line;
  };
  std::vector<TLine> lines = {{"LineAlphaBlend", LineAlphaBlend}, {"LineAlphaBlendMMX", LineAlphaBlendMMX}};
  if (HasAVX2()) lines.push_back({"LineAlphaBlendAVX2", LineAlphaBlendAVX2});
  for (const auto& p : pictures) {
    const std::string prefix = std::string(p.Name) + "/";
    std::vector<TqvColor> dst = p.Picture.Dst;
    for (const TLine& line : lines)
      record(prefix + line.Name, MedianNanoseconds([&] {
               bench::BlendPicture(p.Picture, dst, line.Line, p.ByRow);
               Escape(dst.data());
             }));
    record(prefix + "memcpy", MedianNanoseconds([&] {
             std::memcpy(dst.data(), p.Picture.Src.data(), p.Picture.Bytes());
             Escape(dst.data());
           }));
  }

  const struct {
    const char* Name;
    int32_t Width, Height;
  } scales[] = {{"up", 2 * FrameWidth, 2 * FrameHeight}, {"down", FrameWidth / 2, FrameHeight / 2}};
  for (const auto& s : scales) {
    std::vector<TqvColor> dst(size_t(s.Width) * size_t(s.Height));
    const std::vector<TqvColor> source(dst.size(), 0xFF102030);
    record(std::string(s.Name) + "/StretchOpaque", MedianNanoseconds([&] {
             bench::StretchFrame(dst, s.Width, s.Height);
             Escape(dst.data());
           }));
    record(std::string(s.Name) + "/memcpy", MedianNanoseconds([&] {
             std::memcpy(dst.data(), source.data(), dst.size() * sizeof(TqvColor));
             Escape(dst.data());
           }));
  }

  bench::PrintRatios(times, Ratios);
  return 0;
}

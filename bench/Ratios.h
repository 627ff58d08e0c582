// The ratios every benchmark prints after its table: another routine's time over a kernel's,
// measured in the same run, with the goal a ratio is held to. Pure.
#pragma once

#include <cstdio>
#include <map>
#include <span>
#include <string>

namespace bench {

struct TRatio {
  const char* Label;
  const char* Kernel;
  const char* Other;
  double Goal;  // 0: no goal
};

// Times: each benchmark's time per iteration, by name. Ratios whose benchmarks did not run are left
// out.
inline void PrintRatios(const std::map<std::string, double>& Times, std::span<const TRatio> Ratios)
{
  std::printf("\nRatios (the other's time over the kernel's; above 1 the kernel is faster)\n");
  for (const TRatio& ratio : Ratios) {
    const auto kernel = Times.find(ratio.Kernel);
    const auto other = Times.find(ratio.Other);
    if (kernel == Times.end() || other == Times.end())
      continue;
    const double value = other->second / kernel->second;
    std::printf("  %-58s %6.2f", ratio.Label, value);
    if (ratio.Goal > 0)
      std::printf("   goal %.2f: %s", ratio.Goal, value >= ratio.Goal ? "met" : "NOT met");
    std::printf("\n");
  }
}

}  // namespace bench

// Google Benchmark's console table, keeping each benchmark's median processor time per iteration
// for the ratios. The machine is shared, so every benchmark is repeated and the median stands for
// it.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class TMedianReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        Times[run.run_name.function_name] = run.GetAdjustedCPUTime();
  }

  std::map<std::string, double> Times;
};

// Runs the registered benchmarks, each repeated seven times and reported by its aggregates (the
// command line may override both), and returns the medians.
inline std::map<std::string, double> RunRepeated(int argc, char** argv)
{
  std::vector<char*> args(argv, argv + argc);
  for (const char* setting : {"--benchmark_repetitions=7", "--benchmark_report_aggregates_only=true"})
    args.insert(args.begin() + 1, const_cast<char*>(setting));
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  TMedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  return reporter.Times;
}

}  // namespace bench

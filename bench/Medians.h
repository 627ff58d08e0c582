// Runs the registered benchmarks, each repeated since the machine is shared, with the console table
// as usual, and returns each one's median processor time per iteration by name, for the ratios
// that the benchmarks print after the table.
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

// The command line may override the repetitions.
inline std::map<std::string, double> RunForMedians(int argc, char** argv)
{
  std::vector<char*> args(argv, argv + argc);
  for (const char* setting :
       {"--benchmark_repetitions=7", "--benchmark_report_aggregates_only=true"})
    args.insert(args.begin() + 1, const_cast<char*>(setting));
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  TMedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.Times;
}

} // namespace bench

// The console report of a benchmark program, followed by each variant's time (the median when the runs were
// repeated, else its only run) as a ratio of its reference's, with the goal where there is one. A benchmark that
// measures a ratio itself reports it as a counter, named "benchmark.counter" without a reference.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
  struct Ratio {
    const char *what, *num, *den;  // den null: num is a counter holding the ratio
    double goal;  // 0: none; below 1 and above 1 alike are upper bounds
  };
  explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      std::string name = r.run_name.function_name;
      // In seconds, whatever unit each benchmark reports in.
      const double seconds = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name != "median") continue;
        medians_[name] = seconds;
        for (const auto& [key, counter] : r.counters) medians_[name + "." + key] = counter.value;
      } else if (!medians_.count(name) || r.repetitions <= 1) {
        singles_[name] = seconds;
        for (const auto& [key, counter] : r.counters) singles_[name + "." + key] = counter.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    printf("\nratios (%s):\n", medians_.empty() ? "single runs" : "medians");
    for (const Ratio& r : ratios_) {
      double a = Time(r.num), b = r.den ? Time(r.den) : 1;
      if (a <= 0 || b <= 0) continue;
      if (r.goal > 0)
        printf("  %-46s %8.4f  (goal <= %.4g)\n", r.what, a / b, r.goal);
      else
        printf("  %-46s %8.4f\n", r.what, a / b);
    }
    fflush(stdout);
  }

  // Runs the registered benchmarks with this report; the program's main.
  static int Main(int argc, char** argv, std::vector<Ratio> ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
  }

private:
  double Time(const std::string& name) const {
    auto it = medians_.find(name);
    if (it != medians_.end()) return it->second;
    auto s = singles_.find(name);
    return s != singles_.end() ? s->second : 0;
  }
  std::vector<Ratio> ratios_;
  std::map<std::string, double> medians_, singles_;
};

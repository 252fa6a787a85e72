#pragma once
// Figures paired with their floors ("name" and "name_floor"), printed side by
// side per engine after the run: the median wall time of the repetitions of
// each, and their ratio, so that one disturbed repetition on a shared
// machine does not make the figure.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace benchratio {

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that a saved run reads as plain text.
  MedianReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (!r.error_occurred && r.run_type == Run::RT_Iteration && r.iterations > 0)
        repetitions_[r.run_name.function_name].push_back(r.real_accumulated_time / double(r.iterations));
    ConsoleReporter::ReportRuns(runs);
  }
  // Median milliseconds per run of "figure/engine"; absent when it never ran.
  std::optional<double> medianMs(const std::string& name) const {
    const auto it = repetitions_.find(name);
    if (it == repetitions_.end() || it->second.empty()) return std::nullopt;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return 1000.0 * (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
  }

 private:
  std::map<std::string, std::vector<double>> repetitions_;
};

// One line per figure that has a floor and engine it ran on: ours, floor, ratio.
inline void printPairs(const MedianReporter& r, const std::vector<std::string>& figures,
                       const std::vector<std::string>& engines) {
  std::printf("\n%-36s %-11s %10s %10s %7s\n", "figure", "engine", "ours ms", "floor ms", "ratio");
  for (const std::string& f : figures)
    for (const std::string& e : engines) {
      const auto ours = r.medianMs(f + "/" + e), floor = r.medianMs(f + "_floor/" + e);
      if (!ours || !floor) continue;
      std::printf("%-36s %-11s %10.1f %10.1f %7.2f\n", f.c_str(), e.c_str(), *ours, *floor,
                  *floor > 0 ? *ours / *floor : 0.0);
    }
  std::fflush(stdout);
}

}  // namespace benchratio

#pragma once

// What the benchmarks print after the run: each figure is one benchmark's time against a baseline
// measured in the same run (machines are shared and noisy, so only ratios compare across runs).
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace halvane::bench {

// Real time per iteration in milliseconds, by benchmark and arguments without the run's settings
// ("BM_Bake/threads:2", not ".../repeats:5/real_time"); an aggregate of repetitions with its own
// suffix ("BM_Bake/threads:2_median").
using Times = std::map<std::string, double>;

struct Figure {
  std::string benchmark;
  std::string baseline;
  std::string label;     // names the baseline in the printed line, e.g. "upload"
  bool speedUp = false;  // print baseline / benchmark ("1.9x faster than") instead of benchmark / baseline
  double goal = 0;       // when set, the ratio the figure should reach: at most (time), at least (speed-up)
};

struct Section {
  std::string title;
  std::vector<Figure> figures;
  std::function<void(const Times&)> notes;  // lines of its own after the figures, may be empty
};

// Sections print in the order added. Figures whose benchmarks did not run (filtered out, not
// built) are left out, and a section with nothing left is left out whole.
void AddSection(Section section);

// Remembers each run's time, then prints the sections.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  void PrintSections() const;

 private:
  Times times_;
};

}  // namespace halvane::bench

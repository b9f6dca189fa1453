/*
 * Turns a benchmark run into ratios: ReportRuns files times in times_ while the library still
 * prints its usual console lines, and PrintSections later looks up each figure's two names there.
 * Sections must be added, and the benchmarks run, before PrintSections is called.
 */
#include "bench_report.h"

#include <cstdio>

namespace halvane::bench {

namespace {

// A static inside the function exists from its first use, so initialisers in other files can add
// sections before main.
std::vector<Section>& Sections() {
  static std::vector<Section> sections;
  return sections;
}

std::string Key(const benchmark::BenchmarkReporter::Run& r) {
  std::string key = r.run_name.function_name;
  if (!r.run_name.args.empty()) key += "/" + r.run_name.args;
  if (r.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate) key += "_" + r.aggregate_name;
  return key;
}

}  // namespace

void AddSection(Section section) { Sections().push_back(std::move(section)); }

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& r : runs) {
    if (r.error_occurred) continue;
    // The multiplier is units per second: 1e3 for milliseconds leaves the time unchanged, 1e9 for
    // nanoseconds divides it by 1e6. A repeated key keeps the last time.
    times_[Key(r)] = r.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
  }
  ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::PrintSections() const {
  // A missing name reads as 0, which the filter below drops, so no ratio divides by zero.
  const auto time = [&](const std::string& name) {
    const auto it = times_.find(name);
    return it == times_.end() ? 0.0 : it->second;
  };
  for (const Section& s : Sections()) {
    std::vector<const Figure*> shown;
    for (const Figure& f : s.figures)
      if (time(f.benchmark) > 0 && time(f.baseline) > 0) shown.push_back(&f);
    // A section of notes alone (figures that are not times) prints whenever it has notes.
    if (shown.empty() && !(s.figures.empty() && s.notes)) continue;
    std::printf("\n%s\n", s.title.c_str());
    for (const Figure* f : shown) {
      const double t = time(f->benchmark), base = time(f->baseline);
      // With t 10 and base 20, a speed-up prints 2.00x, otherwise 0.50x.
      const double ratio = f->speedUp ? base / t : t / base;
      std::printf("  %-44s %8.2f ms  %6.2fx %s (%.2f ms)", f->benchmark.c_str(), t, ratio, f->label.c_str(),
                  base);
      if (f->goal > 0) {
        const bool met = f->speedUp ? ratio >= f->goal : ratio <= f->goal;
        std::printf("  (goal %s %.2fx: %s)", f->speedUp ? ">=" : "<=", f->goal, met ? "met" : "MISSED");
      }
      std::printf("\n");
    }
    if (s.notes) s.notes(times_);
  }
}

}  // namespace halvane::bench

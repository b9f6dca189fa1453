// Start-up: from the process's start to its first frame on screen, the app (its start screen)
// against a bare Qt Quick window showing one picture, both started under the run's display in the
// same run, in turns (bare, app, bare, app, ...) so a change in the machine's load falls on both.
// Each process prints when its first frame was swapped, on the monotonic clock, and quits; the
// time is that moment less the moment it was started, so the quit and the teardown do not count.
// The figure is the median of each; the least of each is printed beside it.
#include <benchmark/benchmark.h>

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_report.h"

namespace {

constexpr int kRuns = 11;
constexpr double kGoalRatio = 1.5;

std::int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Seconds from the start of the process to its first frame on screen; negative on failure.
double TimeToFirstFrame(const QString& program, const QStringList& arguments) {
  QTemporaryDir home;
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("HALVANE_QUIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  const std::int64_t started = MonotonicNs();
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) {
    process.kill();
    process.waitForFinished(5000);
    return -1;
  }
  // "first-frame <monotonic ns>", printed by the process when its first frame was swapped.
  for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
    if (line.startsWith("first-frame ")) {
      bool ok = false;
      const qint64 shown = line.mid(12).trimmed().toLongLong(&ok);
      if (ok && shown > started) return double(shown - started) / 1e9;
    }
  return -1;
}

struct Series {
  std::vector<double> bare, app;  // seconds, sorted
  bool ok = false;
};

// Both programs' runs, in turns, once for the whole run.
const Series& Runs() {
  static const Series series = [] {
    Series s;
    const QStringList picture{QStringLiteral(HALVANE_PHOTOS_DIR "/chelsea.png")};
    for (int i = 0; i < kRuns; ++i) {
      const double bare = TimeToFirstFrame(QStringLiteral(HALVANE_BARE_WINDOW), picture);
      const double app = TimeToFirstFrame(QStringLiteral(HALVANE_APP), {});
      if (bare < 0 || app < 0) return s;
      s.bare.push_back(bare);
      s.app.push_back(app);
    }
    std::sort(s.bare.begin(), s.bare.end());
    std::sort(s.app.begin(), s.app.end());
    s.ok = true;
    return s;
  }();
  return series;
}

// The median of one program's starts, as the benchmark's time.
void Measure(benchmark::State& state, const std::vector<double> Series::*which) {
  for (auto _ : state) {
    const Series& s = Runs();
    if (!s.ok) {
      state.SkipWithError("a process did not start or did not show a frame");
      return;
    }
    const std::vector<double>& runs = s.*which;
    state.SetIterationTime(runs[runs.size() / 2]);
    state.counters["least_ms"] = runs.front() * 1e3;
  }
}

void BM_StartUpBareWindow(benchmark::State& state) { Measure(state, &Series::bare); }
void BM_StartUpApp(benchmark::State& state) { Measure(state, &Series::app); }
BENCHMARK(BM_StartUpBareWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpApp)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool kFigures = [] {
  halvane::bench::AddSection(
      {"Start-up to the first frame on screen (median of 11 starts each, in turns; goal: at most 1.5x a "
       "bare Qt Quick window showing one picture):",
       {{"BM_StartUpApp", "BM_StartUpBareWindow", "the start screen against the bare window's", false,
         kGoalRatio}},
       [](const halvane::bench::Times&) {
         const Series& s = Runs();
         if (!s.ok) return;
         std::printf("  least of the starts: the app %.1f ms, the bare window %.1f ms: %.2fx\n", s.app.front() * 1e3,
                     s.bare.front() * 1e3, s.app.front() / s.bare.front());
       }});
  return true;
}();

}  // namespace

// Start-up: from the process's start to its first frame on screen, the app (its start screen)
// against a bare Qt Quick window showing one picture, both started under the run's display in the
// same run, alternately, a few times each; the median of each is compared.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_report.h"

namespace {

constexpr int kRuns = 7;
constexpr double kGoalRatio = 1.5;

// Seconds from start to the end of a process that quits after its first frame; negative on failure.
double TimeToFirstFrame(const QString& program, const QStringList& arguments) {
  QTemporaryDir home;
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("HALVANE_QUIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::MergedChannels);
  QElapsedTimer t;
  t.start();
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) {
    process.kill();
    process.waitForFinished(5000);
    return -1;
  }
  return t.nsecsElapsed() / 1e9;
}

// The median of kRuns starts of one program, as the benchmark's time.
void Measure(benchmark::State& state, const QString& program, const QStringList& arguments) {
  for (auto _ : state) {
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
      const double t = TimeToFirstFrame(program, arguments);
      if (t < 0) {
        state.SkipWithError("the process did not start or did not show a frame");
        return;
      }
      runs.push_back(t);
    }
    std::sort(runs.begin(), runs.end());
    state.SetIterationTime(runs[kRuns / 2]);
  }
}

void BM_StartUpBareWindow(benchmark::State& state) {
  Measure(state, QStringLiteral(HALVANE_BARE_WINDOW), {QStringLiteral(HALVANE_PHOTOS_DIR "/chelsea.png")});
}
void BM_StartUpApp(benchmark::State& state) { Measure(state, QStringLiteral(HALVANE_APP), {}); }
BENCHMARK(BM_StartUpBareWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpApp)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool kFigures = [] {
  halvane::bench::AddSection(
      {"Start-up to the first frame on screen (median of 7 starts; goal: at most 1.5x a bare "
       "Qt Quick window showing one picture):",
       {{"BM_StartUpApp", "BM_StartUpBareWindow", "the start screen against the bare window's", false,
         kGoalRatio}},
       {}});
  return true;
}();

}  // namespace

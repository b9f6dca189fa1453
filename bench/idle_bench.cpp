// At rest nothing should run: the CPU the app takes over 10 s once a screen has settled, in each
// mode, against a bare Qt Quick window measured in the same run. Each process is started under the
// run's display, left 3 s to settle, then its CPU time (all threads) is read from /proc over 10 s.
#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

#include "bench_report.h"

namespace {

constexpr double kSettleSeconds = 3.0;
constexpr double kIdleSeconds = 10.0;
// A mode may take at most this share of a core at rest.
constexpr double kGoalShareOfCore = 0.01;

// CPU seconds the process has used so far (user and system, all threads); negative when gone.
double CpuSeconds(qint64 pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return -1;
  // The name in parentheses may hold spaces: fields are counted after its closing one.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// CPU seconds used by `program arguments` over kIdleSeconds after kSettleSeconds; negative on failure.
double IdleCpu(const QString& program, QStringList arguments) {
  QTemporaryDir home;
  QProcess process;
  // A home of its own, so no preference or album of the user is read or written.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, arguments);
  if (!process.waitForStarted(5000)) return -1;
  QThread::msleep(static_cast<unsigned long>(kSettleSeconds * 1000));
  const double before = CpuSeconds(process.processId());
  QThread::msleep(static_cast<unsigned long>(kIdleSeconds * 1000));
  const double after = CpuSeconds(process.processId());
  process.kill();
  process.waitForFinished(5000);
  return before < 0 || after < 0 ? -1 : after - before;
}

// CPU seconds each benchmark measured, before the floor of one clock tick the ratios need.
std::map<std::string, double>& Measured() {
  static std::map<std::string, double> measured;
  return measured;
}

void Measure(benchmark::State& state, const std::string& name, const QString& program, const QStringList& arguments) {
  for (auto _ : state) {
    const double used = IdleCpu(program, arguments);
    if (used >= 0) Measured()[name] = used;
    if (used < 0) {
      state.SkipWithError("the process did not start or ended early");
      break;
    }
    // At least one clock tick, so a ratio to a window that used none stays finite.
    state.SetIterationTime(std::max(used, 1.0 / double(sysconf(_SC_CLK_TCK))));
    state.counters["core_share"] = used / kIdleSeconds;
  }
}

void BM_IdleBareWindow(benchmark::State& state) {
  Measure(state, "BM_IdleBareWindow", QStringLiteral(HALVANE_BARE_WINDOW), {});
}
BENCHMARK(BM_IdleBareWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

const char* const kModes[] = {"start", "splash", "swap", "frame", "manual"};

void BM_IdleApp(benchmark::State& state) {
  Measure(state, "BM_IdleApp/" + std::to_string(state.range(0)), QStringLiteral(HALVANE_APP), {QStringLiteral("--mode"), QString::fromLatin1(kModes[state.range(0)])});
}
BENCHMARK(BM_IdleApp)->DenseRange(0, 4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void Notes(const halvane::bench::Times&) {
  const double tick = 1.0 / double(sysconf(_SC_CLK_TCK));
  const auto line = [&](const char* what, const std::string& name) {
    const auto it = Measured().find(name);
    if (it == Measured().end()) return;
    const double share = it->second / kIdleSeconds;
    std::printf("  %-16s %5.2f%% of a core (%.0f ms of CPU in %.0f s", what, share * 100, it->second * 1000, kIdleSeconds);
    if (it->second < tick) std::printf(", under the clock's tick of %.0f ms", tick * 1000);
    std::printf(")%s\n", name == "BM_IdleBareWindow" || share <= kGoalShareOfCore ? "" : "  <- over the goal of 1%");
  };
  line("the bare window", "BM_IdleBareWindow");
  for (int i = 0; i < 5; ++i) line(kModes[i], "BM_IdleApp/" + std::to_string(i));
}

[[maybe_unused]] const bool kFigures = [] {
  using halvane::bench::Figure;
  std::vector<Figure> figures;
  for (int i = 0; i < 5; ++i)
    figures.push_back({"BM_IdleApp/" + std::to_string(i), "BM_IdleBareWindow",
                       std::string(kModes[i]) + ": CPU ms over 10 s against a bare window's"});
  halvane::bench::AddSection({"CPU at rest over 10 s, by mode (start, splash, swap, frame, manual; goal: at most 1% "
                              "of a core), against a bare Qt Quick window (a floor of one clock tick each):",
                              figures, Notes});
  return true;
}();

}  // namespace

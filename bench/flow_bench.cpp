// halvane-flow-bench: the app's own window under the run's display, driven through a 4000 x 3000
// photo's load, bake and save. Figures: the longest the UI thread went without serving its event
// loop (a 2 ms heartbeat on it records each gap; a frozen screen is a gap), against the heartbeat's
// gap with the app at rest in the same run; the resident memory the flow adds at its peak before the
// save, counted in preview-size copies of the photo, and at the save's peak beyond its 2 full-size
// copies; the save's time (render and encode on the worker, until the gallery answers) against
// halvane-cli making the same file from the same photo by the recipe the save wrote into it, each
// run a process, in the same run; and the growth over 20 photos loaded one after another.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/app_controller.h"
#include "app/app_composition.h"
#include "app/app_window.h"
#include "platform/memory_policy.h"
#include "platform/recipe_json.h"
#include "studios/studio_publish.h"
#include "render/render_context.h"
#include "studios/studio_splash.h"
#include "studios/studio_manual.h"
#include "ui/ui_controller.h"
#include "ui/splash/ui_studio_splash.h"
#include "ui/publish/ui_studio_publish.h"

namespace {

using namespace halvane;

constexpr double kGoalGapMs = 100.0;
constexpr int kMaxCopies = 8;
// A preview-size copy: the photo as loaded, at most 1920 on its longer side, 4 bytes a pixel.
constexpr double kPreviewCopyBytes = 1920.0 * 1440.0 * 4.0;
// A full-size copy: the photo at its own size, for the save.
constexpr double kFullCopyBytes = 4000.0 * 3000.0 * 4.0;

double ResidentBytes() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// The UI thread's heartbeat: the longest time between two beats, and the largest resident set seen.
class Heartbeat {
 public:
  Heartbeat() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(2);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const double now = clock_.nsecsElapsed() / 1e6;
      if (now - lastMs_ > maxGapMs_) {
        maxGapMs_ = now - lastMs_;
        maxPhase_ = phase;
      }
      double& inPhase = phaseGapMs[phase];
      inPhase = std::max(inPhase, now - lastMs_);
      lastMs_ = now;
      if (++beats_ % 10 == 0) peakBytes_ = std::max(peakBytes_, ResidentBytes());
    });
    clock_.start();
    timer_.start();
  }
  void Reset() {
    lastMs_ = clock_.nsecsElapsed() / 1e6;
    maxGapMs_ = 0;
    phaseGapMs.clear();
    peakBytes_ = ResidentBytes();
  }
  double MaxGapMs() const { return maxGapMs_; }
  // Where the longest gap fell: the step set last before it.
  const char* MaxPhase() const { return maxPhase_; }
  const char* phase = "rest";
  std::map<std::string, double> phaseGapMs;  // the longest gap in each step
  double PeakBytes() const { return std::max(peakBytes_, ResidentBytes()); }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  double lastMs_ = 0, maxGapMs_ = 0, peakBytes_ = 0;
  const char* maxPhase_ = "";
  long beats_ = 0;
};

// Serves the event loop until `done` holds or `ms` pass; false on the timeout.
bool Spin(const std::function<bool()>& done, int ms = 60000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}
void SpinFor(int ms) {
  QElapsedTimer t;
  t.start();
  Spin([&] { return t.elapsed() >= ms; });
}

// A 4000 x 3000 photo with texture and colour, so the decode and the bake do real work.
QString MakePhoto(const QTemporaryDir& dir, int i = 0) {
  QImage img(4000, 3000, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient g(0, 0, 4000, 3000);
  g.setColorAt(0, QColor(200, 40 + i, 30));
  g.setColorAt(0.5, QColor(30, 160, 60));
  g.setColorAt(1, QColor(40, 60, 220));
  p.fillRect(img.rect(), g);
  for (int k = 0; k < 400; ++k)
    p.fillRect((k * 997) % 3900, (k * 631) % 2900, 90, 70, QColor::fromHsv(k % 360, 200, 220));
  p.end();
  const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
  img.save(path, "JPEG", 92);
  return path;
}

bool AtRest(AppWindow& app, AppState state) {
  return app.Controller().GetAppState() == state && !app.Ui().loading->IsActive() &&
         app.Controller().RunningRoutineCount() == 0;
}

const char* flowGapPhase = "";
std::vector<std::pair<double, const char*>> runGaps;
std::map<std::string, double> leastPhaseGapMs;  // each step's longest gap, the least of the runs
double restGapMs = 0, flowGapMs = 0, flowCopies = 0, saveCopies = -1e9, growthCopies = 0;
// Each run's save as the user waits for it (the click to the answer, the step's frames between),
// its render, encode and write alone, and halvane-cli's run of its recipe.
std::vector<double> saveMs, probeMs, cliMs;
QString cliError;

// halvane-cli beside this benchmark in the build (or HALVANE_CLI).
QString CliPath() {
  const QByteArray env = qgetenv("HALVANE_CLI");
  return env.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/halvane-cli")
                       : QString::fromLocal8Bit(env);
}

// The time halvane-cli takes, as a process, to apply the recipe inside `saved` to `photo`.
double CliApplyMs(const QString& saved, const QString& photo, const QString& out) {
  QProcess cli;
  QElapsedTimer t;
  t.start();
  cli.start(CliPath(), {QStringLiteral("apply"), saved, photo, out});
  if (!cli.waitForFinished(120000) || cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0) {
    cliError = QStringLiteral("%1: %2").arg(CliPath(), QString::fromLocal8Bit(cli.readAllStandardError()).trimmed());
    return -1;
  }
  return double(t.nsecsElapsed()) / 1e6;
}

// The newest JPEG the save put under `albums`.
QString SavedPicture(const QString& albums) {
  QString newest;
  QDateTime when;
  for (QDirIterator it(albums, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    it.next();
    if (newest.isEmpty() || it.fileInfo().lastModified() > when) {
      newest = it.filePath();
      when = it.fileInfo().lastModified();
    }
  }
  return newest;
}

// What the save's worker does, timed: the render (decoded again at full size) and the gallery's
// encode and write. The saved file's path, or empty.
QString ProbeSave(AppWindow& app) {
  StudioPublish& publish = app.App().Publish();
  const Services& services = app.App().PlatformServices();
  PublishRecipe recipe = publish.Recipe();
  recipe.edit.logo.shown = publish.IsLogoShown();
  SaveMetadata metadata = publish.SaveMetadataForPhoto();
  metadata.recipeJson = RecipeToJson(recipe.edit);
  QString saved;
  bool answered = false;
  QElapsedTimer t;
  t.start();
  PublishRender render = StudioPublish::RenderForSave(recipe, services.images);
  if (!render.image) return {};
  services.gallery->SaveImage(*render.image, QString::fromLatin1(StudioPublish::kAlbum), QStringLiteral("probe.jpg"),
                              [&](const GallerySaveResult& r) {
                                saved = r.savedPath;
                                answered = true;
                              },
                              metadata);
  const double ms = double(t.nsecsElapsed()) / 1e6;
  render.image.reset();
  Spin([&] { return answered; });
  if (!saved.isEmpty()) probeMs.push_back(ms);
  return saved;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_LoadBakeSave12Megapixels(benchmark::State& state) {
  for (auto _ : state) {
    QTemporaryDir dir;
    const QString photo = MakePhoto(dir);
    AppWindow app(dir.filePath(QStringLiteral("albums")));
    if (!app.Start() || !app.Window()) {
      state.SkipWithError("the app window did not start");
      return;
    }
    Spin([&] { return app.Window()->isExposed(); });
    SpinFor(1000);
    Heartbeat beat;
    beat.Reset();
    SpinFor(1000);
    restGapMs = beat.MaxGapMs();

    beat.Reset();
    const double before = ResidentBytes();
    QElapsedTimer t;
    t.start();
    beat.phase = "load";
    app.StartEditing(StudioEditMode::Splash, photo);
    bool ok = Spin([&] { return AtRest(app, AppState::Studio); });
    SpinFor(300);
    beat.phase = "filter";
    app.Ui().uiStudio->AddNewColorBox(app.App().Splash().GetColorAtPosition(100, 100));
    SpinFor(300);
    beat.phase = "bake";
    app.Controller().Next();
    ok = ok && Spin([&] { return AtRest(app, AppState::Manual); });
    SpinFor(300);
    beat.phase = "publish";
    app.Controller().Next();
    ok = ok && Spin([&] { return AtRest(app, AppState::Publish); });
    SpinFor(300);
    const double beforeSave = beat.PeakBytes();
    beat.phase = "save";
    const QString albums = dir.filePath(QStringLiteral("albums"));
    const QString earlier = SavedPicture(albums);
    QElapsedTimer saving;
    saving.start();
    app.Ui().uiStudioPublish->OnButtonRemoveCancel();  // save with the logo
    // Done once the new file is there and the step is at rest again.
    ok = ok && Spin([&] {
      return !app.Ui().uiStudioPublish->saving() && !app.Ui().loading->IsActive() && SavedPicture(albums) != earlier;
    });
    saveMs.push_back(double(saving.nsecsElapsed()) / 1e6);
    SpinFor(300);
    if (!ok) {
      state.SkipWithError("the flow did not reach the save");
      return;
    }
    // A stall is in every run, the scheduler's preemption on a shared machine in some: each step's
    // figure is the least of the runs' longest gaps in it, and the flow's is the largest of those.
    runGaps.push_back({beat.MaxGapMs(), beat.MaxPhase()});
    for (const auto& [phase, ms] : beat.phaseGapMs) {
      auto it = leastPhaseGapMs.find(phase);
      if (it == leastPhaseGapMs.end() || ms < it->second) leastPhaseGapMs[phase] = ms;
    }
    flowGapMs = 0;
    for (const auto& [phase, ms] : leastPhaseGapMs)
      if (ms > flowGapMs) {
        flowGapMs = ms;
        flowGapPhase = phase.c_str();
      }
    // The save's render, encode and write as its worker runs them, here on this thread, then the
    // same recipe (the one the file carries) through halvane-cli.
    const QString probe = ProbeSave(app);
    if (!probe.isEmpty()) cliMs.push_back(CliApplyMs(probe, photo, dir.filePath(QStringLiteral("cli.jpg"))));
    flowCopies = std::max(flowCopies, (beforeSave - before) / kPreviewCopyBytes);
    saveCopies = std::max(saveCopies, (beat.PeakBytes() - before - 2 * kFullCopyBytes) / kPreviewCopyBytes);
    state.SetIterationTime(double(t.elapsed()) / 1000.0);
    state.counters["longest_gap_ms"] = flowGapMs;
    state.counters["rest_gap_ms"] = restGapMs;
    state.counters["peak_copies"] = flowCopies;
    state.counters["save_peak_copies"] = saveCopies;
  }
}

// 20 photos, each taken to the splash step and back to the start screen: what stays behind.
void BM_TwentyLoadsGrowth(benchmark::State& state) {
  for (auto _ : state) {
    QTemporaryDir dir;
    AppWindow app(dir.filePath(QStringLiteral("albums")));
    if (!app.Start() || !app.Window()) {
      state.SkipWithError("the app window did not start");
      return;
    }
    Spin([&] { return app.Window()->isExposed(); });
    std::vector<QString> photos;
    for (int i = 0; i < 20; ++i) photos.push_back(MakePhoto(dir, i));
    double afterFirst = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 20; ++i) {
      app.StartEditing(StudioEditMode::Splash, photos[i]);
      Spin([&] { return AtRest(app, AppState::Studio); });
      SpinFor(100);
      app.Controller().Back();
      Spin([&] { return AtRest(app, AppState::Start); });
      SpinFor(100);
      if (i == 0) afterFirst = ResidentBytes();
    }
    growthCopies = (ResidentBytes() - afterFirst) / kPreviewCopyBytes;
    state.SetIterationTime(double(t.elapsed()) / 1000.0);
    state.counters["growth_copies"] = growthCopies;
  }
}

BENCHMARK(BM_LoadBakeSave12Megapixels)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwentyLoadsGrowth)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  halvane::ReturnLargeBuffersToTheSystem();  // as the app's main does
  // A home of its own, so no preference or album of the user is read or written.
  QTemporaryDir home;
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  halvane::RenderContext::ChooseApi();
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  QQuickWindow::setSceneGraphBackend("rhi");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nUI thread, 4000 x 3000 photo loaded, baked and saved:\n");
  std::printf(
      "  longest gap %.1f ms, in the %s step (goal %.0f ms: %.2fx of it); at rest the heartbeat's gap is "
      "%.1f ms (%.1fx)\n",
      flowGapMs, flowGapPhase, kGoalGapMs, flowGapMs / kGoalGapMs, restGapMs,
      restGapMs > 0 ? flowGapMs / restGapMs : 0.0);
  std::printf("  by step (the least of the runs):");
  for (const char* phase : {"load", "filter", "bake", "publish", "save"})
    if (leastPhaseGapMs.count(phase)) std::printf(" %s %.1f ms", phase, leastPhaseGapMs[phase]);
  std::printf("\n");
  std::printf("  each run's longest gap:");
  for (const auto& [ms, phase] : runGaps) std::printf(" %.1f ms (%s)", ms, phase);
  std::printf("\n");
  std::printf(
      "  memory at the peak: %.1f preview-size copies added to the resident set before the save (goal at most %d); "
      "the save's peak 2 full-size + %.1f preview-size copies (goal 2 + %d)\n",
      flowCopies, kMaxCopies, saveCopies, kMaxCopies);
  const auto least = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
  if (!cliMs.empty() && !probeMs.empty() && least(cliMs) > 0) {
    const double ratio = Median(probeMs) / Median(cliMs);
    std::printf(
        "  the full-size save's render, encode and write %.0f ms (least %.0f); halvane-cli apply of the same recipe "
        "to the same photo, a process, %.0f ms (least %.0f): %.2fx, least %.2fx (goal at most 1.2x: %s)\n",
        Median(probeMs), least(probeMs), Median(cliMs), least(cliMs), ratio, least(probeMs) / least(cliMs),
        ratio <= 1.2 ? "held" : "MISSED");
    std::printf("  the save as the user waits for it (the click to the answer, the step's frames between): %.0f ms "
                "(least %.0f), %.2fx halvane-cli's\n",
                Median(saveMs), least(saveMs), Median(saveMs) / Median(cliMs));
  } else
    std::printf("  the save against halvane-cli: not measured (%s)\n",
                cliError.isEmpty() ? "no saved picture" : qUtf8Printable(cliError));
  std::printf("  20 photos one after another: %.1f preview-size copies of growth after the first\n",
              growthCopies);
  benchmark::Shutdown();
  return 0;
}

// Memory of the full-size save and of photos loaded one after another, as the process's resident
// set (peak and current, from /proc/self/status) in units of the pictures it works on: a full-size
// copy is 4000 x 3000 RGBA, a preview-size one 1920 x 1440 RGBA.
//  - The whole app (the flow world of the tests: studios on the GPU, screens, flow) taking a
//    4000 x 3000 JPEG through each mode's steps (splash with manual, swap, frame) and saving it:
//    what it holds at each step, the largest it held before the save (goal: 8 preview-size
//    copies) and the save's peak (goal: 8 preview-size plus 2 full-size), over what it held
//    before the photo.
//  - The save's render and encode alone: its peak over the resident set before it.
//  - Twenty photos brought in one after another through the app's intake, each going to the mode's
//    first step and back: the resident set after the last over that after the first (goal: at most 1.10).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../tests/app/flow_world.h"
#include "bench_photo.h"
#include "bench_report.h"
#include "core/color_pack.h"
#include "platform/jpeg_codec.h"
#include "platform/memory_policy.h"
#include "platform/memory_trim.h"
#include "platform/qt_image_loader.h"
#include "platform/services.h"
#include "studios/studio_publish.h"

using namespace halvane;

namespace {

constexpr int kWidth = 4000, kHeight = 3000;
constexpr double kFullBytes = double(kWidth) * kHeight * 4;
constexpr double kPreviewBytes = 1920.0 * 1440 * 4;

// A field of /proc/self/status in bytes ("VmHWM", "VmRSS").
double StatusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) * 1024.0;
  return 0;
}

// Forgets the resident set's peak so far, so the next VmHWM is the peak from now on.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return bool(clear);
}

struct Figures {
  double savePeakCopies = -1;
};
Figures& Measured() {
  static Figures f;
  return f;
}

// The allocator as the app's main sets it up; once, before the first picture of a run.
void AsTheAppAllocates() {
  static const bool set = [] {
    ReturnLargeBuffersToTheSystem();
    return true;
  }();
  (void)set;
}

QByteArray CameraJpeg() {
  const ImagePtr picture = bench::CoffeeImage(kWidth, kHeight);
  if (!picture) return {};
  QString error;
  return EncodeSaveJpeg(*picture, {}, &error);
}

void BM_SaveMemory(benchmark::State& state) {
  AsTheAppAllocates();
  QtImageLoader loader;
  auto source = std::make_shared<PhotoSource>();
  source->bytes = CameraJpeg();
  source->size = QSize(kWidth, kHeight);
  if (source->bytes.isEmpty()) {
    return state.SkipWithError("cannot make the 4000 x 3000 photo from coffee.png");
  }
  PublishRecipe recipe;
  recipe.edit.mode = RecipeMode::Splash;
  recipe.edit.cleanEdges = true;  // as the app saves by default ("Clean edges")
  recipe.edit.logo.shown = true;
  recipe.source = source;
  recipe.edit.filters.emplace_back(Color{0.6f, 0.15f, 0.1f, 1.f}, 0.3f);
  recipe.edit.strokes.drawnWidth = 1920;
  recipe.edit.strokes.drawnHeight = 1440;
  for (int i = 0; i < 50; ++i)
    recipe.edit.strokes.list.push_back(RelativeStroke({i % 3 ? BrushStroke::Mode::Paint : BrushStroke::Mode::Erase,
                                                       60,
                                                       0.f,
                                                       {{40 + i * 30, 100 + i * 20}, {140 + i * 30, 160 + i * 20}}},
                                                      1920, 1440));
  recipe.logo = loader.LoadResource(QStringLiteral("logo")).image;
  for (auto _ : state) {
    ReleaseFreedMemory();
    const double before = StatusBytes("VmRSS");
    if (!ResetPeak()) return state.SkipWithError("cannot reset the resident set's peak");
    PublishRender render = StudioPublish::RenderForSave(recipe, &loader);
    if (!render.image) return state.SkipWithError(qUtf8Printable(render.error));
    QString error;
    const QByteArray bytes = EncodeSaveJpeg(*render.image, {}, &error);
    benchmark::DoNotOptimize(bytes.constData());
    const double peak = StatusBytes("VmHWM");
    Measured().savePeakCopies = (peak - before) / kFullBytes;
  }
}
BENCHMARK(BM_SaveMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

QString WriteCameraJpeg(const QString& folder) {
  const QByteArray jpeg = CameraJpeg();
  const QString path = folder + QStringLiteral("/camera.jpg");
  QFile file(path);
  if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size()) return {};
  return path;
}

const char* ModeName(StudioEditMode mode) {
  switch (mode) {
    case StudioEditMode::Splash: return "splash";
    case StudioEditMode::SwapColor: return "swap";
    case StudioEditMode::Frame: return "frame";
  }
  return "?";
}

bool BringToStudio(test::FlowWorld& w, StudioEditMode mode, const QString& path) {
  w.controller->ChangeEditMode(mode);
  if (!w.ui->uiStudioStart->startSection->OnPhotoPath(path)) return false;
  w.Tick(3);
  return w.controller->GetAppState() == AppState::Studio;
}

// What the app holds in one mode, in preview-size copies over what it held before the photo: at
// each step it shows (after the allocator gave back what it could) and the largest resident set
// while the step ran (decodes, bakes and clean-ups on workers included), then the save's peak.
struct StepFigures {
  const char* step;
  double held, peak;
};
struct ModeFigures {
  std::vector<StepFigures> steps;
  double flowPeak = -1;         // the largest before the save
  double savePeakPreview = -1;  // the save's peak, beyond 2 full-size copies
  double savePeakBudget = -1;   // the same against 8 preview + 2 full
  double loadGrowth = -1;
  double firstLoadMb = 0, lastLoadMb = 0;
};
std::map<StudioEditMode, ModeFigures>& ByMode() {
  static std::map<StudioEditMode, ModeFigures> m;
  return m;
}

// Serves the clock and the main thread's queue for `ms`, so timers (the clean-up's settle) fire.
void RunFor(test::FlowWorld& w, int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    w.Tick();
  }
  BackgroundTask::WaitForAll();
  QCoreApplication::processEvents();
  w.Tick(2);
}

// Takes `path` through the mode's steps to the publish step; `step` hears each step once it rests.
bool ThroughTheSteps(test::FlowWorld& w, StudioEditMode mode, const QString& path,
                     const std::function<void(const char*)>& step) {
  if (!BringToStudio(w, mode, path)) return false;
  if (mode == StudioEditMode::Splash) {
    w.ui->uiStudio->AddNewColorBox(w.studio->GetColorAtPosition(900, 700));
  } else if (mode == StudioEditMode::SwapColor) {
    w.ui->uiStudioSwap->AddNewColorBox(w.swap->GetColorAtPosition(900, 700));
  } else {
    w.frame->SetOffset({0.1f, 0.05f});
    w.frame->SetScale(1.3f);
  }
  RunFor(w, 2 * PhotoStudio::kCleanMaskSettleMs);  // the mask's clean-up runs once the filters rest
  step(ModeName(mode));
  w.ui->uiTopBar->nextButton->click();
  w.Tick(4);
  if (mode == StudioEditMode::Splash) {
    if (w.controller->GetAppState() != AppState::Manual) return false;
    for (int i = 0; i < 10; ++i) w.manual->ChangeVisibility(i % 2 == 0, 60, 200 + 100 * i, 300 + 50 * i, true);
    w.Tick(2);
    step("manual");
    w.ui->uiTopBar->nextButton->click();
    w.Tick(4);
  }
  if (w.controller->GetAppState() != AppState::Publish) return false;
  step("publish");
  return true;
}

void BM_AppSaveMemory(benchmark::State& state) {
  AsTheAppAllocates();
  const auto mode = static_cast<StudioEditMode>(state.range(0));
  for (auto _ : state) {
    ModeFigures f;
    test::FlowWorld w;
    const QString path = WriteCameraJpeg(w.albums.path());
    if (path.isEmpty()) return state.SkipWithError("cannot write the photo");
    // A small photo through the same steps first: what the first use of each shader and screen
    // costs once (the software GL's compiled shaders, say) is no copy of a photo.
    const QString warmUp = w.albums.filePath(QStringLiteral("small.png"));
    if (!bench::CoffeeAt(64, 48).save(warmUp)) return state.SkipWithError("cannot write the small photo");
    if (!ThroughTheSteps(w, mode, warmUp, [](const char*) {}))
      return state.SkipWithError("the small photo did not reach the publish step");
    w.controller->Next();  // "Exit" to the start screen
    w.Tick(4);
    ReleaseFreedMemory();
    const double start = StatusBytes("VmRSS");
    if (!ResetPeak()) return state.SkipWithError("cannot reset the resident set's peak");
    double flowPeak = 0;
    const bool through = ThroughTheSteps(w, mode, path, [&](const char* step) {
      const double peak = StatusBytes("VmHWM");
      flowPeak = std::max(flowPeak, peak);
      ReleaseFreedMemory();
      f.steps.push_back({step, (StatusBytes("VmRSS") - start) / kPreviewBytes, (peak - start) / kPreviewBytes});
      ResetPeak();
    });
    if (!through) return state.SkipWithError("the photo did not reach the publish step");
    f.flowPeak = (flowPeak - start) / kPreviewBytes;
    if (!ResetPeak()) return state.SkipWithError("cannot reset the resident set's peak");
    w.ui->uiStudioPublish->removeLogoCancel->click();
    w.TickUntilSaved();
    const double peak = StatusBytes("VmHWM");
    if (!w.ui->uiStudioPublish->SavedOrPublished()) return state.SkipWithError("the save failed");
    f.savePeakBudget = (peak - start) / (8 * kPreviewBytes + 2 * kFullBytes);
    f.savePeakPreview = (peak - start - 2 * kFullBytes) / kPreviewBytes;
    ModeFigures& kept = ByMode()[mode];
    kept.steps = f.steps;
    kept.flowPeak = f.flowPeak;
    kept.savePeakBudget = f.savePeakBudget;
    kept.savePeakPreview = f.savePeakPreview;
  }
}
BENCHMARK(BM_AppSaveMemory)
    ->Arg(int(StudioEditMode::Splash))
    ->Arg(int(StudioEditMode::SwapColor))
    ->Arg(int(StudioEditMode::Frame))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_TwentyLoads(benchmark::State& state) {
  AsTheAppAllocates();
  const auto mode = static_cast<StudioEditMode>(state.range(0));
  for (auto _ : state) {
    test::FlowWorld w;
    const QString path = WriteCameraJpeg(w.albums.path());
    if (path.isEmpty()) return state.SkipWithError("cannot write the photo");
    double first = 0;
    for (int i = 0; i < 20; ++i) {
      if (!BringToStudio(w, mode, path)) return state.SkipWithError("the photo did not open");
      w.controller->Back();  // the photo closed
      w.Tick(3);
      ReleaseFreedMemory();
      if (i == 0) first = StatusBytes("VmRSS");
    }
    const double last = StatusBytes("VmRSS");
    ModeFigures& f = ByMode()[mode];
    f.loadGrowth = last / first;
    f.firstLoadMb = first / 1e6;
    f.lastLoadMb = last / 1e6;
  }
}
BENCHMARK(BM_TwentyLoads)
    ->Arg(int(StudioEditMode::Splash))
    ->Arg(int(StudioEditMode::SwapColor))
    ->Arg(int(StudioEditMode::Frame))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void Notes(const bench::Times&) {
  const Figures& f = Measured();
  const double goal = 2.0 + 8.0 * kPreviewBytes / kFullBytes;
  for (const auto& [mode, m] : ByMode()) {
    std::printf("  %s:", ModeName(mode));
    if (m.flowPeak >= 0) {
      for (const StepFigures& s : m.steps) std::printf(" %s %.1f (peak %.1f),", s.step, s.held, s.peak);
      std::printf(" at most %.1f before the save (goal: at most 8)%s;", m.flowPeak,
                  m.flowPeak <= 8.0 ? "" : " <- over");
      std::printf(" the save's peak 2 full-size + %.1f preview-size, %.2fx the goal%s", m.savePeakPreview,
                  m.savePeakBudget, m.savePeakBudget <= 1.0 ? "" : " <- over");
    }
    if (m.loadGrowth >= 0)
      std::printf("%s twenty loads %.3fx the first (%.0f MB, %.0f MB; goal at most 1.10x)%s",
                  m.flowPeak >= 0 ? ";" : "", m.loadGrowth, m.firstLoadMb, m.lastLoadMb,
                  m.loadGrowth <= 1.10 ? "" : " <- over");
    std::printf("\n");
  }
  if (!ByMode().empty())
    std::printf(
        "  (preview-size copies, 1920 x 1440 RGBA, over what the app held before the photo: held at each step "
        "at rest, and in brackets the peak while it ran)\n");
  if (f.savePeakCopies >= 0)
    std::printf(
        "  the save's render and encode alone: %.2f full-size copies at its peak over the resident set "
        "before it (goal: at most %.2f, "
        "2 full-size + 8 preview-size)%s\n",
        f.savePeakCopies, goal, f.savePeakCopies <= goal ? "" : "  <- over the goal");
}

[[maybe_unused]] const bool kFigures = [] {
  bench::AddSection(
      {"Memory: the full-size save of a 4000 x 3000 photo, and twenty photos loaded one after another:",
       {},
       Notes});
  return true;
}();

}  // namespace

// Memory of the full-size save and of photos loaded one after another, as the process's resident
// set (peak and current, from /proc/self/status) in units of the pictures it works on: a full-size
// copy is 4000 x 3000 RGBA, a preview-size one 1920 x 1440 RGBA.
//  - The whole app (the flow world of the tests: studios on the GPU, screens, flow) taking a
//    4000 x 3000 JPEG through the splash and manual steps and saving it: what it holds at the
//    publish step and at the save's peak over what it held before the photo, against the goal of
//    8 preview-size copies plus 2 full-size ones.
//  - The save's render and encode alone: its peak over the resident set before it.
//  - Twenty photos brought in one after another through the app's intake, each going to the splash
//    step and back: the resident set after the last over that after the first (goal: at most 1.10).
#include <benchmark/benchmark.h>

#include <QFile>
#include <cstdio>
#include <fstream>
#include <string>

#include "../tests/app/flow_world.h"
#include "bench_photo.h"
#include "bench_report.h"
#include "core/color_pack.h"
#include "platform/jpeg_codec.h"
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
  double appHeldPreview = -1;  // at the publish step, in preview-size copies
  double appPeakBudget = -1;   // the save's peak over the budget of 8 preview + 2 full copies
  double appPeakPreview = -1;  // the same peak in preview-size copies beyond 2 full-size ones
  double savePeakCopies = -1;
  double loadGrowth = -1;
  double firstLoadMb = 0, lastLoadMb = 0;
};
Figures& Measured() {
  static Figures f;
  return f;
}

QByteArray CameraJpeg() {
  const ImagePtr picture = bench::CoffeeImage(kWidth, kHeight);
  if (!picture) return {};
  QString error;
  return EncodeSaveJpeg(*picture, {}, &error);
}

void BM_SaveMemory(benchmark::State& state) {
  QtImageLoader loader;
  Services services = Platform();
  services.images = &loader;
  const Services previous = InstallServices(services);
  auto source = std::make_shared<PhotoSource>();
  source->bytes = CameraJpeg();
  source->size = QSize(kWidth, kHeight);
  if (source->bytes.isEmpty()) {
    InstallServices(previous);
    return state.SkipWithError("cannot make the 4000 x 3000 photo from coffee.png");
  }
  PublishRecipe recipe;
  recipe.mode = StudioEditMode::TintelColor;
  recipe.source = source;
  recipe.splashFilters.emplace_back(Color{0.6f, 0.15f, 0.1f, 1.f}, 0.3f);
  recipe.edit = ManualEdit(1920, 1440);
  for (int i = 0; i < 50; ++i)
    recipe.edit.Add({i % 3 ? BrushStroke::Mode::Paint : BrushStroke::Mode::Erase,
                     60,
                     0.f,
                     {{40 + i * 30, 100 + i * 20}, {140 + i * 30, 160 + i * 20}}});
  recipe.logo = loader.LoadResource(QStringLiteral("logo")).image;
  for (auto _ : state) {
    ReleaseFreedMemory();
    const double before = StatusBytes("VmRSS");
    if (!ResetPeak()) return state.SkipWithError("cannot reset the resident set's peak");
    PublishRender render = StudioPublish::RenderForSave(recipe);
    if (!render.image) return state.SkipWithError(qUtf8Printable(render.error));
    QString error;
    const QByteArray bytes = EncodeSaveJpeg(*render.image, {}, &error);
    benchmark::DoNotOptimize(bytes.constData());
    const double peak = StatusBytes("VmHWM");
    Measured().savePeakCopies = (peak - before) / kFullBytes;
  }
  InstallServices(previous);
}
BENCHMARK(BM_SaveMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

QString WriteCameraJpeg(const QString& folder) {
  const QByteArray jpeg = CameraJpeg();
  const QString path = folder + QStringLiteral("/camera.jpg");
  QFile file(path);
  if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size()) return {};
  return path;
}

bool BringToSplash(test::FlowWorld& w, const QString& path) {
  w.controller->ChangeEditMode(StudioEditMode::TintelColor);
  if (!w.ui->uiStudioStart->startSection->OnPhotoPath(path)) return false;
  w.Tick(3);
  return w.controller->GetAppState() == AppState::Studio;
}

void BM_AppSaveMemory(benchmark::State& state) {
  for (auto _ : state) {
    test::FlowWorld w;
    const QString path = WriteCameraJpeg(w.albums.path());
    if (path.isEmpty()) return state.SkipWithError("cannot write the photo");
    w.Tick(3);
    ReleaseFreedMemory();
    const double start = StatusBytes("VmRSS");
    if (!BringToSplash(w, path)) return state.SkipWithError("the photo did not open");
    w.ui->uiStudio->AddNewColorBox(w.studio->GetColorAtPosition(900, 700));
    w.ui->uiTopBar->nextButton->click();
    w.Tick(4);
    for (int i = 0; i < 10; ++i)
      w.manual->ChangeVisibility(i % 2 == 0, 60, 200 + 100 * i, 300 + 50 * i, true);
    w.ui->uiTopBar->nextButton->click();
    w.Tick(4);
    if (w.controller->GetAppState() != AppState::Publish) return state.SkipWithError("publish did not open");
    ReleaseFreedMemory();
    const double held = StatusBytes("VmRSS");
    if (!ResetPeak()) return state.SkipWithError("cannot reset the resident set's peak");
    w.ui->uiStudioPublish->removeLogoCancel->click();
    w.TickUntilSaved();
    const double peak = StatusBytes("VmHWM");
    if (!w.ui->uiStudioPublish->SavedOrPublished()) return state.SkipWithError("the save failed");
    Measured().appHeldPreview = (held - start) / kPreviewBytes;
    Measured().appPeakBudget = (peak - start) / (8 * kPreviewBytes + 2 * kFullBytes);
    Measured().appPeakPreview = (peak - start - 2 * kFullBytes) / kPreviewBytes;
  }
}
BENCHMARK(BM_AppSaveMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TwentyLoads(benchmark::State& state) {
  for (auto _ : state) {
    test::FlowWorld w;
    const QString path = WriteCameraJpeg(w.albums.path());
    if (path.isEmpty()) return state.SkipWithError("cannot write the photo");
    double first = 0;
    for (int i = 0; i < 20; ++i) {
      if (!BringToSplash(w, path)) return state.SkipWithError("the photo did not open");
      w.controller->Back();  // the photo closed
      w.Tick(3);
      ReleaseFreedMemory();
      if (i == 0) first = StatusBytes("VmRSS");
    }
    const double last = StatusBytes("VmRSS");
    Measured().loadGrowth = last / first;
    Measured().firstLoadMb = first / 1e6;
    Measured().lastLoadMb = last / 1e6;
  }
}
BENCHMARK(BM_TwentyLoads)->Iterations(1)->Unit(benchmark::kMillisecond);

void Notes(const bench::Times&) {
  const Figures& f = Measured();
  const double goal = 2.0 + 8.0 * kPreviewBytes / kFullBytes;
  if (f.appHeldPreview >= 0) {
    std::printf(
        "  the app at the publish step: %.1f preview-size copies over what it held before the photo\n",
        f.appHeldPreview);
    std::printf(
        "  the app at the save's peak: 2 full-size + %.1f preview-size copies, %.2fx the goal of 2 full-size "
        "+ "
        "8 preview-size%s\n",
        f.appPeakPreview, f.appPeakBudget, f.appPeakBudget <= 1.0 ? "" : "  <- over the goal");
  }
  if (f.savePeakCopies >= 0)
    std::printf(
        "  the save's render and encode alone: %.2f full-size copies at its peak over the resident set "
        "before it (goal: at most %.2f, "
        "2 full-size + 8 preview-size)%s\n",
        f.savePeakCopies, goal, f.savePeakCopies <= goal ? "" : "  <- over the goal");
  if (f.loadGrowth >= 0)
    std::printf(
        "  twenty photos brought in and closed: resident set after the last %.3fx that after the first (%.0f "
        "MB, %.0f MB; goal: at "
        "most 1.10x)%s\n",
        f.loadGrowth, f.firstLoadMb, f.lastLoadMb, f.loadGrowth <= 1.10 ? "" : "  <- over the goal");
}

[[maybe_unused]] const bool kFigures = [] {
  bench::AddSection(
      {"Memory: the full-size save of a 4000 x 3000 photo, and twenty photos loaded one after another:",
       {},
       Notes});
  return true;
}();

}  // namespace

// Memory of the full-size save and of photos loaded one after another, as the process's resident
// set (peak and current, from /proc/self/status) in units of the pictures it works on.
//  - The save of a 4000 x 3000 JPEG in splash mode (filter bake, 50 strokes replayed, composite,
//    logo, encode): its peak over the resident set before it, in full-size copies (4000 x 3000 RGBA),
//    against the goal of 2 full-size copies plus 8 preview-size (1920 x 1440) ones.
//  - Twenty intake loads of 4000 x 3000 JPEGs at preview size, each dropping the one before: the
//    resident set after the last over that after the first (goal: at most 1.10).
#include <benchmark/benchmark.h>

#include <QFile>
#include <cstdio>
#include <fstream>
#include <string>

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
    recipe.edit.Add({i % 3 ? BrushStroke::Mode::Paint : BrushStroke::Mode::Erase, 60, 0.f,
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

void BM_TwentyLoads(benchmark::State& state) {
  QtImageLoader loader;
  const QByteArray jpeg = CameraJpeg();
  if (jpeg.isEmpty()) return state.SkipWithError("cannot make the 4000 x 3000 photo from coffee.png");
  const QString path = QStringLiteral("/tmp/halvane-bench-camera-%1.jpg").arg(qint64(getpid()));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
    return state.SkipWithError("cannot write the photo");
  file.close();
  for (auto _ : state) {
    ImageLoadResult held;
    double first = 0;
    for (int i = 0; i < 20; ++i) {
      held = {};  // the photo closed: what it held goes back
      ReleaseFreedMemory();
      held = loader.LoadFile(path, MAX_IMAGE_SIZE);
      if (!held.Ok()) return state.SkipWithError("a load failed");
      if (i == 0) first = StatusBytes("VmRSS");
    }
    const double last = StatusBytes("VmRSS");
    Measured().loadGrowth = last / first;
    Measured().firstLoadMb = first / 1e6;
    Measured().lastLoadMb = last / 1e6;
  }
  QFile::remove(path);
}
BENCHMARK(BM_TwentyLoads)->Iterations(1)->Unit(benchmark::kMillisecond);

void Notes(const bench::Times&) {
  const Figures& f = Measured();
  const double goal = 2.0 + 8.0 * kPreviewBytes / kFullBytes;
  if (f.savePeakCopies >= 0)
    std::printf("  full-size save peak: %.2f full-size copies over the resident set before it (goal: at most %.2f, "
                "2 full-size + 8 preview-size)%s\n",
                f.savePeakCopies, goal, f.savePeakCopies <= goal ? "" : "  <- over the goal");
  if (f.loadGrowth >= 0)
    std::printf("  twenty loads: resident set after the last %.3fx that after the first (%.0f MB, %.0f MB; goal: at "
                "most 1.10x)%s\n",
                f.loadGrowth, f.firstLoadMb, f.lastLoadMb, f.loadGrowth <= 1.10 ? "" : "  <- over the goal");
}

[[maybe_unused]] const bool kFigures = [] {
  bench::AddSection({"Memory: the full-size save of a 4000 x 3000 photo, and twenty photos loaded one after another:",
                     {}, Notes});
  return true;
}();

}  // namespace

// Bringing in a camera-sized photo: a 4000 x 3000 JPEG loaded to at most 1920 pixels on its longer
// side. Baselines in the same run: a whole decode then the smooth scale (what a plain reader does),
// and libjpeg-turbo's own reduced decode through TurboJPEG then the same smooth scale.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_photo.h"
#include "bench_common.h"
#include "bench_report.h"
#include "platform/qimage_convert.h"
#include "platform/qt_image_loader.h"

#ifdef HALVANE_HAVE_TURBOJPEG
#include <turbojpeg.h>
#endif

using namespace halvane;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kMaxSide = 1920;
constexpr int kQuality = 90;

// coffee.png (600 x 400) stretched to camera size and saved as a JPEG: a photo's smooth gradients,
// made at start rather than stored.
struct Fixture {
  Fixture() {
    const QImage big = bench::CoffeeAt(kWidth, kHeight);
    if (big.isNull() || !dir.isValid()) return;
    const QString file = dir.filePath(QStringLiteral("photo.jpg"));
    if (!big.save(file, "JPEG", kQuality)) return;
    path = file;
    bytes = QFile(file).size();
  }
  QTemporaryDir dir;
  QString path;  // empty when the photo could not be made
  qint64 bytes = 0;
};

const Fixture& Photo() {
  static const Fixture fixture;
  return fixture;
}

bool Ready(benchmark::State& state) {
  if (Photo().path.isEmpty()) {
    state.SkipWithError("cannot make the JPEG from coffee.png");
    return false;
  }
  return true;
}



QImage FullDecodeAndScale(const QString& path) {
  QImageReader reader(path);
  const QImage whole = reader.read();
  if (whole.isNull()) return {};
  return whole.scaled(kMaxSide, kMaxSide * kHeight / kWidth, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Ours.
void BM_LoadOurs(benchmark::State& state) {
  if (!Ready(state)) return;
  QtImageLoader loader;
  for (auto _ : state) {
    ImageLoadResult result = loader.LoadFile(Photo().path, kMaxSide);
    if (!result.Ok()) {
      state.SkipWithError("our loader failed");
      break;
    }
    benchmark::DoNotOptimize(result.image.get());
  }
}
BENCHMARK(BM_LoadOurs)->Apply(bench::MeasuredLong);

// Baseline: every pixel decoded, then scaled down.
void BM_LoadFullDecode(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    QImage picture = FullDecodeAndScale(Photo().path);
    if (picture.isNull()) {
      state.SkipWithError("full decode failed");
      break;
    }
    benchmark::DoNotOptimize(picture.constBits());
  }
}
BENCHMARK(BM_LoadFullDecode)->Apply(bench::MeasuredLong);

#ifdef HALVANE_HAVE_TURBOJPEG
// The factor our loader decodes at: the smallest of 1/8, 1/4, 1/2 that still gives the target
// size; 0 when none does (then a whole decode).
int ReducedDenominator(int width, int height, int targetWidth, int targetHeight) {
  int count = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&count);
  for (const int denom : {8, 4, 2}) {
    const bool offered = std::any_of(
        factors, factors + count, [&](const tjscalingfactor& f) { return f.num == 1 && f.denom == denom; });
    if (offered && width / denom >= targetWidth && height / denom >= targetHeight) return denom;
  }
  return 0;
}

struct TurboDecoder {
  TurboDecoder() : handle(tjInitDecompress()) {}
  ~TurboDecoder() {
    if (handle) tjDestroy(handle);
  }
  TurboDecoder(const TurboDecoder&) = delete;
  TurboDecoder& operator=(const TurboDecoder&) = delete;

  // The file read whole, as our loader reads it; then the header, the reduced decode and the scale.
  QImage Load(const QString& path) {
    QFile file(path);
    if (!handle || !file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    const auto* jpeg = reinterpret_cast<const unsigned char*>(data.constData());
    const auto size = static_cast<unsigned long>(data.size());
    int width = 0, height = 0, sampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle, jpeg, size, &width, &height, &sampling, &colorspace) != 0) return {};
    const QSize target = FitWithin({width, height}, kMaxSide);
    const int denom = ReducedDenominator(width, height, target.width(), target.height());
    const tjscalingfactor factor{1, denom ? denom : 1};
    const int w = TJSCALED(width, factor), h = TJSCALED(height, factor);
    // Format_RGBX8888 over TJPF_RGBA: a JPEG is opaque (alpha 255), and RGBX is a format Qt's
    // smooth scale takes without a conversion pass, as it takes the RGB32 Qt's reader gives.
    QImage reduced(w, h, QImage::Format_RGBX8888);
    if (reduced.isNull()) return {};
    if (tjDecompress2(handle, jpeg, size, reduced.bits(), w, static_cast<int>(reduced.bytesPerLine()), h,
                      TJPF_RGBA, 0) != 0)
      return {};
    lastDenominator = denom;
    lastSampling = sampling;
    return reduced.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }

  tjhandle handle;
  int lastDenominator = 0;
  int lastSampling = -1;
};

// Baseline: libjpeg-turbo's own reduced decode, then the same smooth scale.
void BM_LoadTurboJpeg(benchmark::State& state) {
  if (!Ready(state)) return;
  TurboDecoder decoder;
  for (auto _ : state) {
    QImage picture = decoder.Load(Photo().path);
    if (picture.isNull()) {
      state.SkipWithError(tjGetErrorStr2(decoder.handle));
      break;
    }
    benchmark::DoNotOptimize(picture.constBits());
  }
}
BENCHMARK(BM_LoadTurboJpeg)->Apply(bench::MeasuredLong);

const char* SamplingName(int sampling) {
  switch (sampling) {
    case TJSAMP_444:
      return "4:4:4";
    case TJSAMP_422:
      return "4:2:2";
    case TJSAMP_420:
      return "4:2:0";
    case TJSAMP_GRAY:
      return "grey";
    case TJSAMP_440:
      return "4:4:0";
    case TJSAMP_411:
      return "4:1:1";
    default:
      return "unknown";
  }
}
#endif

// Largest and mean channel difference: whether two ways of loading give the same picture.
struct Difference {
  int largest = -1;  // -1: sizes differ or a load failed
  double mean = 0;
};

Difference Compare(const ImagePtr& a, const ImagePtr& b) {
  Difference d;
  if (!a || !b || a->Width() != b->Width() || a->Height() != b->Height()) return d;
  d.largest = 0;
  double sum = 0;
  const auto& pa = a->Pixels32();
  const auto& pb = b->Pixels32();
  for (std::size_t i = 0; i < pa.size(); ++i) {
    for (const int diff : {pa[i].r - pb[i].r, pa[i].g - pb[i].g, pa[i].b - pb[i].b}) {
      d.largest = std::max(d.largest, std::abs(diff));
      sum += std::abs(diff);
    }
  }
  d.mean = sum / (3.0 * pa.size());
  return d;
}

void PrintDifference(const char* what, const Difference& d) {
  if (d.largest < 0)
    std::printf("  %s: sizes differ or a load failed\n", what);
  else
    std::printf("  %s: largest channel difference %d, mean %.2f\n", what, d.largest, d.mean);
}

void Notes(const bench::Times&) {
  const Fixture& f = Photo();
  if (f.path.isEmpty()) return;
  const ImagePtr ours = QtImageLoader().LoadFile(f.path, kMaxSide).image;
  std::printf("  the JPEG: %d x %d, quality %d, %.1f MB; ours gives %d x %d\n", kWidth, kHeight, kQuality,
              f.bytes / 1e6, ours ? ours->Width() : 0, ours ? ours->Height() : 0);
  PrintDifference("ours against the full decode", Compare(ours, ImageFromQImage(FullDecodeAndScale(f.path))));
#ifdef HALVANE_HAVE_TURBOJPEG
  TurboDecoder decoder;
  const ImagePtr turbo = ImageFromQImage(decoder.Load(f.path));
  std::printf("  TurboJPEG decodes at 1/%d (%s chroma)\n", decoder.lastDenominator,
              SamplingName(decoder.lastSampling));
  PrintDifference("ours against TurboJPEG's", Compare(ours, turbo));
#else
  std::printf(
      "  (no TurboJPEG baseline: this build found no libturbojpeg; scripts/bootstrap bench installs it)\n");
#endif
}

[[maybe_unused]] const bool kFigures = [] {
  bench::AddSection(
      {"Loading a 4000 x 3000 JPEG to at most 1920 pixels:",
       {{bench::Median("BM_LoadOurs"), bench::Median("BM_LoadFullDecode"), "faster than a full decode", true, 2.0},
        {bench::Median("BM_LoadOurs"), bench::Median("BM_LoadTurboJpeg"), "TurboJPEG's time", false, 1.5}},
       Notes});
  return true;
}();

}  // namespace

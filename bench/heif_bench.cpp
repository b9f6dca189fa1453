// Bringing in a phone's HEIC: a 4000 x 3000 HEIC loaded to at most 1920 pixels for the preview,
// against the same photo as a JPEG through the JPEG path (which decodes at a reduced scale; HEVC
// has none, so the HEIC is decoded whole and scaled). And what the helper process costs: the same
// decode in this process, for the large photo and for a small one (where the process start shows).
#include <benchmark/benchmark.h>
#include <libheif/heif.h>

#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "bench_common.h"
#include "bench_photo.h"
#include "bench_report.h"
#include "platform/decode_helper.h"
#include "platform/heif_codec.h"
#include "platform/jpeg_codec.h"
#include "platform/qt_image_loader.h"

using namespace halvane;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kMaxSide = 1920;

// coffee.png stretched to 12 megapixels, as a HEIC (x265 through libheif, quality 60, as a phone
// saves) and as a JPEG of quality 90: made once at start, not stored.
struct Fixture {
  Fixture() {
    const QImage big = bench::CoffeeAt(kWidth, kHeight).convertToFormat(QImage::Format_RGB888);
    if (big.isNull() || !dir.isValid()) return;
    jpeg = dir.filePath(QStringLiteral("photo.jpg"));
    if (!big.save(jpeg, "JPEG", 90)) jpeg.clear();
    heif_context* ctx = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    if (heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder).code == heif_error_Ok &&
        heif_image_create(kWidth, kHeight, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code ==
            heif_error_Ok &&
        heif_image_add_plane(image, heif_channel_interleaved, kWidth, kHeight, 8).code == heif_error_Ok) {
      heif_encoder_set_lossy_quality(encoder, 60);
      int stride = 0;
      uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
      for (int y = 0; y < kHeight; ++y)
        std::memcpy(plane + qsizetype(y) * stride, big.constScanLine(y), size_t(kWidth) * 3);
      const QString path = dir.filePath(QStringLiteral("photo.heic"));
      if (heif_context_encode_image(ctx, image, encoder, nullptr, nullptr).code == heif_error_Ok &&
          heif_context_write_to_file(ctx, QFile::encodeName(path).constData()).code == heif_error_Ok)
        heic = path;
    }
    if (image) heif_image_release(image);
    if (encoder) heif_encoder_release(encoder);
    heif_context_free(ctx);
    // The same JPEG tagged Adobe RGB, as many cameras write it: the decode converts it to sRGB.
    QFile adobeFile(QStringLiteral(HALVANE_PHOTOS_DIR "/coffee-adobe-rgb.jpg"));
    if (adobeFile.open(QIODevice::ReadOnly)) {
      const QByteArray icc = DecodeJpeg(adobeFile.readAll(), 8).icc;
      QImage tagged = big;
      tagged.setColorSpace(QColorSpace::fromIccProfile(icc));
      const QString path = dir.filePath(QStringLiteral("adobe.jpg"));
      QFile written(path);
      if (!icc.isEmpty() && tagged.save(path, "JPEG", 90) && written.open(QIODevice::ReadOnly) &&
          !DecodeJpeg(written.readAll(), 8).icc.isEmpty())
        adobeJpeg = path;
    }
    QFile h(heic), s(QStringLiteral(HALVANE_PHOTOS_DIR "/coffee.heic"));
    if (h.open(QIODevice::ReadOnly)) heicBytes = h.readAll();
    if (s.open(QIODevice::ReadOnly)) smallBytes = s.readAll();
  }
  QTemporaryDir dir;
  QString jpeg, heic, adobeJpeg;  // empty when they could not be made
  QByteArray heicBytes, smallBytes;
};

const Fixture& Photo() {
  static const Fixture fixture;
  return fixture;
}

bool Ready(benchmark::State& state) {
  if (Photo().heic.isEmpty() || Photo().jpeg.isEmpty() || Photo().smallBytes.isEmpty()) {
    state.SkipWithError("cannot make the 12-megapixel HEIC and JPEG from coffee.png");
    return false;
  }
  return true;
}

void Load(benchmark::State& state, const QString& path) {
  if (!Ready(state)) return;
  QtImageLoader loader;
  for (auto _ : state) {
    ImageLoadResult result = loader.LoadFile(path, kMaxSide);
    if (!result.Ok()) {
      state.SkipWithError(qPrintable(result.error));
      break;
    }
    benchmark::DoNotOptimize(result.image.get());
  }
}

// The app's way: the loader, through the helper.
void BM_HeicPreview(benchmark::State& state) { Load(state, Photo().heic); }
BENCHMARK(BM_HeicPreview)->Apply(bench::Measured);

void BM_JpegPreview(benchmark::State& state) { Load(state, Photo().jpeg); }
BENCHMARK(BM_JpegPreview)->Apply(bench::Measured);

// The JPEG with its Adobe RGB profile: the reduced decode and the conversion to sRGB.
void BM_AdobeJpegPreview(benchmark::State& state) {
  if (Photo().adobeJpeg.isEmpty()) {
    state.SkipWithError("cannot make the Adobe RGB JPEG");
    return;
  }
  Load(state, Photo().adobeJpeg);
}
BENCHMARK(BM_AdobeJpegPreview)->Apply(bench::Measured);

void Decode(benchmark::State& state, const QByteArray& bytes, int maxSide, bool helper) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    HeifDecoded decoded = helper ? DecodeHeifInHelper(bytes, maxSide) : DecodeHeif(bytes, maxSide);
    if (decoded.picture.isNull()) {
      state.SkipWithError(qPrintable(decoded.error));
      break;
    }
    benchmark::DoNotOptimize(decoded.picture.constBits());
  }
}

void BM_HeicInHelper(benchmark::State& state) { Decode(state, Photo().heicBytes, kMaxSide, true); }
BENCHMARK(BM_HeicInHelper)->Apply(bench::Measured);
void BM_HeicInProcess(benchmark::State& state) { Decode(state, Photo().heicBytes, kMaxSide, false); }
BENCHMARK(BM_HeicInProcess)->Apply(bench::Measured);
// Full size, as for the save: 48 MB of pixels back over the socket.
void BM_HeicFullInHelper(benchmark::State& state) { Decode(state, Photo().heicBytes, 0, true); }
BENCHMARK(BM_HeicFullInHelper)->Apply(bench::Measured);
void BM_HeicFullInProcess(benchmark::State& state) { Decode(state, Photo().heicBytes, 0, false); }
BENCHMARK(BM_HeicFullInProcess)->Apply(bench::Measured);
// A 600 x 400 HEIC: little work, so the process's start and end show.
void BM_SmallHeicInHelper(benchmark::State& state) { Decode(state, Photo().smallBytes, 0, true); }
BENCHMARK(BM_SmallHeicInHelper)->Apply(bench::Measured);
void BM_SmallHeicInProcess(benchmark::State& state) { Decode(state, Photo().smallBytes, 0, false); }
BENCHMARK(BM_SmallHeicInProcess)->Apply(bench::Measured);

void Notes(const bench::Times& times) {
  const Fixture& f = Photo();
  if (f.heic.isEmpty()) return;
  std::printf("  the photo: %d x %d; HEIC %.1f MB, JPEG %.1f MB\n", kWidth, kHeight,
              QFile(f.heic).size() / 1e6, QFile(f.jpeg).size() / 1e6);
  const auto at = [&](const char* name) {
    const auto it = times.find(bench::Median(name));
    return it == times.end() ? -1.0 : it->second;
  };
  const double helper = at("BM_SmallHeicInHelper"), inProcess = at("BM_SmallHeicInProcess");
  if (helper > 0 && inProcess > 0)
    std::printf("  the helper's own cost per photo (start, limits, socket, exit): %.1f ms\n",
                helper - inProcess);
}

[[maybe_unused]] const bool kFigures = [] {
  bench::AddSection({"Loading a 4000 x 3000 HEIC to at most 1920 pixels:",
                     {{bench::Median("BM_HeicPreview"), bench::Median("BM_JpegPreview"),
                       "the same photo's JPEG through the JPEG path", false, 0},
                      {bench::Median("BM_HeicInHelper"), bench::Median("BM_HeicInProcess"),
                       "the same decode in this process", false, 1.2},
                      {bench::Median("BM_HeicFullInHelper"), bench::Median("BM_HeicFullInProcess"),
                       "the same full-size decode in this process", false, 1.2},
                      {bench::Median("BM_SmallHeicInHelper"), bench::Median("BM_SmallHeicInProcess"),
                       "a 600 x 400 HEIC decoded in this process", false, 0}},
                     Notes});
  bench::AddSection({"Converting to sRGB (Little CMS) as a 4000 x 3000 JPEG is loaded to 1920:",
                     {{bench::Median("BM_AdobeJpegPreview"), bench::Median("BM_JpegPreview"),
                       "the same JPEG without a profile", false, 2.0}},
                     {}});
  return true;
}();

}  // namespace

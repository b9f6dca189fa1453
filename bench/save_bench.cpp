// Saving a camera-sized picture: a 4000 x 3000 JPEG written by our encoder (TurboJPEG, quality 100,
// 4:4:4, the EXIF block) against Qt's JPEG writer at quality 100 on the same picture in the same run.
// And the scan limit: what refusing a progressive JPEG of thousands of scans costs, against an
// ordinary progressive photo's decode at the same size.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageWriter>
#include <cstdio>

#include "../tests/support/jpeg_inspect.h"
#include "bench_common.h"
#include "bench_photo.h"
#include "bench_report.h"
#include "platform/jpeg_codec.h"
#include "platform/qimage_convert.h"

using namespace halvane;

namespace {

// Two pairs of benchmarks share inputs held in function-local statics, which are built on first
// use and then kept. Each benchmark touches its input in a check before the loop, so building it
// is never timed, and a missing input skips the benchmark with an error. After the run, the
// report's note functions use the same inputs again to describe the files behind the figures.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kBombSide = 2048;

struct Fixture {
  Fixture() : picture(bench::CoffeeImage(kWidth, kHeight)) {
    // Without the source photo both pictures stay null, and each save benchmark tests its own one
    // before starting.
    if (picture) qpicture = QImageFromImage(*picture);
    metadata.sourceExif = test::CameraExif(6, true);
  }
  ImagePtr picture;
  QImage qpicture;  // the same pixels as Qt's writer takes them
  SaveMetadata metadata;
};

const Fixture& Photo() {
  static const Fixture fixture;
  return fixture;
}

// Returns an empty array when the writer fails, which the benchmark takes as its error signal. The
// bytes are declared before the buffer and the buffer before the writer, so each outlives what
// writes into it.
QByteArray QtWrite(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(100);
  return writer.write(image) ? bytes : QByteArray();
}

void BM_SaveJpegOurs(benchmark::State& state) {
  if (!Photo().picture) return state.SkipWithError("cannot make the picture from coffee.png");
  for (auto _ : state) {
    QString error;
    const QByteArray bytes = EncodeSaveJpeg(*Photo().picture, Photo().metadata, &error);
    // SkipWithError does not leave the loop by itself, so the return is needed to stop at the
    // first failure.
    if (bytes.isEmpty()) return state.SkipWithError("our encoder failed");
    benchmark::DoNotOptimize(bytes.constData());
  }
}
BENCHMARK(BM_SaveJpegOurs)->Apply(bench::MeasuredLong);

void BM_SaveJpegQt(benchmark::State& state) {
  if (Photo().qpicture.isNull()) return state.SkipWithError("cannot make the picture from coffee.png");
  for (auto _ : state) {
    const QByteArray bytes = QtWrite(Photo().qpicture);
    if (bytes.isEmpty()) return state.SkipWithError("Qt's writer failed");
    benchmark::DoNotOptimize(bytes.constData());
  }
}
BENCHMARK(BM_SaveJpegQt)->Apply(bench::MeasuredLong);

const QByteArray& Bomb() {
  static const QByteArray bomb = test::ScanBombJpeg(kBombSide);
  return bomb;
}

// An ordinary progressive photo of the bomb's size, as Qt writes one (ten scans).
const QByteArray& Progressive() {
  static const QByteArray bytes = [] {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(true);
    writer.write(bench::CoffeeAt(kBombSide, kBombSide));
    return out;
  }();
  return bytes;
}

void BM_RefuseScanBomb(benchmark::State& state) {
  if (Bomb().isEmpty()) return state.SkipWithError("cannot make the bomb");
  for (auto _ : state) {
    const JpegDecoded decoded = DecodeJpeg(Bomb(), 1920);
    // Checking the reason on each pass makes sure that the time belongs to a refusal; a decode
    // that went through, or another kind of failure, would make the figure meaningless.
    if (decoded.failure != ImageLoadFailure::NotAPicture)
      return state.SkipWithError("the bomb was not refused");
  }
}
BENCHMARK(BM_RefuseScanBomb)->Apply(bench::Measured);

void BM_DecodeProgressivePhoto(benchmark::State& state) {
  if (Progressive().isEmpty()) return state.SkipWithError("cannot make the progressive photo");
  for (auto _ : state) {
    const JpegDecoded decoded = DecodeJpeg(Progressive(), 1920);
    if (decoded.picture.isNull()) return state.SkipWithError("the progressive photo did not decode");
    benchmark::DoNotOptimize(decoded.picture.constBits());
  }
}
BENCHMARK(BM_DecodeProgressivePhoto)->Apply(bench::Measured);

// Names the chroma subsampling from the per-component factors. Horizontal {2, 1, 1} with vertical
// {2, 1, 1} gives "4:2:0", while vertical {1, 1, 1} gives "other", as does a one-component grey
// file. The size test must come before the indexing.
const char* Sampling(const test::JpegInfo& info) {
  if (info.hSampling == std::vector<int>{1, 1, 1} && info.vSampling == std::vector<int>{1, 1, 1})
    return "4:4:4";
  if (info.hSampling.size() == 3 && info.hSampling[0] == 2 && info.vSampling[0] == 2) return "4:2:0";
  return "other";
}

// Encodes once more with both writers, outside the timing, since the benchmarks keep none of their
// output.
void SaveNotes(const bench::Times&) {
  const Fixture& f = Photo();
  if (!f.picture) return;
  QString error;
  const test::JpegInfo ours = test::InspectJpeg(EncodeSaveJpeg(*f.picture, f.metadata, &error));
  const QByteArray qt = QtWrite(f.qpicture);
  const test::JpegInfo theirs = test::InspectJpeg(qt);
  // At quality 100 the customary JPEG table scaling brings every quantiser step down to 1, so
  // tables of all ones are reported as 100 and anything coarser as below.
  std::printf("  ours: %s, quality %s, %s; Qt's: %s, quality %s, %.1f MB\n", Sampling(ours),
              ours.allQuantOnes ? "100" : "below 100", ours.progressive ? "progressive" : "baseline",
              Sampling(theirs), theirs.allQuantOnes ? "100" : "below 100", qt.size() / 1e6);
}

void ScanNotes(const bench::Times& times) {
  // The median is absent when the benchmark did not run, for example when filtered out; the note
  // then prints -1.00 ms.
  const auto it = times.find(bench::Median("BM_RefuseScanBomb"));
  std::printf("  the bomb: %d x %d, %d scans, %.0f KB; refused in %.2f ms\n", kBombSide, kBombSide,
              WalkJpegMarkers(Bomb()).scans, Bomb().size() / 1e3, it == times.end() ? -1.0 : it->second);
}

[[maybe_unused]] const bool kFigures = [] {
  // Each figure gives the measured benchmark, then its baseline, and ends with the goal for their
  // ratio: with 1.5, 300 ms against 200 ms would just meet it. The names go through bench::Median,
  // as does the lookup in ScanNotes.
  bench::AddSection(
      {"Saving a 4000 x 3000 JPEG (quality 100):",
       {{bench::Median("BM_SaveJpegOurs"), bench::Median("BM_SaveJpegQt"), "Qt's writer", false, 1.5}},
       SaveNotes});
  bench::AddSection({"Refusing a progressive JPEG of thousands of scans:",
                     {{bench::Median("BM_RefuseScanBomb"), bench::Median("BM_DecodeProgressivePhoto"),
                       "an ordinary progressive photo's decode", false, 1.0}},
                     ScanNotes});
  return true;
}();

}  // namespace

// The splash bake at the largest photo brought in (1920 x 1920) with the most filters (25), on its
// slow path: every filter's hue window lies over the photo's hues, so the hue bins alone leave most
// filters to test on most pixels, and none matches, so no pixel stops at an early match.
// Baselines in the same run: a plain read-modify-write pass over the pixels (the memory traffic
// any bake pays) and the same bake written with OpenCV's array operations, the hue difference
// taken round the circle in both.
#include <benchmark/benchmark.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bench_photo.h"
#include "bench_common.h"
#include "bench_report.h"
#include "core/color_pack.h"
#include "core/cpu_count.h"
#include "core/hsv.h"
#include "core/match_rule.h"
#include "core/splash_bake.h"
#include "platform/qimage_convert.h"

#ifdef HALVANE_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

using namespace halvane;

namespace {

constexpr int kSide = MAX_IMAGE_SIZE;


// The photo's hues run from red to orange (0 to about 0.1: the wood, the cup, the crema). The
// filters' hues are spread over 0.02 .. 0.08, so their hue windows cover most of the photo and the
// bins leave some 19 of the 25 to test on a pixel. Their saturation and value sit where the photo
// has no colour at those hues, alternately a dark grey-brown (s, v = 0.05, the default spread 0.2,
// hue window +- 0.04) and a glowing orange (s, v = 1, spread 0.12, window +- 0.024), so none
// matches and every pixel goes through all its candidates (checked at start, reported after the run).
FilterList SlowPathFilters() {
  FilterList filters;
  for (int i = 0; i < MAX_COLORS; ++i) {
    const float h = 0.02f + 0.06f * i / (MAX_COLORS - 1);
    const bool dark = i % 2 == 0;
    const float sv = dark ? 0.05f : 1.f;
    filters.push_back(Filter(HsvToRgb(h, sv, sv), dark ? InitialSpread : 0.12f));
  }
  return filters;
}

struct Fixture {
  Fixture() : photo(bench::CoffeeImage(kSide, kSide)), filters(SlowPathFilters()) {
    if (!photo) return;
    const SplashBake bake(filters);
    double inReach = 0;
    for (const Color32 p : photo->Pixels32()) {
      matched += bake.Matches(p);
      const Hsv hsv = RgbToHsv(Color::FromByte(p.r), Color::FromByte(p.g), Color::FromByte(p.b));
      for (const Filter& f : filters) inReach += HueDistance(hsv.h, f.Hsb().h) <= f.spread / 5.f;
    }
    meanInReach = inReach / photo->Pixels32().size();
  }
  ImagePtr photo;
  FilterList filters;
  std::size_t matched = 0;
  double meanInReach = 0;  // filters whose hue window holds a pixel's hue, on average
};

const Fixture& Photo() {
  static const Fixture fixture;
  return fixture;
}

// A fresh copy each benchmark: the bakes write into it.
std::vector<Color32> Pixels(benchmark::State& state) {
  if (!Photo().photo) {
    state.SkipWithError("coffee.png not found");
    return {};
  }
  return Photo().photo->Pixels32();
}



// Baseline: one read-modify-write pass over the same pixels, one thread.
void BM_PlainPass(benchmark::State& state) {
  std::vector<Color32> pixels = Pixels(state);
  for (auto _ : state) {
    for (Color32& p : pixels) p.a = 255 - p.a;
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainPass)->Apply(bench::Measured);

// Ours, on 1 .. all the cores' threads.
void BM_SplashBake(benchmark::State& state) {
  std::vector<Color32> pixels = Pixels(state);
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    SplashBake(Photo().filters).Run(pixels, kSide, kSide, threads);
    benchmark::ClobberMemory();
  }
}

int Cores() { return UsableCpuCount(); }

BENCHMARK(BM_SplashBake)->ArgName("threads")->DenseRange(1, Cores())->Apply(bench::Measured);

std::string BakeName(int threads) { return bench::Median("BM_SplashBake/threads:" + std::to_string(threads)); }

#ifdef HALVANE_HAVE_OPENCV
// The same bake as OpenCV would have it written: the picture to float HSV, then per filter the
// weighted distance as array operations into a match mask, then the alpha from the mask.
// Buffers are kept across calls, as a tuned pipeline would keep them.
class OpenCvSplashBake {
 public:
  explicit OpenCvSplashBake(const FilterList& filters) {
    for (const halvane::Filter& f : filters)
      filters_.push_back({f.Hsb().h, f.Hsb().s, f.Hsb().v, f.spread * f.spread});
  }

  // Bands of rows keep the buffers in cache between the passes: two to three times as fast as
  // passes over the whole picture.
  void Run(cv::Mat& picture) {
    constexpr int kBand = 64;
    for (int y = 0; y < picture.rows; y += kBand) {
      cv::Mat rows = picture.rowRange(y, std::min(picture.rows, y + kBand));
      Band(rows);
    }
  }

  void Band(cv::Mat& rgba) {
    cv::cvtColor(rgba, rgb_, cv::COLOR_RGBA2RGB);
    rgb_.convertTo(rgbf_, CV_32F, 1.0 / 255.0);
    cv::cvtColor(rgbf_, hsv_, cv::COLOR_RGB2HSV);  // H in degrees, S and V in 0..1
    cv::split(hsv_, hsvPlanes_);
    hsvPlanes_[0].convertTo(hsvPlanes_[0], -1, 1.0 / 360.0);  // hue to 0..1 as ours
    matched_.create(rgba.size(), CV_8U);
    matched_.setTo(0);
    for (const Filter& f : filters_) {
      // The hue difference round the circle: min(|dh|, 1 - |dh|).
      cv::absdiff(hsvPlanes_[0], cv::Scalar(f.h), diff_);
      cv::subtract(cv::Scalar(1.0), diff_, wrapped_);
      cv::min(diff_, wrapped_, diff_);
      cv::multiply(diff_, diff_, d2_, 25.0);  // (5 dh)^2
      cv::subtract(hsvPlanes_[1], cv::Scalar(f.s), diff_);
      cv::multiply(diff_, diff_, diff_);
      cv::add(d2_, diff_, d2_);
      cv::subtract(hsvPlanes_[2], cv::Scalar(f.v), diff_);
      cv::multiply(diff_, diff_, diff_);
      cv::add(d2_, diff_, d2_);
      cv::compare(d2_, cv::Scalar(f.spread2), hit_, cv::CMP_LE);
      cv::bitwise_or(matched_, hit_, matched_);
    }
    cv::extractChannel(rgba, alpha_, 3);
    cv::compare(alpha_, cv::Scalar(0), hit_, cv::CMP_EQ);
    alpha_.setTo(255, hit_);
    alpha_.setTo(0, matched_);
    cv::insertChannel(alpha_, rgba, 3);
  }

 private:
  struct Filter {
    float h, s, v, spread2;
  };
  std::vector<Filter> filters_;
  cv::Mat rgb_, rgbf_, hsv_, hsvPlanes_[3], diff_, wrapped_, d2_, hit_, matched_, alpha_;
};

// How far the baseline does the same work: a red-cup filter that matches, baked both ways.
struct Agreement {
  std::size_t matched = 0, differ = 0;
};

Agreement CompareWithOpenCv() {
  Agreement a;
  if (!Photo().photo) return a;
  const FilterList cup{Filter(Color::From32({150, 40, 30, 255}), InitialSpread)};
  std::vector<Color32> ours = Photo().photo->Pixels32(), theirs = ours;
  SplashBake(cup).Run(ours, kSide, kSide, 0);
  cv::Mat rgba(kSide, kSide, CV_8UC4, theirs.data());
  OpenCvSplashBake(cup).Run(rgba);
  for (std::size_t i = 0; i < ours.size(); ++i) {
    a.matched += ours[i].a == 0;
    a.differ += ours[i].a != theirs[i].a;
  }
  return a;
}

// One thread, as BM_SplashBake/threads:1 is.
void BM_OpenCvSplashBake(benchmark::State& state) {
  std::vector<Color32> pixels = Pixels(state);
  cv::Mat rgba(kSide, kSide, CV_8UC4, pixels.data());
  const int threadsBefore = cv::getNumThreads();
  cv::setNumThreads(1);
  OpenCvSplashBake bake(Photo().filters);
  for (auto _ : state) {
    bake.Run(rgba);
    benchmark::ClobberMemory();
  }
  cv::setNumThreads(threadsBefore);
}
BENCHMARK(BM_OpenCvSplashBake)->Apply(bench::Measured);
#endif

void Notes(const bench::Times& times) {
#ifdef HALVANE_HAVE_OPENCV
  const Agreement a = CompareWithOpenCv();
  std::printf("  OpenCV's bake against ours, a red-cup filter: %zu pixels matched, %zu baked otherwise\n",
              a.matched, a.differ);
#else
  std::printf("  (no OpenCV baseline: this build found no OpenCV; scripts/bootstrap bench installs it)\n");
#endif
  const Fixture& f = Photo();
  std::printf(
      "  filters: %d, none should match: %zu of %zu pixels matched; a pixel's hue lies in %.1f of the\n"
      "  filters' hue windows on average\n",
      MAX_COLORS, f.matched, f.photo ? f.photo->Pixels32().size() : 0, f.meanInReach);
  constexpr double kFrameMs = 1000.0 / 30.0;
  for (const int threads : {2, Cores()}) {
    const auto it = times.find(BakeName(threads));
    if (it == times.end()) continue;
    std::printf("  %d threads: %.2f ms, %s one frame at 30 fps (%.1f ms)\n", threads, it->second,
                it->second <= kFrameMs ? "within" : "OVER", kFrameMs);
    if (threads == Cores()) break;
  }
}

[[maybe_unused]] const bool kFigures = [] {
  std::vector<bench::Figure> figures = {
      {BakeName(1), bench::Median("BM_PlainPass"), "plain pass", false, 6.0},
      {BakeName(1), bench::Median("BM_OpenCvSplashBake"), "OpenCV's time", false, 0.25},
  };
  for (int t = 2; t <= Cores(); ++t)
    figures.push_back({BakeName(t), BakeName(1), "faster than 1 thread", true});
  bench::AddSection({"Splash bake, 1920 x 1920, 25 filters matching nothing:", figures, Notes});
  return true;
}();

}  // namespace

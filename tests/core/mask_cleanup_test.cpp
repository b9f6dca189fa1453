#include "core/mask_cleanup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "core/match_rule.h"
#include "core/splash_bake.h"

using namespace halvane;

namespace {

constexpr Color32 kRed{200, 30, 30, 255};
constexpr Color32 kGrey{120, 120, 120, 255};
// Inside the red filter's spread but not strongly: a noise speck's colour.
constexpr Color32 kWeakRed{178, 62, 62, 255};

FilterList RedFilter() { return {Filter(Color::From32(kRed), 0.3f)}; }

struct Picture {
  int w, h;
  std::vector<Color32> px;
  Picture(int w, int h, Color32 fill) : w(w), h(h), px(std::size_t(w) * h, fill) {}
  void Square(int x0, int y0, int side, Color32 c) {
    for (int y = y0; y < y0 + side; ++y)
      for (int x = x0; x < x0 + side; ++x) px[std::size_t(y) * w + x] = c;
  }
  std::uint8_t At(const MatchMask& m, int x, int y) const { return m.weight[std::size_t(y) * w + x]; }
};

}  // namespace

TEST(SoftMatch, TheRampFallsMonotonicallyAcrossTheBoundaryAndIsHalfOnIt) {
  const float spread = 0.3f;
  float last = 2.f;
  for (int i = 0; i <= 400; ++i) {
    const float d = spread * 2.f * float(i) / 400.f;
    const float w = MatchWeight(d * d, spread);
    EXPECT_LE(w, last) << d;
    last = w;
    if (d <= spread * (1.f - kSoftBand)) {
      EXPECT_EQ(w, 1.f) << d;
    }
    if (d >= spread * (1.f + kSoftBand)) {
      EXPECT_EQ(w, 0.f) << d;
    }
  }
  EXPECT_NEAR(MatchWeight(spread * spread, spread), 0.5f, 1e-5f);
  // No band at spread 0: the plain rule.
  EXPECT_EQ(MatchWeight(0.f, 0.f), 1.f);
  EXPECT_EQ(MatchWeight(1e-6f, 0.f), 0.f);
}

// Every pixel gets the largest MatchWeight of all its filters, rounded to a byte, and its strong
// flag, whether it goes four at a time or in a row's tail (a width of 4k + 3), and whichever filters
// the tables let it skip.
TEST(SoftMatch, EveryPixelGetsTheRulesWeightAndStrongFlag) {
  const int w = 259, h = 260;
  std::vector<Color32> px(std::size_t(w) * h);
  std::mt19937 rng(5);
  for (std::size_t i = 0; i < px.size(); ++i) {
    const auto r = std::uint8_t(rng()), g = std::uint8_t(rng()), b = std::uint8_t(rng());
    px[i] = i % 7 == 0 ? Color32{r, r, r, 255} : Color32{r, g, b, std::uint8_t(rng())};  // greys too
  }
  auto filter = [](Color32 c, float spread) { return Filter(Color::From32(c), spread); };
  const std::vector<FilterList> cases = {
      {filter(kRed, 0.3f)},
      {filter({40, 120, 200, 255}, 0.6f), filter({20, 200, 40, 255}, 0.f), filter({250, 250, 250, 255}, 0.05f)},
      {filter({128, 0, 255, 255}, 1.5f), filter(kRed, 0.01f)},
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const MatchMask mask = SoftMatchMask(px, w, h, cases[c], 3);
    int wrong = 0;
    for (std::size_t i = 0; i < px.size(); ++i) {
      const Hsv p = RgbToHsv(Color::FromByte(px[i].r), Color::FromByte(px[i].g), Color::FromByte(px[i].b));
      float best = 0.f;
      bool strong = false;
      for (const Filter& f : cases[c]) {
        const float d2 = MatchDistance2(p, f.Hsb());
        best = std::max(best, MatchWeight(d2, f.spread));
        strong = strong || StrongMatch(d2, f.spread);
      }
      wrong += mask.weight[i] != std::uint8_t(std::nearbyint(best * 255.f)) || mask.strong[i] != (strong ? 1 : 0);
    }
    EXPECT_EQ(wrong, 0) << "filters of case " << c;
  }
}

// Holes and specks either side of the area limit, and a large hole, on one picture.
TEST(CleanMask, FillsSmallHolesDropsWeakSpecksAndKeepsLargeOnesAndStrongOnes) {
  Picture pic(500, 500, kGrey);  // limit: 50 pixels
  ASSERT_EQ(CleanMaskAreaLimit(pic.w, pic.h), 50);
  pic.Square(0, 0, 250, kRed);                // the kept colour: bottom-left quarter
  pic.Square(30, 30, 7, kGrey);               // a hole of 49 pixels: filled
  pic.Square(100, 30, 8, kGrey);              // 64: stays
  pic.Square(120, 120, 60, kGrey);            // a large hole: stays
  pic.Square(330, 330, 7, kWeakRed);          // a weak speck of 49: dropped
  pic.Square(400, 330, 8, kWeakRed);          // 64: stays
  pic.Square(330, 420, 3, kRed);              // a strong speck of 9 (a star): stays
  MatchMask mask = CleanMatchMask(pic.px, pic.w, pic.h, RedFilter(), 3);
  EXPECT_EQ(pic.At(mask, 33, 33), 255);
  EXPECT_EQ(pic.At(mask, 104, 34), 0);
  EXPECT_EQ(pic.At(mask, 150, 150), 0);
  EXPECT_EQ(pic.At(mask, 333, 333), 0);
  EXPECT_GT(pic.At(mask, 404, 334), 128);
  EXPECT_GT(pic.At(mask, 331, 421), 128);
  EXPECT_EQ(pic.At(mask, 200, 200), 255);
  EXPECT_EQ(pic.At(mask, 450, 100), 0);
}

// The answer is the same on any number of threads, with the guided filter on the full grid and
// on a coarser one (a long side of 1801 pixels: cells of 3, the last column part of one). Noise
// about half red makes components of every shape and size that wind across many strips of rows.
TEST(CleanMask, DoesNotDependOnTheThreads) {
  struct Case {
    int w, h, redOneIn;
  };
  for (const auto& [w, h, redOneIn] : {Case{300, 700, 5}, Case{1801, 262, 5}, Case{160, 1500, 2}}) {
    Picture pic(w, h, kGrey);
    std::mt19937 rng(7);
    for (auto& p : pic.px)
      if (rng() % redOneIn == 0) p = rng() % 2 ? kRed : kWeakRed;
    pic.Square(50, 50, std::min(200, w - 60), kRed);
    const MatchMask one = CleanMatchMask(pic.px, pic.w, pic.h, RedFilter(), 1);
    for (int threads : {2, 5, 8, 15})
      EXPECT_EQ(CleanMatchMask(pic.px, pic.w, pic.h, RedFilter(), threads).weight, one.weight)
          << w << " x " << h << " on " << threads << " threads";
  }
}

// A disc on a noisy background with a luma step at its edge: the cleaned mask's half-way line
// lies within 2 pixels of the true edge all round.
TEST(CleanMask, TheEdgeFollowsTheObjectWithinTwoPixels) {
  const int n = 400;
  const float cx = 200.3f, cy = 190.7f, radius = 120.f;
  Picture pic(n, n, kGrey);
  std::mt19937 rng(3);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int jitter = int(rng() % 21) - 10;
      const bool inside = std::hypot(x - cx, y - cy) < radius;
      const Color32 c = inside ? kRed : kGrey;
      auto j = [&](int v) { return std::uint8_t(std::clamp(v + jitter, 0, 255)); };
      pic.px[std::size_t(y) * n + x] = {j(c.r), j(c.g), j(c.b), 255};
    }
  const MatchMask mask = CleanMatchMask(pic.px, n, n, RedFilter());
  int far = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float d = std::hypot(x - cx, y - cy) - radius;
      const bool kept = pic.At(mask, x, y) >= 128;
      if ((kept && d > 2.f) || (!kept && d < -2.f)) ++far;
    }
  EXPECT_EQ(far, 0);
  const MaskSpecks specks = CountMaskSpecks(mask.weight, n, n);
  EXPECT_EQ(specks.islands, 0);
  EXPECT_EQ(specks.holes, 0);
}

// A mask of only 0 and 255 (the plain rule's) bakes exactly as SplashBake does.
TEST(CleanMask, ABakeByAHardMaskIsTheBakeOfTheRule) {
  Picture pic(64, 64, kGrey);
  pic.Square(10, 10, 20, kRed);
  pic.Square(40, 40, 5, kWeakRed);
  const SplashBake bake(RedFilter());
  MatchMask hard;
  hard.width = hard.height = 64;
  for (const Color32& c : pic.px) hard.weight.push_back(bake.Matches(c) ? 255 : 0);
  std::vector<Color32> a = pic.px, b = pic.px;
  bake.Run(a, 64, 64);
  SplashBakeByMask(b, hard);
  for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i].a, b[i].a) << i;
}

TEST(CleanMask, EmptyAndTinyPicturesAreLeftAlone) {
  std::vector<std::uint8_t> none;
  CleanMask(none, none, {}, 0, 0);
  Picture one(1, 1, kRed);
  MatchMask m = CleanMatchMask(one.px, 1, 1, RedFilter());
  EXPECT_EQ(m.weight.size(), 1u);
  EXPECT_EQ(m.weight[0], 255);
  MatchMask unfiltered = CleanMatchMask(one.px, 1, 1, {});
  EXPECT_EQ(unfiltered.weight[0], 0);
}

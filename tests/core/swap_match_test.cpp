#include "core/swap_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "core/image.h"
#include "core/oklab.h"
#include "core/publish_reference.h"
#include "core/swap_reference.h"

using namespace halvane;

namespace {

// A red ball on a pale floor, lit from the upper left with a bluish ambient light, its cast shadow
// on the floor to the lower right, a specular highlight; beside it a purple ball. `ball` marks the
// red ball's pixels, `purple` the purple one's.
struct Scene {
  static constexpr int kW = 160, kH = 110;
  Image photo{kW, kH};
  std::vector<char> ball, purple;
};

float Encode(float x) { return LinearToSrgb(std::clamp(x, 0.f, 1.f)); }

Scene ShadedBalls() {
  Scene s;
  s.ball.assign(std::size_t(Scene::kW) * Scene::kH, 0);
  s.purple = s.ball;
  const float lx = -0.5f, ly = 0.6f, lz = 0.62f;  // towards the light, y up
  std::vector<Color32> px(s.ball.size());
  for (int y = 0; y < Scene::kH; ++y)
    for (int x = 0; x < Scene::kW; ++x) {
      const std::size_t i = std::size_t(y) * Scene::kW + std::size_t(x);
      // The floor, darker in the ball's shadow (an ellipse to the lower right).
      const float sx = (float(x) - 78.f) / 40.f, sy = (float(y) - 38.f) / 16.f;
      const float shadow = std::clamp(1.2f - (sx * sx + sy * sy), 0.f, 1.f);
      float r = 0.7f * (1.f - 0.7f * shadow) + 0.05f, g = 0.68f * (1.f - 0.7f * shadow) + 0.05f,
            b = 0.64f * (1.f - 0.7f * shadow) + 0.07f;
      auto sphere = [&](float cx, float cy, float rad, float ar, float ag, float ab,
                        std::vector<char>& mark) {
        const float nx = (float(x) + 0.5f - cx) / rad, ny = (float(y) + 0.5f - cy) / rad;
        const float d2 = nx * nx + ny * ny;
        if (d2 > 1.f) return;
        mark[i] = 1;
        const float nz = std::sqrt(1.f - d2);
        const float diffuse = std::max(0.f, nx * lx + ny * ly + nz * lz);
        const float highlight = std::pow(std::max(0.f, nz * 0.9f + nx * lx * 0.3f + ny * ly * 0.3f), 40.f) * 0.5f;
        r = ar * (0.9f * diffuse + 0.05f) + highlight, g = ag * (0.9f * diffuse + 0.06f) + highlight,
        b = ab * (0.9f * diffuse + 0.09f) + highlight;
      };
      sphere(60.f, 60.f, 36.f, 0.75f, 0.06f, 0.05f, s.ball);
      sphere(135.f, 70.f, 20.f, 0.3f, 0.04f, 0.45f, s.purple);
      px[i] = Color{Encode(r), Encode(g), Encode(b), 1.f}.To32();
    }
  std::copy(px.begin(), px.end(), s.photo.WritePixels32().begin());
  s.photo.Apply();
  return s;
}

double RankCorrelation(const std::vector<double>& a, const std::vector<double>& b) {
  auto ranks = [](const std::vector<double>& v) {
    std::vector<std::size_t> o(v.size());
    std::iota(o.begin(), o.end(), 0);
    std::sort(o.begin(), o.end(), [&](std::size_t x, std::size_t y) { return v[x] < v[y]; });
    std::vector<double> r(v.size());
    for (std::size_t i = 0; i < o.size();) {
      std::size_t j = i;
      while (j + 1 < o.size() && v[o[j + 1]] == v[o[i]]) ++j;
      for (std::size_t k = i; k <= j; ++k) r[o[k]] = 0.5 * double(i + j);
      i = j + 1;
    }
    return r;
  };
  const std::vector<double> ra = ranks(a), rb = ranks(b);
  const double m = 0.5 * double(a.size() - 1);
  double c = 0, va = 0, vb = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    c += (ra[i] - m) * (rb[i] - m), va += (ra[i] - m) * (ra[i] - m), vb += (rb[i] - m) * (rb[i] - m);
  return c / std::sqrt(va * vb);
}

}  // namespace

// One tap on the lit red takes the whole ball, its shadowed side and its highlight's edge alike,
// and leaves the purple ball and the floor (its shadow too) alone.
TEST(SwapMatch, OneTapTakesTheShadedBallAndLeavesThePurpleOne) {
  const Scene s = ShadedBalls();
  const Color tap = s.photo.GetPixel(50, 72);
  const MatchMask mask =
      SwapCleanMatchMask(s.photo.Pixels32(), Scene::kW, Scene::kH, FilterList{Filter(tap)});
  std::size_t ball = 0, taken = 0, purple = 0, spilled = 0, floor = 0, floorTaken = 0;
  for (std::size_t i = 0; i < mask.weight.size(); ++i) {
    const bool in = mask.weight[i] >= 128;
    if (s.ball[i])
      ++ball, taken += in;
    else if (s.purple[i])
      ++purple, spilled += in;
    else
      ++floor, floorTaken += in;
  }
  EXPECT_GE(double(taken) / double(ball), 0.95);
  EXPECT_LE(double(spilled) / double(purple), 0.01);
  EXPECT_LE(double(floorTaken) / double(floor), 0.02);
}

// Swapped to white, grey, black and a saturated blue, the ball keeps the order of its lightness
// (the rank correlation over the ball's pixels) and much of its relief: a shaded white, not a flat one.
TEST(SwapMatch, TheShadedBallKeepsItsLightnessOrderForEveryDestination) {
  const Scene s = ShadedBalls();
  const Color tap = s.photo.GetPixel(50, 72);
  const Color dests[] = {{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, {0.1f, 0.25f, 0.9f, 1}};
  for (const Color& d : dests)
    for (bool bw : {true, false}) {
      Image out = *s.photo.Copy();
      RenderSwapInPlace(out, {FilterList{Filter(tap, InitialSpread, d)}, bw}, true);
      std::vector<double> src, got;
      for (std::size_t i = 0; i < s.ball.size(); ++i) {
        if (!s.ball[i]) continue;
        src.push_back(ColorToOklab(Color::From32(s.photo.Pixels32()[i])).L);
        got.push_back(ColorToOklab(Color::From32(out.Pixels32()[i])).L);
      }
      EXPECT_GE(RankCorrelation(src, got), 0.9)
          << d.r << "," << d.g << "," << d.b << (bw ? " grey" : " colour");
      auto spread = [](const std::vector<double>& v) {
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        return *hi - *lo;
      };
      // Black keeps the light above the tapped colour only: a shaded dark, less relief.
      EXPECT_GE(spread(got), (d.r == 0.f ? 0.25 : 0.4) * spread(src)) << d.r << "," << d.g << "," << d.b;
    }
}

// Two filters meeting on a gradient from red to orange, each to its own destination: across the
// seam the colour moves by small steps, no pixel off its neighbours by more than the gradient's
// own step allows (the first-match order once flipped between them and left a hard line).
TEST(SwapMatch, TwoFiltersMeetWithoutASeam) {
  constexpr int kW = 256, kH = 4;
  Image photo(kW, kH);
  std::vector<Color32> px(std::size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float t = float(x) / (kW - 1);
      px[std::size_t(y) * kW + std::size_t(x)] = Color{0.8f, 0.1f + 0.4f * t, 0.08f, 1}.To32();
    }
  std::copy(px.begin(), px.end(), photo.WritePixels32().begin());
  photo.Apply();
  const FilterList filters{Filter(photo.GetPixel(10, 0), 0.3f, {0.1f, 0.3f, 0.9f, 1}),
                           Filter(photo.GetPixel(kW - 10, 0), 0.3f, {0.2f, 0.8f, 0.3f, 1})};
  for (bool bw : {true, false}) {
    Image out = *photo.Copy();
    RenderSwapInPlace(out, {filters, bw}, true);
    int worst = 0;
    for (int x = 1; x < kW; ++x) {
      const Color32 a = out.GetPixel32(x - 1, 1), b = out.GetPixel32(x, 1);
      worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
    EXPECT_LE(worst, 6) << (bw ? "grey" : "colour");
    // Both ends took their own filter's destination.
    EXPECT_GT(out.GetPixel(5, 1).b, out.GetPixel(5, 1).g);
    EXPECT_GT(out.GetPixel(kW - 5, 1).g, out.GetPixel(kW - 5, 1).b);
  }
}

// A texel that mixes the paint with the pale beside it changes only the paint's share: with the
// local paint colour, a rim half red, half white swapped to white is white, not pink.
TEST(SwapMatch, AMixedRimSwapsOnlyThePaintsShare) {
  const Color red{0.75f, 0.08f, 0.07f, 1}, pale{0.95f, 0.93f, 0.9f, 1};
  const Color rim{(red.r + pale.r) / 2, (red.g + pale.g) / 2, (red.b + pale.b) / 2, 1};
  const SwapInputs in{FilterList{Filter(red, InitialSpread, {1, 1, 1, 1})}, false};
  const Color with = SwapSoftTexel(rim, in, 0.5f, red);
  const Color without = SwapSoftTexel(rim, in, 0.5f);
  auto pink = [](const Color& c) { return c.r - std::min(c.g, c.b); };
  EXPECT_LT(pink(with), 0.03f);
  EXPECT_GT(pink(without), pink(with) + 0.1f);
  // A rim against black whose mask weight overshoots its share of paint gives up no more paint
  // than it holds: no cyan, the paint's opposite, round the object.
  const Color dark{red.r / 2, red.g / 2, red.b / 2, 1};
  const Color over = SwapSoftTexel(dark, in, 0.7f, red);
  EXPECT_GE(over.r, std::max(over.g, over.b) - 0.02f);
  // A fully matched texel is its own paint, whatever the grid says.
  EXPECT_EQ(SwapSoftTexel(red, in, 1.f, pale).To32(), SwapSoftTexel(red, in, 1.f).To32());
}

// The paint grid: each cell the mean of its fully matched pixels, empty cells near them filled,
// cells far from any left without an estimate; PaintAt blends cells and reports how much it knows.
TEST(SwapMatch, ThePaintGridEstimatesTheLocalPaint) {
  constexpr int kW = 64, kH = 64;
  std::vector<Color32> px(std::size_t(kW) * kH, Color32{200, 20, 20, 255});
  std::vector<std::uint8_t> weight(px.size(), 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) weight[std::size_t(y) * kW + std::size_t(x)] = 255;
  const PaintGrid g = MakePaintGrid(px, kW, kH, weight);
  ASSERT_FALSE(g.Empty());
  EXPECT_EQ(g.cell, PaintGridCell(kW, kH));
  const Color at = PaintAt(g, 4, 4);
  EXPECT_NEAR(at.r, 200 / 255.f, 1e-5f);
  EXPECT_FLOAT_EQ(at.a, 1.f);
  EXPECT_EQ(PaintAt(g, 60, 60).a, 0.f);
  EXPECT_TRUE(MakePaintGrid(px, kW, kH, std::vector<std::uint8_t>(3)).Empty());  // a mask of the wrong size
}

// The four-lane distances are the scalar ones exactly (the shares and masks hang on them), over
// texels of every byte colour sampled and filters of colour, grey and in between, at several
// spreads; a filter counted out as weightless has weight 0 by the scalar measure too.
TEST(SwapMatch, PackedDistancesAreTheScalarOnesExactly) {
  std::vector<SwapMatchFilter> filters;
  const Color colours[] = {{0.55f, 0.09f, 0.03f, 1}, {0.5f, 0.5f, 0.5f, 1},   {0.52f, 0.5f, 0.47f, 1},
                           {0.1f, 0.3f, 0.8f, 1},    {0.95f, 0.9f, 0.2f, 1},  {0.02f, 0.02f, 0.03f, 1},
                           {0.6f, 0.2f, 0.7f, 1},    {0.2f, 0.6f, 0.3f, 1},   {1, 1, 1, 1}};
  const float spreads[] = {0.f, 0.2f, 0.5f};
  for (const Color& c : colours)
    for (const float s : spreads) filters.push_back(MakeSwapMatchFilter(c, s));
  filters.resize(MAX_COLORS);
  const SwapMatchPack pack(filters);
  std::vector<float> d2(MAX_COLORS + 3), weighed(MAX_COLORS + 3);
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 7)
      for (int b = 0; b < 256; b += 9) {
        const Oklab p = ColorToOklab(Color::From32({std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255}));
        pack.Distances(p, d2.data());
        pack.Distances(p, weighed.data(), true);
        for (std::size_t k = 0; k < filters.size(); ++k) {
          ASSERT_EQ(d2[k], SwapMatchDistance2(p, filters[k])) << r << "," << g << "," << b << " filter " << k;
          if (weighed[k] != d2[k]) {
            ASSERT_EQ(weighed[k], kSwapDistanceCap);
            ASSERT_EQ(SwapMatchWeight(p, filters[k]), 0.f) << r << "," << g << "," << b << " filter " << k;
          }
        }
      }
}

// The shader's loops are compiled to this bound: it must reach every filter there is.
TEST(SwapMatch, TheShadersFilterBoundCoversEveryCount) {
  for (int count = 0; count <= MAX_COLORS; ++count) {
    EXPECT_GE(SwapFilterBound(count), std::max(count, 1)) << count;
    EXPECT_LE(SwapFilterBound(count), MAX_COLORS) << count;
  }
}

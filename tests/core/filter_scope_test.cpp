#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/mask_cleanup.h"
#include "core/recipe_render.h"

using namespace halvane;

namespace {

constexpr Color32 kRed{200, 30, 30, 255};
constexpr Color32 kGrey{120, 120, 120, 255};
// A paler red, inside the filter's spread: a line of it one pixel wide comes out of the clean-up's
// guided filter below 1/2 (a soft bridge), five pixels wide above it (a firm one).
constexpr Color32 kPaleRed{200, 80, 80, 255};
constexpr int kNoBridge = -1, kSoftBridge = 0, kFirmBridge = 2;  // the bridge's half width
constexpr float kSpread = 0.3f;

// Two red discs on grey, one above the other (so the labelling's strips lie across them and a
// bridge), rows from the bottom as the mask counts them.
struct TwoDiscs {
  static constexpr int w = 96, h = 320, r = 24, cx = 48, lowY = 60, highY = 260;
  std::vector<Color32> px = std::vector<Color32>(std::size_t(w) * h, kGrey);
  explicit TwoDiscs(int bridgeHalf = kNoBridge) {
    for (int y = lowY; y < highY; ++y)
      for (int x = cx - bridgeHalf; x <= cx + bridgeHalf; ++x) px[Index(x, y)] = kPaleRed;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (InDisc(x, y, lowY) || InDisc(x, y, highY)) px[Index(x, y)] = kRed;
  }
  static std::size_t Index(int x, int y) { return std::size_t(y) * w + std::size_t(x); }
  static bool InDisc(int x, int y, int cy, int radius = r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
  }
  // A pixel as a relative point from the top-left.
  static Vec2 Point(int x, int y) { return {(float(x) + 0.5f) / w, (float(h - 1 - y) + 0.5f) / h}; }
};

Filter Red(FilterScope scope, std::vector<Vec2> points = {}) {
  Filter f(Color::From32(kRed), kSpread);
  f.scope = scope;
  f.points = std::move(points);
  return f;
}

// The smallest weight inside a disc (away from the edge the guided filter softens) and the largest
// over all of it.
std::pair<int, int> DiscRange(const MatchMask& m, int cy) {
  int lo = 255, hi = 0;
  for (int y = 0; y < TwoDiscs::h; ++y)
    for (int x = 0; x < TwoDiscs::w; ++x) {
      const int v = m.weight[TwoDiscs::Index(x, y)];
      if (TwoDiscs::InDisc(x, y, cy, TwoDiscs::r - 3)) lo = std::min(lo, v);
      if (TwoDiscs::InDisc(x, y, cy)) hi = std::max(hi, v);
    }
  return {lo, hi};
}

}  // namespace

// Scopes on two separate red discs: which disc keeps its colour, whole, and which goes grey.
TEST(FilterScope, OnlyHereKeepsTheTouchedRegionsWhole) {
  const Vec2 low = TwoDiscs::Point(TwoDiscs::cx, TwoDiscs::lowY);
  const Vec2 high = TwoDiscs::Point(TwoDiscs::cx + 10, TwoDiscs::highY - 5);
  const Vec2 background = TwoDiscs::Point(5, 5);
  struct Case {
    const char* name;
    int bridge;
    Filter filter;
    bool lowKept, highKept;
  } cases[] = {
      {"one point keeps its disc", kNoBridge, Red(FilterScope::OnlyHere, {low}), true, false},
      {"two points keep both", kNoBridge, Red(FilterScope::OnlyHere, {low, high}), true, true},
      {"a soft bridge does not join", kSoftBridge, Red(FilterScope::OnlyHere, {high}), false, true},
      {"a firm bridge joins", kFirmBridge, Red(FilterScope::OnlyHere, {low}), true, true},
      {"everywhere keeps both", kNoBridge, Red(FilterScope::Everywhere, {low}), true, true},
      {"a point off the match keeps nothing", kNoBridge, Red(FilterScope::OnlyHere, {background}), false, false},
      {"a point outside the photo keeps nothing", kNoBridge, Red(FilterScope::OnlyHere, {{1.5f, -0.5f}}), false, false},
      {"no point keeps nothing", kNoBridge, Red(FilterScope::OnlyHere), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TwoDiscs pic(c.bridge);
    const FilterList filters{c.filter};
    const MatchMask everywhere = CleanMatchMask(pic.px, pic.w, pic.h, filters, 1);
    if (c.bridge != kNoBridge) {  // the bridge is there in the cleaned mask, on its side of 1/2
      const int mid = everywhere.weight[TwoDiscs::Index(TwoDiscs::cx, (TwoDiscs::lowY + TwoDiscs::highY) / 2)];
      EXPECT_GT(mid, 0);
      EXPECT_EQ(mid < 128, c.bridge == kSoftBridge) << mid;
    }
    for (const int threads : {1, 4}) {
      const MatchMask m = ScopedMatchMask(pic.px, pic.w, pic.h, filters, true, threads);
      ASSERT_EQ(m.weight.size(), pic.px.size());
      const auto [lowMin, lowMax] = DiscRange(m, TwoDiscs::lowY);
      const auto [highMin, highMax] = DiscRange(m, TwoDiscs::highY);
      if (c.lowKept) {
        EXPECT_EQ(lowMin, 255);
      } else {
        EXPECT_EQ(lowMax, 0);
      }
      if (c.highKept) {
        EXPECT_EQ(highMin, 255);
      } else {
        EXPECT_EQ(highMax, 0);
      }
      // What is kept is the clean-up's own mask there, its soft edge included.
      for (std::size_t i = 0; i < m.weight.size(); ++i)
        if (m.weight[i] != 0) {
          ASSERT_EQ(m.weight[i], everywhere.weight[i]) << i;
        }
      if (c.lowKept && c.highKept) {
        EXPECT_EQ(m.weight, everywhere.weight);
      }
    }
  }
}

// Each filter keeps its own regions: a scoped red beside an Everywhere blue, and the plain rule.
TEST(FilterScope, EachFilterKeepsItsOwnRegions) {
  TwoDiscs pic;
  constexpr Color32 kBlue{30, 30, 200, 255};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) pic.px[TwoDiscs::Index(x, y)] = kBlue;
  const FilterList filters{Red(FilterScope::OnlyHere, {TwoDiscs::Point(TwoDiscs::cx, TwoDiscs::highY)}),
                           Filter(Color::From32(kBlue), kSpread)};
  for (const bool clean : {true, false}) {
    SCOPED_TRACE(clean ? "cleaned" : "plain");
    const MatchMask m = ScopedMatchMask(pic.px, pic.w, pic.h, filters, clean);
    EXPECT_EQ(m.weight[TwoDiscs::Index(10, 10)], 255);  // the blue, everywhere
    EXPECT_EQ(DiscRange(m, TwoDiscs::highY).first, 255);
    EXPECT_EQ(DiscRange(m, TwoDiscs::lowY).second, 0);
  }
  EXPECT_TRUE(AnyOnlyHere(filters));
  EXPECT_FALSE(AnyOnlyHere(FilterList{filters[1]}));
}

// The recipe's road, splash and swap, at the size the points were taken and at twice it: the
// untouched disc goes grey, the touched one keeps (splash) or changes (swap) its colour.
TEST(FilterScope, TheRecipeRendersTheScopeAtAnySize) {
  const TwoDiscs pic;
  for (const RecipeMode mode : {RecipeMode::Splash, RecipeMode::Swap}) {
    for (const int scale : {1, 2}) {
      SCOPED_TRACE(testing::Message() << (mode == RecipeMode::Splash ? "splash" : "swap") << " x" << scale);
      Image photo(pic.w * scale, pic.h * scale);
      for (int y = 0; y < photo.Height(); ++y)
        for (int x = 0; x < photo.Width(); ++x) photo.SetPixel32(x, y, pic.px[TwoDiscs::Index(x / scale, y / scale)]);
      photo.Apply();
      Recipe recipe;
      recipe.mode = mode;
      Filter f = Red(FilterScope::OnlyHere, {TwoDiscs::Point(TwoDiscs::cx, TwoDiscs::lowY)});
      f.destination = Color::From32(Color32{30, 60, 220, 255});
      recipe.filters = {f};
      RenderRecipeInPlace(photo, recipe);
      auto at = [&](int x, int y) { return photo.GetPixel32(x * scale, y * scale); };
      const Color32 touched = at(TwoDiscs::cx, TwoDiscs::lowY), other = at(TwoDiscs::cx, TwoDiscs::highY);
      EXPECT_TRUE(other.r == other.g && other.g == other.b) << int(other.r) << "," << int(other.g);
      if (mode == RecipeMode::Splash) EXPECT_EQ(touched.r, kRed.r);
      else EXPECT_GT(touched.b, touched.r);
    }
  }
}

// Swap with a filter only here beside an Everywhere one of a near colour: the disc the scoped filter
// dropped is the Everywhere filter's, weight and destination alike; where both keep a pixel the list's
// order decides, as without scopes.
TEST(FilterScope, ADroppedRegionTakesTheDestinationOfTheFilterThatKeptIt) {
  const TwoDiscs pic;
  Image photo(pic.w, pic.h);
  for (int y = 0; y < pic.h; ++y)
    for (int x = 0; x < pic.w; ++x) photo.SetPixel32(x, y, pic.px[TwoDiscs::Index(x, y)]);
  photo.Apply();
  Filter scoped = Red(FilterScope::OnlyHere, {TwoDiscs::Point(TwoDiscs::cx, TwoDiscs::lowY)});
  scoped.destination = Color::From32(Color32{30, 60, 220, 255});  // blue
  Filter near(Color::From32(Color32{190, 40, 40, 255}), kSpread, Color::From32(Color32{40, 200, 40, 255}));
  for (const bool clean : {true, false}) {
    SCOPED_TRACE(clean ? "cleaned" : "plain");
    Recipe recipe;
    recipe.mode = RecipeMode::Swap;
    recipe.cleanEdges = clean;
    recipe.filters = {scoped, near};
    Image out = photo;
    RenderRecipeInPlace(out, recipe);
    const Color32 low = out.GetPixel32(TwoDiscs::cx, TwoDiscs::lowY), high = out.GetPixel32(TwoDiscs::cx, TwoDiscs::highY);
    EXPECT_GT(low.b, low.g) << "the scoped filter comes first where both keep the disc";
    EXPECT_GT(high.g, high.b) << "the dropped disc is the Everywhere filter's";
    EXPECT_GT(high.g, high.r);
  }
}

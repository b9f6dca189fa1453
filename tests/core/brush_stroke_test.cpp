#include "core/brush_stroke.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <utility>

#include "core/manual_edit.h"

using namespace halvane;

namespace {

// A mask with a pattern of alphas, so a stamp that lands where it should not shows.
std::vector<Color32> Mask(int w, int h) {
  std::vector<Color32> m(static_cast<std::size_t>(w) * h);
  for (int i = 0; i < w * h; ++i)
    m[i] = {std::uint8_t(i * 3), std::uint8_t(i / 7), 40, std::uint8_t((i % 5) * 60)};
  return m;
}

// One disc as the studio's definition has it: the bounds test, then the d x d square walked in row
// order, the inside path as a block and the edge path pixel by pixel, clipped to the picture.
void DefinedDab(std::vector<Color32>& px, int W, int H, int d, PointI p, std::uint8_t t) {
  if (p.x < 0 || p.y < 0 || p.x > W || p.y > H) return;
  const int c = d / 2, x0 = p.x - c, y0 = p.y - c;
  const bool inside = x0 >= 0 && y0 >= 0 && p.x + c <= W - 1 && p.y + c <= H - 1;
  for (int i = 0; i < (d > 0 ? d * d : 0); ++i) {
    const int f = i % d, h = i / d, x = x0 + f, y = y0 + h;
    if (!inside && (x < 0 || x > W - 1 || y < 0 || y > H - 1)) continue;
    if ((f - c) * (f - c) + (h - c) * (h - c) <= c * c) px[static_cast<std::size_t>(y) * W + x].a = t;
  }
}

// A stroke as defined: the jump test against the last accepted point, then the discs of the segment
// from that point to this one (the first point alone), each a dab.
void DefinedStroke(std::vector<Color32>& px, int W, int H, const BrushStroke& s) {
  float lastX = 0, lastY = 0;
  bool first = true;
  const std::uint8_t t = s.mode == BrushStroke::Mode::Paint ? 0 : 255;
  for (const PointI p : s.points) {
    if (!first && (std::fabs(lastX - float(p.x)) > 200.f || std::fabs(lastY - float(p.y)) > 200.f)) continue;
    const PointI from{int(lastX), int(lastY)};
    lastX = float(p.x);
    lastY = float(p.y);
    if (std::exchange(first, false)) {
      DefinedDab(px, W, H, s.size, p, t);
      continue;
    }
    ForEachSegmentStamp(from, p, s.size, [&](PointI q) { DefinedDab(px, W, H, s.size, q, t); });
  }
}

// The distance from p to the segment a-b.
double SegmentDistance(double px, double py, PointI a, PointI b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// Strokes of every kind: sizes 0 to 40 (odd and even), both modes, points past every edge and
// jumps of more than 200 pixels that come back.
std::vector<BrushStroke> RandomStrokes(int W, int H, int count, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<BrushStroke> strokes;
  for (int s = 0; s < count; ++s) {
    BrushStroke stroke{
        rng() % 2 ? BrushStroke::Mode::Paint : BrushStroke::Mode::Erase, int(rng() % 41), 0.f, {}};
    PointI p{int(rng() % (W + 20)) - 10, int(rng() % (H + 20)) - 10};
    const int n = 1 + int(rng() % 30);
    for (int i = 0; i < n; ++i) {
      stroke.points.push_back(p);
      if (rng() % 9 == 0)
        p.x += 250;  // a stray touch
      else if (rng() % 9 == 0)
        p.x -= 250;
      p.x += int(rng() % 15) - 7;
      p.y += int(rng() % 15) - 7;
    }
    strokes.push_back(std::move(stroke));
  }
  return strokes;
}

}  // namespace

TEST(BrushStrokeTest, ReplayStampsExactlyTheBrushAsDefinedOnAnyPictureAndBand) {
  struct Case {
    int w, h;
  };
  // Small, narrow, and tall enough to split into bands of rows across threads.
  for (const Case c : {Case{37, 23}, Case{3, 90}, Case{260, 700}}) {
    const auto strokes = RandomStrokes(c.w, c.h, 40, unsigned(c.w * 1000 + c.h));
    std::vector<Color32> expected = Mask(c.w, c.h);
    for (const BrushStroke& s : strokes) DefinedStroke(expected, c.w, c.h, s);
    for (int threads : {1, 0}) {
      std::vector<Color32> replayed = Mask(c.w, c.h);
      ReplayStrokes(strokes, c.w, c.h, replayed, c.w, c.h, threads);
      EXPECT_EQ(replayed, expected) << c.w << " x " << c.h << ", threads " << threads;
    }
  }
}

TEST(BrushStrokeTest, TheStampReturnsTheSquareInsideThePicture) {
  std::vector<Color32> m = Mask(20, 10);
  EXPECT_EQ(StampBrush(m, 20, 10, 5, {10, 5}, 0), (RectI{8, 3, 5, 5}));
  EXPECT_EQ(StampBrush(m, 20, 10, 5, {0, 9}, 0), (RectI{0, 7, 3, 3}));  // at the left edge, below the top
  EXPECT_TRUE(StampBrush(m, 20, 10, 0, {10, 5}, 0).IsEmpty());
  EXPECT_TRUE(StampBrush(m, 20, 10, 3, {30, 5}, 0).IsEmpty());
}

TEST(BrushStrokeTest, AStrokeOnTheFirstColumnAndRowPaintsThemLikeAnyOther) {
  // A stroke along the bottom-left corner: the corner pixel, the first column and the first row
  // take the brush as the pixels beside them do.
  std::vector<Color32> m(12 * 12, Color32{10, 20, 30, 255});
  const BrushStroke stroke{BrushStroke::Mode::Paint, 5, 0.f, {{0, 0}, {0, 6}, {6, 0}}};
  ReplayStrokes(std::span(&stroke, 1), 12, 12, m, 12, 12, 1);
  const auto a = [&](int x, int y) { return int(m[static_cast<std::size_t>(y) * 12 + x].a); };
  for (const PointI p :
       {PointI{0, 0}, PointI{1, 0}, PointI{0, 1}, PointI{0, 6}, PointI{0, 7}, PointI{6, 0}, PointI{7, 0}})
    EXPECT_EQ(a(p.x, p.y), 0) << p.x << ", " << p.y;
  EXPECT_NE(a(11, 11), 0);  // far from the stroke: untouched
}

TEST(BrushStrokeTest, ReplayAtTwiceTheSizeIsTheMaskScaledUp) {
  const int W = 240, H = 160;
  std::vector<BrushStroke> strokes;
  for (int s = 0; s < 12; ++s) {
    // One mode: where an erase cuts a paint stroke two discs' edges meet, and the test below asks
    // every difference to sit on one edge. Both modes scale the same way.
    BrushStroke stroke{BrushStroke::Mode::Paint, 7 + 3 * s, 0.f, {}};
    for (int i = 0; i < 15; ++i) stroke.points.push_back({10 + 14 * i + s, 8 + 12 * s + (i % 4) * 3});
    strokes.push_back(std::move(stroke));
  }
  std::vector<Color32> small(static_cast<std::size_t>(W) * H, Color32{9, 9, 9, 255});
  std::vector<Color32> large(static_cast<std::size_t>(4) * W * H, Color32{9, 9, 9, 255});
  ReplayStrokes(strokes, W, H, small, W, H);
  ReplayStrokes(strokes, W, H, large, 2 * W, 2 * H);

  // Against the small mask scaled up, pixel for pixel: they differ only along the discs' edges.
  int painted = 0, differ = 0;
  for (int y = 0; y < 2 * H; ++y)
    for (int x = 0; x < 2 * W; ++x) {
      const std::uint8_t a = large[static_cast<std::size_t>(y) * 2 * W + x].a;
      const std::uint8_t b = small[static_cast<std::size_t>(y / 2) * W + x / 2].a;
      painted += b == 0;
      differ += a != b;
    }
  ASSERT_GT(painted, 4 * W * H / 10);  // the strokes cover a good part of it
  // The small mask's edge comes in steps two pixels high there, the large one's is round: about 1%
  // of this edge-heavy picture differs (1928 pixels when written).
  EXPECT_LT(differ, 4 * W * H / 50) << differ << " of " << 4 * W * H;
  // Averaged back down to the small size: about 3 levels on the mean (3.2 when written), all edges.
  double sum = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      int a = 0;
      for (int k = 0; k < 4; ++k)
        a += large[static_cast<std::size_t>(2 * y + k / 2) * 2 * W + 2 * x + k % 2].a;
      sum += std::abs(a / 4.0 - small[static_cast<std::size_t>(y) * W + x].a);
    }
  EXPECT_LT(sum / (W * H), 4.0) << "mean difference " << sum / (W * H);
  // And every pixel that differs lies on an edge: it has a neighbour of the other alpha at the small
  // size, or of the small mask's alpha at the large size (where two strokes' scalloped edges meet).
  for (int y = 2; y < 2 * H - 2; ++y)
    for (int x = 2; x < 2 * W - 2; ++x) {
      const std::uint8_t a = large[static_cast<std::size_t>(y) * 2 * W + x].a;
      const std::uint8_t b = small[static_cast<std::size_t>(y / 2) * W + x / 2].a;
      if (a == b) continue;
      bool edge = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          edge |= small[static_cast<std::size_t>(y / 2 + dy) * W + x / 2 + dx].a == a ||
                  large[static_cast<std::size_t>(y + dy) * 2 * W + x + dx].a == b;
      EXPECT_TRUE(edge) << x << "," << y;
    }
}

TEST(BrushStrokeTest, TheDiscsAlongASegmentAreAtMostAQuarterOfTheBrushApart) {
  struct Case {
    PointI from, to;
    int d;
  };
  for (const Case c : {Case{{0, 0}, {25, 0}, 40}, Case{{10, 10}, {60, 47}, 24}, Case{{5, 90}, {-3, 2}, 100},
                       Case{{0, 0}, {7, 7}, 3}, Case{{3, 3}, {3, 3}, 40}, Case{{0, 0}, {199, -199}, 10}}) {
    std::vector<PointI> centres;
    ForEachSegmentStamp(c.from, c.to, c.d, [&](PointI p) { centres.push_back(p); });
    ASSERT_FALSE(centres.empty());
    EXPECT_EQ(centres.back(), c.to);
    const double most = std::max(c.d / 4.0, std::sqrt(2.0));
    PointI last = c.from;
    for (const PointI p : centres) {
      EXPECT_LE(std::hypot(p.x - last.x, p.y - last.y), most + 1e-9) << c.d << ": " << p.x << "," << p.y;
      last = p;
    }
    // Not many more than the spacing needs.
    const double length = std::hypot(c.to.x - c.from.x, c.to.y - c.from.y);
    EXPECT_LE(double(centres.size()), std::ceil(length / std::max(1.0, c.d / 4.0 - 1.5)) + 1) << c.d;
  }
}

// A fast swipe on a large photo: touch points 25 pixels apart under a brush of 40 (and 60 apart under
// 24). Replayed at the strokes' size and at three times it (a full-size save), every pixel within
// the brush's radius of the path is painted: a line, not a row of dots.
TEST(BrushStrokeTest, AFastStrokeReplayedPaintsALineAtEverySize) {
  const int W = 900, H = 300;
  struct Case {
    int d, gap;
  };
  for (const Case c : {Case{40, 25}, Case{24, 60}}) {
    BrushStroke stroke{BrushStroke::Mode::Paint, c.d, 0.f, {}};
    for (int x = 30; x < W - 30; x += c.gap)
      stroke.points.push_back({x, int(150 + 90 * std::sin(x / 120.0))});
    for (const int k : {1, 3}) {
      std::vector<Color32> m(static_cast<std::size_t>(k * W) * k * H, Color32{1, 2, 3, 255});
      ReplayStrokes(std::span(&stroke, 1), W, H, m, k * W, k * H);
      int gaps = 0;
      const double reach = k * (c.d / 2 - 1);
      for (int y = 0; y < k * H; ++y)
        for (int x = 0; x < k * W; ++x) {
          double nearest = 1e9;
          for (std::size_t i = 1; i < stroke.points.size(); ++i) {
            const PointI a{stroke.points[i - 1].x * k + k / 2, stroke.points[i - 1].y * k + k / 2};
            const PointI b{stroke.points[i].x * k + k / 2, stroke.points[i].y * k + k / 2};
            nearest = std::min(nearest, SegmentDistance(x, y, a, b));
          }
          if (nearest <= reach && m[static_cast<std::size_t>(y) * k * W + x].a != 0) ++gaps;
        }
      EXPECT_EQ(gaps, 0) << "brush " << c.d << ", points " << c.gap << " apart, at " << k << "x";
    }
  }
}

TEST(ManualEditTest, UndoAndRedoStepThroughTheStrokesAndANewStrokeDropsWhatWasUndone) {
  const auto stroke = [](int size) { return BrushStroke{BrushStroke::Mode::Paint, size, 0.f, {{1, 1}}}; };
  ManualEdit edit(40, 30);
  struct Step {
    const char* what;
    std::function<bool(ManualEdit&)> act;  // what the step returns, true for Add
    bool did;
    std::vector<int> strokes;  // the sizes of all strokes held
    std::size_t applied;
  };
  const Step steps[] = {
      {"undo on nothing", [](ManualEdit& e) { return e.Undo(); }, false, {}, 0},
      {"paint",
       [&](ManualEdit& e) {
         e.Add(stroke(1));
         return true;
       },
       true,
       {1},
       1},
      {"erase",
       [&](ManualEdit& e) {
         e.Add(stroke(2));
         return true;
       },
       true,
       {1, 2},
       2},
      {"third",
       [&](ManualEdit& e) {
         e.Add(stroke(3));
         return true;
       },
       true,
       {1, 2, 3},
       3},
      {"redo with nothing undone", [](ManualEdit& e) { return e.Redo(); }, false, {1, 2, 3}, 3},
      {"undo", [](ManualEdit& e) { return e.Undo(); }, true, {1, 2, 3}, 2},
      {"undo", [](ManualEdit& e) { return e.Undo(); }, true, {1, 2, 3}, 1},
      {"redo", [](ManualEdit& e) { return e.Redo(); }, true, {1, 2, 3}, 2},
      {"undo", [](ManualEdit& e) { return e.Undo(); }, true, {1, 2, 3}, 1},
      {"undo to the start", [](ManualEdit& e) { return e.Undo(); }, true, {1, 2, 3}, 0},
      {"undo past the start", [](ManualEdit& e) { return e.Undo(); }, false, {1, 2, 3}, 0},
      {"redo", [](ManualEdit& e) { return e.Redo(); }, true, {1, 2, 3}, 1},
      {"a new stroke drops the tail",
       [&](ManualEdit& e) {
         e.Add(stroke(4));
         return true;
       },
       true,
       {1, 4},
       2},
      {"nothing to redo", [](ManualEdit& e) { return e.Redo(); }, false, {1, 4}, 2},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(s.act(edit), s.did) << s.what;
    std::vector<int> sizes;
    for (const BrushStroke& b : edit.Strokes()) sizes.push_back(b.size);
    EXPECT_EQ(sizes, s.strokes) << s.what;
    EXPECT_EQ(edit.AppliedCount(), s.applied) << s.what;
    EXPECT_EQ(edit.CanUndo(), s.applied > 0) << s.what;
    EXPECT_EQ(edit.CanRedo(), s.applied < s.strokes.size()) << s.what;
  }
  EXPECT_EQ(edit.Width(), 40);
  ManualEdit copy = edit;  // a plain value
  EXPECT_EQ(copy, edit);
  copy.Undo();
  EXPECT_NE(copy, edit);
}

namespace {

BrushStroke Soft(BrushStroke::Mode mode, int size, std::vector<PointI> points, float hardness, float opacity,
                 bool smart = false) {
  BrushStroke s{mode, size, 0.f, std::move(points)};
  s.hardness = hardness;
  s.opacity = opacity;
  s.smart = smart;
  return s;
}

// Two colours side by side, the edge at column `edge`: red left of it, skin to its right; alpha 255.
std::vector<Color32> RedBesideSkin(int w, int h, int edge) {
  std::vector<Color32> m(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      m[static_cast<std::size_t>(y) * w + x] = x < edge ? Color32{190, 20, 30, 255} : Color32{225, 170, 140, 255};
  return m;
}

}  // namespace

TEST(BrushStrokeTest, TheSoftDiscIsFullOutToItsHardnessAndFadesToATraceAtItsRim) {
  const int c = 20;
  for (const float hardness : {0.f, 0.3f, 0.7f, 1.f}) {
    int last = 255;
    for (int r = 0; r <= c; ++r) {
      const int w = BrushWeight(r * r, c, hardness);
      EXPECT_LE(w, last) << "hardness " << hardness << " at " << r;  // never rises outward
      if (r <= hardness * (c + 0.5f)) {
        EXPECT_EQ(w, 255) << "hardness " << hardness << " at " << r;
      }
      last = w;
    }
    if (hardness < 1.f) {
      EXPECT_LT(last, 40) << hardness;
    }
  }
  // Hard: the whole disc at full strength, as the plain brush paints it.
  EXPECT_EQ(BrushWeight(c * c, c, 1.f), 255);
}

TEST(BrushStrokeTest, OpacityLimitsHowFarOneStrokeMovesTheAlphaHoweverItsDiscsOverlap) {
  const int W = 60, H = 40;
  const auto alphaAt = [&](const std::vector<Color32>& m, int x, int y) {
    return int(m[static_cast<std::size_t>(y) * W + x].a);
  };
  std::vector<Color32> m(W * H, Color32{100, 100, 100, 255});
  // Back and forth over the same pixels, many discs deep.
  const BrushStroke once =
      Soft(BrushStroke::Mode::Paint, 11, {{10, 20}, {50, 20}, {10, 20}, {50, 20}}, 1.f, 0.5f);
  ReplayStrokes(std::span(&once, 1), W, H, m, W, H, 1);
  EXPECT_EQ(alphaAt(m, 30, 20), 128);
  EXPECT_EQ(alphaAt(m, 30, 35), 255);  // outside the stroke
  // A second stroke goes half of what is left; erasing at 0.5 goes half the way back up.
  ReplayStrokes(std::span(&once, 1), W, H, m, W, H, 1);
  EXPECT_EQ(alphaAt(m, 30, 20), 64);
  const BrushStroke erase = Soft(BrushStroke::Mode::Erase, 11, {{10, 20}, {50, 20}}, 1.f, 0.5f);
  ReplayStrokes(std::span(&erase, 1), W, H, m, W, H, 1);
  EXPECT_EQ(alphaAt(m, 30, 20), 160);
  // Opacity 0 changes nothing; soft and translucent together: centre at opacity, the rim barely moved.
  std::vector<Color32> n(W * H, Color32{100, 100, 100, 255});
  const BrushStroke none = Soft(BrushStroke::Mode::Paint, 21, {{30, 20}}, 0.f, 0.f);
  ReplayStrokes(std::span(&none, 1), W, H, n, W, H, 1);
  EXPECT_EQ(n, std::vector<Color32>(W * H, Color32{100, 100, 100, 255}));
  const BrushStroke soft = Soft(BrushStroke::Mode::Paint, 21, {{30, 20}}, 0.f, 0.8f);
  ReplayStrokes(std::span(&soft, 1), W, H, n, W, H, 1);
  EXPECT_EQ(alphaAt(n, 30, 20), 51);
  EXPECT_GT(alphaAt(n, 40, 20), 200);
  EXPECT_LT(alphaAt(n, 40, 20), 255);
}

TEST(BrushStrokeTest, TheSmartBrushStopsAtAColourEdgeThatThePlainBrushCrosses) {
  const int W = 80, H = 40, edge = 45;
  // Along the red, its discs reaching well over the edge into the skin.
  const std::vector<PointI> along{{38, 5}, {38, 20}, {38, 35}};
  for (const bool smart : {false, true}) {
    std::vector<Color32> m = RedBesideSkin(W, H, edge);
    const BrushStroke s = Soft(BrushStroke::Mode::Paint, 21, along, 1.f, 1.f, smart);
    ReplayStrokes(std::span(&s, 1), W, H, m, W, H, 1);
    int redPainted = 0, skinPainted = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (m[static_cast<std::size_t>(y) * W + x].a == 0) ++(x < edge ? redPainted : skinPainted);
    EXPECT_GT(redPainted, 200) << smart;
    if (smart) {
      EXPECT_EQ(skinPainted, 0);
    } else {
      EXPECT_GT(skinPainted, 50);
    }
  }
  // The touched filter's spread rules: a filter on the red wide enough to take the skin in too
  // lets the smart brush cross; a narrow one (or none: the initial spread) does not.
  const Filter red(Color::From32({190, 20, 30, 255}), 0.9f);
  std::vector<Color32> m = RedBesideSkin(W, H, edge);
  const BrushStroke s = Soft(BrushStroke::Mode::Paint, 21, along, 1.f, 1.f, true);
  ReplayStrokes(std::span(&s, 1), W, H, m, W, H, std::span(&red, 1), 1);
  EXPECT_EQ(m[20 * W + edge + 2].a, 0);
  EXPECT_FLOAT_EQ(SmartSpread(RgbToHsv(Color::From32({190, 20, 30, 255})), std::span(&red, 1)), 0.9f);
  EXPECT_FLOAT_EQ(SmartSpread(RgbToHsv(Color::From32({20, 200, 30, 255})), std::span(&red, 1)), InitialSpread);
}

TEST(BrushStrokeTest, PaintedLiveDiscByDiscASoftOrSmartStrokeIsItsReplay) {
  std::mt19937 rng(7);
  // The taller picture splits into bands of rows across threads.
  for (int round = 0; round < 16; ++round) {
    const int W = round % 2 ? 120 : 90, H = round % 2 ? 400 : 70;
    std::vector<BrushStroke> strokes = RandomStrokes(W, H, 4, 100u + round);
    for (BrushStroke& s : strokes) {
      s.hardness = float(rng() % 5) / 4.f;
      s.opacity = float(1 + rng() % 4) / 4.f;
      s.smart = rng() % 2;
    }
    // Noisy colours, many of them near the smart brush's limit, where two ways of testing would
    // first disagree.
    std::vector<Color32> base = RedBesideSkin(W, H, 40);
    for (int i = 0; i < W * H; ++i) {
      const auto noisy = [&](std::uint8_t v) { return std::uint8_t(std::clamp(int(v) + int(rng() % 61) - 30, 0, 255)); };
      base[i] = {noisy(base[i].r), noisy(base[i].g), noisy(base[i].b), std::uint8_t(i * 37)};
    }
    std::vector<Color32> live = base, replayed = base;
    for (const BrushStroke& s : strokes) {
      StrokePainter painter;
      painter.Begin(s, W, H, {});
      BrushPath path;
      for (const PointI p : s.points)
        path.Next(p, s.size, [&](PointI q) {
          if (BrushInPhoto(q, W, H)) painter.Dab(live, q);
        });
      painter.End();
    }
    for (int threads : {1, 0}) {
      replayed = base;
      ReplayStrokes(strokes, W, H, replayed, W, H, threads);
      EXPECT_EQ(live, replayed) << "round " << round << ", threads " << threads;
    }
  }
}

TEST(BrushStrokeTest, ASmartStrokeReplayedAtFullSizeStopsAtTheSameEdge) {
  // Drawn on the preview, saved at three times its size: the colour is read the same way there, so
  // the larger picture does not spill either.
  const int W = 80, H = 40, k = 3;
  const BrushStroke s = Soft(BrushStroke::Mode::Paint, 21, {{38, 5}, {38, 35}}, 0.6f, 1.f, true);
  std::vector<Color32> large = RedBesideSkin(k * W, k * H, k * 45);
  ReplayStrokes(std::span(&s, 1), W, H, large, k * W, k * H, 0);
  int redPainted = 0, skinTouched = 0;
  for (int y = 0; y < k * H; ++y)
    for (int x = 0; x < k * W; ++x) {
      const int a = large[static_cast<std::size_t>(y) * k * W + x].a;
      if (x < k * 45 && a == 0) ++redPainted;
      if (x >= k * 45 && a != 255) ++skinTouched;
    }
  EXPECT_GT(redPainted, 9 * 200);
  EXPECT_EQ(skinTouched, 0);
}

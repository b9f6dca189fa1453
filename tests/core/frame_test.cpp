#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "core/frame_pictures.h"
#include "core/frame_reference.h"

using namespace halvane;

namespace {

constexpr int kSize = 128;  // large enough for the shapes' details, small enough to draw them all

bool Tiles(std::string_view id) { return id == "stripes" || id == "squares" || id == "dots"; }

// The largest difference of the colour and line channels between column (or row) a and b.
int Between(const Image& p, int a, int b, bool columns) {
  int largest = 0;
  for (int k = 0; k < p.Width(); ++k) {
    const Color32 u = columns ? p.GetPixel32(a, k) : p.GetPixel32(k, a);
    const Color32 v = columns ? p.GetPixel32(b, k) : p.GetPixel32(k, b);
    largest = std::max({largest, std::abs(u.r - v.r), std::abs(u.g - v.g)});
  }
  return largest;
}

// Where a picture meets its next copy, the step from its last column (row) to its first. The
// patterns repeat within their square, so in one that tiles without a seam that step also occurs
// inside, one period in; in one with a seam it occurs nowhere. (The first and last columns need
// not be alike: a chequer's border may lie on the square's edge.)
bool WrapStepOccursInside(const Image& p, bool columns) {
  const int last = p.Width() - 1;
  for (int i = 0; i < last; ++i)
    if (Between(p, last, i, columns) <= 2 && Between(p, 0, i + 1, columns) <= 2) return true;
  return false;
}

}  // namespace

TEST(FramePictures, TheIdsAreTheNineShapes) {
  const auto ids = FramePictureIds();
  const std::set<std::string_view> unique(ids.begin(), ids.end());
  EXPECT_EQ(unique.size(), ids.size());
  EXPECT_EQ(unique, (std::set<std::string_view>{"circle", "heart", "star", "rounded", "half", "stripes",
                                                "squares", "dots", "vignette"}));
}

// Both areas in every picture; a white line over the border between them, except on the vignette,
// which fades from one area to the other instead.
TEST(FramePictures, EachHasBothAreasAndALineOverTheirBorder) {
  for (const std::string_view id : FramePictureIds()) {
    SCOPED_TRACE(std::string(id));
    const Image p = DrawFramePicture(id, kSize);
    ASSERT_EQ(p.Width(), kSize);
    ASSERT_EQ(p.Height(), kSize);
    EXPECT_EQ(p.Name(), id);
    std::size_t colour = 0, grey = 0, between = 0, line = 0, anyLine = 0, lineOffBorder = 0,
                notBlueOrOpaque = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const Color32 t = p.GetPixel32(x, y);
        colour += t.r == 255;
        grey += t.r == 0;
        between += t.r > 0 && t.r < 255;
        anyLine += t.g > 0;
        notBlueOrOpaque += t.b != 0 || t.a != 255;
        if (t.g < 128) continue;
        ++line;
        // Over the border: both areas within two texels, across the edge into the next copy for
        // a pattern.
        const auto wrap = [&](int v) { return Tiles(id) ? (v + kSize) % kSize : v; };
        int lo = 255, hi = 0;
        for (int j = -2; j <= 2; ++j)
          for (int i = -2; i <= 2; ++i) {
            const int r = p.GetPixel32(wrap(x + i), wrap(y + j)).r;
            lo = std::min(lo, r);
            hi = std::max(hi, r);
          }
        lineOffBorder += lo > 127 || hi < 128;
      }
    const std::size_t all = std::size_t(kSize) * kSize;
    EXPECT_EQ(notBlueOrOpaque, 0u);
    EXPECT_GT(colour, all / 20);
    EXPECT_GT(grey, all / 20);
    if (id == "vignette") {
      EXPECT_GT(between, all / 2);  // soft
      EXPECT_EQ(anyLine, 0u);
    } else {
      EXPECT_LT(between, all / 5);  // sharp: only the anti-aliased edge lies between
      EXPECT_GT(line, std::size_t(kSize) / 2);
      EXPECT_EQ(lineOffBorder, 0u) << "of " << line;
    }
  }
}

TEST(FramePictures, ThePatternsTileWithoutASeam) {
  // 160 texels hold whole periods of every pattern (fifths and quarters), so a step inside can
  // match the wrap-around step texel for texel.
  constexpr int kTileSize = 160;
  for (const std::string_view id : FramePictureIds()) {
    if (!Tiles(id)) continue;
    SCOPED_TRACE(std::string(id));
    const Image p = DrawFramePicture(id, kTileSize);
    EXPECT_TRUE(WrapStepOccursInside(p, true)) << "across";
    EXPECT_TRUE(WrapStepOccursInside(p, false)) << "up";
  }
  // The check has teeth: the half picture, colour on its left and grey on its right, tiles up but
  // not across.
  const Image half = DrawFramePicture("half", kTileSize);
  EXPECT_FALSE(WrapStepOccursInside(half, true));
  EXPECT_TRUE(WrapStepOccursInside(half, false));
}

TEST(FramePictures, AnUnknownIdOrNoSizeGivesAnEmptyPicture) {
  for (const std::string_view id : {"", "blob", "Circle", "circle ", "../circle"}) {
    EXPECT_TRUE(DrawFramePicture(id, 16).IsEmpty()) << id;
    EXPECT_TRUE(DrawFrameIcon(id, 16).IsEmpty()) << id;
  }
  EXPECT_TRUE(DrawFramePicture("circle", 0).IsEmpty());
  EXPECT_TRUE(DrawFramePicture("circle", -4).IsEmpty());
  EXPECT_EQ(DrawFrameIcon("circle").Width(), kFrameIconSize);
}

// A 2 x 2 picture, rows bottom-up: red 0, 60 along the bottom and 120, 240 along the top; green is
// 255 - red, so both channels blend. Its texel centres lie at 0.25 and 0.75.
TEST(FramePictures, SamplingIsBilinearBetweenTexelCentresAndClampsOrRepeats) {
  Image p(2, 2);
  const std::uint8_t red[2][2] = {{0, 60}, {120, 240}};  // [row][column]
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) p.SetPixel32(x, y, {red[y][x], std::uint8_t(255 - red[y][x]), 0, 255});
  p.Apply();

  struct Case {
    float s, t;
    bool repeat;
    float red;  // in bytes
  };
  const Case cases[] = {
      // On and between the centres: the same either way.
      {0.25f, 0.25f, false, 0.f},
      {0.75f, 0.75f, true, 240.f},
      {0.5f, 0.25f, false, 30.f},
      {0.5f, 0.5f, true, 105.f},
      {0.375f, 0.625f, false, 116.25f},  // a quarter across, three quarters up
      // Clamped: the edge texels continue.
      {0.1f, 0.25f, false, 0.f},
      {0.9f, 0.5f, false, 150.f},
      {-3.f, 0.75f, false, 120.f},
      {1.7f, 2.f, false, 240.f},
      {-1.875f, 3.125f, false, 120.f},
      // Repeated: the far texel comes round, and whole units fall away.
      {0.f, 0.25f, true, 30.f},
      {0.f, 0.f, true, 105.f},
      {1.25f, 0.25f, true, 0.f},
      {-0.25f, 0.25f, true, 60.f},
      {-1.875f, 3.125f, true, 48.75f},
  };
  for (const Case& c : cases) {
    const Color got = SampleFramePicture(p, c.s, c.t, c.repeat);
    EXPECT_NEAR(got.r, c.red / 255.f, 1e-5f) << c.s << ", " << c.t << (c.repeat ? " repeat" : " clamp");
    EXPECT_NEAR(got.g, 1.f - c.red / 255.f, 1e-5f) << c.s << ", " << c.t << (c.repeat ? " repeat" : " clamp");
    EXPECT_NEAR(got.a, 1.f, 1e-6f);
  }
}

TEST(FramePictures, ATexelIsThePhotoInColourOrGreyThenTheLineInWhite) {
  const Color photo{0.8f, 0.4f, 0.2f, 0.3f};
  const float grey = 0.299f * 0.8f + 0.587f * 0.4f + 0.114f * 0.2f;
  const Color colour{0.8f, 0.4f, 0.2f, 1.f}, greyed{grey, grey, grey, 1.f}, white{1.f, 1.f, 1.f, 1.f};
  const auto halfway = [](const Color& a, const Color& b) {
    return Color{(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, 1.f};
  };
  struct Case {
    const char* what;
    Color picture;
    bool swap;
    Color expected;
  };
  const Case cases[] = {
      {"colour area", {1.f, 0.f, 0.f, 1.f}, false, colour},
      {"grey area", {0.f, 0.f, 0.f, 1.f}, false, greyed},
      {"colour area swapped", {1.f, 0.f, 0.f, 1.f}, true, greyed},
      {"grey area swapped", {0.f, 0.f, 0.f, 1.f}, true, colour},
      {"their border", {0.5f, 0.f, 0.f, 1.f}, false, halfway(colour, greyed)},
      {"full line over colour", {1.f, 1.f, 0.f, 1.f}, false, white},
      {"full line over grey, swapped", {1.f, 1.f, 0.f, 1.f}, true, white},
      {"half line over grey", {0.f, 0.5f, 0.f, 1.f}, false, halfway(greyed, white)},
  };
  for (const Case& c : cases) {
    const Color got = FrameTexel(photo, c.picture, c.swap);
    EXPECT_NEAR(got.r, c.expected.r, 1e-6f) << c.what;
    EXPECT_NEAR(got.g, c.expected.g, 1e-6f) << c.what;
    EXPECT_NEAR(got.b, c.expected.b, 1e-6f) << c.what;
    EXPECT_EQ(got.a, 1.f) << c.what;  // opaque whatever the photo's alpha
  }
}

// Pixel centres meet the picture at uv * scale + offset, rows bottom-up; the picture's repeat
// decides what lies past it. A 2 x 2 photo of one colour over a picture whose left column is the
// colour area and right column the grey area.
TEST(FramePictures, TheReferenceMeetsThePictureAtPixelCentres) {
  Image photo(2, 2, "photo");
  for (Color32& c : photo.WritePixels32()) c = {200, 100, 50, 255};
  photo.Apply();
  Image picture(2, 2);
  for (int y = 0; y < 2; ++y) {
    picture.SetPixel32(0, y, {255, 0, 0, 255});
    picture.SetPixel32(1, y, {0, 0, 0, 255});
  }
  picture.Apply();
  const Color32 colour{200, 100, 50, 255};
  const std::uint8_t g = Color::ToByte(0.299f * 200 / 255 + 0.587f * 100 / 255 + 0.114f * 50 / 255);  // 124
  const Color32 grey{g, g, g, 255};

  struct Case {
    Vec2 offset, scale;
    bool repeat;
    Color32 left, right;
  };
  const Case cases[] = {
      {{0.f, 0.f}, {1.f, 1.f}, false, colour, grey},
      {{0.5f, 0.f}, {1.f, 1.f}, false, grey, grey},    // past the right edge the grey column continues
      {{0.5f, 0.f}, {1.f, 1.f}, true, grey, colour},   // or the left one comes round
      {{0.f, 0.f}, {-1.f, 1.f}, true, grey, colour},   // mirrored by the scale
      {{0.f, 0.5f}, {1.f, 7.f}, false, colour, grey},  // up is the other axis
  };
  for (const Case& c : cases) {
    const Image out = FrameReference(photo, {&picture, c.offset, c.scale, false, c.repeat});
    ASSERT_EQ(out.Width(), 2);
    EXPECT_EQ(out.Name(), "photo");
    for (int y = 0; y < 2; ++y) {
      EXPECT_EQ(out.GetPixel32(0, y), c.left) << c.offset.x << " x" << c.scale.x << " row " << y;
      EXPECT_EQ(out.GetPixel32(1, y), c.right) << c.offset.x << " x" << c.scale.x << " row " << y;
    }
  }
  // No picture: the photo as it is, opaque.
  photo.SetPixel32(1, 1, {1, 2, 3, 4});
  photo.Apply();
  const Image plain = FrameReference(photo, {});
  EXPECT_EQ(plain.GetPixel32(0, 0), colour);
  EXPECT_EQ(plain.GetPixel32(1, 1), (Color32{1, 2, 3, 255}));
}

// The whole-picture pass, which finds each row's and column's texels once, gives every pixel what
// the one-fragment contract gives it: SampleFramePicture at the pixel's centre, then FrameTexel.
TEST(FramePictures, TheReferenceIsTheFragmentContractAtEveryPixel) {
  Image photo(53, 31, "photo");
  Image picture(17, 11);
  auto noise = [state = 12345u]() mutable { return std::uint8_t((state = state * 1103515245u + 12345u) >> 23); };
  for (Color32& c : photo.WritePixels32()) c = {noise(), noise(), noise(), noise()};
  for (Color32& c : picture.WritePixels32()) c = {noise(), noise(), noise(), noise()};
  photo.Apply();
  picture.Apply();
  struct Case {
    Vec2 offset, scale;
    bool swap, repeat;
  };
  const Case cases[] = {
      {{0.f, 0.f}, {1.f, 1.f}, false, false},      {{0.3f, -0.7f}, {0.45f, 0.8f}, true, false},
      {{-1.25f, 2.5f}, {2.f, 1.7f}, false, true},  {{0.f, 0.f}, {-1.f, 3.f}, true, true},
      {{1e-7f, -1e-7f}, {1.f, 1.f}, false, true},  // samples a hair either side of the wrap
  };
  for (const Case& c : cases) {
    const FrameInputs in{&picture, c.offset, c.scale, c.swap, c.repeat};
    const Image out = FrameReference(photo, in);
    int wrong = 0;
    for (int y = 0; y < photo.Height(); ++y)
      for (int x = 0; x < photo.Width(); ++x) {
        const float u = (float(x) + 0.5f) / float(photo.Width()), v = (float(y) + 0.5f) / float(photo.Height());
        const Color f = SampleFramePicture(picture, u * c.scale.x + c.offset.x, v * c.scale.y + c.offset.y, c.repeat);
        wrong += out.GetPixel32(x, y) != FrameTexel(photo.GetPixel(x, y), f, c.swap).To32();
      }
    EXPECT_EQ(wrong, 0) << c.offset.x << "," << c.offset.y << " x" << c.scale.x << (c.repeat ? " repeat" : " clamp");
  }
}

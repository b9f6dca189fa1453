/*
 * Checks the colour-swapping studio in two ways: its shader output against CPU reference code
 * pixel by pixel, and its own modes, final picture and bake. The comparisons load a photo into
 * `flow`, start the studio, send filters, render, read the target back and take the worst channel
 * difference. One test runs on the reference alone and measures statistically whether shading
 * survives a swap. Order matters throughout: a photo is started before filters are sent, and
 * filters are sent before a render or a bake.
 */
#include <cmath>

#include "core/hsv.h"
#include "core/splash_grey_reference.h"
#include "core/swap_reference.h"
#include "studio_fixture.h"
#include "studios/studio_swap.h"

using namespace halvane;
using namespace halvane::test;

namespace {
// Puts the destination last, as the Filter constructor takes it, so that the tests can write from,
// to and leave the spread at its default.
Filter Swap(Color from, Color to, float spread = InitialSpread) { return Filter(from, spread, to); }
}  // namespace

// Adds a swap studio to the base fixture and publishes it through the shared links. The fixture
// owns the studio; `links.swap` is only a plain pointer to it.
class StudioSwapTest : public StudioTest {
 protected:
  void SetUp() override {
    // The base goes first because the studio is built from its `links`.
    StudioTest::SetUp();
    swap = std::make_unique<StudioSwap>(links);
    links.swap = swap.get();
  }
  void TearDown() override {
    // Reverse order of SetUp: the studio goes while what the base set up still exists.
    swap.reset();
    StudioTest::TearDown();
  }
  std::unique_ptr<StudioSwap> swap;
};

// The shader against its reference, on photos, for several filter and destination sets, both modes.
TEST_F(StudioSwapTest, ShaderMatchesTheReferenceWithin1Over255) {
  for (const char* name : {"coffee.png", "chelsea.png", "astronaut.png"}) {
    ImageLoadResult loaded = images.LoadFile(PhotoPath(name), 256);
    ASSERT_TRUE(loaded.Ok());
    flow.photo = loaded.image;
    swap->StartPhoto();
    const Image& photo = *flow.photo;
    auto at = [&](int x, int y) { return photo.GetPixel(x, y); };
    FilterList many;
    // Fills every filter slot. The modulo keeps the sample points inside the photo: i = 3 samples
    // (33, 15) on a large enough photo, with hue 0.12 and spread 0.09.
    for (int i = 0; i < MAX_COLORS; ++i)
      many.push_back(Swap(at(i * 11 % photo.Width(), i * 5 % photo.Height()), HsvToRgb(i / 25.f, 0.8f, 0.9f), 0.06f + i * 0.01f));
    // From no filter at all to a full list, with wide spreads in between, so both an empty loop
    // and overlapping matches are covered.
    const std::vector<FilterList> sets = {
        {},
        {Swap(at(photo.Width() / 2, photo.Height() / 2), {0.1f, 0.3f, 0.9f, 1})},
        {Swap(at(10, 10), {1, 1, 1, 1}, 0.3f), Swap(at(50, 60), {0, 0, 0, 1}, 0.3f)},  // to white and black
        {Swap({0.5f, 0.5f, 0.5f, 1}, {0.9f, 0.2f, 0.2f, 1}, 0.3f), Swap({1, 0, 0.03f, 1}, {0.2f, 0.9f, 0.3f, 1}, MaxSpread)},
        many,
    };
    for (bool bw : {true, false}) {
      swap->SetBlackAndWhiteMode(bw);
      for (std::size_t s = 0; s < sets.size(); ++s) {
        swap->PrepareColorsAsync(sets[s]);
        swap->RenderIfNeeded();
        const ImagePtr gpu = swap->GetRenderTexture()->ReadBack();
        const Material& m = *swap->SwapMaterial();
        // The reference is fed from the material's own arrays rather than from `sets`, so both
        // sides work from the same stored values; `count` tells how many entries are in use.
        const auto filters = m.GetColorArray("_ColorFilters");
        const auto dests = m.GetColorArray("_ColorDestinations");
        const auto spreads = m.GetFloatArray("_ColorSpreads");
        const int count = m.GetInt("_ColorFilterCount");
        const Image cpu = SwapReference(photo, {FiltersFromShader(filters, spreads, dests, count), bw});
        int worst = 0, compared = 0;
        for (std::size_t i = 0; i < cpu.Pixels32().size(); ++i) {
          // At the edge of a match, a tiny rounding difference can flip a pixel between swapped
          // and unswapped, which would be a large error with no meaning.
          if (SplashNearBoundary(Color::From32(photo.Pixels32()[i]), filters, spreads, count)) continue;
          ++compared;
          const Color32 g = gpu->Pixels32()[i], c = cpu.Pixels32()[i];
          worst = std::max({worst, std::abs(g.r - c.r), std::abs(g.g - c.g), std::abs(g.b - c.b), std::abs(g.a - c.a)});
        }
        // Keeps the skipping from hollowing out the test: of 1000 pixels, at least 901 must have
        // been compared.
        EXPECT_GT(compared, int(cpu.Pixels32().size()) * 9 / 10);
        EXPECT_LE(worst, 1) << name << " set " << s << (bw ? " black and white" : " colour rest");
      }
    }
  }
}

// The soft swap by the cleaned mask and the paint grid, on the GPU against its reference: a table
// of destinations (light, dark, neutral and saturated) and two filters that meet, both modes; and
// before the mask is ready, the soft match alone.
TEST_F(StudioSwapTest, TheSoftSwapMatchesItsReferenceWithin1Over255) {
  flow.cleanEdges = true;
  ImageLoadResult loaded = images.LoadFile(PhotoPath("coffee.png"), 256);
  ASSERT_TRUE(loaded.Ok());
  flow.photo = loaded.image;
  swap->StartPhoto();
  const Image& photo = *flow.photo;
  // The sample point scales with the loaded size by integer division: a width of 256 gives x =
  // 121.
  const Color cup = photo.GetPixel(photo.Width() * 190 / 400, photo.Height() * 220 / 400);
  const Color crema = {0.9f, 0.57f, 0.22f, 1};
  const Color dests[] = {{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.2f, 0.2f, 0.2f, 1}, {0, 0, 0, 1},
                         {0.1f, 0.3f, 0.9f, 1}, {0.95f, 0.85f, 0.1f, 1}, {0.2f, 0.9f, 0.3f, 1}};
  for (bool bw : {true, false}) {
    swap->SetBlackAndWhiteMode(bw);
    for (const Color& d : dests) {
      const FilterList filters{Swap(cup, d, 0.3f), Swap(crema, {0.6f, 0.1f, 0.7f, 1}, 0.3f)};
      swap->PrepareColorsAsync(filters);
      // The unmasked pass must come first: it renders before FinishCleanMask is called for these
      // filters, and the masked pass then renders the same filters with the mask.
      for (bool masked : {false, true}) {
        const std::shared_ptr<const MatchMask> mask = masked ? swap->FinishCleanMask() : nullptr;
        ASSERT_EQ(masked, mask != nullptr);
        swap->RenderIfNeeded();
        const ImagePtr gpu = swap->GetRenderTexture()->ReadBack();
        ASSERT_TRUE(gpu);
        const SwapInputs in{filters, bw};
        // The CPU grid is built from the same mask weights that FinishCleanMask returned; without
        // a mask it stays empty and the shorter SwapSoftTexel call below is used.
        const PaintGrid paint = mask ? MakePaintGrid(photo.Pixels32(), photo.Width(), photo.Height(), mask->weight) : PaintGrid{};
        EXPECT_EQ(paint.Empty(), !masked);
        int worst = 0;
        for (std::size_t i = 0; i < photo.Pixels32().size(); ++i) {
          const Color texel = Color::From32(photo.Pixels32()[i]);
          // Turns the row-by-row index into a position: with a width of 256, i = 600 is x = 88, y
          // = 2.
          const int x = int(i % std::size_t(photo.Width())), y = int(i / std::size_t(photo.Width()));
          const Color c = mask ? SwapSoftTexel(texel, in, Color::FromByte(mask->weight[i]), PaintAt(paint, x, y))
                               : SwapSoftTexel(texel, in);
          const Color32 g = gpu->Pixels32()[i], e = c.To32();
          worst = std::max({worst, std::abs(g.r - e.r), std::abs(g.g - e.g), std::abs(g.b - e.b)});
        }
        EXPECT_LE(worst, 1) << d.r << "," << d.g << "," << d.b << (bw ? " grey" : " colour") << (masked ? " masked" : " soft");
      }
    }
  }
}

// The red cup and saucer of coffee.png swapped to blue, green, white and grey keep their light: over
// what the filter matches, the luma follows the source's; the neutral destinations stay neutral.
TEST_F(StudioSwapTest, ASwappedPhotoKeepsItsShadingAndNeutralsStayNeutral) {
  ImageLoadResult loaded = images.LoadFile(PhotoPath("coffee.png"), MAX_IMAGE_SIZE);
  ASSERT_TRUE(loaded.Ok());
  const Image& photo = *loaded.image;
  // 399 - 180 counts row 180 from the opposite edge of a 400-row picture, giving y = 219.
  const Color cup = Color::From32(photo.GetPixel32(190, 399 - 180));
  ASSERT_GT(cup.r, cup.g + 0.2f);  // the sample point is on the red cup
  const Color dests[] = {{0, 0, 1, 1}, {0, 0.6f, 0, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}};
  const float spreads[] = {0.25f};
  for (const Color& dest : dests) {
    const Color filters[] = {cup}, to[] = {dest};
    const SwapInputs in{FiltersFromShader(filters, spreads, to, 1), true};
    const Image out = SwapReference(photo, in);
    std::vector<double> src, got;
    int worstSpread = 0;
    for (std::size_t i = 0; i < photo.Pixels32().size(); ++i) {
      const Color texel = Color::From32(photo.Pixels32()[i]);
      // A negative result means no filter matched. The test looks at the source pixel, so the same
      // pixels are measured for each destination.
      if (FirstMatch(RgbToHsv(texel), FilterList{Filter(cup, spreads[0])}) < 0) continue;
      const Color32 o = out.Pixels32()[i];
      src.push_back(Luminance(texel.r, texel.g, texel.b));
      got.push_back(Luminance(Color::FromByte(o.r), Color::FromByte(o.g), Color::FromByte(o.b)));
      // The gap between the strongest and weakest channel is 0 for pure grey; (100, 101, 99) gives
      // 2, the most a neutral destination may show.
      worstSpread = std::max(worstSpread, std::max({o.r, o.g, o.b}) - std::min({o.r, o.g, o.b}));
    }
    // More than a twentieth of the photo must match. This also rules out an empty list, which
    // would make the means below divide by zero.
    ASSERT_GT(src.size(), photo.Pixels32().size() / 20);
    double ms = 0, mg = 0;
    for (std::size_t i = 0; i < src.size(); ++i) ms += src[i], mg += got[i];
    ms /= double(src.size()), mg /= double(src.size());
    double c = 0, vs = 0, vg = 0;
    for (std::size_t i = 0; i < src.size(); ++i)
      c += (src[i] - ms) * (got[i] - mg), vs += (src[i] - ms) * (src[i] - ms), vg += (got[i] - mg) * (got[i] - mg);
    // This is the correlation of the two lumas, which ignores overall brightness and contrast:
    // 0.2, 0.4, 0.6 becoming 0.1, 0.2, 0.3 still scores 1. Only a broken light-to-dark relation
    // lowers it.
    EXPECT_GE(c / std::sqrt(vs * vg), 0.9) << dest.r << "," << dest.g << "," << dest.b;
    if (dest.r == dest.g && dest.g == dest.b) {
      EXPECT_LE(worstSpread, 2);
    }
  }
}

TEST_F(StudioSwapTest, NewPhotosStartInBlackAndWhiteAndTheModeSwaps) {
  swap->StartPhoto();
  EXPECT_TRUE(swap->IsBlackAndWhiteMode());
  swap->SwapBlackAndWhiteMode();
  EXPECT_EQ(swap->SwapMaterial()->GetInt("_BlackAndWhiteMode"), 0);
  swap->SwapBlackAndWhiteMode();
  EXPECT_EQ(swap->SwapMaterial()->GetInt("_BlackAndWhiteMode"), 1);
  // Leaves the mode in colour, so that the next StartPhoto has something to reset.
  swap->SwapBlackAndWhiteMode();
  swap->StartPhoto();
  EXPECT_TRUE(swap->IsBlackAndWhiteMode());
  EXPECT_EQ(swap->GetOriginalPhotoName(), "test_tavrinok");
}

TEST_F(StudioSwapTest, TheFinalPictureIsWhatTheScreenShows) {
  swap->StartPhoto();
  swap->PrepareColorsAsync({});
  const ImagePtr grey = swap->GetFinalTexture();  // no filter, black and white: all grey
  for (const Color32& p : grey->Pixels32()) ASSERT_EQ(p.r, p.g);
  swap->SetBlackAndWhiteMode(false);
  EXPECT_EQ(swap->GetFinalTexture()->Pixels32(), swap->GetOriginalTexture()->Pixels32());  // unchanged
  // Grey mode is restored first; in colour mode the last comparison would hold even if
  // ShowOriginal did nothing.
  swap->SetBlackAndWhiteMode(true);
  swap->ShowOriginal(true);
  EXPECT_EQ(swap->GetFinalTexture()->Pixels32(), swap->GetOriginalTexture()->Pixels32());
}

TEST_F(StudioSwapTest, TheBakeChangesOnlyAlpha) {
  auto photo = std::make_shared<Image>(3, 1, "p");
  // One pixel for each case: matched and opaque, matched and transparent, unmatched and
  // transparent.
  const Color32 px[] = {{200, 20, 20, 255}, {200, 20, 20, 0}, {20, 200, 20, 0}};
  photo->SetPixels32(px);
  photo->Apply();
  flow.photo = photo;
  swap->StartPhoto();
  swap->PrepareColorsAsync({Swap(Color::From32({200, 20, 20, 255}), {0, 0, 1, 1})});
  swap->ApplyColorsOnTexture();
  EXPECT_EQ(swap->WorkingImage()->GetPixel32(0, 0), (Color32{200, 20, 20, 255}));  // opaque: unchanged
  EXPECT_EQ(swap->WorkingImage()->GetPixel32(1, 0).a, 0);    // matched and transparent: stays
  EXPECT_EQ(swap->WorkingImage()->GetPixel32(2, 0).a, 255);  // unmatched and transparent: alpha 1
  swap->StartFromBack();  // the filters are gone from the studio's list
  EXPECT_TRUE(swap->LastKeptColors().empty());
  // The material's count outlives the cleared list, so an empty LastKeptColors does not mean the
  // shader has no filters.
  EXPECT_EQ(swap->SwapMaterial()->GetInt("_ColorFilterCount"), 1);  // the shader keeps them
}

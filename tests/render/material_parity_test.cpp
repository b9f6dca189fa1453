/*
 * Renders through the GPU shaders and compares the pixels with CPU reference functions, allowing a
 * difference of 1 in a byte. A picture goes onto a StudioCanvas as a layer with a Material, a
 * StudioCamera renders it into a target of the same size, and ReadBack gives the image to compare.
 * The tint test runs over Swatch, with Params and Apply supplying the properties; the matching
 * shaders run over a picture of reds around hue 0. One test needs no canvas and checks how a
 * Material stores properties and counts its version.
 */
#include "core/splash_grey_reference.h"
#include "core/swap_reference.h"
#include "support/tint/tint_reference.h"
#include "gpu_fixture.h"
#include "support/pictures.h"
#include "render/material.h"
#include "render/render_target.h"
#include "render/studio_camera.h"
#include "render/studio_canvas.h"

using namespace halvane;
using halvane::test::GpuTest;

namespace {

// 256 x 256: noise, with rows of special colours at the bottom (black, white, greys, primaries).
ImagePtr Swatch() {
  // The fixed seed gives the same noise on every run, so a failure can be repeated. Rows 0 to 8
  // are overwritten below.
  ImagePtr img = test::NoiseImage(256, 256, 99);
  // Two of these are not opaque, with alpha 0 and 128, so the handling of alpha is compared too.
  const Color32 specials[] = {{0, 0, 0, 255},   {255, 255, 255, 255}, {128, 128, 128, 255}, {255, 0, 0, 255},
                              {0, 255, 0, 255}, {0, 0, 255, 255},     {1, 254, 127, 0},     {255, 255, 0, 128}};
  for (int row = 0; row < 8; ++row)
    for (int x = 0; x < 256; ++x) img->SetPixel32(x, row, specials[row]);
  // A ramp of every byte in each channel.
  for (int x = 0; x < 256; ++x) img->SetPixel32(x, 8, {std::uint8_t(x), std::uint8_t(255 - x), std::uint8_t(x), 255});
  img->Apply();
  return img;
}

TintParams Params(int index, float weightScale) {
  TintParams p;
  for (int i = 0; i < tint::kCount; ++i) {
    // Each tint is a different colour: red rises as green falls, and blue steps through quarters.
    // Index 12 gives 0.5, 0.5, 0.5 with weight 13 / 25 = 0.52 at scale 1, and its neighbours
    // differ in all three channels.
    p.tints[i] = {float(i) / 24.f, float(24 - i) / 24.f, float(i % 5) / 4.f, 1.f};
    p.weights[i] = weightScale * float(i + 1) / 25.f;
  }
  p.index = index;
  return p;
}

// The index goes in unchecked, so -1 and tint::kCount reach the shader as they are.
void Apply(Material& m, const TintParams& p) {
  m.SetColorArray(tint::kTints, p.tints);
  m.SetFloatArray(tint::kTintWeights, p.weights);
  m.SetInt(tint::kTintIndex, p.index);
}

}  // namespace

class MaterialParity : public GpuTest {};

// Cases as data: which tint, how strong. Index 0, the last one, one in the middle, none (-1, 25).
TEST_F(MaterialParity, TintMatchesTheCpuReferenceWithin1Over255) {
  struct Case {
    int index;
    float weightScale;
  };
  // Neighbouring rows must differ: setting equal values leaves the material's version as it was,
  // and the render below has to report a change. Canvas, camera and material are shared by all the
  // rows.
  const Case cases[] = {{0, 1.f}, {12, 1.f}, {24, 1.f}, {24, 0.5f}, {7, 0.f}, {-1, 1.f}, {tint::kCount, 1.f}};
  const ImagePtr swatch = Swatch();
  StudioCanvas canvas(256, 256);
  auto material = std::make_shared<Material>(":/shaders/tint.frag");
  canvas.AddLayer({canvas.Bounds(), swatch, material, true});
  StudioCamera camera;
  camera.FitCanvas(canvas);
  camera.SetTarget(RenderTarget::Create(256, 256));
  for (const Case& c : cases) {
    const TintParams p = Params(c.index, c.weightScale);
    Apply(*material, p);
    ASSERT_TRUE(camera.RenderIfChanged(canvas));
    const ImagePtr gpu = camera.Target()->ReadBack();
    ASSERT_NE(gpu, nullptr);
    const Image cpu = TintReference(*swatch, p);
    EXPECT_LE(test::MaxChannelDifference(*gpu, cpu), 1) << "tint " << c.index << " weight x" << c.weightScale;
  }
}

TEST_F(MaterialParity, PropertiesReadBackAsSetAndEqualSetsDoNotCountAsChanges) {
  Material m(":/shaders/tint.frag");
  const auto v0 = m.Version();
  const TintParams p = Params(3, 1.f);
  Apply(m, p);
  const auto v1 = m.Version();
  EXPECT_NE(v0, v1);
  Apply(m, p);
  EXPECT_EQ(m.Version(), v1);
  EXPECT_EQ(m.GetInt(tint::kTintIndex), 3);
  EXPECT_EQ(m.GetColorArray(tint::kTints).size(), 25u);
  // The last weight is 25 / 25 at scale 1.
  EXPECT_FLOAT_EQ(m.GetFloatArray(tint::kTintWeights)[24], 1.f);
  EXPECT_EQ(m.GetFloat(tint::kTintIndex), 0.f);  // another kind reads as the default

  auto pic = std::make_shared<Image>(2, 2);
  m.SetTexture("_Overlay", pic);
  m.SetTextureOffset("_Overlay", {0.5f, 0.f});
  m.SetTextureScale("_Overlay", {2.f, 2.f});
  EXPECT_EQ(m.GetTexture("_Overlay").image, pic);
  EXPECT_EQ(m.GetTexture("_Overlay").offset, (Vec2{0.5f, 0.f}));
  // Taken after the texture setters, so only the edit of the picture itself can move the version
  // from here.
  const auto v2 = m.Version();
  pic->SetPixel32(0, 0, {1, 1, 1, 1});
  pic->Apply();
  EXPECT_NE(m.Version(), v2);  // a texture's picture changing is a change
}

// The shaders that match, against their references on reds either side of hue 0, where the hue
// difference must wrap: the same split between matched and not (away from the boundary, where
// another GPU may round the other way) and colours within 1/255.
TEST_F(MaterialParity, MatchingShadersAgreeWithTheirReferencesAcrossHueZero) {
  const ImagePtr seam = test::SeamPicture(256, 64);
  // Hues 0.99 and 0.01 are 0.02 apart across the seam but 0.98 apart by plain subtraction. The
  // third filter is grey and so has no hue of its own.
  const Color filters[] = {HsvToRgb(0.99f, 0.7f, 0.6f), HsvToRgb(0.01f, 0.4f, 0.9f), {0.5f, 0.5f, 0.5f, 1}};
  const Color dests[] = {{0.1f, 0.3f, 0.9f, 1}, {1, 1, 1, 1}, {0.9f, 0.8f, 0.1f, 1}};
  const float spreads[] = {0.25f, MaxSpread, 0.2f};
  for (const char* shader : {":/shaders/splash_grey.frag", ":/shaders/swap.frag"}) {
    const bool swapping = std::string(shader).find("swap") != std::string::npos;
    for (int count : {1, 3}) {
      for (bool bw : {true, false}) {
        // bw matters only to the swap shader, so splash runs once per count: 2 splash and 4 swap
        // renders in all.
        if (!swapping && !bw) continue;
        const SwapInputs in{FiltersFromShader(filters, spreads, dests, count), bw};
        // Built anew for each combination, so no property set in one run is left over in the next.
        StudioCanvas canvas(256, 64);
        auto material = std::make_shared<Material>(shader);
        canvas.AddLayer({canvas.Bounds(), seam, material, true});
        StudioCamera camera;
        camera.FitCanvas(canvas);
        camera.SetTarget(RenderTarget::Create(256, 64));
        // All three filters are set even when count is 1; the count alone says how many apply, for
        // the shader as for the reference.
        material->SetColorArray(swap::kColorFilters, filters);
        material->SetFloatArray(swap::kColorSpreads, spreads);
        material->SetInt(swap::kColorFilterCount, count);
        if (swapping) {
          // The swap shader also takes values worked out on the CPU, derived from the same inputs
          // that SwapTexel gets below.
          const SwapDerived d = SwapDerivedProperties(in);
          material->SetColorArray(swap::kColorDestinations, dests);
          material->SetInt(swap::kBlackAndWhiteMode, bw ? 1 : 0);
          material->SetColorArray(swap::kColorFiltersHsv, d.filtersHsv);
          material->SetColorArray(swap::kSwapFromLab, d.fromLab);
          material->SetColorArray(swap::kSwapToLab, d.toLab);
        }
        ASSERT_TRUE(camera.RenderIfChanged(canvas));
        const ImagePtr gpu = camera.Target()->ReadBack();
        ASSERT_NE(gpu, nullptr);
        int worst = 0, matched = 0, compared = 0;
        for (std::size_t i = 0; i < seam->Pixels32().size(); ++i) {
          const Color texel = Color::From32(seam->Pixels32()[i]);
          if (SplashNearBoundary(texel, filters, spreads, count)) continue;
          ++compared;
          // Alpha 0 from the splash reference marks a matched texel. It decides the match for the
          // swap shader too, where SwapTexel gives only the expected colour.
          const bool match = SplashGreyTexel(texel, filters, spreads, count).a == 0.f;
          matched += match;
          const Color32 want = swapping ? SwapTexel(texel, in).To32() : SplashGreyTexel(texel, filters, spreads, count).To32();
          const Color32 got = gpu->Pixels32()[i];
          worst = std::max({worst, std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b),
                            std::abs(got.a - want.a)});
        }
        // Of 16384 texels, more than 14745 must remain after those near the boundary are skipped,
        // and more than 1638 must match. Otherwise the colour check could pass after comparing
        // very little, or nothing but unmatched texels.
        EXPECT_GT(compared, 256 * 64 * 9 / 10);
        EXPECT_GT(matched, 256 * 64 / 10) << shader << " " << count;
        EXPECT_LE(worst, 1) << shader << ", " << count << " filters" << (bw ? "" : ", colour rest");
      }
    }
  }
}

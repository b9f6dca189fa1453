// The grey strength on the GPU and in the CPU preview against the references the save uses: the
// splash preview (plain and soft), the manual step over the bake, and swap in black and white.
#include "core/rest_colour.h"
#include "core/splash_grey_reference.h"
#include "core/swap_match.h"
#include "core/swap_reference.h"
#include "render/gpu_fixture.h"
#include "studio_fixture.h"
#include "studios/studio_manual.h"
#include "studios/studio_swap.h"

using namespace halvane;
using namespace halvane::test;

namespace {

// Pixels more than one level apart, leaving out those `skip` names.
template <typename Skip>
int Off(const Image& a, const Image& b, Skip skip) {
  // No count is negative, so -1 fails a comparison with 0. Returning here also keeps the lookup
  // below from indexing b with positions that only a has.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  return PixelsOffByMoreThanOne(
      a, [&b](std::size_t i) { return b.Pixels32()[i]; }, skip);
}
int Off(const Image& a, const Image& b) {
  return Off(a, b, [](std::size_t) { return false; });
}

// The Bool parameter runs each test twice, once for the GPU and once for the CPU preview, against
// the same references.
class GreyStrengthParity : public PreviewParityTest {
 protected:
  const Image& Load() { return LoadCoffee(256); }
};

}  // namespace

TEST_P(GreyStrengthParity, SplashAndManualShowTheReferencesGrey) {
  StudioManual manual(links);
  links.manual = &manual;
  for (const bool clean : {false, true}) {
    flow.cleanEdges = clean;
    const Image& photo = Load();
    studio->StartPhoto();
    const FilterList filters{Filter(photo.GetPixel(photo.Width() / 2, photo.Height() / 2), 0.3f)};
    studio->PrepareColorsAsync(filters);
    // The filters are prepared once and only the strength changes between rounds, so
    // SetGreyStrength alone has to reach the next picture.
    for (const float grey : {0.5f, 0.f}) {
      SCOPED_TRACE(testing::Message() << (clean ? "soft" : "plain") << ", grey " << grey);
      // The splash references take this converted figure, not the strength that the studio is
      // given.
      const float keep = RestChromaOfGrey(grey);
      studio->SetGreyStrength(grey);
      const Material& m = *studio->GreyMaterial();
      const auto colours = m.GetColorArray(splash::kColorFilters);
      const auto spreads = m.GetFloatArray(splash::kColorSpreads);
      const int count = m.GetInt(splash::kColorFilterCount);
      const ImagePtr shown = Render();
      ASSERT_NE(shown, nullptr);
      if (clean) {
        EXPECT_EQ(Off(*shown, SplashSoftPreviewReference(photo, colours, spreads, count, {}, keep)), 0);
      } else {
        EXPECT_EQ(Off(*shown, SplashPreviewReference(photo, colours, spreads, count, keep),
                      [&](std::size_t i) {
                        // The plain match is yes or no: a pixel close to the edge of a filter's
                        // range can fall on either side through rounding and then differ by far
                        // more than one level. The soft branch needs no such exception.
                        return SplashNearBoundary(Color::From32(photo.Pixels32()[i]), colours, spreads,
                                                  count);
                      }),
                  0);
      }
    }
    // The manual step goes on with the splash step's grey, over the bake's alpha.
    studio->SetGreyStrength(0.5f);
    // The loop ended at strength 0, hence the new 0.5 before the bake. The bake has to come before
    // manual.StartPhoto, as the manual step works on its result.
    studio->ApplyColorsOnTexture();
    manual.StartPhoto();
    const ImagePtr shown = manual.GetFinalTexture();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(Off(*shown, SplashComposite(*manual.WorkingImage(), 0.5f)), 0) << (clean ? "soft" : "plain");
    // Ended within the loop, because the next pass starts the same manual studio again over a new
    // bake.
    manual.End();
  }
  links.manual = nullptr;
}

TEST_P(GreyStrengthParity, SwapGreysTheRestAsTheReference) {
  StudioSwap swap(links);
  links.swap = &swap;
  swap.Init();
  flow.cleanEdges = true;
  const Image& photo = Load();
  swap.StartPhoto();
  swap.SetBlackAndWhiteMode(true);
  swap.PrepareColorsAsync(
      {Filter(photo.GetPixel(photo.Width() / 2, photo.Height() / 2), 0.3f, {0.1f, 0.3f, 0.9f, 1})});
  for (const float grey : {0.5f, 0.f}) {
    swap.SetGreyStrength(grey);
    // FinishCleanMask is not called first: the picture is asked for directly, and the check below
    // expects a cleaned mask to be shown by then.
    const ImagePtr shown = swap.GetFinalTexture();
    ASSERT_NE(shown, nullptr);
    const Material& m = *swap.SwapMaterial();
    const SwapInputs in{
        FiltersFromShader(m.GetColorArray(swap::kColorFilters), m.GetFloatArray(swap::kColorSpreads),
                          m.GetColorArray(swap::kColorDestinations), m.GetInt(swap::kColorFilterCount)),
        true, RestChromaOfGrey(grey)};
    // The picture handed on is by the cleaned mask.
    ASSERT_NE(swap.ShownCleanMask(), nullptr);
    // A reference into the mask the studio is showing, so nothing that may replace that mask can
    // go between here and the comparison.
    const std::vector<std::uint8_t>& weight = swap.ShownCleanMask()->weight;
    const PaintGrid paint = MakePaintGrid(photo.Pixels32(), photo.Width(), photo.Height(), weight);
    const Image expected = SwapMaskedReference(photo, in, weight, 0, &paint);
    EXPECT_EQ(Off(*shown, expected), 0) << "grey " << grey;
  }
  links.swap = nullptr;
}

INSTANTIATE_TEST_SUITE_P(GpuAndCpuPreview, GreyStrengthParity, ::testing::Bool(), [](const auto& info) {
  // Names the runs by road, so a failure reads as
  // GpuAndCpuPreview/GreyStrengthParity.SwapGreysTheRestAsTheReference/Gpu and not as /0.
  return info.param ? std::string("CpuPreview") : std::string("Gpu");
});

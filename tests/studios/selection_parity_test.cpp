// The selection view and the before/after split in the studios, on the GPU and in the CPU
// preview: the kept share tinted over the grey as core's SelectionTexel says, and the split's
// left part the photo itself.
#include "core/selection_view.h"
#include "core/splash_grey_reference.h"
#include "core/swap_reference.h"
#include "render/gpu_fixture.h"
#include "studio_fixture.h"
#include "studios/studio_frame.h"
#include "studios/studio_manual.h"
#include "studios/studio_swap.h"

using namespace halvane;
using namespace halvane::test;

namespace {

// Skips nothing, for comparisons where every pixel must match.
const auto kNone = [](std::size_t) { return false; };

// The bool parameter inherited from the fixture forces the CPU preview, so each test here checks
// both renderers against the same reference.
class SelectionParity : public PreviewParityTest {
 protected:
  const Image& Load() { return LoadCoffee(200); }
  // Reads the photo held by the flow double, so Load must have run first; i counts pixels row by
  // row.
  Color Texel(std::size_t i) const { return Color::From32(flow.photo->Pixels32()[i]); }
};

}  // namespace

TEST_P(SelectionParity, SplashAndManualTintWhatTheyKeep) {
  StudioManual manual(links);
  links.manual = &manual;
  for (const bool clean : {false, true}) {
    SCOPED_TRACE(clean ? "soft" : "plain");
    flow.cleanEdges = clean;
    const Image& photo = Load();
    studio->StartPhoto();
    studio->SetGreyStrength(0.5f);  // the selection view shows the plain grey whatever the strength
    studio->PrepareColorsAsync({Filter(photo.GetPixel(photo.Width() / 2, photo.Height() / 2), 0.3f)});
    // The references take the colours and spreads the shader itself was given, read back from the
    // material, so a mismatch can only come from the drawing.
    const Material& m = *studio->GreyMaterial();
    const auto colours = m.GetColorArray(splash::kColorFilters);
    const auto spreads = m.GetFloatArray(splash::kColorSpreads);
    const int count = m.GetInt(splash::kColorFilterCount);
    studio->ShowSelection(true);
    ImagePtr shown = Render();
    ASSERT_NE(shown, nullptr);
    int kept = 0;
    // The plain match is a yes or no per texel, and rounding may tip one near the boundary either
    // way, so those are left out. The soft match has no such jump and is compared everywhere.
    EXPECT_EQ(
        PixelsOffByMoreThanOne(
            *shown,
            [&](std::size_t i) {
              const Color g = clean ? SplashSoftGreyTexel(Texel(i), colours, spreads, count)
                                    : SplashGreyTexel(Texel(i), colours, spreads, count);
              // Counts texels that are at least partly kept; without the check on it below, a
              // filter that matched nothing would pass as an untinted picture.
              kept += g.a < 1.f;
              // Grey alpha is the share covered, so the kept share is its complement: alpha 0.25
              // gives 0.75.
              return SelectionTexel(Texel(i), 1.f - g.a).To32();
            },
            [&](std::size_t i) { return !clean && SplashNearBoundary(Texel(i), colours, spreads, count); }),
        0);
    EXPECT_GT(kept, 20);
    // Off again, the edit as it was.
    studio->ShowSelection(false);
    shown = Render();
    // The empty list stands for no cleaned mask, as none is finished in this test; 0.5 repeats the
    // strength set above, which counts again once the selection view is off.
    const Image edit = clean ? SplashSoftPreviewReference(photo, colours, spreads, count, {}, 0.5f)
                             : SplashPreviewReference(photo, colours, spreads, count, 0.5f);
    EXPECT_EQ(
        PixelsOffByMoreThanOne(
            *shown, [&](std::size_t i) { return edit.Pixels32()[i]; },
            [&](std::size_t i) { return !clean && SplashNearBoundary(Texel(i), colours, spreads, count); }),
        0);

    // The bake has to come before the manual studio starts, or the brush would work on a copy of
    // the bare photo.
    studio->ApplyColorsOnTexture();
    manual.StartPhoto();
    // One dab clears a disc 30 across, so the view must tint brushed pixels as well as those the
    // filters kept.
    manual.ChangeVisibility(true, 30, 20, 20, true);
    manual.ShowSelection(true);
    const ImagePtr manualShown = manual.GetFinalTexture();
    ASSERT_NE(manualShown, nullptr);
    const Image& working = *manual.WorkingImage();
    EXPECT_EQ(PixelsOffByMoreThanOne(
                  *manualShown,
                  [&](std::size_t i) {
                    // The working image's alpha is the grey cover: 255 gives a kept share of 0,
                    // and 0 gives 1.
                    const Color w = Color::From32(working.Pixels32()[i]);
                    return SelectionTexel(w, 1.f - w.a).To32();
                  },
                  kNone),
              0);
    manual.ShowSelection(false);
    manual.End();
  }
  // The links outlive this local studio, so the pointer is cleared before it dangles.
  links.manual = nullptr;
}

TEST_P(SelectionParity, SwapTintsWhatItRecolours) {
  StudioSwap swap(links);
  links.swap = &swap;
  swap.Init();
  flow.cleanEdges = true;
  const Image& photo = Load();
  swap.StartPhoto();
  swap.PrepareColorsAsync(
      {Filter(photo.GetPixel(photo.Width() / 2, photo.Height() / 2), 0.3f, {0.1f, 0.3f, 0.9f, 1})});
  swap.ShowSelection(true);
  // The mask must be finished before the draw, so that the frame read back and the expected tint
  // use the same weights.
  swap.FinishCleanMask();
  swap.RenderIfNeeded();
  const ImagePtr shown = swap.GetRenderTexture()->ReadBack();
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(swap.ShownCleanMask(), nullptr);
  // Must stay the same filter as the one handed to the studio above, since the expected share is
  // worked out from it.
  const SwapInputs in{
      {Filter(photo.GetPixel(photo.Width() / 2, photo.Height() / 2), 0.3f, {0.1f, 0.3f, 0.9f, 1})}};
  const auto& weight = swap.ShownCleanMask()->weight;
  EXPECT_EQ(PixelsOffByMoreThanOne(
                *shown,
                [&](std::size_t i) {
                  // The mask's byte weight becomes a fraction, so 51 counts as 0.2.
                  return SelectionTexel(Texel(i),
                                        SwapKeptShare(Texel(i), in, true, Color::FromByte(weight[i])))
                      .To32();
                },
                kNone),
            0);
  // What the next step takes is the edit, never the selection view.
  const ImagePtr handed = swap.GetFinalTexture();
  ASSERT_NE(handed, nullptr);
  EXPECT_FALSE(swap.ShowsSelection());
  // Asking for the final texture has switched the view off; differing pixels show that the tint
  // was not handed on.
  EXPECT_NE(handed->Pixels32(), shown->Pixels32());
  links.swap = nullptr;
}

// The split: the columns left of the share show the photo, the others the edit, zoomed or not
// (the share is the photo's, whatever the screen shows of it).
TEST_P(SelectionParity, TheSplitShowsThePhotoLeftOfItsShare) {
  const Image& photo = Load();
  studio->StartPhoto();
  studio->PrepareColorsAsync({Filter(photo.GetPixel(photo.Width() / 2, photo.Height() / 2), 0.3f)});
  // Taken before any split is set, as the baseline for the columns right of the line.
  const ImagePtr edit = Render();
  ASSERT_NE(edit, nullptr);
  for (const float share : {0.5f, 0.1f, 1.f}) {
    studio->ShowSplit(share);
    const ImagePtr shown = Render();
    ASSERT_NE(shown, nullptr);
    const int w = photo.Width();
    // A column shows the photo when its centre lies left of the line, x + 0.5 < share * w. At
    // width 15, share 0.5 gives ceil(7.0) = 7, so columns 0 to 6; share 1 gives ceil(14.5) = 15,
    // the whole width.
    const int line = static_cast<int>(std::ceil(share * float(w) - 0.5f));
    EXPECT_EQ(PixelsOffByMoreThanOne(
                  *shown,
                  [&](std::size_t i) {
                    return int(i % std::size_t(w)) < line ? photo.Pixels32()[i] : edit->Pixels32()[i];
                  },
                  kNone),
              0)
        << "share " << share;
  }
  // A share of 0 turns the split off, and the edit must return exactly, with no tolerance.
  studio->ShowSplit(0.f);
  EXPECT_EQ(Render()->Pixels32(), edit->Pixels32());

  // The frame studio: the photo without its frame left of the line; handed on, the frame whole.
  StudioFrame frame(links);
  frame.Init();
  frame.StartPhoto();
  ASSERT_FALSE(frame.AvailableFrames().empty());
  frame.InitNewFrame(frame.AvailableFrames().front());
  // Fetched before the split is set, to serve as the expected right part and as the whole picture
  // compared at the end.
  const ImagePtr framed = frame.GetFinalTexture();
  ASSERT_NE(framed, nullptr);
  frame.ShowSplit(0.5f);
  frame.RenderIfNeeded();
  const ImagePtr split = frame.GetRenderTexture()->ReadBack();
  const int w = photo.Width(), line = static_cast<int>(std::ceil(0.5f * float(w) - 0.5f));
  EXPECT_EQ(PixelsOffByMoreThanOne(
                *split,
                [&](std::size_t i) {
                  return int(i % std::size_t(w)) < line ? photo.Pixels32()[i] : framed->Pixels32()[i];
                },
                kNone),
            0);
  // Handing the picture on also resets the share to 0, so the split has to be read back before
  // this call.
  EXPECT_EQ(frame.GetFinalTexture()->Pixels32(), framed->Pixels32());
  EXPECT_EQ(frame.SplitShare(), 0.f);
}

INSTANTIATE_TEST_SUITE_P(GpuAndCpuPreview, SelectionParity, ::testing::Bool(), [](const auto& info) {
  return info.param ? std::string("CpuPreview") : std::string("Gpu");
});

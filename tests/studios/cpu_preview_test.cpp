// Previews made on the CPU (GPUs without high-precision fragment floats; forced here): what the
// studios show is their shaders' CPU references, every pixel, boundaries included.
#include "core/frame_reference.h"
#include "core/mask_cleanup.h"
#include "core/splash_grey_reference.h"
#include "core/swap_reference.h"
#include "render/gpu_fixture.h"
#include "studio_fixture.h"
#include "studios/studio_frame.h"
#include "studios/studio_swap.h"

using namespace halvane;
using namespace halvane::test;

namespace {

// Turns the CPU preview on for the length of each test and gives the tests one loader that also
// makes the picture the flow's photo.
class CpuPreviewTest : public StudioTest {
 protected:
  void SetUp() override {
    // Forced before the base set-up, so that all of that set-up already runs with the CPU preview
    // on.
    RenderContext::ForceCpuPreview(true);
    StudioTest::SetUp();
  }
  void TearDown() override {
    // The reverse order: the base is taken down while the switch is still on, and only then is it
    // cleared. It is static, so left on it would carry over into later tests of the same process.
    StudioTest::TearDown();
    RenderContext::ForceCpuPreview(false);
  }
  // The reference points into the image flow.photo holds, so count on it only until the next Load
  // puts another there.
  const Image& Load(const char* name) {
    ImageLoadResult loaded = images.LoadFile(PhotoPath(name), 200);
    EXPECT_TRUE(loaded.Ok()) << name;
    flow.photo = loaded.image;
    return *flow.photo;
  }
};

// Takes the two colours side by side and the spread last, where Filter's constructor has the
// spread between them.
Filter Swap(Color from, Color to, float spread = InitialSpread) { return Filter(from, spread, to); }

}  // namespace

TEST_F(CpuPreviewTest, TheSplashPreviewIsItsReferencePlainSoftAndMasked) {
  ASSERT_TRUE(RenderContext::Get()->CpuPreview());

  for (const char* name : {"coffee.png", "chelsea.png"}) {
    for (bool clean : {false, true}) {
      flow.cleanEdges = clean;
      const Image& photo = Load(name);
      studio->StartPhoto();
      const FilterList filters = {Filter(photo.GetPixel(photo.Width() / 2, photo.Height() / 2), 0.3f),
                                     Filter({0.5f, 0.5f, 0.5f, 1}, 0.2f)};
      studio->PrepareColorsAsync(filters);
      const Material& m = *studio->GreyMaterial();
      // Read back from the material, so the reference works from the numbers the studio gave its
      // shader and not from the filter list above.
      const auto colours = m.GetColorArray(splash::kColorFilters);
      const auto spreads = m.GetFloatArray(splash::kColorSpreads);
      const int count = m.GetInt(splash::kColorFilterCount);
      if (!clean) {
        const ImagePtr shown = Render();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(MaxChannelDifference(*shown, SplashPreviewReference(photo, colours, spreads, count)), 0) << name;
        continue;
      }
      // Soft, then with the cleaned mask: the grey layer is the reference's, laid over the colour
      // layer by the GPU's blend of its 8-bit alpha, so within a level of the reference's blend.
      ImagePtr shown = Render();
      ASSERT_NE(shown, nullptr);
      EXPECT_LE(MaxChannelDifference(*shown, SplashSoftPreviewReference(photo, colours, spreads, count)), 1) << name;
      // The picture above was drawn before this call and is held to the reference without weights;
      // the next one comes after it and is held to the same reference with mask->weight. Finishing
      // the mask earlier would mix up the two cases.
      const std::shared_ptr<const MatchMask> mask = studio->FinishCleanMask();
      ASSERT_NE(mask, nullptr);
      shown = Render();
      ASSERT_NE(shown, nullptr);
      EXPECT_LE(MaxChannelDifference(*shown, SplashSoftPreviewReference(photo, colours, spreads, count, mask->weight)), 1)
          << name << " masked";
    }
  }
}

TEST_F(CpuPreviewTest, TheSwapAndFramePreviewsAreTheirReferencesExactly) {
  StudioSwap swap(links);
  links.swap = &swap;
  swap.Init();
  for (bool clean : {false, true}) {
    flow.cleanEdges = clean;
    const Image& photo = Load("coffee.png");
    swap.StartPhoto();
    swap.SetBlackAndWhiteMode(true);
    swap.PrepareColorsAsync({Swap(photo.GetPixel(photo.Width() / 2, photo.Height() / 2), {0.1f, 0.3f, 0.9f, 1}, 0.3f),
                             Swap({1, 0, 0.03f, 1}, {0.2f, 0.9f, 0.3f, 1}, MaxSpread)});
    // Null in the plain pass, and that null picks SwapReference and an empty paint grid below. In
    // the clean pass the mask is finished before the picture is fetched, so the two belong
    // together.
    const std::shared_ptr<const MatchMask> mask = clean ? swap.FinishCleanMask() : nullptr;
    const ImagePtr shown = swap.GetFinalTexture();
    ASSERT_NE(shown, nullptr);
    const Material& m = *swap.SwapMaterial();
    const auto filters = m.GetColorArray(swap::kColorFilters);
    const auto dests = m.GetColorArray(swap::kColorDestinations);
    const auto spreads = m.GetFloatArray(swap::kColorSpreads);
    const SwapInputs in{FiltersFromShader(filters, spreads, dests, m.GetInt(swap::kColorFilterCount)), true};
    const PaintGrid paint = mask ? MakePaintGrid(photo.Pixels32(), photo.Width(), photo.Height(), mask->weight) : PaintGrid{};
    const Image expected = mask ? SwapMaskedReference(photo, in, mask->weight, 0, &paint) : SwapReference(photo, in);
    EXPECT_EQ(MaxChannelDifference(*shown, expected), 0) << (clean ? "masked" : "plain");
  }
  // The swap studio lives on to the end of the test, but the frame studio is made and run with
  // none in links.
  links.swap = nullptr;

  StudioFrame frame(links);
  frame.Init();
  const Image& photo = Load("chelsea.png");
  frame.StartPhoto();
  ASSERT_FALSE(frame.AvailableFrames().empty());
  frame.InitNewFrame(frame.AvailableFrames().front());
  // Neither scale nor offset is neutral, and the offset differs in size and sign between the axes,
  // so swapped axes or a lost sign should show in the exact comparison.
  frame.SetScale(1.3f);
  frame.SetOffset({0.1f, -0.05f});
  frame.SetSwapColorAreas(true);
  const ImagePtr shown = frame.GetFinalTexture();
  ASSERT_NE(shown, nullptr);
  const TextureProperty t = frame.FrameMaterial()->GetTexture(frame::kFrameTex);
  ASSERT_NE(t.image, nullptr);
  // An image can exist without CPU pixels, so a non-null pointer is not enough for a reference
  // that reads them.
  ASSERT_TRUE(t.image->HasPixels());
  const Image expected = FrameReference(photo, {t.image.get(), t.offset, t.scale, true, t.repeat});
  EXPECT_EQ(MaxChannelDifference(*shown, expected), 0);
}

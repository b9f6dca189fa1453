// The grey layer's shader against its CPU reference, on real photos and several filter sets.
#include "core/splash_bake.h"
#include "core/mask_cleanup.h"
#include "core/splash_grey_reference.h"
#include "studio_fixture.h"

using namespace halvane;
using namespace halvane::test;

namespace {

struct FilterSet {
  const char* name;
  FilterList filters;
};

std::vector<FilterSet> Sets(const Image& photo) {
  auto at = [&](int x, int y) { return photo.GetPixel(x, y); };
  FilterList many;
  for (int i = 0; i < MAX_COLORS; ++i) many.push_back(Filter(at(i * 9 % photo.Width(), i * 7 % photo.Height()), 0.05f + i * 0.014f));
  return {
      {"none", {}},
      {"one", {Filter(at(photo.Width() / 2, photo.Height() / 2))}},
      {"twenty-five", many},
      {"greys", {Filter({0.5f, 0.5f, 0.5f, 1}, 0.3f), Filter({1, 1, 1, 1}, 0.2f), Filter({0, 0, 0, 1}, MaxSpread)}},
      {"reds by hue 0", {Filter({1, 0.04f, 0, 1}, MaxSpread), Filter({1, 0, 0.04f, 1}, MaxSpread), Filter({0.6f, 0.1f, 0.1f, 1}, 0.3f)}},
  };
}

}  // namespace

class SplashParity : public StudioTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SplashParity, ShaderMatchesTheReferenceWithin1Over255AndTheBakeAgreesWithThePreview) {
  ImageLoadResult loaded = images.LoadFile(PhotoPath(GetParam()), 256);
  ASSERT_TRUE(loaded.Ok()) << loaded.error.toStdString();
  flow.photo = loaded.image;
  // StartPhoto takes the photo from the flow controller, so flow.photo has to be set first.
  studio->StartPhoto();
  const Image& photo = *flow.photo;

  for (const FilterSet& set : Sets(photo)) {
    studio->PrepareColorsAsync(set.filters);
    const ImagePtr gpu = Render();
    ASSERT_NE(gpu, nullptr);
    const Material& m = *studio->GreyMaterial();
    // Read back from the material, so the reference works on the same numbers the shader gets and
    // not on the list handed to the studio.
    const auto colors = m.GetColorArray("_ColorFilters");
    const auto spreads = m.GetFloatArray("_ColorSpreads");
    const int count = m.GetInt("_ColorFilterCount");
    const Image cpu = SplashPreviewReference(photo, colors, spreads, count);

    // The bake of the same filters, for the split between colour and grey.
    Image baked = photo;
    // Run writes into the pixels it is given, so it gets a copy: the loop below still needs the
    // photo's own texels.
    SplashBake(set.filters).Run(baked.WritePixels32(), baked.Width(), baked.Height());

    int compared = 0, worst = 0, splitMismatch = 0, colourPixels = 0;
    for (int i = 0; i < photo.Width() * photo.Height(); ++i) {
      const Color texel = Color::From32(photo.Pixels32()[i]);
      // Close to a filter's limit a tiny rounding difference can tip a texel from grey to colour,
      // which would be far more than 1/255, so such texels are not compared.
      if (SplashNearBoundary(texel, colors, spreads, count)) continue;
      ++compared;
      const Color32 g = gpu->Pixels32()[i], c = cpu.Pixels32()[i];
      worst = std::max({worst, std::abs(g.r - c.r), std::abs(g.g - c.g), std::abs(g.b - c.b), std::abs(g.a - c.a)});
      // Alpha 0 means the texel keeps its colour, in the grey layer as in the bake, so the two
      // splits can be compared texel by texel.
      const bool previewColour = SplashGreyTexel(texel, colors, spreads, count).a == 0.f;
      colourPixels += previewColour;
      if (previewColour != (baked.Pixels32()[i].a == 0)) ++splitMismatch;
    }
    // Keeps the skipping above from hollowing out the test: of 10000 texels at least 9001 must
    // have been compared.
    EXPECT_GT(compared, photo.Width() * photo.Height() * 9 / 10) << set.name;
    EXPECT_LE(worst, 1) << GetParam() << ", " << set.name;
    EXPECT_EQ(splitMismatch, 0) << GetParam() << ", " << set.name;
    if (std::string(set.name) == "none") {
      EXPECT_EQ(colourPixels, 0);
    }
    // The filter is the colour of the photo's centre, so some texels have to match it.
    if (std::string(set.name) == "one") {
      EXPECT_GT(colourPixels, 0);
    }
  }
}

// GoogleTest allows only letters, digits and underscores in these names, so the extension is cut
// off: "coffee.png" becomes "coffee".
INSTANTIATE_TEST_SUITE_P(Photos, SplashParity, ::testing::Values("coffee.png", "chelsea.png", "astronaut.png"),
                         [](const auto& info) { return std::string(info.param).substr(0, std::string(info.param).find('.')); });

namespace {
// The largest difference in any channel of any pixel. Pictures of different sizes give 256, more
// than two bytes can differ by, so they fail every limit and b is not read past its end.
int Worst(const Image& a, const Image& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return 256;
  int worst = 0;
  for (std::size_t i = 0; i < a.Pixels32().size(); ++i) {
    const Color32 p = a.Pixels32()[i], q = b.Pixels32()[i];
    worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
  }
  return worst;
}
}  // namespace

// With Clean edges on: the soft match the shader shows at once, then the cleaned mask once it is
// ready, both against their CPU references within 1/255.
TEST_F(StudioTest, SoftMatchAndCleanedMaskMatchTheirReferencesWithin1Over255) {
  ImageLoadResult loaded = images.LoadFile(PhotoPath("coffee.png"), 256);
  ASSERT_TRUE(loaded.Ok()) << loaded.error.toStdString();
  flow.photo = loaded.image;
  flow.cleanEdges = true;
  studio->StartPhoto();
  const Image& photo = *flow.photo;
  studio->PrepareColorsAsync({Filter(photo.GetPixel(photo.Width() / 2, photo.Height() / 2), 0.3f)});
  ASSERT_EQ(studio->ShownCleanMask(), nullptr);
  const Material& m = *studio->GreyMaterial();
  const auto colors = m.GetColorArray("_ColorFilters");
  const auto spreads = m.GetFloatArray("_ColorSpreads");
  const int count = m.GetInt("_ColorFilterCount");

  const ImagePtr soft = Render();
  ASSERT_NE(soft, nullptr);
  EXPECT_LE(Worst(*soft, SplashSoftPreviewReference(photo, colors, spreads, count)), 1);

  const auto mask = studio->FinishCleanMask();
  ASSERT_NE(mask, nullptr);
  const ImagePtr cleaned = Render();
  ASSERT_NE(cleaned, nullptr);
  EXPECT_LE(Worst(*cleaned, SplashSoftPreviewReference(photo, colors, spreads, count, mask->weight)), 1);

  // Uploaded, the mask's picture lives on the GPU only, and the preview drawn again is the same;
  // the list resent unchanged (as the screen does before a bake) keeps the mask.
  EXPECT_FALSE(m.GetTexture("_MaskTex").image->HasPixels());
  studio->ShowOriginal(true);
  Render();
  studio->ShowOriginal(false);
  EXPECT_EQ(Render()->Pixels32(), cleaned->Pixels32());
  studio->PrepareColorsAsync(FilterList(studio->LastKeptColors()));
  EXPECT_EQ(studio->ShownCleanMask(), mask);

  // The bake for the brush step is the cleaned mask's.
  studio->ApplyColorsOnTexture();
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < mask->weight.size(); ++i) wrong += studio->WorkingImage()->Pixels32()[i].a != 255 - mask->weight[i];
  EXPECT_EQ(wrong, 0u);
}

// The cleaned preview is kept only for the very same filters: a change of any field of one, even
// one the mask does not read today, makes it again.
TEST_F(StudioTest, AChangeOfAnyFilterFieldMakesTheCleanedMaskAgain) {
  ImageLoadResult loaded = images.LoadFile(PhotoPath("coffee.png"), 96);
  ASSERT_TRUE(loaded.Ok()) << loaded.error.toStdString();
  flow.photo = loaded.image;
  flow.cleanEdges = true;
  studio->StartPhoto();
  const Filter base(flow.photo->GetPixel(48, 32), 0.3f);
  struct Change {
    const char* field;
    void (*apply)(Filter&);
  };
  const Change changes[] = {
      {"colour", [](Filter& f) { f.color.r *= 0.5f; }},
      {"spread", [](Filter& f) { f.spread += 0.01f; }},
      {"destination", [](Filter& f) { f.destination = {0.f, 0.f, 1.f, 1.f}; }},
      {"scope", [](Filter& f) { f.scope = FilterScope::OnlyHere; }},
      {"points", [](Filter& f) { f.points.push_back({0.5f, 0.5f}); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.field);
    studio->PrepareColorsAsync({base});
    const auto mask = studio->FinishCleanMask();
    ASSERT_NE(mask, nullptr);
    studio->PrepareColorsAsync({base});
    EXPECT_EQ(studio->ShownCleanMask(), mask);  // the same filters keep it
    Filter changed = base;
    c.apply(changed);
    studio->PrepareColorsAsync({changed});
    EXPECT_EQ(studio->ShownCleanMask(), nullptr);
    // A filter only here keeps the old picture drawn until its regions land (its colour everywhere
    // would be wrong); any other goes back to the live soft match.
    EXPECT_EQ(studio->GreyMaterial()->GetInt("_MaskReady"), changed.scope == FilterScope::OnlyHere ? 1 : 0);
    const auto again = studio->FinishCleanMask();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, mask);
  }
}

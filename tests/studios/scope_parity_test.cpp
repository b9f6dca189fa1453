// Filters only here on the GPU (and in the preview made on the CPU): the splash and swap studios draw
// the scoped regions as the CPU's one road renders them (within 1/255), with edges cleaned or plain,
// and the splash bake is the same mask.
#include "core/publish_reference.h"
#include "core/splash_grey_reference.h"
#include "studio_fixture.h"
#include "studios/studio_swap.h"

using namespace halvane;
using namespace halvane::test;

namespace {

// tests/data/two-red-discs.png: two discs of this red, one left and one right of the middle, joined by
// a thin paler line that the plain rule matches (so there they are one region) and the clean-up
// leaves below 1/2 (so there they are two).
constexpr Color32 kRed{200, 30, 30, 255};
constexpr Vec2 kLeftDisc{0.253125f, 0.505f}, kRightDisc{0.753125f, 0.505f};

Filter OnlyHere(std::vector<Vec2> points, Color32 dest = {30, 60, 220, 255}) {
  Filter f(Color::From32(kRed), 0.3f, Color::From32(dest));
  f.scope = FilterScope::OnlyHere;
  f.points = std::move(points);
  return f;
}

int Worst(const Image& a, const Image& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return 256;
  int worst = 0;
  for (std::size_t i = 0; i < a.Pixels32().size(); ++i) {
    const Color32 p = a.Pixels32()[i], q = b.Pixels32()[i];
    worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
  }
  return worst;
}

bool Grey(Color32 c) { return std::abs(c.r - c.g) <= 1 && std::abs(c.g - c.b) <= 1; }

struct Case {
  const char* name;
  FilterList filters;
  bool leftColoured, rightColoured;
};

std::vector<Case> Cases() {
  // An Everywhere filter of a near red, turning green: it reaches both discs.
  const Filter near(Color::From32(Color32{190, 40, 40, 255}), 0.3f, Color::From32(Color32{40, 200, 40, 255}));
  return {
      {"one touch", {OnlyHere({kLeftDisc})}, true, false},
      {"two touches", {OnlyHere({kLeftDisc, kRightDisc})}, true, true},
      {"beside an everywhere filter of a near colour", {OnlyHere({kLeftDisc}), near}, true, true},
      {"everywhere", {Filter(Color::From32(kRed), 0.3f, Color::From32(Color32{30, 60, 220, 255}))}, true, true},
  };
}

}  // namespace

struct Road {
  bool clean;
  bool cpuPreview;
};

class ScopeParity : public StudioTest, public ::testing::WithParamInterface<Road> {
 protected:
  void SetUp() override {
    RenderContext::ForceCpuPreview(GetParam().cpuPreview);
    StudioTest::SetUp();
    ImageLoadResult loaded = images.LoadFile(PhotoPath("two-red-discs.png"), MAX_IMAGE_SIZE);
    ASSERT_TRUE(loaded.Ok()) << loaded.error.toStdString();
    flow.photo = loaded.image;
    flow.cleanEdges = GetParam().clean;
  }
  void TearDown() override {
    StudioTest::TearDown();
    RenderContext::ForceCpuPreview(false);
  }
  Color32 At(const Image& im, Vec2 rel) const {
    return im.GetPixel32(int(rel.x * im.Width()), im.Height() - 1 - int(rel.y * im.Height()));
  }
};

TEST_P(ScopeParity, TheSplashStudioShowsAndBakesTheScopedRegions) {
  const bool clean = GetParam().clean;
  studio->StartPhoto();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    studio->PrepareColorsAsync(c.filters);
    // The preview draws by the mask once it is there; without cleaning and scopes there is none.
    const bool masked = clean || AnyOnlyHere(c.filters);
    EXPECT_EQ(studio->FinishCleanMask() != nullptr, masked);
    const ImagePtr gpu = Render();
    ASSERT_NE(gpu, nullptr);
    Image cpu = *flow.photo;
    RenderSplashInPlace(cpu, c.filters, ManualEdit{}, clean);
    EXPECT_LE(Worst(*gpu, cpu), 1);
    EXPECT_EQ(!Grey(At(*gpu, kLeftDisc)), c.leftColoured);
    EXPECT_EQ(!Grey(At(*gpu, kRightDisc)), c.rightColoured || !clean);

    // The bake for the brush step keeps the same regions.
    studio->ApplyColorsOnTexture();
    Image baked = *flow.photo;
    BakeSplashInPlace(baked, c.filters, {}, 0, 0, clean);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < baked.Pixels32().size(); ++i)
      wrong += std::abs(studio->WorkingImage()->Pixels32()[i].a - baked.Pixels32()[i].a) > 0;
    EXPECT_EQ(wrong, 0u);
    studio->StartFromBack();
  }
}

TEST_P(ScopeParity, TheSwapStudioRecoloursTheScopedRegions) {
  const bool clean = GetParam().clean;
  StudioSwap swap(links);
  links.swap = &swap;
  swap.Init();
  swap.StartPhoto();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    swap.PrepareColorsAsync(c.filters);
    const ImagePtr gpu = swap.GetFinalTexture();
    ASSERT_NE(gpu, nullptr);
    Image cpu = *flow.photo;
    RenderSwapInPlace(cpu, {c.filters, true}, clean);
    EXPECT_LE(Worst(*gpu, cpu), 1);
    EXPECT_EQ(!Grey(At(*gpu, kLeftDisc)), c.leftColoured);
    EXPECT_EQ(!Grey(At(*gpu, kRightDisc)), c.rightColoured || !clean);
    // Where the scoped filter dropped the right disc, the near filter's green, not its blue.
    if (c.filters.size() == 2 && clean) {
      const Color32 right = At(*gpu, kRightDisc);
      EXPECT_GT(right.g, right.b);
    }
  }
  links.swap = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Roads, ScopeParity,
                         ::testing::Values(Road{true, false}, Road{false, false}, Road{true, true}, Road{false, true}),
                         [](const auto& info) {
                           return std::string(info.param.clean ? "cleaned" : "plain") +
                                  (info.param.cpuPreview ? "_cpu_preview" : "_gpu");
                         });

// A spread slider moving on a filter only here: the shader keeps drawing the regions it has (never
// the colour everywhere), nothing takes that mask for the filters now held, and the regions made
// once it settles are of the new spread.
TEST_F(StudioTest, WhileASpreadMovesTheScopedRegionsStayDrawnAndThenFollow) {
  // Five shaded red cups: a wider spread takes more of the middle cup's shading.
  ImageLoadResult loaded = images.LoadFile(PhotoPath("red-cups.png"), MAX_IMAGE_SIZE);
  ASSERT_TRUE(loaded.Ok()) << loaded.error.toStdString();
  flow.photo = loaded.image;
  flow.cleanEdges = true;
  studio->StartPhoto();
  Filter f(flow.photo->GetPixel(300, 399 - 220), InitialSpread);
  f.scope = FilterScope::OnlyHere;
  f.points = {{300.5f / 640.f, 220.5f / 400.f}};
  studio->PrepareColorsAsync({f});
  const auto first = studio->FinishCleanMask();
  ASSERT_NE(first, nullptr);
  const Material& m = *studio->GreyMaterial();
  const ImagePtr drawn = m.GetTexture("_MaskTex").image;

  f.spread = 0.3f;
  studio->PrepareColorsAsync({f});
  EXPECT_EQ(m.GetInt("_MaskReady"), 1);
  EXPECT_EQ(m.GetTexture("_MaskTex").image, drawn);
  EXPECT_EQ(studio->ShownCleanMask(), nullptr);
  const auto settled = studio->FinishCleanMask();
  ASSERT_NE(settled, nullptr);
  Image cpu = *flow.photo;
  BakeSplashInPlace(cpu, FilterList{f}, {}, 0, 0, true);
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < settled->weight.size(); ++i) wrong += settled->weight[i] != 255 - cpu.Pixels32()[i].a;
  EXPECT_EQ(wrong, 0u);
  EXPECT_NE(settled->weight, first->weight);
  EXPECT_NE(m.GetTexture("_MaskTex").image, drawn);

  // A new place is no slider: its regions are asked for at once, the old ones drawn meanwhile.
  const ImagePtr before = m.GetTexture("_MaskTex").image;
  f.points.push_back({458.5f / 640.f, 220.5f / 400.f});
  studio->PrepareColorsAsync({f});
  EXPECT_TRUE(studio->IsCleaningMask());
  EXPECT_EQ(m.GetInt("_MaskReady"), 1);
  EXPECT_EQ(m.GetTexture("_MaskTex").image, before);
}

// The first filter only here, before any mask: the shader draws an empty mask (nothing yet), never the
// colour everywhere; an Everywhere filter alone goes back to the live match.
TEST_F(StudioTest, AFirstFilterOnlyHereShowsNothingUntilItsRegionsLand) {
  ImageLoadResult loaded = images.LoadFile(PhotoPath("two-red-discs.png"), MAX_IMAGE_SIZE);
  ASSERT_TRUE(loaded.Ok()) << loaded.error.toStdString();
  flow.photo = loaded.image;
  for (const bool clean : {true, false}) {
    SCOPED_TRACE(clean ? "cleaned" : "plain");
    flow.cleanEdges = clean;
    studio->StartPhoto();
    studio->PrepareColorsAsync({OnlyHere({kLeftDisc})});
    const ImagePtr pending = Render();
    ASSERT_NE(pending, nullptr);
    for (const Vec2 at : {kLeftDisc, kRightDisc})
      EXPECT_TRUE(Grey(pending->GetPixel32(int(at.x * pending->Width()), pending->Height() - 1 - int(at.y * pending->Height()))));
    studio->PrepareColorsAsync({Filter(Color::From32(kRed), 0.3f)});
    EXPECT_EQ(studio->GreyMaterial()->GetInt("_MaskReady"), 0);
  }
}

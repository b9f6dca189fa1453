#include "platform/background_task.h"
#include "render/texture_cache.h"
#include "studio_fixture.h"
#include "support/pictures.h"

using namespace halvane;
using namespace halvane::test;

namespace {
// Red and green pixels, with every kind of alpha.
constexpr Color32 kAlphaPixels[] = {{255, 0, 0, 255}, {255, 0, 0, 0},   {255, 0, 0, 128}, {0, 255, 0, 255},
                                    {0, 255, 0, 0},   {0, 255, 0, 128}, {250, 5, 0, 255}, {0, 0, 0, 255}};
ImagePtr AlphaPhoto() {
  auto photo = std::make_shared<Image>(4, 2, "p");
  photo->SetPixels32(kAlphaPixels);
  photo->Apply();
  return photo;
}
}  // namespace

TEST_F(StudioTest, StartPhotoWithNoPhotoHeldUsesTheBuiltInPicture) {
  EXPECT_EQ(studio->GetOriginalPhotoName(), "Halvane");
  EXPECT_FALSE(studio->IsActive());
  studio->StartPhoto();
  ASSERT_NE(studio->GetOriginalTexture(), nullptr);
  EXPECT_EQ(studio->GetOriginalPhotoName(), "test_tavrinok");
  EXPECT_TRUE(studio->IsActive());
  const ImagePtr photo = studio->GetOriginalTexture();
  EXPECT_EQ(studio->GetRenderTexture()->Width(), photo->Width());
  EXPECT_EQ(studio->GetRenderTexture()->Height(), photo->Height());
  // The canvas keeps its width; its height follows the photo, and the camera sees all of it.
  EXPECT_FLOAT_EQ(studio->Canvas().Width(), StudioSplash::kCanvasWidth);
  EXPECT_FLOAT_EQ(studio->Canvas().Height(), StudioSplash::kCanvasWidth / photo->Width() * photo->Height());
  EXPECT_FLOAT_EQ(studio->Camera().OrthographicSize(), studio->Canvas().Height() / 2);
}

TEST_F(StudioTest, EveryStartPhotoWorksOnThePhotoItselfUntilABakeWithATargetOfItsSize) {
  flow.photo = Uniform(30, 20, {10, 20, 30, 255}, "");
  studio->StartPhoto();
  EXPECT_EQ(studio->GetOriginalTexture(), flow.photo);  // shared, not copied
  EXPECT_EQ(studio->GetOriginalPhotoName(), "");
  EXPECT_EQ(studio->WorkingImage(), flow.photo);  // until a bake, the photo itself
  studio->ApplyColorsOnTexture();
  EXPECT_NE(studio->WorkingImage(), flow.photo);  // a bake is a picture of its own
  EXPECT_EQ(studio->WorkingImage()->Pixels32(), flow.photo->Pixels32());
  studio->End();
  EXPECT_EQ(studio->WorkingImage(), flow.photo);  // closed, the bake is let go
  // A photo of the same size draws into the same target.
  const RenderTargetPtr same = studio->GetRenderTexture();
  flow.photo = Uniform(30, 20, {1, 2, 3, 255});
  studio->StartPhoto();
  EXPECT_EQ(studio->GetRenderTexture(), same);
  const RenderTargetPtr first = studio->GetRenderTexture();
  const ImagePtr firstWorking = studio->WorkingImage();
  flow.photo = Uniform(8, 40, {1, 2, 3, 255});
  studio->StartPhoto();
  EXPECT_NE(studio->GetRenderTexture(), first);
  EXPECT_NE(studio->WorkingImage(), firstWorking);
  EXPECT_EQ(studio->GetRenderTexture()->Height(), 40);
}

TEST_F(StudioTest, AFilterChangeSetsThreePropertiesAndCostsNoPassOverThePixels) {
  studio->StartPhoto();
  Render();
  const ImagePtr working = studio->WorkingImage();
  const auto version = working->Version();
  const auto uploaded = RenderContext::Get()->Textures().UploadedPixels();
  const auto renders = studio->GetRenderTexture()->RenderCount();

  const Color red = studio->GetColorAtPosition(100, 149);
  studio->PrepareColorsAsync({Filter(red), Filter({0, 0, 1, 1}, 0.1f)});
  const Material& m = *studio->GreyMaterial();
  EXPECT_EQ(m.GetInt("_ColorFilterCount"), 2);
  ASSERT_EQ(m.GetColorArray("_ColorFilters").size(), 25u);
  EXPECT_EQ(m.GetColorArray("_ColorFilters")[0], red);
  EXPECT_FLOAT_EQ(m.GetFloatArray("_ColorSpreads")[1], 0.1f);

  const ImagePtr shown = Render();
  EXPECT_EQ(studio->GetRenderTexture()->RenderCount(), renders + 1);  // the preview follows at once
  EXPECT_EQ(working->Version(), version);                            // no CPU pass
  EXPECT_EQ(RenderContext::Get()->Textures().UploadedPixels(), uploaded);  // and no upload
  EXPECT_EQ(shown->GetPixel32(100, 149), Color32(studio->GetOriginalTexture()->GetPixel32(100, 149)));

  // Fewer filters later: entries past the count keep what they held.
  studio->PrepareColorsAsync({Filter({0, 1, 0, 1})});
  EXPECT_EQ(m.GetInt("_ColorFilterCount"), 1);
  EXPECT_FLOAT_EQ(m.GetFloatArray("_ColorSpreads")[1], 0.1f);
}

TEST_F(StudioTest, TheBakeWritesAlphaOnlyAndBackUnmasksKeepingThePreview) {
  flow.photo = AlphaPhoto();
  studio->StartPhoto();

  studio->ApplyColorsOnTexture();  // no filters yet: only alpha 0 becomes 1
  std::vector<std::uint8_t> alphas;
  for (const Color32& c : studio->WorkingImage()->Pixels32()) alphas.push_back(c.a);
  EXPECT_EQ(alphas, (std::vector<std::uint8_t>{255, 255, 128, 255, 255, 128, 255, 255}));

  studio->PrepareColorsAsync({Filter({1, 0, 0, 1})});
  studio->ApplyColorsOnTexture();
  alphas.clear();
  for (const Color32& c : studio->WorkingImage()->Pixels32()) alphas.push_back(c.a);
  EXPECT_EQ(alphas, (std::vector<std::uint8_t>{0, 0, 0, 255, 255, 128, 0, 255}));
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(studio->WorkingImage()->Pixels32()[i].r, kAlphaPixels[i].r);
    EXPECT_EQ(studio->WorkingImage()->Pixels32()[i].g, kAlphaPixels[i].g);
  }
  const ImagePtr copy = studio->GetBlackTextureCopy();
  const ImagePtr preview = Render();

  studio->End();
  studio->StartFromBack();  // unmasked again, the shader keeps its filters
  EXPECT_TRUE(studio->IsActive());
  EXPECT_EQ(studio->WorkingImage()->GetPixel32(0, 0).a, 255);
  EXPECT_EQ(studio->GreyMaterial()->GetInt("_ColorFilterCount"), 1);
  EXPECT_EQ(Render()->Pixels32(), preview->Pixels32());
  EXPECT_EQ(copy->GetPixel32(0, 0).a, 0);  // the copy is separate

  // The screen resends its filters before the bake: the same alpha as the first time.
  studio->PrepareColorsAsync({Filter({1, 0, 0, 1})});
  studio->ApplyColorsOnTexture();
  EXPECT_EQ(studio->WorkingImage()->Pixels32(), copy->Pixels32());
}

// The bake on a worker gives the same working image as the bake in place; a newer bake, a close
// or a new photo drops one still running, which then never lands.
TEST_F(StudioTest, TheBakeOnAWorkerLandsOnceAndASupersededOneNever) {
  flow.photo = AlphaPhoto();
  studio->StartPhoto();
  studio->PrepareColorsAsync({Filter({1, 0, 0, 1})});
  studio->ApplyColorsOnTexture();
  const std::vector<Color32> baked = studio->WorkingImage()->Pixels32();
  studio->End();
  studio->StartPhoto();
  studio->PrepareColorsAsync({Filter({1, 0, 0, 1})});

  const std::vector<Color32> before = studio->WorkingImage()->Pixels32();
  studio->ApplyColorsOnTextureAsync();
  EXPECT_TRUE(studio->IsBaking());
  EXPECT_EQ(studio->WorkingImage()->Pixels32(), before);  // never inside the call
  BackgroundTask::WaitForAll();
  EXPECT_FALSE(studio->IsBaking());
  EXPECT_EQ(studio->WorkingImage()->Pixels32(), baked);
  EXPECT_NE(studio->WorkingImage(), flow.photo);  // the photo itself is never baked into
  EXPECT_EQ(flow.photo->Pixels32(), std::vector<Color32>(std::begin(kAlphaPixels), std::end(kAlphaPixels)));

  // Superseded by a newer bake with no filters: only the newer one lands.
  studio->StartFromBack();
  studio->PrepareColorsAsync({Filter({1, 0, 0, 1})});
  studio->ApplyColorsOnTextureAsync();
  studio->PrepareColorsAsync({});
  studio->ApplyColorsOnTextureAsync();
  BackgroundTask::WaitForAll();
  EXPECT_EQ(studio->WorkingImage()->GetPixel32(0, 0).a, 255);

  // Closed, or a new photo, while baking: nothing lands.
  for (bool newPhoto : {false, true}) {
    studio->StartFromBack();
    const std::vector<Color32> open = studio->WorkingImage()->Pixels32();
    studio->PrepareColorsAsync({Filter({1, 0, 0, 1})});
    studio->ApplyColorsOnTextureAsync();
    const ImagePtr working = studio->WorkingImage();
    studio->End();
    if (newPhoto) studio->StartPhoto();
    EXPECT_FALSE(studio->IsBaking());
    BackgroundTask::WaitForAll();
    EXPECT_EQ(working->Pixels32(), open) << newPhoto;
    if (!newPhoto) studio->StartPhoto();
  }
}

TEST_F(StudioTest, FiltersThatMatchEverythingLeaveNoAlpha) {
  flow.photo = Uniform(5, 5, {90, 90, 90, 255});
  studio->StartPhoto();
  studio->PrepareColorsAsync({Filter({90 / 255.f, 90 / 255.f, 90 / 255.f, 1})});
  studio->ApplyColorsOnTexture();
  for (const Color32& c : studio->WorkingImage()->Pixels32()) ASSERT_EQ(c.a, 0);
}

TEST_F(StudioTest, ShowOriginalShowsOnlyTheColourPhoto) {
  studio->StartPhoto();
  studio->PrepareColorsAsync({});
  EXPECT_NE(Render()->Pixels32(), studio->GetOriginalTexture()->Pixels32());  // all grey
  studio->ShowOriginal(true);
  EXPECT_EQ(Render()->Pixels32(), studio->GetOriginalTexture()->Pixels32());
  studio->ShowOriginal(false);
  EXPECT_NE(Render()->Pixels32(), studio->GetOriginalTexture()->Pixels32());
}

TEST_F(StudioTest, ColourAtAPositionClampsToTheEdges) {
  auto photo = std::make_shared<Image>(3, 2, "p");
  photo->SetPixel32(2, 1, {9, 8, 7, 255});
  photo->SetPixel32(0, 0, {1, 2, 3, 255});
  photo->Apply();
  flow.photo = photo;
  studio->StartPhoto();
  EXPECT_EQ(studio->GetColorAtPosition(3, 1).To32(), (Color32{9, 8, 7, 255}));  // x = width: last column
  EXPECT_EQ(studio->GetColorAtPosition(-4, -1).To32(), (Color32{1, 2, 3, 255}));
  EXPECT_EQ(studio->GetColorAtPosition(2, 1).To32(), (Color32{9, 8, 7, 255}));
}

TEST_F(StudioTest, AnInactiveStudioDoesNotRender) {
  studio->StartPhoto();
  Render();
  const auto renders = studio->GetRenderTexture()->RenderCount();
  studio->End();
  studio->PrepareColorsAsync({Filter({1, 0, 0, 1})});
  clock.Tick(1.0 / 30);
  EXPECT_EQ(studio->GetRenderTexture()->RenderCount(), renders);
  studio->StartFromBack();
  clock.Tick(1.0 / 30);  // the clock's render phase draws it
  EXPECT_EQ(studio->GetRenderTexture()->RenderCount(), renders + 1);
}

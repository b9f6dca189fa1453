#include <span>
#include <thread>
#include <vector>

#include "gpu_fixture.h"
#include "platform/fakes/log_capture.h"
#include "render/material.h"
#include "render/render_target.h"
#include "render/studio_camera.h"
#include "render/studio_canvas.h"
#include "render/texture_cache.h"

using namespace halvane;
using halvane::test::GpuTest;

namespace {
// One layer filling a canvas of the picture's size, through a camera fitted to it.
struct Scene {
  explicit Scene(const ImagePtr& picture, const char* shader = ":/shaders/passthrough.frag")
      : canvas(float(picture->Width()), float(picture->Height())),
        material(std::make_shared<Material>(shader)) {
    canvas.AddLayer({canvas.Bounds(), picture, material, true});
    camera.FitCanvas(canvas);
    camera.SetTarget(RenderTarget::Create(picture->Width(), picture->Height()));
  }
  StudioCanvas canvas;
  MaterialPtr material;
  StudioCamera camera;
};
}  // namespace

class RenderTargetTest : public GpuTest {};

TEST_F(RenderTargetTest, PassThroughOfA1920x1440PictureReadsBackBitExact) {
  const ImagePtr source = test::NoiseImage(1920, 1440);
  Scene scene(source);
  ASSERT_TRUE(scene.camera.Render(scene.canvas));
  const ImagePtr back = scene.camera.Target()->ReadBack();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Pixels32(), source->Pixels32());  // every channel of every pixel, rows in order
}

TEST_F(RenderTargetTest, NearestTargetsAndCreateLikeKeepSettings) {
  const ImagePtr source = test::NoiseImage(64, 48, 7);
  Scene scene(source);
  auto nearest = RenderTarget::Create(64, 48, RenderTarget::Filter::Nearest);
  ASSERT_NE(nearest, nullptr);
  auto like = RenderTarget::CreateLike(*nearest, 32, 16);
  ASSERT_NE(like, nullptr);
  EXPECT_EQ(like->GetFilter(), RenderTarget::Filter::Nearest);
  EXPECT_EQ(like->Width(), 32);
  EXPECT_EQ(like->ReadBack(), nullptr);  // nothing rendered yet
  scene.camera.SetTarget(nearest);
  ASSERT_TRUE(scene.camera.Render(scene.canvas));
  EXPECT_EQ(nearest->ReadBack()->Pixels32(), source->Pixels32());
  EXPECT_EQ(RenderTarget::Create(0, 10), nullptr);
}

TEST_F(RenderTargetTest, ReRendersOnlyWhenSomethingChangedAndUploadsOnlyTheChangedRectangle) {
  const ImagePtr source = test::NoiseImage(100, 80, 3);
  Scene scene(source);
  RenderTarget& target = *scene.camera.Target();
  ASSERT_TRUE(scene.camera.RenderIfChanged(scene.canvas));
  EXPECT_EQ(target.RenderCount(), 1u);
  ASSERT_TRUE(scene.camera.RenderIfChanged(scene.canvas));
  EXPECT_EQ(target.RenderCount(), 1u);

  const auto uploaded = ctx->Textures().UploadedPixels();
  source->SetPixel32(10, 70, {1, 2, 3, 4});
  source->SetPixel32(12, 75, {5, 6, 7, 8});
  source->Apply();
  ASSERT_TRUE(scene.camera.RenderIfChanged(scene.canvas));
  EXPECT_EQ(target.RenderCount(), 2u);
  EXPECT_EQ(ctx->Textures().UploadedPixels() - uploaded, 3u * 6u);  // the 3 x 6 rectangle of both writes
  EXPECT_EQ(target.ReadBack()->Pixels32(), source->Pixels32());

  scene.material->SetFloat("_Unused", 1.f);  // a property change counts as a change
  ASSERT_TRUE(scene.camera.RenderIfChanged(scene.canvas));
  EXPECT_EQ(target.RenderCount(), 3u);
}

TEST_F(RenderTargetTest, CameraMapsCanvasUnitsAndLayersDrawInOrderWithAlphaBlend) {
  // A 4 x 2 canvas into a 4 x 2 target: the second layer covers the right half.
  auto red = std::make_shared<Image>(1, 1);
  red->SetPixel32(0, 0, {255, 0, 0, 255});
  red->Apply();
  auto halfBlue = std::make_shared<Image>(1, 1);
  halfBlue->SetPixel32(0, 0, {0, 0, 255, 128});
  halfBlue->Apply();
  StudioCanvas canvas(4, 2);
  canvas.AddLayer({canvas.Bounds(), red, std::make_shared<Material>(":/shaders/passthrough.frag"), true});
  canvas.AddLayer({{2, 0, 2, 2}, halfBlue,
                   std::make_shared<Material>(":/shaders/passthrough.frag", Material::Blend::Alpha), true});
  StudioCamera camera;
  camera.SetTarget(RenderTarget::Create(4, 2));
  ASSERT_TRUE(camera.Render(canvas));
  const ImagePtr out = camera.Target()->ReadBack();
  EXPECT_EQ(out->GetPixel32(0, 0), (Color32{255, 0, 0, 255}));
  const Color32 mixed = out->GetPixel32(3, 1);
  EXPECT_NEAR(mixed.r, 127, 1);
  EXPECT_NEAR(mixed.b, 128, 1);
  EXPECT_EQ(mixed.a, 255);

  canvas.SetActive(1, false);
  ASSERT_TRUE(camera.RenderIfChanged(canvas));
  EXPECT_EQ(camera.Target()->ReadBack()->GetPixel32(3, 1), (Color32{255, 0, 0, 255}));
}

// The split: a clipped layer leaves the columns whose centres lie left of its line to the layers
// below, on a canvas whose units are not the target's pixels; a change of the clip renders again.
TEST_F(RenderTargetTest, AClippedLayerLeavesTheColumnsLeftOfItsLineToTheLayersBelow) {
  auto red = std::make_shared<Image>(1, 1);
  red->SetPixel32(0, 0, {255, 0, 0, 255});
  red->Apply();
  auto blue = std::make_shared<Image>(1, 1);
  blue->SetPixel32(0, 0, {0, 0, 255, 255});
  blue->Apply();
  StudioCanvas canvas(1000, 250);
  canvas.AddLayer({canvas.Bounds(), red, std::make_shared<Material>(":/shaders/passthrough.frag"), true});
  canvas.AddLayer({canvas.Bounds(), blue, std::make_shared<Material>(":/shaders/passthrough.frag"), true});
  StudioCamera camera;
  camera.FitCanvas(canvas);
  camera.SetTarget(RenderTarget::Create(8, 2));
  // Share -> how many columns from the left show the layer below.
  const struct {
    float share;
    int below;
  } cases[] = {{0.f, 0}, {0.25f, 2}, {0.3f, 2}, {0.32f, 3}, {0.5f, 4}, {0.999f, 8}, {1.f, 8}, {-3.f, 0}, {7.f, 8}};
  for (const auto& c : cases) {
    canvas.SetClipLeft(1, c.share);
    ASSERT_TRUE(camera.RenderIfChanged(canvas));
    const ImagePtr out = camera.Target()->ReadBack();
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(out->GetPixel32(x, y), x < c.below ? red->GetPixel32(0, 0) : blue->GetPixel32(0, 0))
            << "share " << c.share << " at " << x << "," << y;
  }
}

TEST_F(RenderTargetTest, AShaderThatDoesNotExistDrawsNothingAndSaysSo) {
  const ImagePtr source = test::NoiseImage(8, 8);
  Scene scene(source, ":/shaders/missing.frag");
  LogCapture log;
  ASSERT_TRUE(scene.camera.Render(scene.canvas));
  ASSERT_EQ(log.Errors().size(), 1);
  EXPECT_TRUE(log.Errors()[0].contains("missing.frag"));
  const ImagePtr out = scene.camera.Target()->ReadBack();
  EXPECT_EQ(out->GetPixel32(3, 3), Color32{});  // only the clear colour
}

// A `#variant` property picks the program it was built for, on every change and back.
TEST_F(RenderTargetTest, AVariantPropertyDrawsWithTheProgramBuiltForItsValue) {
  const ImagePtr source = test::NoiseImage(8, 8, 5);
  Scene scene(source, ":/shaders/variant.frag");
  LogCapture log;
  for (const int mode : {0, 1, 0, 1}) {
    scene.material->SetInt("_Mode", mode);
    ASSERT_TRUE(scene.camera.Render(scene.canvas));
    const ImagePtr out = scene.camera.Target()->ReadBack();
    ASSERT_NE(out, nullptr);
    if (mode == 1) EXPECT_EQ(out->GetPixel32(3, 3), (Color32{255, 0, 0, 255}));
    else EXPECT_EQ(out->Pixels32(), source->Pixels32());
  }
  EXPECT_TRUE(log.Errors().empty());
}

// One framebuffer while the scene is drawn on the main thread (or nothing shows the target); a
// second only once a render thread shows it, and then the one on screen is never drawn into.
// Released, it holds none until the next render, which gives the same picture again.
TEST_F(RenderTargetTest, ASecondFramebufferOnlyForARenderThreadAndNoneOnceReleased) {
  const ImagePtr source = test::NoiseImage(32, 24, 3);
  Scene scene(source);
  RenderTarget& target = *scene.camera.Target();
  ASSERT_TRUE(scene.camera.Render(scene.canvas));
  target.MarkDisplayed(target.DisplayTexture());  // shown from the main thread
  ASSERT_TRUE(scene.camera.Render(scene.canvas));
  EXPECT_EQ(target.FramebufferCount(), 1);

  const GLuint shown = target.DisplayTexture();
  std::thread([&] { target.MarkDisplayed(shown); }).join();  // as the threaded loop's render thread
  ASSERT_TRUE(scene.camera.Render(scene.canvas));
  EXPECT_EQ(target.FramebufferCount(), 2);
  EXPECT_NE(target.DisplayTexture(), shown);
  EXPECT_EQ(target.ReadBack()->Pixels32(), source->Pixels32());

  target.ReleaseFramebuffers();
  EXPECT_EQ(target.FramebufferCount(), 0);
  EXPECT_EQ(target.DisplayTexture(), 0u);
  EXPECT_EQ(target.ReadBack(), nullptr);
  ASSERT_TRUE(scene.camera.Render(scene.canvas));
  EXPECT_EQ(target.FramebufferCount(), 1);
  EXPECT_EQ(target.ReadBack()->Pixels32(), source->Pixels32());
}

TEST_F(RenderTargetTest, AFramebufferOrAPictureHandedOnKeepsItsPixelsAndLeavesTheGiverWithout) {
  const ImagePtr source = test::NoiseImage(40, 30, 5);
  Scene scene(source);
  RenderTarget& giver = *scene.camera.Target();
  ASSERT_TRUE(scene.camera.Render(scene.canvas));

  // A framebuffer: only into a target of the same size and filter that holds none.
  EXPECT_FALSE(RenderTarget::Create(40, 30)->TakeFramebufferFrom(giver));
  auto other = RenderTarget::CreateTakingFrom(41, 30, RenderTarget::Filter::Linear, giver);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->FramebufferCount(), 1);  // a new one of its own
  EXPECT_EQ(giver.FramebufferCount(), 1);
  auto taker = RenderTarget::CreateTakingFrom(40, 30, RenderTarget::Filter::Linear, giver);
  ASSERT_NE(taker, nullptr);
  EXPECT_EQ(giver.FramebufferCount(), 0);
  EXPECT_EQ(giver.DisplayTexture(), 0u);
  EXPECT_EQ(taker->FramebufferCount(), 1);
  EXPECT_EQ(taker->ReadBack()->Pixels32(), source->Pixels32());  // the picture came along

  // A framebuffer a render thread shows stays with its target.
  scene.camera.SetTarget(taker);
  ASSERT_TRUE(scene.camera.Render(scene.canvas));
  const GLuint shown = taker->DisplayTexture();
  std::thread([&] { taker->MarkDisplayed(shown); }).join();
  auto third = RenderTarget::CreateTakingFrom(40, 30, RenderTarget::Filter::Linear, *taker);
  EXPECT_EQ(taker->FramebufferCount(), 1);
  EXPECT_EQ(taker->DisplayTexture(), shown);
  EXPECT_EQ(third->FramebufferCount(), 1);

  // A picture: the texture goes to an image without CPU pixels, which draws as the render did.
  ASSERT_TRUE(scene.camera.Render(scene.canvas));  // into the framebuffer not shown
  const GLuint texture = taker->TakeLatestTexture();
  ASSERT_NE(texture, 0u);
  EXPECT_EQ(taker->TakeLatestTexture(), 0u);  // nothing left to take
  TextureCache& cache = ctx->Textures();
  const ImagePtr handed = Image::WithoutPixels(40, 30);
  EXPECT_FALSE(handed->HasPixels());
  cache.Adopt(handed, texture);
  EXPECT_TRUE(cache.Holds(handed.get()));
  Scene shown2(handed);
  ASSERT_TRUE(shown2.camera.Render(shown2.canvas));
  EXPECT_EQ(shown2.camera.Target()->ReadBack()->Pixels32(), source->Pixels32());
}

TEST_F(RenderTargetTest, AOneChannelTextureReadsAsItsValueInRed) {
  std::vector<std::uint8_t> bytes(13 * 7);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37);
  const ImagePtr mask = Image::WithoutPixels(13, 7);
  TextureCache& cache = ctx->Textures();
  EXPECT_FALSE(cache.UploadSingleChannel(mask, std::span(bytes).first(10)));  // the wrong count
  ASSERT_TRUE(cache.UploadSingleChannel(mask, bytes));
  Scene scene(mask);
  ASSERT_TRUE(scene.camera.Render(scene.canvas));
  const std::vector<Color32> back = scene.camera.Target()->ReadBack()->Pixels32();
  ASSERT_EQ(back.size(), bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(back[i].r, bytes[i]) << i;
}

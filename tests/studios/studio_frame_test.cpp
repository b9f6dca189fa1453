/*
 * Tests the frame studio from its manifest to the finished picture. A test puts a photo in the
 * flow controller, or leaves it out to get the built-in one, and calls StartPhoto, then picks a
 * frame and sets its scale, offset and swap. Those settings end up as values on the frame's
 * material, which many checks read directly. The pixel checks call RenderIfNeeded first, because
 * the target is read back as it was last drawn, and compare the result with a CPU reference or
 * with the final picture.
 */
#include <QFile>
#include <QTemporaryDir>

#include "core/frame_reference.h"
#include "studio_fixture.h"
#include "support/pictures.h"
#include "studios/studio_frame.h"

using namespace halvane;
using namespace halvane::test;

namespace {
// The photo turned on its side: a portrait of a landscape.
ImagePtr Transposed(const Image& photo) {
  // Width and height trade places and pixel (x, y) goes to (y, x): a 300 x 200 photo becomes 200 x
  // 300, and (5, 2) lands at (2, 5).
  auto out = std::make_shared<Image>(photo.Height(), photo.Width(), photo.Name());
  for (int y = 0; y < photo.Height(); ++y)
    for (int x = 0; x < photo.Width(); ++x) out->SetPixel32(y, x, photo.GetPixel32(x, y));
  out->Apply();
  return out;
}
}  // namespace

// Adds a StudioFrame to the splash studio of the base fixture, both reached through the same
// links.
class StudioFrameTest : public StudioTest {
 protected:
  void SetUp() override {
    // Has to come first: it installs the services and fills the links that the frame studio is
    // built from.
    StudioTest::SetUp();
    frame = std::make_unique<StudioFrame>(links);
    links.frame = frame.get();
    frame->Init();
  }
  void TearDown() override {
    // The frame studio goes before the base class puts the previous services back, so it is never
    // alive without the ones it was started with.
    frame.reset();
    StudioTest::TearDown();
  }
  // The first frame with exactly this name, or null. Most tests use the result unchecked, so the
  // names they ask for must stay in the manifest.
  FrameDefinitionPtr Named(const QString& name) {
    for (const FrameDefinitionPtr& f : frame->AvailableFrames())
      if (f->FrameName == name) return f;
    return nullptr;
  }
  std::unique_ptr<StudioFrame> frame;
};

TEST_F(StudioFrameTest, TheAppsFramesLoadInTheManifestsOrderWithTheirPictures) {
  const auto& frames = frame->AvailableFrames();
  // A lower bound, so frames can be added to the manifest without touching this test, as long as
  // Circle stays first.
  ASSERT_GE(frames.size(), 8u);
  EXPECT_EQ(frames.front()->FrameName, "Circle");
  for (const FrameDefinitionPtr& f : frames) {
    ASSERT_NE(f->FrameTexture(), nullptr) << f->FrameName.toStdString();
    EXPECT_EQ(f->FrameTexture()->Width(), f->FrameTexture()->Height());
    ASSERT_NE(f->FrameIcon(), nullptr) << f->FrameName.toStdString();
  }
  EXPECT_FALSE(Named("Half")->CanChangeScale);
  EXPECT_FALSE(Named("Squares")->CanChangeOffset);
  EXPECT_TRUE(Named("Stripes")->Repeats);
  EXPECT_FALSE(Named("Heart")->Repeats);
}

TEST_F(StudioFrameTest, AMissingOrDamagedManifestOffersNoFrames) {
  QTemporaryDir dir;
  EXPECT_TRUE(LoadFrameList(dir.path()).empty());
  QFile bad(dir.filePath("frames.json"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // The same two entries as in the good manifest below, but the list is never closed. Broken JSON
  // gives no frames at all, not even those that come before the break.
  bad.write(R"({"frames": [{"name": "Up", "picture": "../escape"}, {"name": "Ok", "picture": "ok"}, )");
  bad.close();
  EXPECT_TRUE(LoadFrameList(dir.path()).empty());
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
  bad.write(R"({"frames": [{"name": "Up", "picture": "../escape"}, {"name": "Ok", "picture": "ok"}]})");
  bad.close();
  const auto frames = LoadFrameList(dir.path());
  ASSERT_EQ(frames.size(), 1u);  // the one that would leave the folder is left out
  EXPECT_EQ(frames[0]->FrameName, "Ok");
  EXPECT_EQ(frames[0]->FrameTexture(), nullptr);  // no picture there: read once, null
}

// The width's scale is the one set, and the height's is that times height over width. For 1200 x
// 800 at scale 1 this is 800 / 1200 = 0.6667, so one pixel covers 1/1200 of the frame's picture
// both ways and a circle stays round.
TEST_F(StudioFrameTest, TheScaleKeepsAFrameUnitSquareOnAnyPhoto) {
  struct Case {
    int w, h;
    float scale, expectY;
  };
  for (const Case& c : {Case{1200, 800, 1.f, 0.6667f}, Case{800, 1200, 1.f, 1.5f}, Case{1200, 800, 2.f, 1.3333f}}) {
    flow.photo = Uniform(c.w, c.h, {100, 100, 100, 255});
    frame->StartPhoto();
    frame->SetScale(c.scale);
    EXPECT_FLOAT_EQ(frame->Size().x, c.scale);
    EXPECT_NEAR(frame->Size().y, c.expectY, 1e-4) << c.w << "x" << c.h;
    EXPECT_EQ(frame->FrameMaterial()->GetTexture(frame::kFrameTex).scale, frame->Size());
    // The target takes the photo's size anew with each StartPhoto.
    EXPECT_EQ(frame->GetRenderTexture()->Width(), c.w);
    EXPECT_EQ(frame->GetRenderTexture()->Height(), c.h);
  }
}

TEST_F(StudioFrameTest, ANewFrameStartsPlainAndTheSettingsAreAbsoluteOrFlip) {
  frame->StartPhoto();
  EXPECT_EQ(frame->GetOriginalPhotoName(), "test_tavrinok");  // the built-in picture without a photo
  const FrameDefinitionPtr stripes = Named("Stripes");
  frame->InitNewFrame(stripes);
  frame->SetOffset({0.2f, -0.1f});
  // Set twice on purpose: an offset that added up would now be (0.4, -0.2).
  frame->SetOffset({0.2f, -0.1f});
  EXPECT_EQ(frame->FrameMaterial()->GetTexture(frame::kFrameTex).offset, (Vec2{0.2f, -0.1f}));
  frame->SetScale(1.5f);
  frame->SwapFrameColorAreas();
  EXPECT_EQ(frame->FrameMaterial()->GetInt(frame::kSwapColorAreas), 1);
  frame->SwapFrameColorAreas();
  EXPECT_EQ(frame->FrameMaterial()->GetInt(frame::kSwapColorAreas), 0);
  // A third flip leaves the areas swapped, so the checks after the next InitNewFrame can tell a
  // reset from a value that was never changed.
  frame->SwapFrameColorAreas();

  frame->InitNewFrame(Named("Heart"));
  const TextureProperty t = frame->FrameMaterial()->GetTexture(frame::kFrameTex);
  EXPECT_EQ(t.image, Named("Heart")->FrameTexture());
  EXPECT_EQ(t.offset, (Vec2{0, 0}));
  // Only x is compared, since y depends on the shape of the photo.
  EXPECT_FLOAT_EQ(t.scale.x, 1.f);
  EXPECT_FALSE(t.repeat);
  EXPECT_FALSE(frame->IsSwapped());
  EXPECT_EQ(frame->FrameMaterial()->GetInt(frame::kSwapColorAreas), 0);
  // Back from a frame that does not repeat to one that does, so the flag must follow the frame in
  // both directions.
  frame->InitNewFrame(stripes);
  EXPECT_TRUE(frame->FrameMaterial()->GetTexture(frame::kFrameTex).repeat);
}

// Moving and scaling are two material values: no pixel of the photo or the target is touched.
TEST_F(StudioFrameTest, MovingAndScalingChangeOnlyTheFramesOffsetAndScale) {
  frame->StartPhoto();
  frame->InitNewFrame(frame->AvailableFrames().front());
  frame->RenderIfNeeded();
  const auto photoVersion = frame->Photo()->Version();
  const RenderTargetPtr target = frame->GetRenderTexture();
  const TextureProperty before = frame->FrameMaterial()->GetTexture(frame::kFrameTex);
  const int swapBefore = frame->FrameMaterial()->GetInt(frame::kSwapColorAreas);
  const auto materialVersion = frame->FrameMaterial()->Version();
  frame->SetOffset({0.1f, 0.05f});
  frame->SetScale(0.8f);
  const TextureProperty after = frame->FrameMaterial()->GetTexture(frame::kFrameTex);
  EXPECT_EQ(after.image, before.image);
  EXPECT_EQ(after.repeat, before.repeat);
  EXPECT_NE(after.offset, before.offset);
  EXPECT_NE(after.scale, before.scale);
  EXPECT_EQ(frame->FrameMaterial()->GetInt(frame::kSwapColorAreas), swapBefore);
  // One step for each of the two setters, so neither may write to the material more than once or
  // touch another value on the way.
  EXPECT_EQ(frame->FrameMaterial()->Version(), materialVersion + 2);
  EXPECT_EQ(frame->Photo()->Version(), photoVersion);
  EXPECT_EQ(frame->GetRenderTexture(), target);
}

// The shader against its reference on a landscape and a portrait photo, at several offsets and
// scales, both swap states, clamping and repeating frames.
TEST_F(StudioFrameTest, ShaderMatchesTheReferenceWithin1Over255) {
  ImageLoadResult loaded = images.LoadFile(PhotoPath("coffee.png"), 300);
  ASSERT_TRUE(loaded.Ok());
  struct Setting {
    Vec2 offset;
    float scale;
  };
  // Scales below and above 1 with offsets in both directions, so that parts of the photo fall
  // outside the frame's picture, where clamping and repeating differ.
  const Setting settings[] = {{{0, 0}, 1.f}, {{0.3f, -0.2f}, 0.45f}, {{-0.9f, 0.7f}, 2.f}, {{0.11f, 0.37f}, 1.3f}};
  for (const ImagePtr& photo : {loaded.image, Transposed(*loaded.image)}) {
    flow.photo = photo;
    frame->StartPhoto();
    for (const QString name : {"Circle", "Vignette", "Stripes", "Squares"}) {
      const FrameDefinitionPtr f = Named(name);
      frame->InitNewFrame(f);
      for (const Setting& s : settings) {
        for (bool swap : {false, true}) {
          frame->SetScale(s.scale);
          frame->SetOffset(s.offset);
          // Sets the state outright where SwapFrameColorAreas would flip it, so no round depends
          // on the one before.
          frame->SetSwapColorAreas(swap);
          frame->RenderIfNeeded();
          const ImagePtr gpu = frame->GetRenderTexture()->ReadBack();
          // Takes the offset and size from the studio, because Size() already has its height
          // fitted to the photo's shape, which s.scale has not.
          const Image cpu = FrameReference(*photo, {f->FrameTexture().get(), frame->Offset(), frame->Size(), swap, f->Repeats});
          int worst = 0;
          for (std::size_t i = 0; i < cpu.Pixels32().size(); ++i) {
            const Color32 g = gpu->Pixels32()[i], c = cpu.Pixels32()[i];
            worst = std::max({worst, std::abs(g.r - c.r), std::abs(g.g - c.g), std::abs(g.b - c.b), std::abs(g.a - c.a)});
          }
          EXPECT_LE(worst, 1) << name.toStdString() << " on " << photo->Width() << "x" << photo->Height() << " at ("
                              << s.offset.x << ", " << s.offset.y << ") x" << s.scale << (swap ? " swapped" : "");
        }
      }
    }
  }
}

TEST_F(StudioFrameTest, TheFinalPictureIsWhatTheScreenShowsAndBackKeepsTheFrame) {
  frame->StartPhoto();
  frame->InitNewFrame(Named("Star"));
  frame->SetScale(0.7f);
  frame->SetOffset({0.1f, 0.2f});
  // Scale, offset and swap all differ from a new frame's values, so a reset on the way back would
  // show in the checks at the end.
  frame->SwapFrameColorAreas();
  frame->RenderIfNeeded();
  const ImagePtr shown = frame->GetRenderTexture()->ReadBack();
  const ImagePtr final = frame->GetFinalTexture();
  ASSERT_NE(final, nullptr);
  EXPECT_EQ(final->Pixels32(), shown->Pixels32());
  EXPECT_NE(final, frame->GetFinalTexture());  // a new image each time, the caller's
  frame->End();
  // Coming back must not go through InitNewFrame, which would clear the offset and the swap.
  frame->StartFromBack();
  EXPECT_TRUE(frame->IsActive());
  EXPECT_EQ(frame->CurrentFrame(), Named("Star"));
  EXPECT_TRUE(frame->IsSwapped());
  EXPECT_EQ(frame->Offset(), (Vec2{0.1f, 0.2f}));
}

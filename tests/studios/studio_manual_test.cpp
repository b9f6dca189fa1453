#include <cmath>
#include <functional>
#include <random>
#include <set>

#include "core/splash_grey_reference.h"
#include "render/texture_cache.h"
#include "studio_fixture.h"
#include "studios/studio_manual.h"

using namespace halvane;
using namespace halvane::test;

namespace {
// A photo with a gradient of colours (no two neighbours alike), fully grey-covered after the bake.
ImagePtr Gradient(int w, int h) {
  auto img = std::make_shared<Image>(w, h, "gradient");
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img->SetPixel32(x, y, {std::uint8_t(x * 7), std::uint8_t(y * 5), std::uint8_t(100 + x), 255});
  img->Apply();
  return img;
}

// Pixels whose alpha is 0 (colour shows), as (x, y) pairs.
std::set<std::pair<int, int>> Cleared(const Image& img) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x)
      if (img.GetPixel32(x, y).a == 0) out.insert({x, y});
  return out;
}
}  // namespace

class StudioManualTest : public StudioTest {
 protected:
  void SetUp() override {
    StudioTest::SetUp();
    manual = std::make_unique<StudioManual>(links);
    links.manual = manual.get();
  }
  void TearDown() override {
    manual.reset();
    StudioTest::TearDown();
  }
  void Open(ImagePtr photo) {
    flow.photo = std::move(photo);
    studio->StartPhoto();
    studio->ApplyColorsOnTexture();
    manual->StartPhoto();
  }
  void Dab(int d, int x, int y, bool first = true, bool erase = true) { manual->ChangeVisibility(erase, d, x, y, first); }
  std::unique_ptr<StudioManual> manual;
};

TEST_F(StudioManualTest, StartPhotoSharesTheBakeNeverThePhotoAndSizesTheTarget) {
  Open(Gradient(40, 30));
  EXPECT_TRUE(manual->IsActive());
  EXPECT_EQ(manual->WorkingImage(), studio->WorkingImage());  // the bake's own picture, not a copy
  const std::vector<Color32> photo = flow.photo->Pixels32();
  Dab(10, 20, 15);
  EXPECT_EQ(flow.photo->Pixels32(), photo);  // the brush never draws into the photo

  // With no bake the working image is still the photo: the brush gets a copy.
  flow.photo = Gradient(40, 30);
  studio->StartPhoto();
  manual->StartPhoto();
  EXPECT_NE(manual->WorkingImage(), flow.photo);
  EXPECT_EQ(manual->WorkingImage()->Pixels32(), flow.photo->Pixels32());
  EXPECT_EQ(manual->GetRenderTexture()->Width(), 40);
  EXPECT_FLOAT_EQ(manual->Canvas().Height(), StudioManual::kCanvasWidth * 30 / 40);
  EXPECT_FALSE(manual->CanUndoMove());
}

TEST_F(StudioManualTest, TheDiscsOfSmallDiameters) {
  using Set = std::set<std::pair<int, int>>;
  struct Case {
    int d;
    Set pixels;
  };
  const Case cases[] = {
      {0, {}},
      {1, {{10, 10}}},
      {2, {{9, 10}, {10, 9}, {10, 10}}},
      {3, {{10, 10}, {9, 10}, {11, 10}, {10, 9}, {10, 11}}},
      // Even: the square ends a column right of and a row above the centre, losing the disc's far edge.
      {4, {{8, 10}, {9, 9}, {9, 10}, {9, 11}, {10, 8}, {10, 9}, {10, 10}, {10, 11}, {11, 9}, {11, 10}, {11, 11}}},
  };
  for (const Case& c : cases) {
    Open(Gradient(30, 30));
    Dab(c.d, 10, 10);
    EXPECT_EQ(Cleared(*manual->WorkingImage()), c.pixels) << "d = " << c.d;
    // A brush of no pixels is no stroke.
    EXPECT_EQ(manual->Edit().Strokes().size(), c.d > 0 ? 1u : 0u) << "d = " << c.d;
  }
}

TEST_F(StudioManualTest, TheBorderAcceptsWAndHAndPaintsColumnAndRowZeroLikeAnyOther) {
  Open(Gradient(20, 16));
  Dab(5, 20, 16);  // x = W, y = H pass; only pixels inside change
  for (auto [x, y] : Cleared(*manual->WorkingImage())) {
    EXPECT_LT(x, 20);
    EXPECT_LT(y, 16);
  }
  EXPECT_FALSE(Cleared(*manual->WorkingImage()).empty());
  Dab(7, 1, 1);  // a disc of radius 3 around (1, 1): column 0 and row 0 take it too
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(manual->WorkingImage()->GetPixel32(0, i).a, 0) << i;
    EXPECT_EQ(manual->WorkingImage()->GetPixel32(i, 0).a, 0) << i;
  }
  EXPECT_EQ(manual->WorkingImage()->GetPixel32(0, 6).a, 255);  // beyond the disc
  EXPECT_EQ(manual->WorkingImage()->GetPixel32(6, 0).a, 255);
  const auto before = manual->WorkingImage()->Pixels32();
  Dab(5, 21, 5);
  Dab(5, -1, 5);
  EXPECT_EQ(manual->WorkingImage()->Pixels32(), before);
}

TEST_F(StudioManualTest, UndoAndRedoStepThroughTheStrokes) {
  Open(Gradient(80, 60));
  using Pixels = std::vector<Color32>;
  const Pixels bake = manual->WorkingImage()->Pixels32();
  const auto stroke = [&](bool erase, int y) {
    for (int x = 10; x <= 60; x += 5) Dab(9, x, y, x == 10, erase);
    return manual->WorkingImage()->Pixels32();
  };
  const Pixels painted = stroke(true, 30);
  const Pixels erased = stroke(false, 32);  // grey again over part of the first
  ASSERT_NE(painted, bake);
  ASSERT_NE(erased, painted);
  struct Step {
    const char* what;
    std::function<void()> act;
    const Pixels* mask;
    bool canUndo, canRedo;
  };
  Pixels repainted;
  const Step steps[] = {
      {"undo the erase", [&] { manual->UndoLastMove(); }, &painted, true, true},
      {"redo it", [&] { manual->RedoLastMove(); }, &erased, true, false},
      {"redo with nothing undone", [&] { manual->RedoLastMove(); }, &erased, true, false},
      {"undo", [&] { manual->UndoLastMove(); }, &painted, true, true},
      {"undo to the bake", [&] { manual->UndoLastMove(); }, &bake, false, true},
      {"undo past the start", [&] { manual->UndoLastMove(); }, &bake, false, true},
      {"redo", [&] { manual->RedoLastMove(); }, &painted, true, true},
      {"a new stroke drops the erase", [&] { repainted = stroke(true, 10); }, &repainted, true, false},
      {"so redo does nothing", [&] { manual->RedoLastMove(); }, &repainted, true, false},
      {"undo", [&] { manual->UndoLastMove(); }, &painted, true, true},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(manual->WorkingImage()->Pixels32(), *s.mask) << s.what;
    EXPECT_EQ(manual->CanUndoMove(), s.canUndo) << s.what;
    EXPECT_EQ(manual->CanRedoMove(), s.canRedo) << s.what;
  }
  EXPECT_EQ(manual->Edit().Strokes().size(), 2u);
}

TEST_F(StudioManualTest, SixtyStrokesUndoOneByOneToTheBakeAndRedoBack) {
  Open(Gradient(120, 90));
  std::vector<std::vector<Color32>> masks{manual->WorkingImage()->Pixels32()};
  for (int s = 0; s < 60; ++s) {
    for (int i = 0; i < 4; ++i) Dab(5 + s % 7, 5 + s + i * 6, 5 + (s * 7) % 80, i == 0, s % 3 != 2);
    masks.push_back(manual->WorkingImage()->Pixels32());
  }
  for (int s = 59; s >= 0; --s) {
    manual->UndoLastMove();
    ASSERT_EQ(manual->WorkingImage()->Pixels32(), masks[s]) << "undo to " << s;
  }
  EXPECT_FALSE(manual->CanUndoMove());
  for (int s = 1; s <= 60; ++s) {
    manual->RedoLastMove();
    ASSERT_EQ(manual->WorkingImage()->Pixels32(), masks[s]) << "redo to " << s;
  }
}

TEST_F(StudioManualTest, LivePaintingIsTheReplayOfTheStrokesItKeeps) {
  Open(Gradient(300, 240));
  std::mt19937 rng(5);
  for (int s = 0; s < 30; ++s) {
    const bool erase = rng() % 2;
    int d = int(rng() % 30), x = int(rng() % 320) - 10, y = int(rng() % 260) - 10;
    for (int i = 0; i < 20; ++i) {
      // A drag's own brush is not the stroke's: the stroke keeps its first point's.
      Dab(i == 0 ? d : d + 5, x, y, i == 0, i == 0 ? erase : !erase);
      x += rng() % 11 == 0 ? 230 : int(rng() % 13) - 6;
      y += int(rng() % 13) - 6;
    }
  }
  manual->UndoLastMove();  // and a drag with no stroke open begins one
  Dab(11, 150, 120, false, true);
  Dab(11, 160, 120, false, true);

  const ManualEdit& edit = manual->Edit();
  EXPECT_EQ(edit.Width(), 300);
  EXPECT_GE(edit.Strokes().size(), 25u);
  std::vector<Color32> replayed = studio->WorkingImage()->Pixels32();  // the bake
  ReplayEdit(edit, replayed, 300, 240);
  EXPECT_EQ(manual->WorkingImage()->Pixels32(), replayed);
  const BrushStroke& last = edit.Applied().back();
  EXPECT_EQ(last.points, (std::vector<PointI>{{150, 120}, {160, 120}}));
  EXPECT_EQ(last.mode, BrushStroke::Mode::Paint);
}

// A quick swipe: touch points 25 pixels apart under a brush of 40. Live, the stroke is a line with no
// gap along its path, one undo step that takes all of it back.
TEST_F(StudioManualTest, AFastSwipePaintsALineLiveAndUndoesAsOneStroke) {
  Open(Gradient(700, 200));
  const auto bake = manual->WorkingImage()->Pixels32();
  std::vector<PointI> points;
  for (int x = 40; x <= 660; x += 25) points.push_back({x, int(100 + 50 * std::sin(x / 90.0))});
  for (std::size_t i = 0; i < points.size(); ++i) Dab(40, points[i].x, points[i].y, i == 0);
  const auto cleared = Cleared(*manual->WorkingImage());
  int gaps = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const PointI a = points[i - 1], b = points[i];
    // Along the segment and across it, within the brush's radius less rounding and the even disc's
    // lost row (one disc per point, 25 apart, leaves gaps at 17 across).
    for (int s = 0; s <= 50; ++s)
      for (int across = -17; across <= 17; across++) {
        const double t = s / 50.0, dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        const int x = int(std::lround(a.x + dx * t - dy / len * across));
        const int y = int(std::lround(a.y + dy * t + dx / len * across));
        gaps += !cleared.count({x, y});
      }
  }
  EXPECT_EQ(gaps, 0);
  EXPECT_EQ(manual->Edit().AppliedCount(), 1u);
  manual->UndoLastMove();
  EXPECT_EQ(manual->WorkingImage()->Pixels32(), bake);
}

TEST_F(StudioManualTest, UndoAlsoRestoresGreyBlackAndWhitePixels) {
  auto photo = std::make_shared<Image>(20, 20, "neutral");
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) photo->SetPixel32(x, y, x < 10 ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 255});
  photo->Apply();
  Open(photo);
  const auto before = manual->WorkingImage()->Pixels32();
  Dab(9, 10, 10);
  EXPECT_TRUE(manual->CanUndoMove());
  manual->UndoLastMove();
  EXPECT_EQ(manual->WorkingImage()->Pixels32(), before);
}

TEST_F(StudioManualTest, AJumpOfMoreThan200PixelsPaintsNothingUntilTheStrokeComesBack) {
  Open(Gradient(600, 60));
  Dab(3, 100, 30, true);
  const auto cleared = Cleared(*manual->WorkingImage()).size();
  Dab(3, 301, 30, false);  // 201 to the right of the last accepted point
  EXPECT_EQ(Cleared(*manual->WorkingImage()).size(), cleared);
  Dab(3, 299, 30, false);  // within 200 of it again
  EXPECT_GT(Cleared(*manual->WorkingImage()).size(), cleared);
}

TEST_F(StudioManualTest, ADabUploadsOnlyItsSquareAndTheResultShowsColourWhereCleared) {
  Open(Gradient(200, 120));
  ASSERT_NE(manual->GetFinalTexture(), nullptr);
  const auto uploaded = RenderContext::Get()->Textures().UploadedPixels();
  Dab(11, 100, 60);
  manual->RenderIfNeeded();
  EXPECT_EQ(RenderContext::Get()->Textures().UploadedPixels() - uploaded, 11u * 11u);

  Dab(21, 50, 50, true, true);
  Dab(21, 150, 50, true, true);
  Dab(9, 150, 50, true, false);  // grey again in the middle
  const ImagePtr result = manual->GetFinalTexture();
  ASSERT_NE(result, nullptr);
  const Image expected = SplashComposite(*manual->WorkingImage());
  int worst = 0;
  for (std::size_t i = 0; i < expected.Pixels32().size(); ++i) {
    const Color32 a = result->Pixels32()[i], b = expected.Pixels32()[i];
    worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
  }
  EXPECT_LE(worst, 1);
  EXPECT_EQ(result->GetPixel32(50, 50), flow.photo->GetPixel32(50, 50));  // colour shows
  const Color32 grey = result->GetPixel32(150, 50);
  EXPECT_EQ(grey.r, grey.g);

  manual->ShowOriginal(true);
  EXPECT_EQ(manual->GetFinalTexture()->Pixels32(), flow.photo->Pixels32());
}

// A closed studio holds nothing on the GPU: no framebuffer, and no texture of a picture that no
// open studio draws; opened again, it draws the same picture.
TEST_F(StudioManualTest, AClosedStudioFreesItsFramebufferAndTheTexturesNoOpenStudioDraws) {
  Open(Gradient(40, 30));
  Render();
  manual->RenderIfNeeded();
  const ImagePtr shown = manual->GetRenderTexture()->ReadBack();
  TextureCache& textures = RenderContext::Get()->Textures();
  const std::size_t held = textures.Size();
  studio->End();
  EXPECT_EQ(studio->GetRenderTexture()->FramebufferCount(), 0);
  EXPECT_EQ(textures.Size(), held);  // the photo and the bake: the manual studio draws them both
  manual->End();
  EXPECT_EQ(manual->GetRenderTexture()->FramebufferCount(), 0);
  EXPECT_EQ(textures.Size(), held - 2);
  EXPECT_EQ(manual->WorkingImage(), nullptr);  // rebuilt from the photo, the bake's alpha and the strokes
  manual->StartFromBack();
  manual->RenderIfNeeded();
  EXPECT_EQ(manual->GetRenderTexture()->ReadBack()->Pixels32(), shown->Pixels32());
}

// On to the publish step: the manual studio draws into the splash studio's framebuffer, hands its
// picture over on the GPU and lets go of its pixels; Back draws the edit exactly as it was.
TEST_F(StudioManualTest, TheStepTakesTheSplashFramebufferHandsItsPictureOnAndBackDrawsTheSame) {
  flow.photo = Gradient(40, 30);
  studio->StartPhoto();
  Render();
  studio->ApplyColorsOnTexture();
  Render();
  manual->StartPhoto();
  EXPECT_EQ(studio->GetRenderTexture()->FramebufferCount(), 0);
  EXPECT_EQ(manual->GetRenderTexture()->FramebufferCount(), 1);
  Dab(10, 20, 15);
  manual->RenderIfNeeded();
  const ImagePtr shown = manual->GetRenderTexture()->ReadBack();
  studio->End();

  const ImagePtr handed = manual->HandOverFinalPicture();
  ASSERT_NE(handed, nullptr);
  EXPECT_FALSE(handed->HasPixels());
  EXPECT_FALSE(manual->WorkingImage()->HasPixels());
  Dab(10, 5, 5);  // a stroke with the pixels gone draws nothing and is no undo step
  EXPECT_EQ(manual->Edit().Applied().size(), 1u);
  auto target = RenderTarget::Create(40, 30);
  StudioCanvas canvas(40, 30);
  canvas.AddLayer({canvas.Bounds(), handed, std::make_shared<Material>(QStringLiteral(":/shaders/passthrough.frag")), true});
  StudioCamera camera;
  camera.FitCanvas(canvas);
  camera.SetTarget(target);
  ASSERT_TRUE(camera.Render(canvas));
  EXPECT_EQ(target->ReadBack()->Pixels32(), shown->Pixels32());

  manual->End();
  manual->StartFromBack();
  manual->RenderIfNeeded();
  ASSERT_NE(manual->GetRenderTexture()->ReadBack(), nullptr);
  EXPECT_EQ(manual->GetRenderTexture()->ReadBack()->Pixels32(), shown->Pixels32());
}

// Soft, translucent and smart strokes amid plain ones: each keeps its brush, and undo, redo, Back
// from the publish step and Back to the splash step all give back the mask they painted live.
TEST_F(StudioManualTest, SoftAndSmartStrokesKeepTheirBrushThroughUndoRedoAndBack) {
  // Red on the left, skin on the right of column 50.
  auto photo = std::make_shared<Image>(100, 60, "dress");
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x)
      photo->SetPixel32(x, y, x < 50 ? Color32{190, 20, 30, 255} : Color32{225, 170, 140, 255});
  photo->Apply();
  Open(photo);
  using Pixels = std::vector<Color32>;
  std::vector<Pixels> masks{manual->WorkingImage()->Pixels32()};
  struct Brush {
    float hardness, opacity;
    bool smart;
  };
  const Brush brushes[] = {{0.3f, 1.f, false}, {1.f, 0.5f, true}, {1.f, 1.f, false}, {0.f, 0.7f, true}};
  for (int s = 0; s < 4; ++s) {
    manual->SetBrush(brushes[s].hardness, brushes[s].opacity, brushes[s].smart);
    for (int y = 8; y <= 52; y += 4) Dab(25, 44 + s, y, y == 8, s != 2);
    masks.push_back(manual->WorkingImage()->Pixels32());
    // A change of brush mid-stroke waits for the next stroke.
    manual->SetBrush(1.f, 1.f, false);
  }
  const ManualEdit& edit = manual->Edit();
  ASSERT_EQ(edit.Strokes().size(), 4u);
  for (int s = 0; s < 4; ++s) {
    EXPECT_FLOAT_EQ(edit.Strokes()[s].hardness, brushes[s].hardness) << s;
    EXPECT_FLOAT_EQ(edit.Strokes()[s].opacity, brushes[s].opacity) << s;
    EXPECT_EQ(edit.Strokes()[s].smart, brushes[s].smart) << s;
  }
  // The smart strokes painted the red alone; the plain erase after them crossed the edge.
  EXPECT_EQ(masks[2][30 * 100 + 55].a, masks[1][30 * 100 + 55].a);
  EXPECT_LT(masks[2][30 * 100 + 40].a, masks[1][30 * 100 + 40].a);

  for (int s = 3; s >= 0; --s) {
    manual->UndoLastMove();
    ASSERT_EQ(manual->WorkingImage()->Pixels32(), masks[s]) << "undo to " << s;
  }
  for (int s = 1; s <= 4; ++s) {
    manual->RedoLastMove();
    ASSERT_EQ(manual->WorkingImage()->Pixels32(), masks[s]) << "redo to " << s;
  }
  manual->End();  // on to the publish step, and Back
  manual->StartFromBack();
  EXPECT_EQ(manual->WorkingImage()->Pixels32(), masks[4]);
  manual->EndForBack();  // Back to the splash step, and Next again
  studio->StartFromBack();
  studio->ApplyColorsOnTexture();
  manual->StartPhoto();
  EXPECT_EQ(manual->WorkingImage()->Pixels32(), masks[4]);
  EXPECT_EQ(manual->Edit().Strokes().size(), 4u);
}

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
    manual = std::make_unique<StudioManual>();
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

TEST_F(StudioManualTest, StartPhotoCopiesTheBakedLayerAndSizesTheTarget) {
  Open(Gradient(40, 30));
  EXPECT_TRUE(manual->IsActive());
  EXPECT_NE(manual->WorkingImage(), studio->WorkingImage());
  EXPECT_EQ(manual->WorkingImage()->Pixels32(), studio->WorkingImage()->Pixels32());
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
    EXPECT_EQ(manual->LastMoveUndo().size(), c.pixels.size());
  }
}

TEST_F(StudioManualTest, TheBorderAcceptsWAndHButNeverTouchesColumnOrRowZero) {
  Open(Gradient(20, 16));
  Dab(5, 20, 16);  // x = W, y = H pass; only pixels inside change
  for (auto [x, y] : Cleared(*manual->WorkingImage())) {
    EXPECT_LT(x, 20);
    EXPECT_LT(y, 16);
  }
  EXPECT_FALSE(Cleared(*manual->WorkingImage()).empty());
  Dab(7, 1, 1);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(manual->WorkingImage()->GetPixel32(0, i).a, 255);
    EXPECT_EQ(manual->WorkingImage()->GetPixel32(i, 0).a, 255);
  }
  const auto before = manual->WorkingImage()->Pixels32();
  Dab(5, 21, 5);
  Dab(5, -1, 5);
  EXPECT_EQ(manual->WorkingImage()->Pixels32(), before);
}

TEST_F(StudioManualTest, AStrokeRecordsEachPixelOnceAndUndoRestoresExactlyIt) {
  Open(Gradient(60, 60));
  Dab(9, 30, 30, false, true);  // an earlier stroke, kept
  manual->ClearUndo();
  const auto kept = manual->WorkingImage()->Pixels32();

  for (int x = 20; x <= 40; x += 2) Dab(9, x, 30, x == 20);
  std::set<std::pair<int, int>> recorded;
  for (const UndoMove& m : manual->LastMoveUndo()) EXPECT_TRUE(recorded.insert({m.x, m.y}).second) << m.x << "," << m.y;
  manual->UndoLastMove();
  EXPECT_EQ(manual->WorkingImage()->Pixels32(), kept);
  EXPECT_FALSE(manual->CanUndoMove());
  manual->UndoLastMove();  // a second undo does nothing
  EXPECT_EQ(manual->WorkingImage()->Pixels32(), kept);

  // Painting what already has the target alpha records nothing.
  manual->ClearUndo();
  Dab(9, 30, 30, true, true);
  EXPECT_FALSE(manual->CanUndoMove());
}

TEST_F(StudioManualTest, UndoAlsoRestoresGreyBlackAndWhitePixels) {
  auto photo = std::make_shared<Image>(20, 20, "neutral");
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) photo->SetPixel32(x, y, x < 10 ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 255});
  photo->Apply();
  Open(photo);
  const auto before = manual->WorkingImage()->Pixels32();
  manual->ClearUndo();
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

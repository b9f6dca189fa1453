// The golden cases through the app's studios on the GPU: each case's recipe.json the studios can
// express is set up on them as a user would, rendered as the screen shows it and compared with the
// case's expected.png (made by the CPU references' one road) within the case's gpu tolerance. Pixels on a filter's match boundary are left out,
// where another GPU may round the other way.
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>

#include "core/splash_grey_reference.h"
#include "core/swap_reference.h"
#include "golden.h"
#include "platform/qimage_convert.h"
#include "platform/recipe_json.h"
#include "studios/studio_fixture.h"
#include "studios/studio_frame.h"
#include "studios/studio_swap.h"

using namespace halvane;
using namespace halvane::golden;
using namespace halvane::test;

namespace {

// Folder names rather than paths, since gtest builds test names from them; the test joins the name
// to HALVANE_GOLDEN_DIR again to find its case.
std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const QString& dir : CaseDirs(QStringLiteral(HALVANE_GOLDEN_DIR)))
    names.push_back(QDir(dir).dirName().toStdString());
  return names;
}

}  // namespace

// Joins the studio fixture, whose images, flow, links and studio the test uses, with a parameter:
// the name of one case folder.
class GoldenGpu : public StudioTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(GoldenGpu, TheStudioRendersTheExpectedPicture) {
  QString error;
  const std::optional<Case> recipe = ReadCase(
      QDir(QStringLiteral(HALVANE_GOLDEN_DIR)).filePath(QString::fromStdString(GetParam())), &error);
  ASSERT_TRUE(recipe) << error.toStdString();
  if (!recipe->gpu) GTEST_SKIP() << "gpu off: " << recipe->gpuOff.toStdString();
  QFile file(recipe->recipePath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << recipe->recipePath.toStdString();
  const std::optional<Recipe> edit = RecipeFromJson(file.readAll(), &error);
  ASSERT_TRUE(edit) << recipe->name.toStdString() << ": " << error.toStdString();
  const QImage expected(QDir(recipe->dir).filePath(QStringLiteral("expected.png")), "png");
  ASSERT_FALSE(expected.isNull()) << recipe->name.toStdString() << ": no expected.png";

  const QDir out(QDir(QStringLiteral(HALVANE_GOLDEN_OUT)).filePath(recipe->name));
  const QString actualPath = out.filePath(QStringLiteral("actual-gpu.png"));
  const QString diffPath = out.filePath(QStringLiteral("diff-gpu.png"));
  QFile::remove(actualPath);  // a previous run's
  QFile::remove(diffPath);

  ImageLoadResult loaded = images.LoadFile(PhotoPath(recipe->in), edit->maxSide);
  ASSERT_TRUE(loaded.Ok()) << loaded.error.toStdString();
  flow.photo = loaded.image;
  const Image& photo = *loaded.image;
  // As the app with "Clean edges" on, once the clean-up has delivered, or with it off.
  flow.cleanEdges = edit->cleanEdges;

  ImagePtr rendered;
  // The filters as the studio's material holds them, for the match boundary.
  std::vector<Color> colours;
  std::vector<float> spreads;
  int count = 0;
  std::unique_ptr<StudioSwap> swapStudio;
  std::unique_ptr<StudioFrame> frameStudio;
  if (edit->mode == RecipeMode::Splash) {
    studio->StartPhoto();
    studio->SetGreyStrength(edit->grey);
    studio->PrepareColorsAsync(edit->filters);
    studio->FinishCleanMask();
    rendered = Render();
    const Material& m = *studio->GreyMaterial();
    colours = m.GetColorArray(splash::kColorFilters);
    spreads = m.GetFloatArray(splash::kColorSpreads);
    count = m.GetInt(splash::kColorFilterCount);
  } else if (edit->mode == RecipeMode::Swap) {
    swapStudio = std::make_unique<StudioSwap>(links);
    swapStudio->Init();
    swapStudio->StartPhoto();
    swapStudio->SetBlackAndWhiteMode(edit->blackAndWhite);
    swapStudio->SetGreyStrength(edit->grey);
    swapStudio->PrepareColorsAsync(edit->filters);
    swapStudio->FinishCleanMask();
    rendered = swapStudio->GetFinalTexture();
    const Material& m = *swapStudio->SwapMaterial();
    colours = m.GetColorArray(swap::kColorFilters);
    spreads = m.GetFloatArray(swap::kColorSpreads);
    count = m.GetInt(swap::kColorFilterCount);
  } else {
    frameStudio = std::make_unique<StudioFrame>(links);
    frameStudio->Init();
    frameStudio->StartPhoto();
    const QString name = QString::fromStdString(edit->frame.name);
    FrameDefinitionPtr found;
    for (const FrameDefinitionPtr& f : frameStudio->AvailableFrames())
      if (!found && (f->FrameName.compare(name, Qt::CaseInsensitive) == 0 ||
                     f->PictureId.compare(name, Qt::CaseInsensitive) == 0))
        found = f;
    ASSERT_TRUE(found) << "no frame " << edit->frame.name;
    frameStudio->InitNewFrame(found);
    frameStudio->SetScale(edit->frame.scale);
    frameStudio->SetOffset(edit->frame.offset);
    frameStudio->SetSwapColorAreas(edit->frame.swapped);
    rendered = frameStudio->GetFinalTexture();
  }
  ASSERT_NE(rendered, nullptr);

  // (x, y) counts rows from the top; the photo's rows run from the bottom.
  const Skip onBoundary = [&](int x, int y) {
    return count > 0 &&
           SplashNearBoundary(photo.GetPixel(x, photo.Height() - 1 - y), colours, spreads, count);
  };
  const QImage actual = QImageFromImage(*rendered);
  const Tolerance& t = *recipe->gpu;
  const Comparison c = Compare(expected, actual, t, onBoundary);
  const qint64 all = qint64(expected.width()) * expected.height();
  if (c.Passes(t)) {
    std::printf("golden: ok %s (gpu, worst %d, %lld of %lld pixels on a match boundary left out)\n",
                qPrintable(recipe->name), c.worst, static_cast<long long>(all - c.compared),
                static_cast<long long>(all));
    EXPECT_GT(c.compared, all * 9 / 10) << "too much left out";
    return;
  }
  out.mkpath(QStringLiteral("."));
  WriteSmallPng(actual, actualPath);
  const QImage diff = DiffPicture(expected, actual, t, onBoundary);
  QString line = QStringLiteral("golden: FAIL %1 (gpu): %2; actual %3")
                     .arg(recipe->name, c.Describe(t, actual.size(), expected.size()), actualPath);
  if (!diff.isNull() && WriteSmallPng(diff, diffPath).isEmpty()) line += QStringLiteral(", diff ") + diffPath;
  ADD_FAILURE() << line.toStdString();
}

// gtest allows letters, digits and underscores in a parameter's name, so "splash-red" is listed as
// "splash_red". Two folders that differ in just that character would clash.
INSTANTIATE_TEST_SUITE_P(Cases, GoldenGpu, ::testing::ValuesIn(CaseNames()), [](const auto& info) {
  std::string name = info.param;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

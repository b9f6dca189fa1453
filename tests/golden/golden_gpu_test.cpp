// The golden cases through the app's studios on the GPU: each case the studios can express is
// rendered as the screen shows it and compared with the case's expected.png (made by the CLI's CPU
// references) within the recipe's gpu tolerance. Pixels on a filter's match boundary are left out,
// where another GPU may round the other way.
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>

#include "app/splash_cli.h"
#include "core/splash_grey_reference.h"
#include "core/swap_reference.h"
#include "golden.h"
#include "platform/qimage_convert.h"
#include "studios/studio_fixture.h"
#include "studios/studio_frame.h"
#include "studios/studio_swap.h"

using namespace halvane;
using namespace halvane::golden;
using namespace halvane::test;

namespace {

// A recipe's options as the studios take them.
struct Edit {
  QString command;
  FilterList filters;
  bool colourRest = false;
  QString frame;
  Vec2 offset{0.f, 0.f};
  float scale = 1.f;
  bool swap = false;
  bool plain = false;
  int maxSide = 0;
};

// The recipe's options, read the way halvane-cli reads them; nullopt with the reason otherwise.
std::optional<Edit> ReadEdit(const Recipe& recipe, QString* error) {
  QCommandLineParser parser;
  const QCommandLineOption filter(QStringLiteral("filter"), QString(), QStringLiteral("F"));
  const QCommandLineOption colourRest(QStringLiteral("color-rest"));
  const QCommandLineOption frame(QStringLiteral("frame"), QString(), QStringLiteral("NAME"));
  const QCommandLineOption offset(QStringLiteral("offset"), QString(), QStringLiteral("X,Y"));
  const QCommandLineOption scale(QStringLiteral("scale"), QString(), QStringLiteral("S"));
  const QCommandLineOption swap(QStringLiteral("swap"));
  const QCommandLineOption maxSide(QStringLiteral("max-side"), QString(), QStringLiteral("N"));
  const QCommandLineOption plain(QStringLiteral("plain"));
  parser.addOptions({filter, colourRest, frame, offset, scale, swap, maxSide, plain});
  if (!parser.parse(QStringList{QStringLiteral("golden")} + recipe.command.mid(2))) {
    *error =
        QStringLiteral("the studios cannot express it: %1 (say 'gpu off' and why)").arg(parser.errorText());
    return std::nullopt;
  }
  Edit edit;
  edit.command = recipe.command[0];
  for (const QString& text : parser.values(filter)) {
    std::optional<ColorPack> f =
        edit.command == QLatin1String("swap") ? ParseCliSwapFilter(text, error) : ParseCliFilter(text, error);
    if (!f) return std::nullopt;
    edit.filters.push_back(Filter(*f));
  }
  edit.colourRest = parser.isSet(colourRest);
  edit.frame = parser.value(frame);
  edit.swap = parser.isSet(swap);
  edit.plain = parser.isSet(plain);
  if (parser.isSet(scale)) edit.scale = parser.value(scale).toFloat();
  if (parser.isSet(offset)) {
    const QStringList xy = parser.value(offset).split(u',');
    if (xy.size() == 2) edit.offset = {xy[0].toFloat(), xy[1].toFloat()};
  }
  if (parser.isSet(maxSide)) edit.maxSide = parser.value(maxSide).toInt();
  return edit;
}

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const QString& dir : CaseDirs(QStringLiteral(HALVANE_GOLDEN_DIR)))
    names.push_back(QDir(dir).dirName().toStdString());
  return names;
}

}  // namespace

class GoldenGpu : public StudioTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(GoldenGpu, TheStudioRendersTheExpectedPicture) {
  QString error;
  const std::optional<Recipe> recipe = ReadRecipe(
      QDir(QStringLiteral(HALVANE_GOLDEN_DIR)).filePath(QString::fromStdString(GetParam())), &error);
  ASSERT_TRUE(recipe) << error.toStdString();
  if (!recipe->gpu) GTEST_SKIP() << "gpu off: " << recipe->gpuOff.toStdString();
  const std::optional<Edit> edit = ReadEdit(*recipe, &error);
  ASSERT_TRUE(edit) << recipe->name.toStdString() << ": " << error.toStdString();
  const QImage expected(QDir(recipe->dir).filePath(QStringLiteral("expected.png")), "png");
  ASSERT_FALSE(expected.isNull()) << recipe->name.toStdString() << ": no expected.png";

  const QDir out(QDir(QStringLiteral(HALVANE_GOLDEN_OUT)).filePath(recipe->name));
  const QString actualPath = out.filePath(QStringLiteral("actual-gpu.png"));
  const QString diffPath = out.filePath(QStringLiteral("diff-gpu.png"));
  QFile::remove(actualPath);  // a previous run's
  QFile::remove(diffPath);

  ImageLoadResult loaded = images.LoadFile(PhotoPath(recipe->command[1]), edit->maxSide);
  ASSERT_TRUE(loaded.Ok()) << loaded.error.toStdString();
  flow.photo = loaded.image;
  const Image& photo = *loaded.image;
  // As the app with "Clean edges" on, once the clean-up has delivered; --plain as with it off.
  flow.cleanEdges = !edit->plain;

  ImagePtr rendered;
  // The filters as the studio's material holds them, for the match boundary.
  std::vector<Color> colours;
  std::vector<float> spreads;
  int count = 0;
  std::unique_ptr<StudioSwap> swapStudio;
  std::unique_ptr<StudioFrame> frameStudio;
  if (edit->command == QLatin1String("splash")) {
    studio->StartPhoto();
    studio->PrepareColorsAsync(edit->filters);
    studio->FinishCleanMask();
    rendered = Render();
    const Material& m = *studio->GreyMaterial();
    colours = m.GetColorArray(splash::kColorFilters);
    spreads = m.GetFloatArray(splash::kColorSpreads);
    count = m.GetInt(splash::kColorFilterCount);
  } else if (edit->command == QLatin1String("swap")) {
    swapStudio = std::make_unique<StudioSwap>(links);
    swapStudio->Init();
    swapStudio->StartPhoto();
    swapStudio->SetBlackAndWhiteMode(!edit->colourRest);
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
    FrameDefinitionPtr found;
    for (const FrameDefinitionPtr& f : frameStudio->AvailableFrames())
      if (!found && (f->FrameName.compare(edit->frame, Qt::CaseInsensitive) == 0 ||
                     f->PictureId.compare(edit->frame, Qt::CaseInsensitive) == 0))
        found = f;
    ASSERT_TRUE(found) << "no frame " << edit->frame.toStdString();
    frameStudio->InitNewFrame(found);
    frameStudio->SetScale(edit->scale);
    frameStudio->SetOffset(edit->offset);
    frameStudio->SetSwapColorAreas(edit->swap);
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

INSTANTIATE_TEST_SUITE_P(Cases, GoldenGpu, ::testing::ValuesIn(CaseNames()), [](const auto& info) {
  std::string name = info.param;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

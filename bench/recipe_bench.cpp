// The one road at camera size: a 4000 x 3000 JPEG decoded, edited by a recipe through
// RenderRecipeInPlace (what the app's full-size save and halvane-cli run) and encoded as the save
// writes it, for each mode, against a plain decode and encode of the same photo, and against the
// calls the save and halvane-cli made before the edit was one value (the same core functions, fed
// by hand).
#include <benchmark/benchmark.h>

#include "bench_common.h"
#include "bench_photo.h"
#include "bench_report.h"
#include "core/frame_reference.h"
#include "core/mask_cleanup.h"
#include "core/publish_reference.h"
#include "core/recipe_render.h"
#include "core/splash_grey_reference.h"
#include "core/swap_reference.h"
#include "platform/jpeg_codec.h"
#include "platform/qimage_convert.h"

using namespace halvane;

namespace {

// Times whole round trips from JPEG bytes back to JPEG bytes, so each edit is weighed together
// with the decode and encode it has to pay for. The first call of Photo() builds the JPEG, the
// pictures, the strokes and the three recipes, and all the benchmarks then read that one constant
// fixture. Each round decodes afresh, since an edit may write into its picture, then takes one of
// the roads and encodes the result. Two initialisers at the end register the roads for each mode
// and list the ratios to report; they depend on the same mode numbers and benchmark names.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
// The strokes were drawn at the preview's size.
constexpr int kDrawnWidth = 1920;
constexpr int kDrawnHeight = 1440;

// Draws a centred disc of radius side / 3: side * side / 9 is that radius squared, so side 256
// gives about 85 pixels. With alpha it is white at alpha 220 on a fully transparent ground, for
// the logo; without, it is opaque red on opaque black, for the frame's picture.
Image Circle(int side, bool withAlpha) {
  Image img(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float dx = x - side / 2.f, dy = y - side / 2.f;
      const bool in = dx * dx + dy * dy < side * side / 9.f;
      img.SetPixel32(x, y, withAlpha ? Color32{255, 255, 255, std::uint8_t(in ? 220 : 0)}
                                     : Color32{std::uint8_t(in ? 255 : 0), std::uint8_t(in ? 0 : 0), 0, 255});
    }
  img.Apply();
  return img;
}

struct Fixture {
  // Runs once. If the source photo is missing it returns early with both jpeg and recipes empty,
  // so a benchmark has to test jpeg before it indexes recipes.
  Fixture() : framePicture(Circle(256, false)), logo(Circle(200, true)) {
    const ImagePtr photo = bench::CoffeeImage(kWidth, kHeight);
    if (!photo) return;
    QString error;
    jpeg = EncodeSaveJpeg(*photo, {}, &error);
    const FilterList filters{Filter(Color::From32({150, 40, 30, 255}), 0.3f, Color{0.1f, 0.3f, 0.9f, 1.f})};
    // Fifty strokes step down the picture diagonally. Every third one erases (i = 0, 3, .. 48: 17
    // of them) and the other 33 paint. The last, i = 49, runs from (1510, 1080) to (1610, 1140),
    // still inside 1920 x 1440.
    ManualEdit edit(kDrawnWidth, kDrawnHeight);
    for (int i = 0; i < 50; ++i)
      edit.Add({i % 3 ? BrushStroke::Mode::Paint : BrushStroke::Mode::Erase,
                60,
                0.f,
                {{40 + i * 30, 100 + i * 20}, {140 + i * 30, 160 + i * 20}}});
    Recipe splash;
    splash.mode = RecipeMode::Splash;
    splash.filters = filters;
    splash.strokes.drawnWidth = kDrawnWidth;
    splash.strokes.drawnHeight = kDrawnHeight;
    // The recipe holds its strokes relative to the drawn size, while manualEdit keeps the same
    // strokes in drawn pixels for the older roads. Both come from this one edit, so the roads
    // replay the same work.
    for (const BrushStroke& s : edit.Applied())
      splash.strokes.list.push_back(RelativeStroke(s, kDrawnWidth, kDrawnHeight));
    splash.logo.shown = true;
    // A copy of the splash, so it keeps the filters and the logo; the strokes are cleared because
    // the swap's hand-fed calls take none.
    Recipe swap = splash;
    swap.mode = RecipeMode::Swap;
    swap.strokes = {};
    Recipe frame;
    frame.mode = RecipeMode::Frame;
    frame.frame = {"circle", {0.1f, -0.1f}, 0.8f, true};
    frame.logo.shown = true;
    // The order is the mode number that the benchmarks are registered with and index by: 0 splash,
    // 1 swap, 2 frame.
    recipes = {splash, swap, frame};
    manualEdit = edit;
  }
  QByteArray jpeg;
  Image framePicture, logo;
  std::vector<Recipe> recipes;  // splash, swap, frame
  ManualEdit manualEdit;
};

// Built on first use and never changed after. The benchmarks call this before their timing loop,
// so making the fixture does not count in their figures.
const Fixture& Photo() {
  static const Fixture fixture;
  return fixture;
}

// Gives a new picture at each call, or null when the JPEG does not decode; the callers test for
// null before they edit.
ImagePtr Decode() {
  const JpegDecoded d = DecodeJpeg(Photo().jpeg, 0);
  return d.picture.isNull() ? nullptr : ImageFromQImage(d.picture);
}

QByteArray Encode(const Image& picture) {
  QString error;
  return EncodeSaveJpeg(picture, {}, &error);
}

// The edit as the save drew it before: each mode's core calls, fed by hand.
void OldRoad(Image& photo, const Recipe& r) {
  const Fixture& f = Photo();
  switch (r.mode) {
    case RecipeMode::Splash:
      RenderSplashInPlace(photo, r.filters, f.manualEdit, r.cleanEdges);
      break;
    case RecipeMode::Swap: {
      // The mask and the paint grid are both taken from the untouched photo, so they must be made
      // before the swap overwrites its pixels.
      const MatchMask mask = SwapCleanMatchMask(photo.Pixels32(), photo.Width(), photo.Height(), r.filters);
      const PaintGrid paint = MakePaintGrid(photo.Pixels32(), photo.Width(), photo.Height(), mask.weight);
      SwapMaskedInPlace(photo, {r.filters, r.blackAndWhite}, mask.weight, 0, &paint);
      break;
    }
    case RecipeMode::Frame:
      RenderFrameInPlace(photo, {&f.framePicture, r.frame.offset,
                                 FrameTextureScale(r.frame.scale, float(kDrawnWidth) / float(kDrawnHeight)),
                                 r.frame.swapped, false});
      break;
  }
  OverlayLogo(photo, f.logo, PlaceLogo(photo.Width(), photo.Height(), f.logo, kLogoRelWidth, kLogoRelMargin));
}

// The edit as halvane-cli drew it before: a second picture for the composite, the swap and the
// frame (no logo; the bench's road draws one, which costs a few milliseconds).
Image OldCliRoad(Image& photo, const Recipe& r) {
  const Fixture& f = Photo();
  switch (r.mode) {
    case RecipeMode::Splash: {
      SplashBakeByMask(photo.WritePixels32(), CleanMatchMask(photo.Pixels32(), photo.Width(), photo.Height(), r.filters));
      ReplayEdit(f.manualEdit, photo.WritePixels32(), photo.Width(), photo.Height());
      photo.Apply();
      return SplashComposite(photo);
    }
    case RecipeMode::Swap: {
      const MatchMask mask = SwapCleanMatchMask(photo.Pixels32(), photo.Width(), photo.Height(), r.filters);
      const PaintGrid paint = MakePaintGrid(photo.Pixels32(), photo.Width(), photo.Height(), mask.weight);
      return SwapMaskedReference(photo, {r.filters, r.blackAndWhite}, mask.weight, 0, &paint);
    }
    case RecipeMode::Frame:
      return FrameReference(photo, {&f.framePicture, r.frame.offset,
                                    FrameTextureScale(r.frame.scale, float(photo.Width()) / float(photo.Height())),
                                    r.frame.swapped, false});
  }
  return {};
}

void BM_DecodeEncode(benchmark::State& state) {
  if (Photo().jpeg.isEmpty()) return state.SkipWithError("cannot make the photo from coffee.png");
  for (auto _ : state) {
    const ImagePtr photo = Decode();
    // The loop must be left straight after SkipWithError, so a failed decode returns here instead
    // of going on to the next round.
    if (!photo) return state.SkipWithError("the photo did not decode");
    benchmark::DoNotOptimize(Encode(*photo).constData());
  }
}
BENCHMARK(BM_DecodeEncode)->Apply(bench::MeasuredLong);

void RecipeRoad(benchmark::State& state, int mode) {
  if (Photo().jpeg.isEmpty()) return state.SkipWithError("cannot make the photo from coffee.png");
  const Recipe& recipe = Photo().recipes[std::size_t(mode)];
  // The assets point into the static fixture, which outlives each run, so nothing is copied per
  // round.
  const RecipeAssets assets{&Photo().framePicture, false, &Photo().logo};
  for (auto _ : state) {
    const ImagePtr photo = Decode();
    if (!photo) return state.SkipWithError("the photo did not decode");
    RenderRecipeInPlace(*photo, recipe, assets);
    benchmark::DoNotOptimize(Encode(*photo).constData());
  }
}
void OldRoadBench(benchmark::State& state, int mode) {
  if (Photo().jpeg.isEmpty()) return state.SkipWithError("cannot make the photo from coffee.png");
  const Recipe& recipe = Photo().recipes[std::size_t(mode)];
  for (auto _ : state) {
    const ImagePtr photo = Decode();
    if (!photo) return state.SkipWithError("the photo did not decode");
    OldRoad(*photo, recipe);
    benchmark::DoNotOptimize(Encode(*photo).constData());
  }
}
void OldCliBench(benchmark::State& state, int mode) {
  if (Photo().jpeg.isEmpty()) return state.SkipWithError("cannot make the photo from coffee.png");
  const Recipe& recipe = Photo().recipes[std::size_t(mode)];
  for (auto _ : state) {
    const ImagePtr photo = Decode();
    if (!photo) return state.SkipWithError("the photo did not decode");
    const Image picture = OldCliRoad(*photo, recipe);
    benchmark::DoNotOptimize(Encode(picture).constData());
  }
}

// Each mode's roads one after the other, so a change of the machine's load between them
// weighs on both alike.
[[maybe_unused]] const bool kRegistered = [] {
  // Runs before main, so the benchmarks are known when the library starts. The number m goes both
  // into the name and to the function as its mode.
  for (int m = 0; m < 3; ++m) {
    const std::string arg = "/" + std::to_string(m);
    benchmark::RegisterBenchmark(("BM_OldRoad" + arg).c_str(), OldRoadBench, m)->Apply(bench::MeasuredLong);
    benchmark::RegisterBenchmark(("BM_OldCliRoad" + arg).c_str(), OldCliBench, m)->Apply(bench::MeasuredLong);
    benchmark::RegisterBenchmark(("BM_RecipeRoad" + arg).c_str(), RecipeRoad, m)->Apply(bench::MeasuredLong);
  }
  return true;
}();

[[maybe_unused]] const bool kFigures = [] {
  std::vector<bench::Figure> figures;
  // Labels in the order of Fixture::recipes; a mode added or moved there has to be matched here
  // and in both loops to 3.
  const char* modes[] = {"splash, cleaned, 50 strokes, logo", "swap, cleaned, logo", "frame, logo"};
  for (int m = 0; m < 3; ++m) {
    const std::string arg = "/" + std::to_string(m);
    // The names must be spelled as registered above. The last number is the goal for the ratio: at
    // 1.05, a hand-fed road of 1000 ms allows the recipe's road 1050 ms. The plain decode and
    // encode carries 0 in that place, as the edit's work comes on top of it.
    figures.push_back({bench::Median("BM_RecipeRoad" + arg), bench::Median("BM_OldRoad" + arg),
                       std::string("the save's calls before the recipe (") + modes[m] + ")", false, 1.05});
    figures.push_back({bench::Median("BM_RecipeRoad" + arg), bench::Median("BM_OldCliRoad" + arg),
                       std::string("the CLI's calls before the recipe (") + modes[m] + ")", false, 1.05});
    figures.push_back({bench::Median("BM_RecipeRoad" + arg), bench::Median("BM_DecodeEncode"),
                       std::string("a plain decode and encode (") + modes[m] + ")", false, 0});
  }
  bench::AddSection({"The one road at 4000 x 3000 (decode, RenderRecipeInPlace, the save's JPEG):", figures, {}});
  return true;
}();

}  // namespace

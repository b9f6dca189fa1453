/*
 * Checks that recipes survive being written as JSON and read back, and that bad JSON is turned
 * away with a precise message. Recipes() builds splash, swap and frame examples; the first test
 * sends each through RecipeToJson and RecipeFromJson, compares the values and the text, then
 * renders both onto copies of a Gradient photo. The stroke test covers the conversion between
 * pixels and fractions of the photo without JSON. The last two tests feed the reader text it did
 * not just write: tables of refusals, and a stored file whose expected value is spelled out by
 * hand.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "../support/test_paths.h"
#include "core/recipe_render.h"
#include "platform/recipe_json.h"

using namespace halvane;

namespace {

// Red follows x, green follows y and blue mixes both, so a render that shifts or mirrors the
// picture changes its pixels. At 64 x 48 red runs from 0 to 63 * 255 / 64 = 251 and blue from 0 to
// 110, short of the wrap at 256.
Image Gradient(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.SetPixel32(x, y, {std::uint8_t(x * 255 / w), std::uint8_t(y * 255 / h), std::uint8_t((x + y) % 256), 255});
  img.Apply();
  return img;
}

// A recipe of each mode, with everything it can hold.
std::vector<std::pair<const char*, Recipe>> Recipes() {
  Recipe splash;
  splash.mode = RecipeMode::Splash;
  splash.filters = {Filter({0.8f, 0.1f, 0.1f, 1.f}, 0.3f), Filter({0.1f, 0.2f, 0.9f, 1.f}, 0.15f)};
  // Only the second filter is tied to a point, so one list holds both a filter with the default
  // scope and one limited to a place.
  splash.filters[1].scope = FilterScope::OnlyHere;
  splash.filters[1].points = {{0.25f, 0.75f}};
  // The strokes below are converted with this same 64 x 48, which is also the size of the photo
  // the round-trip test renders on.
  splash.strokes.drawnWidth = 64;
  splash.strokes.drawnHeight = 48;
  splash.strokes.list = {RelativeStroke({BrushStroke::Mode::Paint, 9, 0.f, {{3, 4}, {20, 30}, {63, 47}}}, 64, 48),
                         RelativeStroke({BrushStroke::Mode::Erase, 5, 0.f, {{10, 10}}}, 64, 48),
                         RelativeStroke({BrushStroke::Mode::Paint, 15, 0.f, {{30, 20}, {50, 20}}, 0.35f, 0.6f, true},
                                        64, 48)};
  splash.logo = {true, LogoCorner::TopLeft};
  splash.maxSide = 1920;
  splash.grey = 0.5f;
  // Copied from the finished splash recipe, so it keeps the filters and strokes; a change to
  // splash above reaches this case too.
  Recipe mask = splash;
  mask.alphaMask = true;
  mask.cleanEdges = false;
  mask.logo = {};
  Recipe swap;
  swap.mode = RecipeMode::Swap;
  swap.filters = {Filter({0.8f, 0.1f, 0.1f, 1.f}, 0.3f, {0.1f, 0.3f, 0.9f, 1.f})};
  swap.blackAndWhite = false;
  swap.logo = {true, LogoCorner::BottomRight};
  // A path is refused for this field, so the round trip needs a name of the form the reader
  // accepts.
  swap.original = std::string(64, 'c');
  Recipe swapGrey = swap;
  swapGrey.blackAndWhite = true;
  swapGrey.grey = 0.25f;
  Recipe frame;
  frame.mode = RecipeMode::Frame;
  frame.cleanEdges = false;
  frame.frame = {"Heart", {-0.1f, 0.2f}, 0.8f, true};
  frame.logo = {false, LogoCorner::BottomLeft};
  return {{"splash", splash}, {"splash mask", mask}, {"swap", swap}, {"swap grey", swapGrey}, {"frame", frame}};
}

}  // namespace

TEST(RecipeJson, EachModeRoundTripsAndRendersTheSame) {
  const Image photo = Gradient(64, 48);
  Image frame(8, 8), logo(4, 2);
  for (int i = 0; i < 64; ++i) frame.SetPixel32(i % 8, i / 8, {std::uint8_t(i % 3 ? 255 : 0), 0, 0, 255});
  for (int i = 0; i < 8; ++i) logo.SetPixel32(i % 4, i / 4, {255, 255, 255, 200});
  frame.Apply(), logo.Apply();
  const RecipeAssets assets{&frame, false, &logo};
  for (const auto& [name, recipe] : Recipes()) {
    SCOPED_TRACE(name);
    const QByteArray json = RecipeToJson(recipe);
    QString error;
    const std::optional<Recipe> back = RecipeFromJson(json, &error);
    // ASSERT rather than EXPECT, as the lines after it dereference back.
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(*back, recipe);
    // Equal recipes must also give equal text, byte for byte.
    EXPECT_EQ(RecipeToJson(*back), json);
    // Rendering writes into its image, so each recipe gets its own copy and photo stays untouched
    // for the last comparison.
    Image a = photo, b = photo;
    RenderRecipeInPlace(a, recipe, assets);
    RenderRecipeInPlace(b, *back, assets);
    EXPECT_EQ(a.Pixels32(), b.Pixels32());
    // Without this, a recipe that drew nothing would pass the comparison above with two unchanged
    // copies.
    EXPECT_NE(a.Pixels32(), photo.Pixels32());
  }
}

// Strokes held relative to the photo come back on the pixels they were drawn on.
TEST(RecipeJson, StrokesComeBackOnTheirPixels) {
  // The third size is odd on both sides, so few of its fractions are exact in a float; the way
  // back must still land on the whole pixels.
  for (const auto& [w, h] : {std::pair{64, 48}, {1920, 1280}, {7999, 6001}}) {
    // The points take in two opposite corners, an inner point (21, 6 on the 64 x 48 photo), one
    // just past the edge at (w, h) and one at x = -5. Clamping to the photo on the way would fail
    // the last two.
    const BrushStroke s{
        BrushStroke::Mode::Erase, 37, 0.f, {{0, 0}, {w - 1, h - 1}, {w / 3, h / 7}, {w, h}, {-5, 3}}, 0.25f, 0.5f, true};
    EXPECT_EQ(PixelStroke(RelativeStroke(s, w, h), w, h), s) << w << " x " << h;
  }
}

TEST(RecipeJson, ADamagedOrNewerRecipeIsRefusedWithOneMessage) {
  const struct {
    const char* json;
    // Compared as a prefix, since the reader may say more after it: the row for an unknown mode
    // gives only the first allowed value.
    const char* message;
  } cases[] = {
      {"", "the recipe is damaged: not JSON"},
      {"{\"halvane-recipe\": 1, \"mode\": \"splash\"", "the recipe is damaged: not JSON"},
      {"[1]", "the recipe is damaged: not a JSON object"},
      {"{\"mode\": \"splash\"}", "this is not a Halvane recipe"},
      {"{\"halvane-recipe\": 2, \"mode\": \"splash\"}",
       "the recipe is of version 2, newer than this Halvane reads (1 and older)"},
      {"{\"halvane-recipe\": 1}", "the recipe is damaged: mode is missing"},
      {"{\"halvane-recipe\": 1, \"mode\": \"paint\"}", "the recipe is damaged: mode must be one of \"splash\""},
      {"{\"halvane-recipe\": 1, \"mode\": \"splash\", \"filters\": [{\"color\": [1, 0, 0], \"spread\": \"wide\"}]}",
       "the recipe is damaged: filters[0].spread must be a number from 0 to 1"},
      {"{\"halvane-recipe\": 1, \"mode\": \"splash\", \"filters\": [{\"color\": [1, 0, 2]}]}",
       "the recipe is damaged: filters[0].color[2] must be a number from 0 to 1"},
      {"{\"halvane-recipe\": 1, \"mode\": \"frame\"}", "the recipe is damaged: frame is missing"},
      {"{\"halvane-recipe\": 1, \"mode\": \"frame\", \"frame\": {\"name\": \"Heart\", \"scale\": 9}}",
       "the recipe is damaged: frame.scale must be a number from 0.45 to 2"},
      {"{\"halvane-recipe\": 1, \"mode\": \"splash\", \"strokes\": {\"list\": [{\"mode\": \"paint\"}]}}",
       "the recipe is damaged: strokes.list[0] has no size"},
      {"{\"halvane-recipe\": 1, \"mode\": \"splash\", \"strokes\": {\"list\": [{\"size\": 0.1, \"points\": [], "
       "\"hardness\": 1.5}]}}",
       "the recipe is damaged: strokes.list[0].hardness must be a number from 0 to 1"},
      {"{\"halvane-recipe\": 1, \"mode\": \"splash\", \"strokes\": {\"list\": [{\"size\": 0.1, \"points\": [], "
       "\"opacity\": -0.5}]}}",
       "the recipe is damaged: strokes.list[0].opacity must be a number from 0 to 1"},
      {"{\"halvane-recipe\": 1, \"mode\": \"splash\", \"strokes\": {\"list\": [{\"size\": 0.1, \"points\": [], "
       "\"smart\": 1}]}}",
       "the recipe is damaged: strokes.list[0].smart must be true or false"},
      {"{\"halvane-recipe\": 1, \"mode\": \"splash\", \"grey\": 1.5}",
       "the recipe is damaged: grey must be a number from 0 to 1"},
      {"{\"halvane-recipe\": 1, \"mode\": \"splash\", \"size\": 0}",
       "the recipe is damaged: size must be \"full\" or a whole number of pixels from 1"},
      // Only a content name: a path would lead the reopening out of the originals' folder.
      {"{\"halvane-recipe\": 1, \"mode\": \"splash\", \"original\": \"../../.ssh/id_rsa\"}",
       "the recipe is damaged: original must be a kept photo's content name"},
  };
  std::string manyPoints = R"({"halvane-recipe": 1, "mode": "splash", "filters": [{"color": [1, 0, 0], "points": [)";
  // The loop adds one point more than the limit: with a limit of 64, i runs from 0 to 64 and
  // writes 65. The first has no comma before it, so the text stays valid JSON and only the count
  // is refused.
  for (int i = 0; i <= kMaxFilterPoints; ++i) manyPoints += i ? ", [0.5, 0.5]" : "[0.5, 0.5]";
  manyPoints += "]}]}";
  // The range for a point is wider than 0 to 1, so it takes a value such as 3, not 1.5, to be
  // refused.
  const std::string badPoint =
      R"({"halvane-recipe": 1, "mode": "splash", "filters": [{"color": [1, 0, 0], "points": [[0.5, 3]]}]})";
  const struct {
    std::string json;
    const char* message;
  } pointCases[] = {
      {manyPoints, "the recipe is damaged: filters[0].points holds more than 64 points"},
      {badPoint, "the recipe is damaged: filters[0].points[0][1] must be a number from -1 to 2"},
  };
  for (const auto& c : pointCases) {
    QString error;
    EXPECT_FALSE(RecipeFromJson(QByteArray::fromStdString(c.json), &error));
    EXPECT_TRUE(error.startsWith(QLatin1String(c.message))) << error.toStdString();
  }
  for (const auto& c : cases) {
    QString error;
    EXPECT_FALSE(RecipeFromJson(c.json, &error)) << c.json;
    EXPECT_TRUE(error.startsWith(QLatin1String(c.message))) << c.json << "\n  said: " << error.toStdString();
    EXPECT_FALSE(error.contains(u'\n')) << c.json;
  }
}

// A version-1 file as it was written: every later reader still reads it so.
TEST(RecipeJson, TheStoredVersion1FileReads) {
  QFile file(PhotoPath("recipe-v1.json"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QString error;
  const std::optional<Recipe> r = RecipeFromJson(file.readAll(), &error);
  ASSERT_TRUE(r) << error.toStdString();
  // Fields not set here keep the defaults of Recipe, so a changed default can fail this test as
  // well as a changed reader.
  Recipe want;
  want.mode = RecipeMode::Splash;
  // These are bytes over 255, such as 141 / 255 = 0.5529412, written with enough digits to give
  // the same float.
  want.filters = {Filter({0.5529412f, 0.09411765f, 0.03137255f, 1.f}, 0.25f),
                  Filter({0.8980392f, 0.57254905f, 0.22352941f, 1.f}, 0.1f)};
  want.filters[1].scope = FilterScope::OnlyHere;
  want.filters[1].points = {{0.25f, 0.5f}, {0.3f, 0.55f}};
  want.cleanEdges = false;
  // The strokes are already fractions here, with the drawn size of 600 x 400 kept beside them.
  // Brush sizes are fractions of the 600: 0.05 is 30 pixels and 0.025 is 15. Heights count from
  // the opposite edge to the pixel rows, so 0.9 becomes 400 - 360 = 40, as expected at the end.
  want.strokes = {600, 400, {{BrushStroke::Mode::Paint, 0.05f, {{0.1f, 0.9f}, {0.2f, 0.9f}}},
                             {BrushStroke::Mode::Erase, 0.025f, {{0.5f, 0.5f}}}}};
  want.logo = {true, LogoCorner::TopLeft};
  want.maxSide = 1920;
  EXPECT_EQ(*r, want);
  // Its first stroke on the photo it was drawn on: a 30-pixel brush from the top-left area.
  EXPECT_EQ(PixelStroke(r->strokes.list[0], 600, 400),
            (BrushStroke{BrushStroke::Mode::Paint, 30, 0.f, {{60, 40}, {120, 40}}}));
}

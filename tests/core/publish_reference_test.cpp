#include "core/publish_reference.h"

#include <gtest/gtest.h>

#include "core/splash_bake.h"
#include "core/splash_grey_reference.h"

using namespace halvane;

namespace {

// A picture of every hue at several saturations and values, with odd sizes so row splits are uneven.
Image Swatch(int w = 301, int h = 203) {
  Image im(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      im.SetPixel32(x, y,
                    {std::uint8_t(x * 255 / (w - 1)), std::uint8_t(y * 255 / (h - 1)),
                     std::uint8_t((x * 7 + y * 3) % 256), 255});
  im.Apply();
  return im;
}

}  // namespace

// In place and on all cores, each road gives exactly the picture its single-threaded reference gives.
TEST(PublishReference, EachRoadInPlaceEqualsItsReference) {
  const Image photo = Swatch();
  const FilterList filters{
      Filter(Color{1.f, 0.1f, 0.1f, 1.f}, 0.4f, Color{0.1f, 0.2f, 1.f, 1.f}),
      Filter(Color{0.2f, 0.8f, 0.3f, 1.f}, 0.25f, Color{1.f, 1.f, 0.f, 1.f})};
  {
    SCOPED_TRACE("splash");
    ManualEdit edit(photo.Width() / 2, photo.Height() / 2);  // strokes drawn on a preview half the size
    edit.Add({BrushStroke::Mode::Paint, 20, 0.f, {{10, 10}, {60, 40}}});
    edit.Add({BrushStroke::Mode::Erase, 30, 0.f, {{100, 80}}});
    edit.Add({BrushStroke::Mode::Paint, 10, 0.f, {{5, 90}}});
    edit.Undo();  // an undone stroke is not drawn
    Image expected = photo;
    SplashBake(filters).Rows(expected.WritePixels32(), expected.Width(), 0, expected.Height());
    ReplayEdit(edit, expected.WritePixels32(), expected.Width(), expected.Height(), 1);
    expected.Apply();
    Image actual = photo;
    RenderSplashInPlace(actual, filters, edit);
    EXPECT_EQ(actual.Pixels32(), SplashComposite(expected).Pixels32());
  }
  {
    SCOPED_TRACE("swap");
    for (const bool bw : {true, false}) {
      const SwapInputs in{filters, bw};
      Image actual = photo;
      RenderSwapInPlace(actual, in);
      EXPECT_EQ(actual.Pixels32(), SwapReference(photo, in).Pixels32());
    }
  }
  {
    SCOPED_TRACE("frame");
    const Image picture = Swatch(37, 23);
    for (const bool repeat : {false, true}) {
      const FrameInputs in{&picture, {0.1f, -0.2f}, {1.3f, 0.9f}, repeat, repeat};
      Image actual = photo;
      RenderFrameInPlace(actual, in);
      EXPECT_EQ(actual.Pixels32(), FrameReference(photo, in).Pixels32());
    }
  }
}

// The logo keeps its place relative to the width: a quarter wide, 3% in from the right and bottom,
// at any size; an opaque logo covers its rectangle and leaves every other pixel alone.
TEST(PublishReference, TheLogoLiesWhereThePublishCanvasPutsIt) {
  Image logo(40, 20);
  logo.ForEachPixel([](Color32& p) { p = {255, 255, 255, 255}; });
  logo.Apply();
  for (const int width : {400, 1000, 4000}) {
    const LogoRect r = PlaceLogo(width, width * 3 / 4, logo, 0.25f, 0.03f);
    EXPECT_FLOAT_EQ(r.width, 0.25f * width);
    EXPECT_FLOAT_EQ(r.height, 0.125f * width);
    EXPECT_FLOAT_EQ(r.x, 0.72f * width);
    EXPECT_FLOAT_EQ(r.y, 0.03f * width);
  }
  Image picture(400, 300);
  picture.ForEachPixel([](Color32& p) { p = {0, 0, 0, 255}; });
  picture.Apply();
  OverlayLogo(picture, logo, PlaceLogo(400, 300, logo, 0.25f, 0.03f));  // x 288..388, y 12..62
  EXPECT_EQ(picture.GetPixel32(300, 30), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(picture.GetPixel32(287, 30), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(picture.GetPixel32(388, 30), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(picture.GetPixel32(300, 11), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(picture.GetPixel32(300, 62), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(picture.GetPixel32(288, 61), (Color32{255, 255, 255, 255}));
}

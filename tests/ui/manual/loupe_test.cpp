#include "ui/manual/loupe.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace halvane;

namespace {

constexpr double kD = Loupe::kDiameter, kR = kD / 2, kGap = Loupe::kGap;

double Distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

}  // namespace

// Where the loupe goes by the edge the brush is near (y down, the finger under the brush).
TEST(LoupeTest, ItSitsAboveTheBrushAndGoesAsideNearTheTopOrBelowWhenTheAreaIsNarrow) {
  const QSizeF phone(1080, 950);
  struct Case {
    const char* where;
    QSizeF area;
    QPointF brush;
    LoupeSide side;
    QPointF centre;
  } cases[] = {
      {"middle", phone, {540, 500}, LoupeSide::Above, {540, 500 - kGap - kR}},
      {"left edge", phone, {15, 500}, LoupeSide::Above, {kR, 500 - kGap - kR}},
      {"right edge", phone, {1075, 500}, LoupeSide::Above, {1080 - kR, 500 - kGap - kR}},
      {"bottom edge", phone, {540, 945}, LoupeSide::Above, {540, 945 - kGap - kR}},
      {"top edge, left half", phone, {200, 100}, LoupeSide::Right, {200 + kGap + kR, kR}},
      {"top edge, right half", phone, {900, 100}, LoupeSide::Left, {900 - kGap - kR, kR}},
      {"top-left corner", phone, {5, 5}, LoupeSide::Right, {5 + kGap + kR, kR}},
      {"top-right corner", phone, {1075, 5}, LoupeSide::Left, {1075 - kGap - kR, kR}},
      {"top, narrow area", {400, 950}, {200, 100}, LoupeSide::Below, {200, 160 + kGap + kR}},
  };
  for (const Case& c : cases) {
    const QPointF finger = c.brush + QPointF(0, 60);
    const LoupePlacement p = PlaceLoupe(c.brush, finger, c.area, kD, kGap);
    EXPECT_EQ(p.side, c.side) << c.where;
    EXPECT_NEAR(p.centre.x(), c.centre.x(), 1e-9) << c.where;
    EXPECT_NEAR(p.centre.y(), c.centre.y(), 1e-9) << c.where;
  }
}

// Anywhere the finger goes, upright or turned, the loupe stays whole inside the area and covers
// neither the brush nor the finger.
TEST(LoupeTest, AnywhereItStaysInsideAndClearOfTheBrushAndTheFinger) {
  for (const QSizeF area : {QSizeF(1080, 950), QSizeF(1200, 920), QSizeF(700, 1500)}) {
    for (double y = 0; y <= area.height(); y += 25)
      for (double x = 0; x <= area.width(); x += 25) {
        const QPointF brush(x, y), finger(x, std::min(area.height(), y + 80));
        const LoupePlacement p = PlaceLoupe(brush, finger, area, kD, kGap);
        const std::string at = std::to_string(x) + "," + std::to_string(y);
        EXPECT_GE(p.centre.x() - kR, -1e-9) << at;
        EXPECT_LE(p.centre.x() + kR, area.width() + 1e-9) << at;
        EXPECT_GE(p.centre.y() - kR, -1e-9) << at;
        EXPECT_LE(p.centre.y() + kR, area.height() + 1e-9) << at;
        EXPECT_GT(Distance(p.centre, brush), kR) << at;
        EXPECT_GT(Distance(p.centre, finger), kR) << at;
      }
  }
}

TEST(LoupeTest, TheSpotIsTheStepsPictureRoundAndDarkPastThePhoto) {
  // Colour where alpha is 0, grey where 255; the spot at the photo's corner runs past it.
  std::vector<Color32> px(20 * 20);
  for (int i = 0; i < 400; ++i) px[i] = {200, 40, 40, std::uint8_t(i % 20 < 10 ? 0 : 255)};
  const ImagePtr working = Image::FromPixels(20, 20, std::move(px));
  ASSERT_TRUE(working);
  const ImagePtr spot = LoupeSpot(*working, 10, 10, 9);
  ASSERT_TRUE(spot);
  ASSERT_EQ(spot->Width(), 9);
  const auto at = [&](int x, int y) { return spot->GetPixel32(x, y); };
  EXPECT_EQ(at(4, 4).a, 255);
  EXPECT_EQ(at(4, 4).g, at(4, 4).r);       // column 10: grey
  EXPECT_EQ(at(3, 4), (Color32{200, 40, 40, 255}));  // column 9: the colour
  EXPECT_EQ(at(0, 0).a, 0);                 // outside the circle
  const ImagePtr corner = LoupeSpot(*working, 0, 0, 9);
  ASSERT_TRUE(corner);
  EXPECT_EQ(corner->GetPixel32(2, 4), (Color32{24, 24, 24, 255}));  // past the photo's left edge
  EXPECT_EQ(LoupeSpot(*working, 0, 0, 0), nullptr);
}

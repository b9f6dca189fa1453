/*
 * Pins down where PlaceGridCells puts each child and what sizes GridWidthNeeds and GridHeightNeeds
 * report for the same settings. Two table-driven suites pass a case struct through one shared test
 * body each, with settings built by nesting small helpers that take a GridSettings by value and
 * return the changed copy. Two plain tests sweep cell widths and check the lower limit on the
 * constraint count. The two halves measure differently: placed squares stretch to share the inner
 * width, while reported sizes come from the nominal cell and spacing.
 */
#include "core/auto_expand_grid.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace halvane;

namespace {

// Cases are filled by position, so adding or reordering a field means touching every entry in the
// table below.
struct PlacementCase {
  // Also becomes the generated test's name, so it must be unique in the suite and hold only
  // letters, digits and underscores.
  const char* name;
  GridSettings s;
  int n;
  float width, height;
  // One rectangle per child, in child order, with top growing downwards. In the tall-cell case,
  // (210 + 10) / (90 + 10) gives 2 columns, the side is (210 - 10) / 2 = 100, and the second row
  // starts at 100 + 5 = 105; the cell height of 40 plays no part.
  std::vector<CellRect> expected;
};
// Name the case on failure instead of dumping its bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

// Leaves everything else at the GridSettings defaults, and the expected numbers lean on those:
// flexible columns, no padding, filling from the upper left along rows.
GridSettings Make(float cellX, float cellY, float spacingX, float spacingY) {
  GridSettings s;
  s.cellX = cellX, s.cellY = cellY, s.spacingX = spacingX, s.spacingY = spacingY;
  return s;
}

GridSettings With(GridSettings s, Constraint c, int count) {
  s.constraint = c;
  // Goes through the setter, so a count below 1 would be raised to 1 here, unlike a direct write
  // to the field.
  s.SetConstraintCount(count);
  return s;
}

// The order is left, right, top, bottom. All four are plain ints, so a swapped pair still compiles
// and only shows up as shifted rectangles.
GridSettings Padded(GridSettings s, int l, int r, int t, int b) {
  s.padLeft = l, s.padRight = r, s.padTop = t, s.padBottom = b;
  return s;
}

// The offset is the room left by the nominal grid. Two 100 columns in 300 leave 100, so centring
// starts at 50; one 100 row in 300 leaves 200, so the top is 100. The squares are still 150 wide,
// so the second one runs from 200 to 350.
GridSettings Aligned(GridSettings s, Alignment a) {
  s.childAlignment = a;
  return s;
}

// The corner decides where child 0 goes and the axis which way the next one steps. From the lower
// right along the vertical axis, child 0 is at (150, 150), child 1 above it at (150, 0), and child
// 2 starts the next column to the left at (0, 150).
GridSettings Ordered(GridSettings s, Corner c, Axis a) {
  s.startCorner = c, s.startAxis = a;
  return s;
}

}  // namespace

class GridPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(GridPlacement, PlacesSquaresWhereExpected) {
  const PlacementCase& p = GetParam();
  const std::vector<CellRect> got = PlaceGridCells(p.s, p.n, p.width, p.height);
  // Has to stop the test on a mismatch, because the loop uses the same index for both vectors.
  ASSERT_EQ(got.size(), p.expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].left, p.expected[i].left, 1e-3) << "child " << i;
    EXPECT_NEAR(got[i].top, p.expected[i].top, 1e-3) << "child " << i;
    EXPECT_NEAR(got[i].width, p.expected[i].width, 1e-3) << "child " << i;
    EXPECT_NEAR(got[i].height, p.expected[i].height, 1e-3) << "child " << i;
  }
}

// Width 300, cells 100: three columns unless a case says otherwise.
INSTANTIATE_TEST_SUITE_P(
    Grid, GridPlacement,
    testing::Values(
        PlacementCase{"NoChildren", Make(100, 100, 0, 0), 0, 300, 300, {}},
        // Columns stretch to fill: 250 wide, 100-cells fit 2 -> squares of 125.
        PlacementCase{"StretchesToWidth",
                      Make(100, 100, 0, 0),
                      4,
                      250,
                      500,
                      {{0, 0, 125, 125}, {125, 0, 125, 125}, {0, 125, 125, 125}, {125, 125, 125, 125}}},
        // Non-square cell and unequal spacing: rows still step side + spacingY.
        PlacementCase{"SquareFromTallCellWithSpacing",
                      Make(90, 40, 10, 5),
                      3,
                      210,
                      500,
                      {{0, 0, 100, 100}, {110, 0, 100, 100}, {0, 105, 100, 100}}},
        // Paddings bound the inner width; 220 - 20 = 200 over 2 columns.
        PlacementCase{"PaddingsBoundTheColumns",
                      Padded(Make(100, 100, 0, 0), 12, 8, 7, 3),
                      2,
                      220,
                      300,
                      {{12, 7, 100, 100}, {112, 7, 100, 100}}},
        // Fewer children than columns: the used columns share the whole width.
        PlacementCase{"FixedColumnsFewerChildren",
                      With(Make(50, 50, 0, 0), Constraint::FixedColumnCount, 3),
                      2,
                      300,
                      300,
                      {{0, 0, 150, 150}, {150, 0, 150, 150}}},
        PlacementCase{"FixedRowsFillColumnsFirst",
                      With(Make(50, 50, 0, 0), Constraint::FixedRowCount, 2),
                      3,
                      200,
                      300,
                      {{0, 0, 100, 100}, {100, 0, 100, 100}, {0, 100, 100, 100}}},
        // Alignment offsets use the nominal grid (2 x 100 = 200 of 300), not the squares.
        PlacementCase{
            "CentreOffsetFromNominalWidth",
            Aligned(With(Make(100, 100, 0, 0), Constraint::FixedColumnCount, 2), Alignment::MiddleCenter),
            2,
            300,
            300,
            {{50, 100, 150, 150}, {200, 100, 150, 150}}},
        PlacementCase{
            "RightLowerOffsetFromNominalWidth",
            Aligned(Padded(With(Make(100, 100, 0, 0), Constraint::FixedColumnCount, 2), 10, 20, 0, 0),
                    Alignment::LowerRight),
            2,
            330,
            300,
            {{110, 200, 150, 150}, {260, 200, 150, 150}}},
        PlacementCase{"UpperRightCornerMirrorsColumns",
                      Ordered(With(Make(100, 100, 0, 0), Constraint::FixedColumnCount, 2), Corner::UpperRight,
                              Axis::Horizontal),
                      3,
                      200,
                      300,
                      {{100, 0, 100, 100}, {0, 0, 100, 100}, {100, 100, 100, 100}}},
        PlacementCase{"LowerLeftCornerMirrorsRows",
                      Ordered(With(Make(100, 100, 0, 0), Constraint::FixedColumnCount, 2), Corner::LowerLeft,
                              Axis::Horizontal),
                      3,
                      200,
                      300,
                      {{0, 100, 100, 100}, {100, 100, 100, 100}, {0, 0, 100, 100}}},
        // Vertical axis fills each column top to bottom; Flexible rows come from the height.
        PlacementCase{"VerticalAxisFillsColumns",
                      Ordered(Make(100, 100, 0, 0), Corner::UpperLeft, Axis::Vertical),
                      3,
                      300,
                      200,
                      {{0, 0, 150, 150}, {0, 150, 150, 150}, {150, 0, 150, 150}}},
        PlacementCase{"LowerRightVertical",
                      Ordered(Make(100, 100, 0, 0), Corner::LowerRight, Axis::Vertical),
                      3,
                      300,
                      200,
                      {{150, 150, 150, 150}, {150, 0, 150, 150}, {0, 150, 150, 150}}},
        // A cell that takes no room means unbounded columns: everything on one row.
        PlacementCase{"ZeroCellWidthOneRow",
                      Make(0, 100, 0, 0),
                      3,
                      300,
                      300,
                      {{0, 0, 100, 100}, {100, 0, 100, 100}, {200, 0, 100, 100}}},
        // Too narrow for even one cell: still one column.
        PlacementCase{
            "NarrowerThanACell", Make(100, 100, 0, 0), 2, 40, 300, {{0, 0, 40, 40}, {0, 40, 40, 40}}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// Left-aligned columns end exactly at the right padding, whatever the nominal cell width.
TEST(Grid, LeftAlignedColumnsFillInnerWidth) {
  // The inner width is 390 - 9 - 11 = 370. A cell of 70 fits (370 + 6) / 76, so 4 columns with
  // side (370 - 18) / 4 = 88, ending at 9 + 352 + 18 = 379. A cell of 400 does not fit and still
  // gets one column.
  for (float cellX : {1.f, 33.f, 70.f, 99.5f, 160.f, 400.f}) {
    GridSettings s = Padded(Make(cellX, 20, 6, 4), 9, 11, 0, 0);
    const float width = 390;
    const std::vector<CellRect> cells = PlaceGridCells(s, 50, width, 10000);
    ASSERT_FALSE(cells.empty());
    float right = 0;
    for (const CellRect& c : cells) {
      EXPECT_FLOAT_EQ(c.width, c.height) << cellX;
      // Only the last column reaches the right edge, so the furthest edge over all cells is what
      // gets compared.
      right = std::max(right, c.left + c.width);
      EXPECT_GE(c.left, 9 - 1e-3) << cellX;
    }
    EXPECT_NEAR(right, width - 11, 1e-2) << cellX;
  }
}

TEST(Grid, ConstraintCountKeptAtLeastOne) {
  GridSettings s;
  // INT_MIN is included because negating it overflows, which a small negative value would not
  // reveal.
  for (int v : {0, -5, INT_MIN}) {
    s.SetConstraintCount(v);
    EXPECT_EQ(s.constraintCount, 1) << v;
  }
  s.SetConstraintCount(4);
  EXPECT_EQ(s.constraintCount, 4);
  // Set by hand past the setter: still no division by zero.
  s.constraint = Constraint::FixedRowCount;
  s.constraintCount = 0;
  EXPECT_EQ(PlaceGridCells(s, 3, 300, 300).size(), 3u);
  // With the count treated as 1, three children form one row of three columns, which at the
  // default cell size, spacing and padding comes to 300.
  EXPECT_FLOAT_EQ(GridWidthNeeds(s, 3).preferred, 300);
}

struct NeedsCase {
  const char* name;
  GridSettings s;
  int n;
  float width;
  // One field serves both the minimum and the preferred height, since the test expects them to be
  // equal.
  float minWidth, prefWidth, height;
};

// Must stay in the same namespace as NeedsCase, because GoogleTest finds it by argument-dependent
// lookup.
void PrintTo(const NeedsCase& c, std::ostream* os) { *os << c.name; }

class GridNeeds : public testing::TestWithParam<NeedsCase> {};

TEST_P(GridNeeds, ReportsNominalSizes) {
  const NeedsCase& p = GetParam();
  const SizeNeeds w = GridWidthNeeds(p.s, p.n);
  // Only the height depends on the width given, as flexible rows follow from how many columns fit.
  // The fixed cases pass widths such as 1 or 999 to show that it is ignored there.
  const SizeNeeds h = GridHeightNeeds(p.s, p.n, p.width);
  EXPECT_FLOAT_EQ(w.minimum, p.minWidth);
  EXPECT_FLOAT_EQ(w.preferred, p.prefWidth);
  EXPECT_EQ(w.flexible, -1.f);
  EXPECT_FLOAT_EQ(h.minimum, p.height);
  EXPECT_FLOAT_EQ(h.preferred, p.height);
}

// FlexiblePadded traced: the minimum is one column, 12 + 100 = 112; four children prefer 2
// columns, 12 + 2 x 110 - 10 = 222; a width of 232 fits 2 columns, so 2 rows give 5 + 2 x 54 - 4 =
// 109. FixedRowsEmpty has no columns, hence 0 - 10 = -10 wide, yet keeps its 3 rows: 3 x 54 - 4 =
// 158.
INSTANTIATE_TEST_SUITE_P(
    Grid, GridNeeds,
    testing::Values(
        // Empty: zero columns, so padding minus one spacing.
        NeedsCase{"EmptyFlexible", Padded(Make(100, 50, 10, 4), 5, 7, 3, 2), 0, 300, 112, 2, 1},
        // 10 children: sqrt -> 4 columns preferred; 300 wide fits 2 of (100 + 10) -> 5 rows of cellY.
        NeedsCase{"Flexible", Make(100, 50, 10, 4), 10, 300, 100, 430, 266},
        NeedsCase{"FlexiblePadded", Padded(Make(100, 50, 10, 4), 5, 7, 3, 2), 4, 232, 112, 222, 109},
        NeedsCase{"FlexibleZeroCellWidth", Make(0, 50, 0, 0), 5, 300, 0, 0, 50},
        NeedsCase{"FixedColumns", With(Make(100, 50, 10, 4), Constraint::FixedColumnCount, 3), 7, 999, 320,
                  320, 158},
        // Exact multiples must not gain a line from the rounding nudge.
        NeedsCase{"FixedColumnsExact", With(Make(100, 50, 0, 0), Constraint::FixedColumnCount, 3), 6, 1, 300,
                  300, 100},
        NeedsCase{"FixedRows", With(Make(100, 50, 10, 4), Constraint::FixedRowCount, 3), 7, 1, 320, 320, 158},
        NeedsCase{"FixedRowsEmpty", With(Make(100, 50, 10, 4), Constraint::FixedRowCount, 3), 0, 1, -10, -10,
                  158}),
    [](const testing::TestParamInfo<NeedsCase>& info) { return std::string(info.param.name); });

/*
 * Turns grid settings and a child count into size requests and final rectangles. A fixed
 * constraint sets one count and the other follows from the number of children; a flexible grid
 * fits as many nominal cells as the given size allows. Width needs depend on the settings and
 * child count alone, while height needs also take a width, so the width has to be settled first.
 * Placement works out its counts afresh from the final size, and no state is kept between calls.
 */
#include "core/auto_expand_grid.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace halvane {
namespace {

// Settings made by hand may skip the setter; never divide by a count below one.
int Count(const GridSettings& s) { return std::max(1, s.constraintCount); }

// ceil(n / d - 0.001): the nudge keeps float noise from adding a line.
int CeilLines(int n, int d) { return static_cast<int>(std::ceil(double(n) / d - 0.001)); }

// How many cells of `cell` fit into `extent`; unbounded when a cell takes no room.
int FitLines(double extent, int pad, double cell, double spacing) {
  const double step = cell + spacing;
  if (step <= 0.0) return INT_MAX;
  // The last cell has no spacing after it, so one spacing is added to the room: 320 wide with
  // cells of 100 and spacing 10 gives 330.001 / 110, so 3 fit.
  const double fit = std::floor((extent - pad + spacing + 0.001) / step);
  if (!(fit >= 1.0)) return 1;  // also catches NaN
  // Converting a double beyond int's range is undefined, hence the cap first.
  return fit >= double(INT_MAX) ? INT_MAX : static_cast<int>(fit);
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

float Span(int lines, double cell, double spacing, int pad) {
  return static_cast<float>(pad + (cell + spacing) * lines - spacing);
}

}  // namespace

SizeNeeds GridWidthNeeds(const GridSettings& s, int childCount) {
  const int n = std::max(0, childCount);
  int minColumns, prefColumns;
  switch (s.constraint) {
    case Constraint::FixedColumnCount:
      minColumns = prefColumns = Count(s);
      break;
    case Constraint::FixedRowCount:
      minColumns = prefColumns = CeilLines(n, Count(s));
      break;
    default:
      minColumns = 1;
      // Aims for a roughly square grid: 10 children prefer 4 columns.
      prefColumns = static_cast<int>(std::ceil(std::sqrt(double(n))));
      break;
  }
  return {Span(minColumns, s.cellX, s.spacingX, s.HorizontalPadding()),
          Span(prefColumns, s.cellX, s.spacingX, s.HorizontalPadding()), -1.f};
}

SizeNeeds GridHeightNeeds(const GridSettings& s, int childCount, float width) {
  const int n = std::max(0, childCount);
  int rows;
  switch (s.constraint) {
    case Constraint::FixedColumnCount:
      rows = CeilLines(n, Count(s));
      break;
    case Constraint::FixedRowCount:
      rows = Count(s);
      break;
    default: {
      // The same fit as in PlaceGridCells, so both get the same column count for one width. It is
      // at least 1, which keeps the division below valid.
      const int columns = FitLines(width, s.HorizontalPadding(), s.cellX, s.spacingX);
      rows = static_cast<int>(std::ceil(double(n) / columns));
      break;
    }
  }
  const float h = Span(rows, s.cellY, s.spacingY, s.VerticalPadding());
  return {h, h, -1.f};
}

std::vector<CellRect> PlaceGridCells(const GridSettings& s, int childCount, float width, float height) {
  std::vector<CellRect> cells;
  // From here n is at least 1, so the line and used counts below are too, and none of the
  // divisions meets a zero.
  if (childCount <= 0) return cells;
  const int n = childCount;
  const int hpad = s.HorizontalPadding(), vpad = s.VerticalPadding();

  int columns, rows;
  if (s.constraint == Constraint::FixedColumnCount) {
    columns = Count(s);
    rows = CeilLines(n, columns);
  } else if (s.constraint == Constraint::FixedRowCount) {
    rows = Count(s);
    columns = CeilLines(n, rows);
  } else {
    columns = FitLines(width, hpad, s.cellX, s.spacingX);
    rows = FitLines(height, vpad, s.cellY, s.spacingY);
  }

  // Relies on the numeric order of Corner: the remainder picks right, the quotient lower, so
  // LowerLeft (2) gives 0 and 1.
  const int cornerX = static_cast<int>(s.startCorner) % 2;
  const int cornerY = static_cast<int>(s.startCorner) / 2;
  const bool horizontal = s.startAxis == Axis::Horizontal;

  // Cells along the start axis per line, and the grid actually used by n children.
  const int perLine = horizontal ? columns : rows;
  const int lines = static_cast<int>(std::ceil(double(n) / perLine));
  // Trims columns that stay empty, and also tames the INT_MAX that FitLines may return: room for 5
  // columns but only 3 children gives 3.
  const int usedX = horizontal ? Clamp(columns, 1, n) : Clamp(columns, 1, lines);
  const int usedY = horizontal ? Clamp(rows, 1, lines) : Clamp(rows, 1, n);

  // Alignment works from the nominal grid; the squares then share the inner width.
  const double requiredX = double(s.cellX) * usedX + double(s.spacingX) * (usedX - 1);
  const double requiredY = double(s.cellY) * usedY + double(s.spacingY) * (usedY - 1);
  const int align = static_cast<int>(s.childAlignment);
  // Alignment is read as a 3 by 3 table: MiddleRight (5) gives 1 across and 0.5 down.
  const double alignX = (align % 3) * 0.5, alignY = (align / 3) * 0.5;
  const double offX = s.padLeft + (width - requiredX - hpad) * alignX;
  const double offY = s.padTop + (height - requiredY - vpad) * alignY;
  // With width 350, no padding, spacing 10 and 3 columns, nominal cells of 100 become squares of
  // 110.
  const double side = (width - double(s.spacingX) * (usedX - 1) - hpad) / usedX;

  cells.reserve(n);
  for (int i = 0; i < n; ++i) {
    int c = horizontal ? i % perLine : i / perLine;
    int r = horizontal ? i / perLine : i % perLine;
    // Mirrors within the used columns, so with 3 of them the first child lands in column 2.
    if (cornerX == 1) c = usedX - 1 - c;
    if (cornerY == 1) r = usedY - 1 - r;
    cells.push_back({static_cast<float>(offX + (side + s.spacingX) * c),
                     static_cast<float>(offY + (side + s.spacingY) * r), static_cast<float>(side),
                     static_cast<float>(side)});
  }
  return cells;
}

}  // namespace halvane

#pragma once

#include <vector>

namespace halvane {

// A cell grid whose placed cells are squares stretched to share the container's inner width.
// Pure arithmetic; the QML item feeds it sizes and applies the rectangles.
enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
enum class Alignment {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct GridSettings {
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  float cellX = 100.f, cellY = 100.f;
  float spacingX = 0.f, spacingY = 0.f;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
  int padLeft = 0, padRight = 0, padTop = 0, padBottom = 0;
  Alignment childAlignment = Alignment::UpperLeft;

  // The count divides, so it is kept at one or more.
  void SetConstraintCount(int value) { constraintCount = value < 1 ? 1 : value; }
  int HorizontalPadding() const { return padLeft + padRight; }
  int VerticalPadding() const { return padTop + padBottom; }
};

// What a layout asks of its container; flexible -1 means it takes no extra space.
struct SizeNeeds {
  float minimum = 0.f;
  float preferred = 0.f;
  float flexible = -1.f;
};

// Offsets from the container's left and top edges.
struct CellRect {
  float left = 0.f, top = 0.f, width = 0.f, height = 0.f;
};

// Widths from the nominal cell size and the column count the constraint implies.
SizeNeeds GridWidthNeeds(const GridSettings& s, int childCount);
// Height (minimum = preferred) for a container `width` wide, from the nominal cell height.
SizeNeeds GridHeightNeeds(const GridSettings& s, int childCount, float width);
// One square rectangle per child, in child order; empty for no children.
std::vector<CellRect> PlaceGridCells(const GridSettings& s, int childCount, float width, float height);

}  // namespace halvane

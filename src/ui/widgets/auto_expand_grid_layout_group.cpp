/*
 * Connects the core grid calculation to Qt Quick's polish step. Setters, child changes, visibility
 * changes and resizes don't move children themselves: they call polish(), and Qt later runs
 * updatePolish once for however many requests came in before the frame. updatePolish counts the
 * visible children, publishes the implicit size and then places each child in its cell.
 */
#include "ui/widgets/auto_expand_grid_layout_group.h"

#include <algorithm>
#include <vector>

namespace halvane {

AutoExpandGridLayoutGroup::AutoExpandGridLayoutGroup(QQuickItem* parent) : QQuickItem(parent) {
  // Showing the group again must catch up with changes made while it was hidden.
  connect(this, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
}

// Every setter: ignore an equal value, store, tell QML, lay out again.
template <typename T>
void AutoExpandGridLayoutGroup::assign(T& field, T value, void (AutoExpandGridLayoutGroup::*changed)()) {
  if (field == value) return;
  field = value;
  // Emitted after the store, so a handler that reads the property gets the new value.
  emit(this->*changed)();
  polish();
}

void AutoExpandGridLayoutGroup::setStartCorner(Corner v) {
  assign(settings_.startCorner, halvane::Corner(v), &AutoExpandGridLayoutGroup::startCornerChanged);
}
void AutoExpandGridLayoutGroup::setStartAxis(Axis v) {
  assign(settings_.startAxis, halvane::Axis(v), &AutoExpandGridLayoutGroup::startAxisChanged);
}
void AutoExpandGridLayoutGroup::setConstraint(Constraint v) {
  assign(settings_.constraint, halvane::Constraint(v), &AutoExpandGridLayoutGroup::constraintChanged);
}
void AutoExpandGridLayoutGroup::setConstraintCount(int v) {
  // Keeps the count at 1 or more: 0 and -3 are both stored as 1, and if it was 1 already nothing
  // is signalled.
  assign(settings_.constraintCount, std::max(1, v), &AutoExpandGridLayoutGroup::constraintCountChanged);
}
void AutoExpandGridLayoutGroup::setPaddingLeft(int v) {
  assign(settings_.padLeft, v, &AutoExpandGridLayoutGroup::paddingLeftChanged);
}
void AutoExpandGridLayoutGroup::setPaddingRight(int v) {
  assign(settings_.padRight, v, &AutoExpandGridLayoutGroup::paddingRightChanged);
}
void AutoExpandGridLayoutGroup::setPaddingTop(int v) {
  assign(settings_.padTop, v, &AutoExpandGridLayoutGroup::paddingTopChanged);
}
void AutoExpandGridLayoutGroup::setPaddingBottom(int v) {
  assign(settings_.padBottom, v, &AutoExpandGridLayoutGroup::paddingBottomChanged);
}
void AutoExpandGridLayoutGroup::setChildAlignment(Alignment v) {
  assign(settings_.childAlignment, halvane::Alignment(v), &AutoExpandGridLayoutGroup::childAlignmentChanged);
}

void AutoExpandGridLayoutGroup::setCellSize(const QSizeF& v) {
  // Two fields share one signal, so this does the steps of assign by hand.
  if (v == cellSize()) return;
  settings_.cellX = static_cast<float>(v.width());
  settings_.cellY = static_cast<float>(v.height());
  emit cellSizeChanged();
  polish();
}

void AutoExpandGridLayoutGroup::setSpacing(const QSizeF& v) {
  if (v == spacing()) return;
  settings_.spacingX = static_cast<float>(v.width());
  settings_.spacingY = static_cast<float>(v.height());
  emit spacingChanged();
  polish();
}

void AutoExpandGridLayoutGroup::updatePolish() {
  // A hidden group sees all its children as hidden; keep the last layout instead of collapsing.
  if (!isVisible()) return;
  // Hidden children take no cell: with five children of which two are hidden, n is 3 and the rest
  // close up in child order.
  std::vector<QQuickItem*> shown;
  for (QQuickItem* child : childItems())
    if (child->isVisible()) shown.push_back(child);
  const int n = static_cast<int>(shown.size());

  // Width goes first: without an explicit width, the implicit width becomes width(), which the
  // height calculation reads next.
  setImplicitWidth(GridWidthNeeds(settings_, n).preferred);
  setImplicitHeight(GridHeightNeeds(settings_, n, static_cast<float>(width())).preferred);

  // Read after both implicit sizes are set, since they may have changed the actual size.
  const std::vector<CellRect> cells =
      PlaceGridCells(settings_, n, static_cast<float>(width()), static_cast<float>(height()));
  for (int i = 0; i < n; ++i) {
    shown[i]->setPosition({cells[i].left, cells[i].top});
    shown[i]->setSize({cells[i].width, cells[i].height});
  }
}

void AutoExpandGridLayoutGroup::itemChange(ItemChange change, const ItemChangeData& value) {
  if (change == ItemChildAddedChange) {
    // A child that shows or hides changes the number of cells, so it must trigger a new layout.
    connect(value.item, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
    polish();
  } else if (change == ItemChildRemovedChange) {
    // Undoes the connection made on adding, so a child moved to another parent no longer disturbs
    // this group.
    disconnect(value.item, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
    polish();
  } else if (change == ItemSceneChange || change == ItemVisibleHasChanged) {
    // A polish asked for before the item had a window, or while hidden, is lost: ask again.
    polish();
  }
  QQuickItem::itemChange(change, value);
}

void AutoExpandGridLayoutGroup::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  // Child positions are relative to this item, so a plain move needs no new layout.
  if (newGeometry.size() != oldGeometry.size()) polish();
}

}  // namespace halvane

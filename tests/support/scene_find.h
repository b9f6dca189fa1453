#pragma once

#include <QQuickItem>
#include <QString>

namespace halvane::test {

// The first visible item below `item` (itself included) whose objectName is `name`; a hidden item's
// children are hidden too, so its subtree is skipped.
inline QQuickItem* FindIn(QQuickItem* item, const QString& name) {
  if (!item->isVisible()) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = FindIn(child, name)) return found;
  return nullptr;
}

}  // namespace halvane::test

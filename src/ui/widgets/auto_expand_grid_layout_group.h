/*
 * Declares the QML face of the grid layout. Its properties are views onto one GridSettings, the
 * struct the core grid functions take, so there is no second copy to keep in step. Getters convert
 * from the core types to the QML ones and setters convert back. The overridden QQuickItem hooks
 * notice changes and do the placing.
 */
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QQuickItem>
#include <QSizeF>

#include "core/auto_expand_grid.h"

namespace halvane {

// Lays its visible children out in a grid of squares that grow to fill its width.
// QML: `AutoExpandGridLayoutGroup { constraint: AutoExpandGridLayoutGroup.Constraint.FixedColumnCount }`.
class AutoExpandGridLayoutGroup : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // Corner and Alignment share value names, so QML reaches them through the enum's name.
  Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")
  Q_PROPERTY(Corner startCorner READ startCorner WRITE setStartCorner NOTIFY startCornerChanged)
  Q_PROPERTY(Axis startAxis READ startAxis WRITE setStartAxis NOTIFY startAxisChanged)
  Q_PROPERTY(QSizeF cellSize READ cellSize WRITE setCellSize NOTIFY cellSizeChanged)
  Q_PROPERTY(QSizeF spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
  Q_PROPERTY(Constraint constraint READ constraint WRITE setConstraint NOTIFY constraintChanged)
  Q_PROPERTY(int constraintCount READ constraintCount WRITE setConstraintCount NOTIFY constraintCountChanged)
  Q_PROPERTY(int paddingLeft READ paddingLeft WRITE setPaddingLeft NOTIFY paddingLeftChanged)
  Q_PROPERTY(int paddingRight READ paddingRight WRITE setPaddingRight NOTIFY paddingRightChanged)
  Q_PROPERTY(int paddingTop READ paddingTop WRITE setPaddingTop NOTIFY paddingTopChanged)
  Q_PROPERTY(int paddingBottom READ paddingBottom WRITE setPaddingBottom NOTIFY paddingBottomChanged)
  Q_PROPERTY(
      Alignment childAlignment READ childAlignment WRITE setChildAlignment NOTIFY childAlignmentChanged)

 public:
  // Mirrors of the core enums, value for value.
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  // The getters and setters cast by number, so the order here must match the core enum: LowerLeft
  // is 2 on both sides. A name inserted in only one of them would shift those after it.
  Q_ENUM(Corner)
  enum class Axis { Horizontal, Vertical };
  Q_ENUM(Axis)
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Q_ENUM(Constraint)
  enum class Alignment {
    // Runs row by row, three to a row, so the value is row * 3 + column: MiddleRight is 1 * 3 + 2
    // = 5.
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
  };
  Q_ENUM(Alignment)

  explicit AutoExpandGridLayoutGroup(QQuickItem* parent = nullptr);

  Corner startCorner() const { return static_cast<Corner>(settings_.startCorner); }
  Axis startAxis() const { return static_cast<Axis>(settings_.startAxis); }
  // Stored as floats and widened here, so a size reads back with float precision.
  QSizeF cellSize() const { return {settings_.cellX, settings_.cellY}; }
  QSizeF spacing() const { return {settings_.spacingX, settings_.spacingY}; }
  Constraint constraint() const { return static_cast<Constraint>(settings_.constraint); }
  int constraintCount() const { return settings_.constraintCount; }
  int paddingLeft() const { return settings_.padLeft; }
  int paddingRight() const { return settings_.padRight; }
  int paddingTop() const { return settings_.padTop; }
  int paddingBottom() const { return settings_.padBottom; }
  Alignment childAlignment() const { return static_cast<Alignment>(settings_.childAlignment); }

  void setStartCorner(Corner v);
  void setStartAxis(Axis v);
  void setCellSize(const QSizeF& v);
  void setSpacing(const QSizeF& v);
  void setConstraint(Constraint v);
  // Values below 1 are raised to 1, so the getter may return something other than what was set.
  void setConstraintCount(int v);
  void setPaddingLeft(int v);
  void setPaddingRight(int v);
  void setPaddingTop(int v);
  void setPaddingBottom(int v);
  void setChildAlignment(Alignment v);

 signals:
  // The change signals fire when the setting is stored but before the children move; a handler
  // that needs the new positions must wait for the polish.
  void startCornerChanged();
  void startAxisChanged();
  void cellSizeChanged();
  void spacingChanged();
  void constraintChanged();
  void constraintCountChanged();
  void paddingLeftChanged();
  void paddingRightChanged();
  void paddingTopChanged();
  void paddingBottomChanged();
  void childAlignmentChanged();

 protected:
  // Called by Qt after polish(); code that wants a new layout should call polish() and not this.
  void updatePolish() override;
  // Watches children coming and going, and this item's own scene and visibility.
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  // T is deduced from both the field and the value, so the two types must match exactly; this is
  // why the enum setters convert to the core enum before calling. The body is in the .cpp, which
  // is enough because only the setters there use it.
  template <typename T>
  void assign(T& field, T value, void (AutoExpandGridLayoutGroup::*changed)());

  // Holds core enum types, so it passes to the grid functions without conversion.
  GridSettings settings_;
};

}  // namespace halvane

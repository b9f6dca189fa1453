#pragma once

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <memory>
#include <vector>

#include "core/vec2.h"
#include "render/render_target.h"

namespace halvane {

// Shows a render target live in the scene. C++ sets the target, the size and (for zoom and pan)
// the local position; QML places it like any item until a local position is set.
// Local coordinates are relative to the pivot, in item units, y up.
class RawImageView : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // The point of the item that the local position places, as fractions of its size from the
  // bottom-left: (0.5, 0.5) is the centre. Default centre.
  Q_PROPERTY(QPointF pivot READ pivot WRITE setPivot NOTIFY pivotChanged)
  // Where the pivot sits relative to the parent's centre, item units, y up. Once set, it places the
  // item (x and y follow it and the parent's size).
  Q_PROPERTY(QPointF localPosition READ localPosition WRITE setLocalPosition NOTIFY localPositionChanged)
  // True once a target has rendered and can be shown.
  Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY hasPictureChanged)
 public:
  explicit RawImageView(QQuickItem* parent = nullptr);
  ~RawImageView() override;

  void SetTarget(RenderTargetPtr target);
  const RenderTargetPtr& Target() const { return target_; }
  // Asks for a redraw after the target was rendered into.
  void Refresh();

  QPointF pivot() const { return pivot_; }
  void setPivot(QPointF pivot);
  QPointF localPosition() const { return localPosition_; }
  void setLocalPosition(QPointF position);
  bool hasPicture() const { return target_ && target_->RenderCount() > 0; }

  void SetSize(Vec2 size) { setSize(QSizeF(size.x, size.y)); }
  // A screen point (pixels, origin bottom-left) in local coordinates; false when the item is not
  // in a window. Points outside the item convert too.
  bool ScreenPointToLocal(Vec2 screenPoint, Vec2* local) const;

 signals:
  void pivotChanged();
  void localPositionChanged();
  void hasPictureChanged();

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void Place();
  void WatchParent();

  RenderTargetPtr target_;
  // Touched only while the main thread waits for the scene graph's sync.
  RenderTargetPtr shown_;
  // The fence of the picture the last sync handed the scene graph, waited for on the render thread
  // before it draws (shared with the window's signal, which may outlive the item by a frame).
  std::shared_ptr<std::atomic<GLsync>> showFence_ = std::make_shared<std::atomic<GLsync>>(nullptr);
  QPointer<QQuickWindow> fenceWindow_;
  QMetaObject::Connection beforeRendering_;
  std::vector<RenderTargetPtr> retired_;
  QPointF pivot_{0.5, 0.5};
  QPointF localPosition_;
  bool placed_ = false;
  bool apiChecked_ = false;
  bool apiOk_ = false;
  QMetaObject::Connection parentWidth_;
  QMetaObject::Connection parentHeight_;
};

}  // namespace halvane

#pragma once

#include <QObject>
#include <QPointer>

#include "core/vec2.h"
#include "render/raw_image_view.h"

namespace halvane {

// How an editing screen shows its photo: fitted into the area the scene gives it (the view's parent
// item, whatever room the top bar and the controls leave), keeping the photo's proportions, and
// zoomed and panned by the fingers. Every screen that shows a photo uses this one set of rules:
// - zoom runs from 1 (fitted) to kMaxZoom, about a point that stays under the fingers;
// - the zoomed photo always covers what it covers when fitted (at zoom 1 it sits centred);
// - when the area changes (a resize, a turn) the photo is fitted again at the same zoom.
// The view's pivot is its centre; its local position is from the area's centre, y up.
class PhotoViewport : public QObject {
  Q_OBJECT
 public:
  static constexpr float kMinZoom = 1.f;
  static constexpr float kMaxZoom = 10.f;
  // Zoom factor of one wheel step on a desktop.
  static constexpr float kWheelZoomStep = 1.25f;

  explicit PhotoViewport(QObject* parent = nullptr);

  // The view to place; null lets go of the last one.
  void SetView(RawImageView* view);
  RawImageView* View() const { return view_; }
  // The shown photo's size in pixels; fits it afresh. Zero or less: nothing is shown.
  void SetPhoto(int width, int height);
  int PhotoWidth() const { return photoW_; }
  int PhotoHeight() const { return photoH_; }

  // Back to zoom 1, centred.
  void Fit();
  float Zoom() const { return zoom_; }
  // The view's size at zoom 1, in the area's units.
  Vec2 FittedSize() const { return base_; }
  // The view's size now.
  Vec2 Size() const { return base_ * zoom_; }

  // Zooms by `factor`, the photo point under the screen point `from` landing under `to`.
  void ZoomAbout(Vec2 from, Vec2 to, float factor);
  // Moves the photo point under the screen point `from` to `to`, within the limits. False when the
  // photo cannot move (at zoom 1).
  bool Pan(Vec2 from, Vec2 to);

  // The photo pixel under a screen point (pixels, origin bottom-left), truncated toward zero,
  // column from the left and row from the bottom; a point on the right or top edge gives one past
  // the last pixel. False, with (0, 0), when there is no view in a window or no photo.
  bool PhotoPoint(Vec2 screenPoint, Vec2* pixel) const;

 signals:
  void zoomChanged();
  // The fitted size changed: a new photo or a new area.
  void fittedSizeChanged();

 private:
  void Refit();
  void Place(Vec2 position);
  Vec2 Limited(Vec2 position) const;

  QPointer<RawImageView> view_;
  QPointer<QQuickItem> area_;
  QMetaObject::Connection areaWidth_;
  QMetaObject::Connection areaHeight_;
  QMetaObject::Connection parentChanged_;
  int photoW_ = 0;
  int photoH_ = 0;
  Vec2 base_;
  float zoom_ = 1.f;
};

}  // namespace halvane

#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "core/vec2.h"
#include "render/raw_image_view.h"
#include "ui/edit/photo_viewport.h"
#include "ui/widgets/split_divider.h"

namespace halvane {

// The before/after split of an edit screen: the divider over the photo's area, which a finger on
// its line drags, and the share of the photo, from its left, that shows unedited. The divider
// holds its place on screen while the photo zooms, pans or is fitted again, and stays on the part
// of the photo that shows; the share follows, so the split is right at any zoom.
class SplitCompare : public QObject {
  Q_OBJECT
 public:
  // A finger this far either side of the line takes it, in the area's units: 140 units, 48 dp.
  static constexpr float kGrabHalfWidth = 70.f;

  // `showSplit` sends the share to the studio (0 when the split is off).
  SplitCompare(PhotoViewport* viewport, SplitDivider* divider, std::function<void(float)> showSplit,
               QObject* parent = nullptr);

  // The view whose place the divider follows (the viewport's).
  void Watch(RawImageView* view);
  // On, the divider comes at the middle of the photo as it shows; off, the edit shows whole.
  void SetOn(bool on);
  bool IsOn() const { return divider_->active(); }
  // A touch at a screen point (pixels, origin bottom-left) on the line takes it: true then, and the
  // touch is the divider's until it lifts.
  bool Grab(Vec2 screenPoint);
  // While held: the line goes under the finger (within the shown photo); true. Else false.
  bool DragTo(Vec2 screenPoint);
  // The finger lifts: true when it held the line.
  bool Release();
  bool Held() const { return divider_->held(); }
  // The share of the photo's width, from its left, that shows unedited: 0 while off.
  float PhotoShare() const;
  // The photo moved or the area changed: the line keeps its place, held to the photo; the share follows.
  void Refresh();

 private:
  // The screen point's x in the area's units, from its left.
  bool AreaX(Vec2 screenPoint, float* x) const;
  // The part of the area the photo covers, [lo, hi], and the area's width.
  bool Shown(float* lo, float* hi, float* width) const;
  void PlaceAt(float areaX);

  PhotoViewport* const viewport_;
  SplitDivider* const divider_;
  std::function<void(float)> showSplit_;
  QPointer<RawImageView> view_;
  QMetaObject::Connection viewX_;
  QMetaObject::Connection viewWidth_;
  float sent_ = 0.f;
};

}  // namespace halvane

/*
 * Keeps a divider line and the share of the photo to its left in step. The divider stores its
 * position as a fraction of the area's width, while the callback gets a fraction of the photo's
 * width, so Shown and AreaX work in area units between the two. DragTo and Release do nothing
 * until Grab has taken the line. A new position or view ends in Refresh, which sends the share.
 */
#include "ui/edit/split_compare.h"

#include <algorithm>
#include <cmath>

namespace halvane {

SplitCompare::SplitCompare(PhotoViewport* viewport, SplitDivider* divider, std::function<void(float)> showSplit,
                           QObject* parent)
    : QObject(parent), viewport_(viewport), divider_(divider), showSplit_(std::move(showSplit)) {
  divider_->SetActive(false);
  connect(viewport_, &PhotoViewport::zoomChanged, this, &SplitCompare::Refresh);
  connect(viewport_, &PhotoViewport::fittedSizeChanged, this, &SplitCompare::Refresh);
}

void SplitCompare::Watch(RawImageView* view) {
  disconnect(viewX_);
  disconnect(viewWidth_);
  view_ = view;
  if (view_) {
    // A pan moves the view; a zoom or a new fit sizes it.
    viewX_ = connect(view_, &QQuickItem::xChanged, this, &SplitCompare::Refresh);
    viewWidth_ = connect(view_, &QQuickItem::widthChanged, this, &SplitCompare::Refresh);
  }
  Refresh();
}

// The outputs are set only when both widths are positive, which keeps the callers' divisions from
// zero. A view at x -200, 1400 wide, in an area of 1000 gives lo 0 and hi 1000; one wholly outside
// gives false.
bool SplitCompare::Shown(float* lo, float* hi, float* width) const {
  const RawImageView* v = view_ ? view_.data() : viewport_->View();
  const QQuickItem* area = v ? v->parentItem() : nullptr;
  if (!area || v->width() <= 0 || area->width() <= 0) return false;
  *width = float(area->width());
  *lo = std::max(0.f, float(v->x()));
  *hi = std::min(*width, float(v->x() + v->width()));
  return *hi > *lo;
}

// The local x counts from the view's pivot: with the view at x 100, 800 wide and its pivot at 0.5,
// a local -200 is 100 - 200 + 400 = 300.
bool SplitCompare::AreaX(Vec2 screenPoint, float* x) const {
  const RawImageView* v = view_ ? view_.data() : viewport_->View();
  Vec2 local;
  if (!v || !v->ScreenPointToLocal(screenPoint, &local)) return false;
  *x = float(v->x()) + local.x + float(v->pivot().x() * v->width());
  return true;
}

void SplitCompare::SetOn(bool on) {
  if (on == IsOn()) return;
  divider_->SetHeld(false);
  // Set before Refresh because PhotoShare reads it: switching off makes the share 0, and Refresh
  // sends that.
  divider_->SetActive(on);
  float lo = 0.f, hi = 0.f, w = 0.f;
  if (on && Shown(&lo, &hi, &w)) divider_->SetPosition((lo + hi) / 2.f / w);
  Refresh();
}

bool SplitCompare::Grab(Vec2 screenPoint) {
  float x = 0.f, lo = 0.f, hi = 0.f, w = 0.f;
  if (!IsOn() || !AreaX(screenPoint, &x) || !Shown(&lo, &hi, &w)) return false;
  // The fraction goes back to area units first: 0.5 of 1000 is 500, so a touch from 430 to 570
  // takes the line.
  if (std::abs(x - float(divider_->position()) * w) > kGrabHalfWidth) return false;
  divider_->SetHeld(true);
  PlaceAt(x);
  return true;
}

bool SplitCompare::DragTo(Vec2 screenPoint) {
  if (!Held()) return false;
  float x = 0.f;
  // A point that cannot be mapped leaves the line in place, but the drag still counts as the
  // divider's.
  if (AreaX(screenPoint, &x)) PlaceAt(x);
  return true;
}

bool SplitCompare::Release() {
  if (!Held()) return false;
  divider_->SetHeld(false);
  return true;
}

void SplitCompare::PlaceAt(float areaX) {
  float lo = 0.f, hi = 0.f, w = 0.f;
  if (!Shown(&lo, &hi, &w)) return;
  divider_->SetPosition(std::clamp(areaX, lo, hi) / w);
  Refresh();
}

float SplitCompare::PhotoShare() const {
  const RawImageView* v = view_ ? view_.data() : viewport_->View();
  float lo = 0.f, hi = 0.f, w = 0.f;
  if (!IsOn() || !v || !Shown(&lo, &hi, &w)) return 0.f;
  const float x = float(divider_->position()) * w;
  // With the line at 300 over a view at x 100, 800 wide, the share is (300 - 100) / 800 = 0.25.
  return std::clamp((x - float(v->x())) / float(v->width()), 0.f, 1.f);
}

void SplitCompare::Refresh() {
  float lo = 0.f, hi = 0.f, w = 0.f;
  // The line stays where it is on screen, but never off the photo.
  if (IsOn() && Shown(&lo, &hi, &w)) {
    const float x = float(divider_->position()) * w;
    if (x < lo || x > hi) divider_->SetPosition(std::clamp(x, lo, hi) / w);
  }
  const float share = PhotoShare();
  // One zoom can reach here through several signals; an equal share is not sent twice.
  if (share == sent_) return;
  sent_ = share;
  if (showSplit_) showSplit_(share);
}

}  // namespace halvane

#include "ui/edit/photo_viewport.h"

#include <algorithm>

namespace halvane {

PhotoViewport::PhotoViewport(QObject* parent) : QObject(parent) {}

void PhotoViewport::SetView(RawImageView* view) {
  if (view_) disconnect(parentChanged_);
  view_ = view;
  if (view_) {
    view_->setPivot({0.5, 0.5});
    parentChanged_ = connect(view_, &QQuickItem::parentChanged, this, &PhotoViewport::Refit);
  }
  Refit();
}

void PhotoViewport::SetPhoto(int width, int height) {
  photoW_ = std::max(0, width);
  photoH_ = std::max(0, height);
  zoom_ = 1.f;
  base_ = {};
  Refit();
  Fit();
}

void PhotoViewport::Refit() {
  QQuickItem* area = view_ ? view_->parentItem() : nullptr;
  if (area != area_) {
    disconnect(areaWidth_);
    disconnect(areaHeight_);
    area_ = area;
    if (area_) {
      areaWidth_ = connect(area_, &QQuickItem::widthChanged, this, &PhotoViewport::Refit);
      areaHeight_ = connect(area_, &QQuickItem::heightChanged, this, &PhotoViewport::Refit);
    }
  }
  if (!view_) return;
  const Vec2 before = base_;
  const float aw = area_ ? float(area_->width()) : 0.f, ah = area_ ? float(area_->height()) : 0.f;
  // An area not laid out yet keeps the last fit; its layout brings the real one.
  if (photoW_ <= 0 || photoH_ <= 0) base_ = {};
  else if (aw > 0.f && ah > 0.f) base_ = FitToWidth(float(photoW_), float(photoH_), aw, ah);
  // The photo point at the area's centre stays there, as far as the limits let it.
  const QPointF lp = view_->localPosition();
  const float kx = before.x > 0.f ? base_.x / before.x : 1.f, ky = before.y > 0.f ? base_.y / before.y : 1.f;
  view_->SetSize(Size());
  Place({float(lp.x()) * kx, float(lp.y()) * ky});
  if (!(before == base_)) emit fittedSizeChanged();
}

void PhotoViewport::Fit() {
  const bool changed = zoom_ != 1.f;
  zoom_ = 1.f;
  if (view_) {
    view_->SetSize(base_);
    Place({0.f, 0.f});
  }
  if (changed) emit zoomChanged();
}

Vec2 PhotoViewport::Limited(Vec2 p) const {
  const Vec2 now = Size();
  const float ex = (now.x - base_.x) / 2.f, ey = (now.y - base_.y) / 2.f;
  return {std::max(-ex, std::min(p.x, ex)), std::max(-ey, std::min(p.y, ey))};
}

void PhotoViewport::Place(Vec2 position) {
  if (!view_) return;
  const Vec2 p = Limited(position);
  view_->setLocalPosition({p.x, p.y});
}

void PhotoViewport::ZoomAbout(Vec2 from, Vec2 to, float factor) {
  if (!view_ || !view_->parentItem() || factor <= 0.f || base_.x <= 0.f) return;
  const float zoom = std::clamp(zoom_ * factor, kMinZoom, kMaxZoom);
  // Both points in the view's local coordinates before the change (origin at its centre, y up).
  Vec2 a, b;
  if (!view_->ScreenPointToLocal(from, &a) || !view_->ScreenPointToLocal(to, &b)) return;
  if (zoom == zoom_ && a == b) return;
  const QPointF lp = view_->localPosition();
  const float k = zoom / zoom_;
  const bool changed = zoom != zoom_;
  zoom_ = zoom;
  view_->SetSize(Size());
  // The photo point at `a` from the centre is k times as far from it now, and lands on `b`.
  Place({float(lp.x()) + b.x - a.x * k, float(lp.y()) + b.y - a.y * k});
  if (changed) emit zoomChanged();
}

bool PhotoViewport::Pan(Vec2 from, Vec2 to) {
  if (!view_ || zoom_ <= 1.f) return false;
  // The finger's movement in the view's own units, as the view is on screen now.
  Vec2 a, b;
  if (!view_->ScreenPointToLocal(from, &a) || !view_->ScreenPointToLocal(to, &b)) return false;
  const QPointF lp = view_->localPosition();
  Place({float(lp.x()) + b.x - a.x, float(lp.y()) + b.y - a.y});
  return true;
}

bool PhotoViewport::PhotoPoint(Vec2 screenPoint, Vec2* pixel) const {
  *pixel = {0.f, 0.f};
  Vec2 local;
  if (!view_ || photoW_ <= 0 || !view_->ScreenPointToLocal(screenPoint, &local)) return false;
  const float w = float(view_->width()), h = float(view_->height());
  if (w <= 0.f) return false;
  const QPointF pivot = view_->pivot();
  const int lx = static_cast<int>(local.x), ly = static_cast<int>(local.y);
  const int px = static_cast<int>(w * float(pivot.x())), py = static_cast<int>(h * float(pivot.y()));
  // One factor for both axes: the view keeps the photo's proportions.
  const float k = float(photoW_) / w;
  *pixel = {float(static_cast<int>(k * float(lx + px))), float(static_cast<int>(k * float(ly + py)))};
  return true;
}

}  // namespace halvane

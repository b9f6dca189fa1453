/*
 * Edits a canvas's size and layers, and counts the edits so that a renderer can tell when to draw
 * again. Each setter returns early when the value is already in place, so repeating a call costs
 * no redraw. Layer indices come from AddLayer and hold until Clear; a bad index throws
 * std::out_of_range.
 */
#include "render/studio_canvas.h"

#include <algorithm>

namespace halvane {

void StudioCanvas::SetSize(float width, float height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  ++version_;
}

int StudioCanvas::AddLayer(StudioLayer layer) {
  layers_.push_back(std::move(layer));
  ++version_;
  return LayerCount() - 1;
}

void StudioCanvas::SetRect(int index, const RectF& rect) {
  if (At(index).rect == rect) return;
  At(index).rect = rect;
  ++version_;
}

void StudioCanvas::SetImage(int index, ImagePtr image) {
  if (At(index).image == image) return;
  At(index).image = std::move(image);
  ++version_;
}

void StudioCanvas::SetActive(int index, bool active) {
  if (At(index).active == active) return;
  At(index).active = active;
  ++version_;
}

void StudioCanvas::Clear() {
  layers_.clear();
  ++version_;
}

void StudioCanvas::SetClipLeft(int index, float share) {
  // NaN fails the comparison and becomes 0; 1.5 becomes 1.
  const float s = share > 0.f ? std::min(share, 1.f) : 0.f;
  if (At(index).clipLeft == s) return;
  At(index).clipLeft = s;
  ++version_;
}

std::uint64_t StudioCanvas::Version() const {
  // A signature, compared for equality: any change of any part changes it.
  std::uint64_t v = version_ * 1000003u;
  // Folding in these versions catches edits made directly to a picture or material, which leave
  // version_ alone.
  for (const StudioLayer& l : layers_) {
    if (l.image) v = v * 31 + l.image->Version();
    if (l.material) v = v * 31 + l.material->Version();
  }
  return v;
}

}  // namespace halvane

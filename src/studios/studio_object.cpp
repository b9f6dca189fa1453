#include "studios/studio_object.h"

#include "platform/frame_clock.h"
#include "platform/services.h"

namespace halvane {

StudioObject::StudioObject(QObject* parent) : QObject(parent) {
  clock_ = Platform().clock;
  if (clock_) renderHook_ = clock_->AddRender([this](double) { RenderIfNeeded(); });
}

StudioObject::~StudioObject() {
  if (clock_) clock_->Remove(renderHook_);
}

void StudioObject::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  emit activeChanged();
}

void StudioObject::RenderIfNeeded() {
  if (!active_ || !camera_.Target()) return;
  const auto before = camera_.Target()->RenderCount();
  camera_.RenderIfChanged(canvas_);
  if (camera_.Target()->RenderCount() != before) emit rendered();
}

}  // namespace halvane

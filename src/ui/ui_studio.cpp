#include "ui/ui_studio.h"

#include <algorithm>

#include "studios/studio.h"

namespace halvane {

void UIStudio::Show() {
  SetActive(true);
  if (Studio::instance) Studio::instance->PrepareColorsAsync({});
  ShowStudioPicture();
}

void UIStudio::ShowFromBack() {
  SetActive(true);
  ShowStudioPicture();
}

void UIStudio::SetView(RawImageView* view) {
  view_ = view;
  if (IsActive()) ShowStudioPicture();
}

void UIStudio::ShowStudioPicture() {
  Studio* studio = Studio::instance;
  if (!view_ || !studio) return;
  const RenderTargetPtr target = studio->GetRenderTexture();
  disconnect(rendered_);
  if (target) {
    // Fitted into the photo area, keeping the photo's aspect.
    const float scale = std::min(kViewMaxWidth / float(target->Width()), kViewMaxHeight / float(target->Height()));
    view_->SetSize({target->Width() * scale, target->Height() * scale});
    view_->setLocalPosition({0, 0});
  }
  view_->SetTarget(target);
  rendered_ = connect(studio, &StudioObject::rendered, view_, &RawImageView::Refresh);
}

}  // namespace halvane

#pragma once

#include <QPointer>

#include "render/raw_image_view.h"
#include "ui/scene_object.h"

namespace halvane {

// The "Color Splash" screen: shows the splash studio's picture live and turns touches into filters.
class UIStudio : public halvane::SceneObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
 public:
  // The largest size of the photo on the screen's canvas, in canvas units.
  static constexpr float kViewMaxWidth = 1080.f;
  static constexpr float kViewMaxHeight = 1350.f;

  using SceneObject::SceneObject;

  void Init() { Hide(); }
  // Sizes the view for the studio's photo and sends an empty filter list.
  void Show();
  void ShowFromBack();
  void Hide() { SetActive(false); }

  // The image view the scene gives for the studio's picture.
  void SetView(RawImageView* view);
  RawImageView* View() const { return view_; }

 private:
  void ShowStudioPicture();

  QPointer<RawImageView> view_;
  QMetaObject::Connection rendered_;
};

}  // namespace halvane

#pragma once

#include "ui/scene_object.h"
#include "ui/ui_studio_start_gallery.h"

namespace halvane {

// The start screen: the mode choice and photo intake, with its gallery and settings sections.
// For now it shows and hides and keeps which section is showing, which the back key reads.
class UIStudioStart : public halvane::SceneObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  // Which section shows: 0 the start section, 1 the gallery, 2 the settings.
  Q_PROPERTY(int section READ section NOTIFY sectionChanged)
  Q_PROPERTY(halvane::UIStudioStart_Gallery* gallerySection READ galleryPtr CONSTANT)
 public:
  enum Section { Main = 0, Gallery = 1, Settings = 2 };

  explicit UIStudioStart(QObject* parent = nullptr) : SceneObject(parent), gallerySection(new UIStudioStart_Gallery(this)) {}

  void Init() { Hide(); }
  // Shows the screen; the editing screens' top bar goes.
  void Show();
  void Hide() { SetActive(false); }

  bool IsShowingPhotoPanel() const { return gallerySection->IsPhotoPanelOpen(); }
  bool IsShowingMainPage() const { return section_ == Main; }
  void ShowMaingPage() { ShowSection(Main); }
  void ShowSection(Section s) {
    if (section_ == s) return;
    section_ = s;
    emit sectionChanged();
  }

  int section() const { return section_; }
  UIStudioStart_Gallery* galleryPtr() const { return gallerySection; }

  UIStudioStart_Gallery* const gallerySection;

 signals:
  void sectionChanged();

 private:
  Section section_ = Main;
};

}  // namespace halvane

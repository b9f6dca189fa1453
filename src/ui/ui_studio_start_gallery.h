#pragma once

#include "ui/scene_object.h"

namespace halvane {

// The start screen's gallery section: one photo from the gallery in a big panel, to share.
// For now it shows and hides and keeps the big-photo panel's open flag, which the back key reads.
class UIStudioStart_Gallery : public halvane::SceneObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  // Whether the big-photo panel is open; it counts as open even while the section is hidden.
  Q_PROPERTY(bool photoPanelOpen READ IsPhotoPanelOpen NOTIFY photoPanelChanged)
 public:
  explicit UIStudioStart_Gallery(QObject* parent = nullptr) : SceneObject(parent, false) {}
  void Init() {}
  void Show() { SetActive(true); }
  void Hide() { SetActive(false); }

  bool IsPhotoPanelOpen() const { return photoPanelOpen_; }
  void OpenPhotoPanel() { SetPhotoPanel(true); }
  void ClosePhotoPanel() { SetPhotoPanel(false); }

 signals:
  void photoPanelChanged();

 private:
  void SetPhotoPanel(bool open) {
    if (photoPanelOpen_ == open) return;
    photoPanelOpen_ = open;
    emit photoPanelChanged();
  }
  bool photoPanelOpen_ = false;
};

}  // namespace halvane

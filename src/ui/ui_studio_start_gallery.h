#pragma once

#include "core/image.h"
#include "platform/background_task.h"
#include "ui/scene_object.h"
#include "ui/widgets/button.h"
#include "ui/widgets/image_view.h"
#include "ui/widgets/panel.h"

namespace halvane {

// The start screen's gallery section: a photo picked from the gallery, seen large in the big-photo
// panel and shared. Its thumbnail grid stays empty and says so.
class UIStudioStart_Gallery : public halvane::SceneObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  Q_PROPERTY(halvane::Panel* baseBox MEMBER baseBox CONSTANT)
  Q_PROPERTY(halvane::Panel* emptyGridMessage MEMBER emptyGridMessage CONSTANT)
  Q_PROPERTY(halvane::Button* ButtonGallery MEMBER ButtonGallery CONSTANT)
  Q_PROPERTY(halvane::Panel* panelSeePhoto MEMBER panelSeePhoto CONSTANT)
  Q_PROPERTY(halvane::ImageView* imagePhoto MEMBER imagePhoto CONSTANT)
  Q_PROPERTY(halvane::Button* shareButton MEMBER shareButton CONSTANT)
  Q_PROPERTY(halvane::Button* closePanelButton MEMBER closePanelButton CONSTANT)
 public:
  explicit UIStudioStart_Gallery(QObject* parent = nullptr);

  void Init();
  // Shows the section and checks the read permission, asking or pointing to the settings.
  void Show();
  void Hide();
  void ShowGallery();
  void ShowBigImage(const QString& imagePath);
  void OnSharePhoto();
  void ClosePhotoPanel() { panelSeePhoto->SetActive(false); }

  // The big-photo panel's own flag; it stays open while the section is hidden.
  bool IsPhotoPanelOpen() const { return panelSeePhoto->active(); }
  const ImagePtr& BigPhoto() const { return bigPhoto; }

  Panel* const baseBox;
  Panel* const emptyGridMessage;
  Button* const ButtonGallery;
  Panel* const panelSeePhoto;
  ImageView* const imagePhoto;
  Button* const shareButton;
  Button* const closePanelButton;

 private:
  Routine OnSharePhotoRoutine();
  ImagePtr bigPhoto;
  BackgroundTask bigPhotoLoad_;
};

}  // namespace halvane

#pragma once

#include "ui/scene_object.h"
#include "ui/start/ui_studio_start_gallery.h"
#include "ui/start/ui_studio_start_settings.h"
#include "ui/start/ui_studio_start_start.h"
#include "ui/widgets/button.h"
#include "ui/screen_links.h"

namespace halvane {

// The start screen: three sections (start, gallery, settings), one showing at a time.
class UIStudioStart : public halvane::SceneObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  Q_PROPERTY(halvane::Button* startSectionButton MEMBER startSectionButton CONSTANT)
  Q_PROPERTY(halvane::Button* gallerySectionButton MEMBER gallerySectionButton CONSTANT)
  Q_PROPERTY(halvane::Button* settingsSectionButton MEMBER settingsSectionButton CONSTANT)
  Q_PROPERTY(halvane::UIStudioStart_Start* startSection MEMBER startSection CONSTANT)
  Q_PROPERTY(halvane::UIStudioStart_Gallery* gallerySection MEMBER gallerySection CONSTANT)
  Q_PROPERTY(halvane::UIStudioStart_Settings* settingsSection MEMBER settingsSection CONSTANT)
  // Set once the window's first frame is on screen: what the first frame does not need is built then.
  Q_PROPERTY(bool drawn READ IsDrawn NOTIFY drawnChanged)
  const ScreenLinks& links_;
 public:
  explicit UIStudioStart(const ScreenLinks& links, QObject* parent = nullptr);

  void Init();
  // Shows the screen on its start section; the editing screens' top bar goes.
  void Show();
  void Hide() { SetActive(false); }
  void OnStartSectionButton() { ShowSection(startSection); }
  void OnGallerySectionButton() { ShowSection(gallerySection); }
  void OnSettingsSectionButton() { ShowSection(settingsSection); }

  bool IsShowingPhotoPanel() const { return gallerySection->IsPhotoPanelOpen(); }
  void ClosePhotoPanel() { gallerySection->ClosePhotoPanel(); }
  bool IsShowingMainPage() const { return startSection->IsActive(); }
  void ShowMainPage() { OnStartSectionButton(); }
  bool IsDrawn() const { return drawn_; }
  void SetDrawn() {
    if (drawn_) return;
    drawn_ = true;
    emit drawnChanged();
  }

  Button* const startSectionButton;
  Button* const gallerySectionButton;
  Button* const settingsSectionButton;
  UIStudioStart_Start* const startSection;
  UIStudioStart_Gallery* const gallerySection;
  UIStudioStart_Settings* const settingsSection;

 signals:
  void drawnChanged();

 private:
  void ShowSection(SceneObject* section);
  bool drawn_ = false;
};

}  // namespace halvane

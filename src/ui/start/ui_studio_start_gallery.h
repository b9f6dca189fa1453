#pragma once

#include <QString>

#include <optional>

#include "core/image.h"
#include "core/recipe.h"
#include "platform/background_task.h"
#include "ui/start/gallery_thumbnails.h"
#include "ui/scene_object.h"
#include "ui/start/ui_studio_start_gallery_box.h"
#include "ui/widgets/button.h"
#include "ui/widgets/image_view.h"
#include "ui/widgets/label.h"
#include "ui/widgets/object_list_model.h"
#include "ui/widgets/panel.h"
#include "ui/screen_links.h"

namespace halvane {

// The start screen's gallery section: the user's own edits (the album the publish screen saves
// into) as a grid of thumbnails, newest first, and any photo picked from the gallery; either is seen
// large in the big-photo panel, shared, or edited again in a mode chosen on the start section.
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
  // The grid's cells (UIStudioStart_GalleryBox), newest picture first; empty without read permission.
  Q_PROPERTY(halvane::ObjectListModel* boxes MEMBER boxes CONSTANT)
  // "Edit again" opens the mode choice in the panel; each mode button starts that edit on the photo.
  Q_PROPERTY(halvane::Button* editButton MEMBER editButton CONSTANT)
  Q_PROPERTY(halvane::Panel* editModePanel MEMBER editModePanel CONSTANT)
  Q_PROPERTY(halvane::Button* editSplashButton MEMBER editSplashButton CONSTANT)
  Q_PROPERTY(halvane::Button* editSwapButton MEMBER editSwapButton CONSTANT)
  Q_PROPERTY(halvane::Button* editFrameButton MEMBER editFrameButton CONSTANT)
  // Above the mode choice: why the picture is edited as a new photo (no edit in it to reopen, or
  // its original gone); inactive when there is nothing to say.
  Q_PROPERTY(halvane::Label* editNote MEMBER editNote CONSTANT)
  const ScreenLinks& links_;
 public:
  // The longer side thumbnails are decoded at: a grid cell is some 320 canvas units.
  static constexpr int kThumbnailSide = 384;
  // The newest pictures the grid shows; older ones stay in the album, reachable through the picker.
  static constexpr int kMaxBoxes = 60;

  explicit UIStudioStart_Gallery(const ScreenLinks& links, QObject* parent = nullptr);

  void Init();
  // Shows the section and checks the read permission, asking or pointing to the settings.
  void Show();
  void Hide();
  void ShowGallery();
  void ShowBigImage(const QString& imagePath);
  void OnSharePhoto();
  void ClosePhotoPanel() {
    panelSeePhoto->SetActive(false);
    editModePanel->SetActive(false);
  }
  // Lists the album again (with read permission) and fills the grid; thumbnails arrive later.
  void RefreshGrid();
  // "Edit again": an edit whose original is kept reopens in its mode as it was saved; any other
  // picture shows (or hides) the mode choice, with the line saying why it is edited afresh.
  void OnEditPhoto();
  // Whether the big photo is an edit that reopens.
  bool BigPhotoReopens() const;
  // The big photo goes through the start section's intake in `mode`, as a photo given on the
  // command line does: the edit begins, or the intake's message and the select-photo panel show.
  void EditPhotoIn(Button* startModeButton);

  // The big-photo panel's own flag; it stays open while the section is hidden.
  bool IsPhotoPanelOpen() const { return panelSeePhoto->active(); }
  const ImagePtr& BigPhoto() const { return bigPhoto; }
  GalleryThumbnails& Thumbnails() { return thumbnails_; }
  UIStudioStart_GalleryBox* Box(int i) const { return qobject_cast<UIStudioStart_GalleryBox*>(boxes->At(i)); }

  Panel* const baseBox;
  Panel* const emptyGridMessage;
  Button* const ButtonGallery;
  Panel* const panelSeePhoto;
  ImageView* const imagePhoto;
  Button* const shareButton;
  Button* const closePanelButton;
  ObjectListModel* const boxes;
  Button* const editButton;
  Panel* const editModePanel;
  Button* const editSplashButton;
  Button* const editSwapButton;
  Button* const editFrameButton;
  Label* const editNote;

 private:
  Routine OnSharePhotoRoutine();
  void ClearBoxes();
  // Marks, from the files' recipes read on a worker, the boxes whose edits reopen.
  void MarkReopeningBoxes();
  // Whether `recipe` names an original the store still keeps.
  bool OriginalKept(const std::optional<Recipe>& recipe) const;
  // The start section's intake of `path` in the mode of `startModeButton`.
  void EditFileIn(const QString& path, Button* startModeButton);
  ImagePtr bigPhoto;
  BackgroundTask bigPhotoLoad_;
  QString bigPhotoPath_;
  std::optional<Recipe> bigRecipe_;
  bool bigOriginalWhole_ = false;  // checked byte for byte when the big photo was loaded
  BackgroundTask reopensScan_;
  GalleryThumbnails thumbnails_;
};

}  // namespace halvane

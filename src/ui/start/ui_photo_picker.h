#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "platform/background_task.h"
#include "platform/gallery_service.h"
#include "ui/scene_object.h"
#include "ui/screen_links.h"
#include "ui/start/gallery_thumbnails.h"
#include "ui/start/ui_photo_picker_folder.h"
#include "ui/start/ui_studio_start_gallery_box.h"
#include "ui/widgets/button.h"
#include "ui/widgets/label.h"
#include "ui/widgets/object_list_model.h"
#include "ui/widgets/panel.h"

namespace halvane {

// The photo picker of the app's own, full screen and made for fingers: the photos of the Pictures
// folder and the camera folders (with their subfolders), newest first, as a grid of thumbnails
// decoded at reduced size on worker threads; the folder shown at the top and changeable; "Browse
// files…" opens the system's file dialog for anything else. One tap picks.
class UIPhotoPicker : public halvane::SceneObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  // The grid's cells, newest first, in the folder chosen.
  Q_PROPERTY(halvane::ObjectListModel* cells MEMBER cells CONSTANT)
  // "All photos", then each folder holding photos, the one with the newest first.
  Q_PROPERTY(halvane::ObjectListModel* folders MEMBER folders CONSTANT)
  Q_PROPERTY(halvane::Label* folderText MEMBER folderText CONSTANT)
  Q_PROPERTY(halvane::Button* folderButton MEMBER folderButton CONSTANT)
  Q_PROPERTY(halvane::Panel* folderPanel MEMBER folderPanel CONSTANT)
  Q_PROPERTY(halvane::Button* browseButton MEMBER browseButton CONSTANT)
  Q_PROPERTY(halvane::Button* closeButton MEMBER closeButton CONSTANT)
  Q_PROPERTY(halvane::Panel* emptyMessage MEMBER emptyMessage CONSTANT)
  // True while the folders are read (on a worker).
  Q_PROPERTY(bool listing READ listing NOTIFY listingChanged)
  const ScreenLinks& links_;
 public:
  // A cell is some 356 canvas units: the thumbnail's longer side, decoded at a power-of-two scale.
  static constexpr int kThumbnailSide = 384;
  // The newest photos listed; older ones are a "Browse files…" away.
  static constexpr int kMaxPhotos = 2000;
  // The cells of one grid, newest first.
  static constexpr int kMaxCells = 600;

  explicit UIPhotoPicker(const ScreenLinks& links, QObject* parent = nullptr);

  // A new pick answers the earlier one as cancelled first. The folders are read on a worker.
  void Open(std::function<void(const QString& path)> done);
  // Closes the picker as a cancel.
  void Cancel();
  // The back key: the folder list closes first, then the picker. False when it is not open.
  bool CloseTop();
  bool IsOpen() const { return static_cast<bool>(done_); }
  // Shows the photos of one folder ("" for all).
  void ChooseFolder(const QString& path);
  // Decodes a cell's thumbnail on a worker; the grid asks when it first shows the cell.
  void requestThumbnail(int index);
  // Blocks until the listing has landed; for tests.
  void WaitForListing();

  bool listing() const { return listing_.Busy(); }
  const QString& CurrentFolder() const { return folder_; }
  UIStudioStart_GalleryBox* Cell(int i) const { return qobject_cast<UIStudioStart_GalleryBox*>(cells->At(i)); }
  UIPhotoPickerFolder* Folder(int i) const { return qobject_cast<UIPhotoPickerFolder*>(folders->At(i)); }
  GalleryThumbnails& Thumbnails() { return thumbnails_; }

  ObjectListModel* const cells;
  ObjectListModel* const folders;
  Label* const folderText;
  Button* const folderButton;
  Panel* const folderPanel;
  Button* const browseButton;
  Button* const closeButton;
  Panel* const emptyMessage;

 signals:
  void listingChanged();

 private:
  void Answer(const QString& path);
  void Listed(std::vector<GalleryPicture> photos);
  void FillCells();
  void ClearRows(ObjectListModel* model);

  std::function<void(const QString&)> done_;
  BackgroundTask listing_;
  std::vector<GalleryPicture> photos_;  // every photo listed, newest first
  QString folder_;
  GalleryThumbnails thumbnails_;
};

}  // namespace halvane

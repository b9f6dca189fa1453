/*
 * Runs a photo pick from opening to a single answer. Open stores the caller's callback and has a
 * worker gather, sort and trim the photo list; Listed then builds the folder rows and hands over
 * to ChooseFolder, which sets the filter that FillCells turns into grid cells. Cells ask for their
 * thumbnails later, through requestThumbnail. A tap, a cancel and a switch to the system dialog
 * all end in Answer, which stops the listing and empties the grid. The folder filter is a path,
 * and an empty one stands for all photos.
 */
#include "ui/start/ui_photo_picker.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <utility>

#include "platform/services.h"
#include "ui/ui_controller.h"

namespace halvane {

namespace {
// Where a folder is, as the user knows it: under home as "~/…".
QString Place(const QString& folder) {
  const QString home = QDir::homePath();
  if (folder == home) return QStringLiteral("~");
  // The slash is part of the test so that a sibling sharing the prefix stays out: with home
  // /home/ann, /home/ann/Trips becomes ~/Trips, while /home/anna/Trips is shown in full.
  if (folder.startsWith(home + u'/')) return QStringLiteral("~") + QDir::toNativeSeparators(folder.mid(home.size()));
  return QDir::toNativeSeparators(folder);
}
}  // namespace

UIPhotoPicker::UIPhotoPicker(const ScreenLinks& links, QObject* parent)
    : SceneObject(parent, false), links_(links),
      cells(new ObjectListModel(this)),
      folders(new ObjectListModel(this)),
      folderText(new Label(this)),
      folderButton(new Button(this)),
      folderPanel(new Panel(this, false)),
      browseButton(new Button(this)),
      closeButton(new Button(this)),
      emptyMessage(new Panel(this, false)) {
  // The "All photos" row counts too, so the list opens only when there is at least one real folder
  // beside it.
  folderButton->onClick().Add([this] { folderPanel->SetActive(!folderPanel->active() && folders->rowCount() > 1); });
  closeButton->onClick().Add([this] { Cancel(); });
  browseButton->onClick().Add([this] {
    // The system's dialog answers this pick instead.
    auto done = std::exchange(done_, nullptr);
    // The callback has been taken out of done_ by now, so this closes the picker without reporting
    // a cancel to the caller, who still waits for the dialog's answer.
    Answer({});
    if (links_.ui && done) links_.ui->filePicker->Open(std::move(done));
  });
}

void UIPhotoPicker::Open(std::function<void(const QString&)> done) {
  Answer({});
  done_ = std::move(done);
  folder_.clear();
  folderText->SetText(tr("All photos"));
  folderPanel->SetActive(false);
  emptyMessage->SetActive(false);
  SetActive(true);
  IGalleryService* gallery = links_.services.gallery;
  if (!gallery) {
    Listed({});
    return;
  }
  QPointer<UIPhotoPicker> self(this);
  // A large Pictures tree takes longer than a frame to read (and a mounted card may be slow to
  // answer): on a worker, under the grid's spinner.
  listing_.Run(
      [gallery] {
        std::vector<GalleryPicture> all;
        for (const QString& root : gallery->PhotoFolders()) {
          std::vector<GalleryPicture> some = gallery->ListPhotos(root, kMaxPhotos);
          all.insert(all.end(), some.begin(), some.end());
        }
        // Ties in time are broken by path, so a picture found under two overlapping roots ends up
        // next to its twin; unique removes only neighbours. The cut comes last, so duplicates take
        // no places and the oldest photos are the ones dropped.
        std::sort(all.begin(), all.end(), [](const GalleryPicture& a, const GalleryPicture& b) {
          return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
        });
        all.erase(std::unique(all.begin(), all.end()), all.end());
        if (all.size() > std::size_t(kMaxPhotos)) all.resize(std::size_t(kMaxPhotos));
        return all;
      },
      [self](std::vector<GalleryPicture> photos) {
        if (self) self->Listed(std::move(photos));
      },
      [self] {
        if (self) self->Listed({});
      });
  emit listingChanged();
}

void UIPhotoPicker::Listed(std::vector<GalleryPicture> photos) {
  emit listingChanged();
  photos_ = std::move(photos);
  ClearRows(folders);
  // The folders in the order of their newest photo.
  std::vector<QString> order;
  std::map<QString, int> counts;
  for (const GalleryPicture& p : photos_) {
    const QString folder = QFileInfo(p.path).absolutePath();
    // The count is zero only at a folder's first photo. Photos from A, B, A in that order give the
    // folders A, B with counts 2 and 1.
    if (counts[folder]++ == 0) order.push_back(folder);
  }
  auto* all = new UIPhotoPickerFolder({}, tr("All photos"), {}, int(photos_.size()), this);
  all->chooseButton->onClick().Add([this] { ChooseFolder({}); });
  folders->Append(all);
  for (const QString& folder : order) {
    auto* row = new UIPhotoPickerFolder(folder, QFileInfo(folder).fileName(), Place(QFileInfo(folder).absolutePath()),
                                        counts[folder], this);
    row->chooseButton->onClick().Add([this, folder] { ChooseFolder(folder); });
    folders->Append(row);
  }
  ChooseFolder(folder_);
}

void UIPhotoPicker::ChooseFolder(const QString& path) {
  folder_ = path;
  folderText->SetText(path.isEmpty() ? tr("All photos") : QFileInfo(path).fileName());
  folderPanel->SetActive(false);
  FillCells();
}

void UIPhotoPicker::FillCells() {
  ClearRows(cells);
  std::vector<GalleryPicture> shown;
  for (const GalleryPicture& p : photos_) {
    if (shown.size() >= std::size_t(kMaxCells)) break;
    if (folder_.isEmpty() || QFileInfo(p.path).absolutePath() == folder_) shown.push_back(p);
  }
  thumbnails_.KeepOnly(shown);
  for (const GalleryPicture& picture : shown) {
    auto* cell = new UIStudioStart_GalleryBox(picture, links_.pictures, this);
    const QString path = picture.path;
    cell->openButton->onClick().Add([this, path] { Answer(path); });
    // Taken before the append, so it is the row this cell is about to get. It stays right because
    // rows here are only added at the end or cleared all together.
    const int index = cells->rowCount();
    connect(cell, &UIStudioStart_GalleryBox::thumbnailWanted, this, [this, index] { requestThumbnail(index); });
    cells->Append(cell);
  }
  // While the listing still runs, an empty grid means nothing yet, so the message is held back.
  emptyMessage->SetActive(cells->rowCount() == 0 && !listing_.Busy());
}

void UIPhotoPicker::requestThumbnail(int index) {
  if (index < 0 || index >= cells->rowCount()) return;
  UIStudioStart_GalleryBox* cell = Cell(index);
  if (cell->loaded()) return;
  QPointer<UIStudioStart_GalleryBox> box(cell);
  thumbnails_.Request(links_.services.gallery, cell->Picture(), kThumbnailSide, cell, [box](const ImagePtr& thumbnail) {
    if (box) box->SetThumbnail(thumbnail);
  });
}

void UIPhotoPicker::ClearRows(ObjectListModel* model) {
  // Deletion is put off to the event loop because the row's own button may be the caller: a tap on
  // a cell runs Answer, which clears the cells while that click is still being handled.
  for (int i = 0; i < model->rowCount(); ++i) model->At(i)->deleteLater();
  model->Clear();
}

void UIPhotoPicker::Cancel() { Answer({}); }

bool UIPhotoPicker::CloseTop() {
  if (!IsActive()) return false;
  if (folderPanel->active()) {
    folderPanel->SetActive(false);
    return true;
  }
  Cancel();
  return true;
}

void UIPhotoPicker::WaitForListing() {
  while (listing_.Busy()) BackgroundTask::WaitForAll();
}

void UIPhotoPicker::Answer(const QString& path) {
  const bool wasOpen = IsActive();
  if (wasOpen) {
    listing_.Cancel();
    SetActive(false);
    folderPanel->SetActive(false);
    // The thumbnails go with the picker: they are the memory of hundreds of small pictures.
    ClearRows(cells);
    thumbnails_.KeepOnly({});
    photos_.clear();
    emit listingChanged();
  }
  // Called last, with done_ already emptied: the callback may open a new pick at once, and no
  // callback is answered twice.
  if (auto done = std::exchange(done_, nullptr)) done(path);
}

}  // namespace halvane

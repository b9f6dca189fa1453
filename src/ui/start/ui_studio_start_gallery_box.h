#pragma once

#include <QFileInfo>
#include <QString>

#include "platform/gallery_service.h"
#include "ui/widgets/button.h"
#include "ui/widgets/image_view.h"
#include "ui/widgets/panel.h"

namespace halvane {

// One cell of the gallery section's grid: a picture of the album as a thumbnail, tapped to see it large.
class UIStudioStart_GalleryBox : public halvane::Panel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the gallery section")
  Q_PROPERTY(halvane::ImageView* thumbnail MEMBER thumbnail CONSTANT)
  Q_PROPERTY(halvane::Button* openButton MEMBER openButton CONSTANT)
  // The file's name without its folder, for the box's spoken name.
  Q_PROPERTY(QString fileName READ fileName CONSTANT)
  // True once the thumbnail's decode has ended, with or without a picture.
  Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
  // True for an edit of Halvane's that "Edit again" reopens as it was (its original is kept).
  Q_PROPERTY(bool reopens READ reopens NOTIFY reopensChanged)
 public:
  UIStudioStart_GalleryBox(GalleryPicture picture, ViewPictures* pictures, QObject* parent)
      : Panel(parent), thumbnail(new ImageView(this, pictures)), openButton(new Button(this)), picture_(std::move(picture)) {}

  const GalleryPicture& Picture() const { return picture_; }
  QString fileName() const { return QFileInfo(picture_.path).completeBaseName(); }
  bool loaded() const { return loaded_; }
  bool reopens() const { return reopens_; }
  void SetReopens(bool on) {
    if (reopens_ == on) return;
    reopens_ = on;
    emit reopensChanged();
  }
  void SetThumbnail(const ImagePtr& image) {
    thumbnail->SetPicture(image);
    if (loaded_) return;
    loaded_ = true;
    emit loadedChanged();
  }

  // The scene shows the cell (a grid makes cells only as they come into view): its owner may then
  // decode its thumbnail.
  Q_INVOKABLE void shown() { emit thumbnailWanted(); }

  ImageView* const thumbnail;
  Button* const openButton;

 signals:
  void loadedChanged();
  void thumbnailWanted();
  void reopensChanged();

 private:
  GalleryPicture picture_;
  bool loaded_ = false;
  bool reopens_ = false;
};

}  // namespace halvane

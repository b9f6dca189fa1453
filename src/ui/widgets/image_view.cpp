/*
 * Publishes a view's picture under one key for QML, and withdraws it on null or destruction.
 */
#include "ui/widgets/image_view.h"

#include "platform/qimage_convert.h"
#include "ui/image_view_provider.h"

namespace halvane {

ImageView::ImageView(QObject* parent, ViewPictures* pictures)
    : Panel(parent), pictures_(pictures), key_(pictures ? pictures->NewKey() : 0) {}

ImageView::~ImageView() {
  if (picture_ && pictures_) pictures_->Withdraw(key_);
}

void ImageView::SetPicture(ImagePtr picture) {
  picture_ = std::move(picture);
  if (pictures_) {
    if (picture_) pictures_->Publish(key_, QImageFromImage(*picture_));
    else pictures_->Withdraw(key_);
  }
  // Raised before the signal, so the source URL QML re-reads differs though the key stays.
  ++pictureVersion_;
  emit pictureChanged();
}

}  // namespace halvane

/*
 * Publishes and withdraws a view's picture under its key.
 */
#include "ui/widgets/image_view.h"

#include "platform/qimage_convert.h"
#include "ui/image_view_provider.h"

namespace halvane {

ImageView::~ImageView() {
  if (picture_) ImageViewProvider::Withdraw(key_);
}

void ImageView::SetPicture(ImagePtr picture) {
  picture_ = std::move(picture);
  if (picture_) ImageViewProvider::Publish(key_, QImageFromImage(*picture_));
  else ImageViewProvider::Withdraw(key_);
  // The version is part of the source URL, so QML sees a new address and reloads.
  ++pictureVersion_;
  emit pictureChanged();
}

}  // namespace halvane

#pragma once

#include <QImage>

#include "platform/qimage_convert.h"

namespace halvane::bench {

// coffee.png (600 x 400, a red cup on wood) stretched smoothly to w x h: the colours and gradients
// of a real photo at any size, made at start rather than stored. Null when the photo is missing.
inline QImage CoffeeAt(int w, int h) {
  const QImage coffee(QStringLiteral(HALVANE_PHOTOS_DIR "/coffee.png"));
  if (coffee.isNull()) return {};
  return coffee.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The same as a picture of ours; null when the photo is missing.
inline ImagePtr CoffeeImage(int w, int h) {
  const QImage photo = CoffeeAt(w, h);
  return photo.isNull() ? nullptr : ImageFromQImage(photo);
}

}  // namespace halvane::bench

#pragma once

#include <QByteArray>
#include <QColorSpace>
#include <QImage>

#include "platform/color_profile.h"

namespace halvane::test {

// A picture Qt's reader decoded, in sRGB as the loader gives it: Qt reads an embedded profile but
// keeps the file's numbers. `profileOf` is the picture as read (a scaled copy may have lost it).
inline QImage InSrgb(QImage picture, const QImage& profileOf) {
  picture = picture.convertToFormat(QImage::Format_RGBA8888);
  IccToSrgb(picture, profileOf.colorSpace().iccProfile(), QStringLiteral("reference"));
  return picture;
}

}  // namespace halvane::test

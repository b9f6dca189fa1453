#pragma once

#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <QSize>
#include <QString>

#include "platform/image_loader.h"

namespace halvane {

// Loads JPEGs through libjpeg-turbo (jpeg_codec.h) and every other format through QImageReader,
// with one limit on pixels for all (kMaxPhotoPixels). Every failure carries its reason in the result and
// writes one qCWarning(lcPlatform) line naming the file.
class QtImageLoader : public IImageLoader {
 public:
  // resourceRoot is where LoadResource looks: the application's embedded resources by default,
  // a folder in tests.
  explicit QtImageLoader(QString resourceRoot = QStringLiteral(":/"));

  ImageLoadResult LoadFile(const QString& path, int maxSide) override;
  ImageLoadResult LoadFull(const PhotoSource& source, int maxSide = 0) override;
  // Tries ".png", ".jpg" and ".jpeg" after the path, in that order.
  ImageLoadResult LoadResource(const QString& resourcePath) override;

 private:
  QString resourceRoot_;
};

// The picture formats a photo may come in (QImageReader's names), and their file name patterns
// for a file dialog. Icons, animations and drawings (ico, cur, mng, svg, xpm...) are not photos,
// and their decoders stay unused on files from outside.
const QList<QByteArray>& PhotoFormats();
QStringList PhotoFilePatterns();

// The size a picture of `size` gets when its longer side may be at most maxSide (<= 0: no limit):
// aspect kept, smaller pictures unchanged, never below 1 x 1.
QSize FitWithin(QSize size, int maxSide);

// True when a JPEG's markers run through to its end-of-image marker. libjpeg pads a cut-short
// file with a fake end and only warns, so without this check a truncated photo decodes into a
// picture with a grey lower part.
bool JpegIsComplete(QByteArrayView data);

}  // namespace halvane

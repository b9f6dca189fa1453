#pragma once

#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <QSize>
#include <QString>

#include "platform/image_loader.h"
#include "platform/jpeg_codec.h"

namespace halvane {

// Loads JPEGs through libjpeg-turbo (jpeg_codec.h) and every other photo format through
// QImageReader, with one limit on pixels for all (kMaxPhotoPixels). A file from outside is told by
// its first bytes (never its name), checked for its structure (a cut-short file is refused as one,
// whatever its format), and only its format's decoder sees it; EXIF orientation comes from one
// reader (libexif) for every format that carries EXIF. Only regular files are read, the first
// bytes first. Every failure carries its reason in the result and writes one qCWarning(lcPlatform)
// line naming the file.
class QtImageLoader : public IImageLoader {
 public:
  // resourceRoot is where LoadResource looks: the application's embedded resources by default,
  // a folder in tests.
  explicit QtImageLoader(QString resourceRoot = QStringLiteral(":/"));

  ImageLoadResult LoadFile(const QString& path, int maxSide) override;
  ImageLoadResult LoadFull(const PhotoSource& source, int maxSide = 0) override;
  // LoadFile for a caller that keeps none of the file's bytes (its source's `bytes` stay empty):
  // the same picture, but a JPEG is read from the file a piece at a time as it decodes, so the
  // file and its picture are never held whole at once.
  ImageLoadResult LoadFileUnkept(const QString& path, int maxSide);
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

// The largest file a photo of kMaxPhotoPixels can need (uncompressed, 16 bits a sample, four
// samples, and room for its metadata): a larger file is refused before it is read.
inline constexpr qint64 kMaxPhotoFileBytes = kMaxPhotoPixels * 8 + (64 << 20);

// The photo format (QImageReader's name) that a file's first bytes show, or empty.
QByteArray SniffPhotoFormat(QByteArrayView head);

// A photo file's size as shown (orientation applied), read as a load reads it (the same checks,
// the same EXIF reader); invalid when the file cannot be loaded, whose load then says why.
QSize ShownPhotoSize(const QString& path);

// The size a picture of `size` gets when its longer side may be at most maxSide (<= 0: no limit):
// aspect kept, smaller pictures unchanged, never below 1 x 1.
QSize FitWithin(QSize size, int maxSide);

// True when a JPEG's markers run through to its end-of-image marker. libjpeg pads a cut-short
// file with a fake end and only warns, so without this check a truncated photo decodes into a
// picture with a grey lower part.
bool JpegIsComplete(QByteArrayView data);

}  // namespace halvane

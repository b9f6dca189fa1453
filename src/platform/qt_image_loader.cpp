#include "platform/qt_image_loader.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

#include "platform/color_profile.h"
#include "platform/decode_helper.h"
#include "platform/jpeg_codec.h"
#include "platform/log.h"
#include "platform/qimage_convert.h"

namespace halvane {

namespace {

ImageLoadResult Failed(const QString& what, ImageLoadFailure failure, const QString& reason) {
  ImageLoadResult result;
  result.error = QStringLiteral("cannot load %1: %2").arg(what, reason);
  result.failure = failure;
  return result;
}

bool StartsAsJpeg(const QByteArray& data) {
  return data.size() >= 3 && static_cast<uchar>(data[0]) == 0xFF && static_cast<uchar>(data[1]) == 0xD8 &&
         static_cast<uchar>(data[2]) == 0xFF;
}

// What a reader may allocate for one picture: kMaxPhotoPixels at 8 bytes a pixel, the widest
// format a reader decodes into (16-bit RGBA PNGs). Qt's default, 256 MB, stops at about 33
// megapixels of those; the pixel limit itself is checked on the header before any allocation.
constexpr int kAllocationLimitMB = int((kMaxPhotoPixels * 8 + (1 << 20) - 1) >> 20);

QString TooLarge(QSize size) {
  return QStringLiteral("the picture is %1 x %2 pixels, more than the %3 megapixels Halvane opens")
      .arg(size.width())
      .arg(size.height())
      .arg(kMaxPhotoPixels / 1'000'000);
}

// Decodes the bytes of a file; `what` names it in messages.
// `builtIn`: the application's own pictures, which may be drawings (the logo is an SVG); a file
// from outside must be in a photo format.
ImageLoadResult LoadBytes(const QString& what, const QByteArray& data, int maxSide, bool builtIn, QSize* fullSize,
                          QByteArray* exif) {
  if (data.isEmpty()) return Failed(what, ImageLoadFailure::NotAPicture, QStringLiteral("the file is empty"));

  // HEIC and AVIF: decoded by the helper process, already upright and in sRGB.
  if (!builtIn && LooksLikeHeif(data)) {
    HeifDecoded decoded = DecodeHeifInHelper(data, maxSide);
    if (decoded.picture.isNull()) return Failed(what, decoded.failure, decoded.error);
    ImageLoadResult result;
    result.image = ImageFromQImage(decoded.picture);
    if (!result.image) return Failed(what, ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
    *fullSize = decoded.fullSize;
    *exif = std::move(decoded.exif);
    return result;
  }

  if (StartsAsJpeg(data)) {
    JpegDecoded decoded = DecodeJpeg(data, maxSide);
    if (decoded.picture.isNull()) return Failed(what, decoded.failure, decoded.error);
    IccToSrgb(decoded.picture, decoded.icc, what);
    // The decoder's RGBX rows carry 255 in X: read as RGBA they need no conversion pass.
    const QImage& p = decoded.picture;
    ImageLoadResult result;
    result.image = ImageFromQImage(
        QImage(p.constBits(), p.width(), p.height(), p.bytesPerLine(), QImage::Format_RGBA8888));
    if (!result.image) return Failed(what, ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
    *fullSize = decoded.fullSize;
    *exif = std::move(decoded.exif);
    return result;
  }

  // Process-wide; set once, before the first reader, so loads on worker threads never race on it.
  static const bool limitSet = [] {
    QImageReader::setAllocationLimit(kAllocationLimitMB);
    return true;
  }();
  (void)limitSet;
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  // The content decides the format, not the name: a PNG saved as ".jpg" is common enough.
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  if (!reader.canRead() || (!builtIn && !PhotoFormats().contains(reader.format())))
    return Failed(what, ImageLoadFailure::NotAPicture, QStringLiteral("not a picture in a known format"));

  // The reader's size is in the stored orientation; the limit is on the shown one.
  const QSize stored = reader.size();
  const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
  if (stored.isValid() && qint64(stored.width()) * stored.height() > kMaxPhotoPixels)
    return Failed(what, ImageLoadFailure::TooLarge, TooLarge(stored));

  QImage picture = reader.read();
  if (picture.isNull()) return Failed(what, ImageLoadFailure::Damaged, reader.errorString());
  // A format whose header gave no size is checked on what it decoded.
  if (qint64(picture.width()) * picture.height() > kMaxPhotoPixels)
    return Failed(what, ImageLoadFailure::TooLarge, TooLarge(picture.size()));
  *fullSize = stored.isValid() ? (turned ? stored.transposed() : stored) : picture.size();
  const QByteArray icc = picture.colorSpace().iccProfile();  // Qt reads it, but keeps the numbers
  const QSize target = FitWithin(picture.size(), maxSide);
  if (picture.size() != target)
    picture = picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (!icc.isEmpty()) {
    const QImage::Format rgba = picture.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888;
    if (picture.format() != rgba) picture = picture.convertToFormat(rgba);
    IccToSrgb(picture, icc, what);
  }

  ImageLoadResult result;
  result.image = ImageFromQImage(picture);
  if (!result.image) return Failed(what, ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  return result;
}

// Loads without logging, so that each public call logs a failure once.
ImageLoadResult Load(const QString& path, int maxSide, bool builtIn = false) {
  const QFileInfo info(path);
  if (!info.exists()) return Failed(path, ImageLoadFailure::Unreadable, QStringLiteral("no such file"));
  if (!info.isFile()) return Failed(path, ImageLoadFailure::Unreadable, QStringLiteral("not a file"));

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Failed(path, ImageLoadFailure::Unreadable, file.errorString());
  // One read of the whole file: the checks, the decoder and a later full decode see the same bytes.
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return Failed(path, ImageLoadFailure::Unreadable, file.errorString());

  auto source = std::make_shared<PhotoSource>();
  ImageLoadResult result = LoadBytes(path, data, maxSide, builtIn, &source->size, &source->exif);
  if (!result.Ok()) return result;
  source->path = path;
  source->bytes = data;
  result.source = std::move(source);
  return result;
}

}  // namespace

const QList<QByteArray>& PhotoFormats() {
  static const QList<QByteArray> formats{"jpeg", "png", "webp", "tiff", "bmp", "gif", "tga", "pbm", "pgm", "ppm"};
  return formats;
}

QStringList PhotoFilePatterns() {
  QStringList patterns{QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.tif")};
  // Decoded by the helper, not by a Qt plugin (Debian's Qt has none for them).
  patterns << QStringLiteral("*.heic") << QStringLiteral("*.heif") << QStringLiteral("*.avif");
  const QList<QByteArray> present = QImageReader::supportedImageFormats();
  for (const QByteArray& f : PhotoFormats())
    if (present.contains(f) && f != "jpeg") patterns << QStringLiteral("*.") + QString::fromLatin1(f);
  return patterns;
}

QSize FitWithin(QSize size, int maxSide) {
  const int longer = std::max(size.width(), size.height());
  if (maxSide <= 0 || longer <= maxSide) return size;
  const double f = double(maxSide) / longer;
  const auto side = [&](int v) { return v == longer ? maxSide : std::max(1, qRound(v * f)); };
  return {side(size.width()), side(size.height())};
}

bool JpegIsComplete(QByteArrayView data) { return WalkJpegMarkers(data).complete; }

QtImageLoader::QtImageLoader(QString resourceRoot) : resourceRoot_(std::move(resourceRoot)) {
  if (!resourceRoot_.endsWith(u'/')) resourceRoot_ += u'/';
}

ImageLoadResult QtImageLoader::LoadFile(const QString& path, int maxSide) {
  ImageLoadResult result = Load(path, maxSide);
  if (!result.Ok()) qCWarning(lcPlatform, "%s", qUtf8Printable(result.error));
  return result;
}

ImageLoadResult QtImageLoader::LoadFull(const PhotoSource& source, int maxSide) {
  QSize size;
  QByteArray exif;
  ImageLoadResult result = LoadBytes(source.path, source.bytes, maxSide, false, &size, &exif);
  if (!result.Ok()) qCWarning(lcPlatform, "%s", qUtf8Printable(result.error));
  return result;
}

ImageLoadResult QtImageLoader::LoadResource(const QString& resourcePath) {
  QString relative = resourcePath;
  while (relative.startsWith(u':') || relative.startsWith(u'/')) relative.remove(0, 1);
  const QString base = resourceRoot_ + relative;

  ImageLoadResult result = Failed(base, ImageLoadFailure::Unreadable,
                                  QStringLiteral("no .png, .jpg, .jpeg or .svg picture of that name"));
  for (const char* extension : {".png", ".jpg", ".jpeg", ".svg"}) {
    const QString path = base + QLatin1String(extension);
    if (!QFileInfo::exists(path)) continue;
    result = Load(path, 0, true);
    break;
  }
  if (!result.Ok()) {
    qCWarning(lcPlatform, "%s", qUtf8Printable(result.error));
    return result;
  }
  result.image->SetName(QFileInfo(relative).fileName().toStdString());
  return result;
}

}  // namespace halvane

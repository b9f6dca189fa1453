#include "platform/qt_image_loader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cstring>

#include "platform/log.h"
#include "platform/qimage_convert.h"

namespace halvane {

namespace {

ImageLoadResult Failed(const QString& what, const QString& reason) {
  ImageLoadResult result;
  result.error = QStringLiteral("cannot load %1: %2").arg(what, reason);
  return result;
}

bool StartsAsJpeg(const QByteArray& data) {
  return data.size() >= 3 && static_cast<uchar>(data[0]) == 0xFF && static_cast<uchar>(data[1]) == 0xD8 &&
         static_cast<uchar>(data[2]) == 0xFF;
}

// libjpeg decodes fast only at 1/2, 1/4 and 1/8: the largest of those that still gives at least
// `target`. The size asked for is rounded down, which makes Qt's reader pick exactly that factor.
QSize ReducedJpegSize(QSize stored, QSize target) {
  for (int k : {8, 4, 2}) {
    const QSize reduced(stored.width() / k, stored.height() / k);
    if (reduced.width() >= target.width() && reduced.height() >= target.height()) return reduced;
  }
  return {};
}

// Loads without logging, so that each public call logs a failure once.
ImageLoadResult Load(const QString& path, int maxSide) {
  const QFileInfo info(path);
  if (!info.exists()) return Failed(path, QStringLiteral("no such file"));
  if (!info.isFile()) return Failed(path, QStringLiteral("not a file"));

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Failed(path, file.errorString());
  // One read of the whole file: the truncation check and the decoder see the same bytes.
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) return Failed(path, file.errorString());
  if (data.isEmpty()) return Failed(path, QStringLiteral("the file is empty"));
  if (StartsAsJpeg(data) && !JpegIsComplete(data))
    return Failed(path, QStringLiteral("the file is cut short"));

  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  // The content decides the format, not the name: a PNG saved as ".jpg" is common enough.
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  if (!reader.canRead()) return Failed(path, QStringLiteral("not a picture in a known format"));

  // The reader's size and scaled size are in the stored orientation; the limit is on the shown one.
  const QSize stored = reader.size();
  const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
  QSize target;
  if (stored.isValid()) {
    const QSize shown = turned ? stored.transposed() : stored;
    target = FitWithin(shown, maxSide);
    if (reader.format() == "jpeg" && target != shown) {
      const QSize reduced = ReducedJpegSize(stored, turned ? target.transposed() : target);
      if (reduced.isValid()) reader.setScaledSize(reduced);
    }
  }

  QImage picture = reader.read();
  if (picture.isNull()) return Failed(path, reader.errorString());
  if (!target.isValid()) target = FitWithin(picture.size(), maxSide);
  if (picture.size() != target)
    picture = picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

  ImageLoadResult result;
  result.image = ImageFromQImage(picture);
  if (!result.image) return Failed(path, QStringLiteral("out of memory"));
  return result;
}

}  // namespace

QSize FitWithin(QSize size, int maxSide) {
  const int longer = std::max(size.width(), size.height());
  if (maxSide <= 0 || longer <= maxSide) return size;
  const double f = double(maxSide) / longer;
  const auto side = [&](int v) { return v == longer ? maxSide : std::max(1, qRound(v * f)); };
  return {side(size.width()), side(size.height())};
}

bool JpegIsComplete(QByteArrayView data) {
  const auto* p = reinterpret_cast<const uchar*>(data.data());
  const qsizetype n = data.size();
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
  qsizetype i = 2;
  while (i < n) {
    // libjpeg skips stray bytes before a marker, and a marker may be padded with 0xFF.
    const void* ff = std::memchr(p + i, 0xFF, static_cast<std::size_t>(n - i));
    if (!ff) return false;
    i = static_cast<const uchar*>(ff) - p;
    while (i < n && p[i] == 0xFF) ++i;
    if (i >= n) return false;
    const uchar marker = p[i++];
    if (marker == 0xD9) return true;                                     // end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length follows
    if (n - i < 2) return false;
    const int length = (p[i] << 8) | p[i + 1];
    if (length < 2 || n - i < length) return false;
    i += length;
    if (marker != 0xDA) continue;
    // After a start of scan: coded data, in which 0xFF is followed by 0x00 or a restart marker,
    // up to the next real marker.
    for (;;) {
      const void* next = std::memchr(p + i, 0xFF, static_cast<std::size_t>(n - i));
      if (!next) return false;
      i = static_cast<const uchar*>(next) - p;
      if (i + 1 >= n) return false;
      const uchar b = p[i + 1];
      if (b == 0x00 || (b >= 0xD0 && b <= 0xD7)) {
        i += 2;
      } else if (b == 0xFF) {
        i += 1;
      } else {
        break;
      }
    }
  }
  return false;
}

QtImageLoader::QtImageLoader(QString resourceRoot) : resourceRoot_(std::move(resourceRoot)) {
  if (!resourceRoot_.endsWith(u'/')) resourceRoot_ += u'/';
}

ImageLoadResult QtImageLoader::LoadFile(const QString& path, int maxSide) {
  ImageLoadResult result = Load(path, maxSide);
  if (!result.Ok()) qCWarning(lcPlatform, "%s", qUtf8Printable(result.error));
  return result;
}

ImageLoadResult QtImageLoader::LoadResource(const QString& resourcePath) {
  QString relative = resourcePath;
  while (relative.startsWith(u':') || relative.startsWith(u'/')) relative.remove(0, 1);
  const QString base = resourceRoot_ + relative;

  ImageLoadResult result;
  result.error = Failed(base, QStringLiteral("no .png, .jpg, .jpeg or .svg picture of that name")).error;
  for (const char* extension : {".png", ".jpg", ".jpeg", ".svg"}) {
    const QString path = base + QLatin1String(extension);
    if (!QFileInfo::exists(path)) continue;
    result = Load(path, 0);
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

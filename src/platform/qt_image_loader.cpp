#include "platform/qt_image_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/color_profile.h"
#include "platform/decode_helper.h"
#include "platform/exif_metadata.h"
#include "platform/heif_codec.h"
#include "platform/jpeg_codec.h"
#include "platform/log.h"
#include "platform/native_path.h"
#include "platform/photo_structure.h"
#include "platform/qimage_convert.h"
#include "platform/tga_decoder.h"
#include "platform/tiff_decoder.h"

namespace halvane {

using namespace photo_structure;

namespace {

ImageLoadResult Failed(const QString& what, ImageLoadFailure failure, const QString& reason) {
  ImageLoadResult result;
  result.error = QStringLiteral("cannot load %1: %2").arg(PathForMessage(what), reason);
  result.failure = failure;
  return result;
}

// What a reader may allocate for one picture: kMaxPhotoPixels at 8 bytes a pixel, the widest
// format a reader decodes into (16-bit RGBA PNGs). Qt's default, 256 MB, stops at about 33
// megapixels of those; the pixel limit itself is checked on the header before any allocation.
constexpr int kAllocationLimitMB = int((kMaxPhotoPixels * 8 + (1 << 20) - 1) >> 20);

// The first bytes read of a file: enough for every header a photo format has before its pixels
// (a JPEG's EXIF and ICC segments, a TIFF's first directory when it comes first).
constexpr qsizetype kHeadBytes = 256 * 1024;

QString TooLarge(QSize size) { return TooManyPixelsText(size.width(), size.height(), kMaxPhotoPixels); }

bool TooManyPixels(QSize size) { return size.isValid() && qint64(size.width()) * size.height() > kMaxPhotoPixels; }


// ---- The formats a file from outside may be in, told by their first bytes ----

struct SniffedFormat {
  const char* name;  // QImageReader's name for its decoder
  bool (*matches)(QByteArrayView head);
  Inspection (*inspect)(QByteArrayView data);  // null: nothing to check before the decoder
  // The decoder of formats Qt's reader does not take; null: Qt's reader of `name`, on its own.
  ImageLoadResult (*decode)(const QString& what, const QByteArray& data, int maxSide, QSize* fullSize,
                            QByteArray* exif);
  // The stored size from the first bytes alone; null: Qt's reader of `name` says it.
  QSize (*headerSize)(QByteArrayView head);
};

// A JPEG's decode made a photo: its profile applied.
ImageLoadResult FinishJpeg(const QString& what, JpegDecoded decoded, QSize* fullSize, QByteArray* exif) {
  if (!decoded.image) return Failed(what, decoded.failure, decoded.error);
  if (!decoded.icc.isEmpty()) {
    // The profile's conversion is pixel by pixel: Image's rows read top-down are as good.
    Image& p = *decoded.image;
    QImage view(reinterpret_cast<uchar*>(p.PixelsInPlace().data()), p.Width(), p.Height(), p.Width() * 4,
                QImage::Format_RGBX8888);
    IccToSrgb(view, decoded.icc, what);
    p.MarkWritten({0, 0, p.Width(), p.Height()});
    p.Apply();
  }
  ImageLoadResult result;
  result.image = std::move(decoded.image);
  *fullSize = decoded.fullSize;
  *exif = std::move(decoded.exif);
  return result;
}

ImageLoadResult DecodeJpegFile(const QString& what, const QByteArray& data, int maxSide, QSize* fullSize,
                               QByteArray* exif) {
  return FinishJpeg(what, DecodeJpegImage(data, maxSide), fullSize, exif);
}

ImageLoadResult DecodeTgaFile(const QString& what, const QByteArray& data, int maxSide, QSize* fullSize,
                              QByteArray*) {
  TgaDecoded decoded = DecodeTga(data, kMaxPhotoPixels);
  if (decoded.picture.isNull()) return Failed(what, decoded.failure, decoded.error);
  *fullSize = decoded.picture.size();
  const QSize target = FitWithin(decoded.picture.size(), maxSide);
  if (target != decoded.picture.size())
    decoded.picture = decoded.picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  ImageLoadResult result;
  result.image = ImageFromQImage(decoded.picture);
  if (!result.image) return Failed(what, ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  return result;
}

QSize JpegHeaderSize(QByteArrayView head) { return WalkJpegMarkers(head).size; }

// HEIC and AVIF: decoded by the helper process, already upright and in sRGB; the helper checks
// the size on the header before it decodes.
ImageLoadResult DecodeHeifFile(const QString& what, const QByteArray& data, int maxSide, QSize* fullSize,
                               QByteArray* exif) {
  HeifDecoded decoded = DecodeHeifInHelper(data, maxSide);
  if (decoded.picture.isNull()) return Failed(what, decoded.failure, decoded.error);
  ImageLoadResult result;
  result.image = ImageFromQImage(decoded.picture);
  if (!result.image) return Failed(what, ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  *fullSize = decoded.fullSize;
  *exif = std::move(decoded.exif);
  return result;
}
// No Qt reader may see HEIF bytes; the size is the helper's to check.
QSize NoHeaderSize(QByteArrayView) { return {}; }

struct SniffedFormat;
ImageLoadResult DecodeWithQt(const SniffedFormat& format, const QString& what, const QByteArray& data,
                             int maxSide, QSize* fullSize, const QByteArray& exif);
ImageLoadResult FromPicture(const QString& what, QImage picture, int orientation, int maxSide, QSize* fullSize);
const SniffedFormat& FormatNamed(const char* name);

// 10-, 12- and 14-bit samples through a reader of our own; every other TIFF through Qt's.
ImageLoadResult DecodeTiffFile(const QString& what, const QByteArray& data, int maxSide, QSize* fullSize,
                               QByteArray*) {
  if (!TiffNeedsOwnReader(data)) return DecodeWithQt(FormatNamed("tiff"), what, data, maxSide, fullSize, {});
  TiffDecoded decoded = DecodeTiffSamples(data, kMaxPhotoPixels);
  if (decoded.picture.isNull()) return Failed(what, decoded.failure, decoded.error);
  return FromPicture(what, std::move(decoded.picture), decoded.orientation, maxSide, fullSize);
}

// Plain (text) PBM: a digit a pixel, with or without whitespace between them, which Qt's reader
// takes only with whitespace. The raw form goes to Qt's.
ImageLoadResult DecodePbmFile(const QString& what, const QByteArray& data, int maxSide, QSize* fullSize,
                              QByteArray*) {
  const SniffedFormat& pbm = FormatNamed("pbm");
  if (data[1] != '1') {
    const Inspection inspection = InspectPnm(data);
    if (inspection.failure != ImageLoadFailure::None) return Failed(what, inspection.failure, inspection.reason);
    return DecodeWithQt(pbm, what, data, maxSide, fullSize, {});
  }
  qint64 size[2] = {0, 0};
  qsizetype at = 0;
  if (!PnmHeader(data, 2, size, &at)) return Failed(what, ImageLoadFailure::CutShort, QStringLiteral("the file is cut short"));
  if (size[0] <= 0 || size[1] <= 0 || size[0] > 65535 || size[1] > 65535)
    return Failed(what, ImageLoadFailure::NotAPicture, QStringLiteral("a PBM file of a size no picture has"));
  if (size[0] * size[1] > kMaxPhotoPixels)
    return Failed(what, ImageLoadFailure::TooLarge, TooLarge(QSize(int(size[0]), int(size[1]))));
  QImage picture{int(size[0]), int(size[1]), QImage::Format_RGB32};
  if (picture.isNull()) return Failed(what, ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  const qint64 total = size[0] * size[1];
  qint64 i = 0;
  for (--at; at < data.size() && i < total; ++at) {
    const char c = data[at];
    if (c == '#') {
      while (at < data.size() && data[at] != '\n') ++at;
    } else if (c == '0' || c == '1') {
      reinterpret_cast<QRgb*>(picture.scanLine(int(i / size[0])))[i % size[0]] = c == '1' ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
      ++i;
    } else if (!std::strchr(" \t\r\n\v\f", c)) {
      return Failed(what, ImageLoadFailure::Damaged, QStringLiteral("the file is damaged (a character no PBM has)"));
    }
  }
  if (i < total) return Failed(what, ImageLoadFailure::CutShort, QStringLiteral("the file is cut short"));
  return FromPicture(what, std::move(picture), 1, maxSide, fullSize);
}

// In the order tried. A new format is a row here: its sniff, its check, and its decoder where Qt
// has none.
const SniffedFormat kFormats[] = {
    {"jpeg", [](QByteArrayView d) { return Starts(d, "\xFF\xD8\xFF", 3); }, nullptr, DecodeJpegFile,
     JpegHeaderSize},
    {"png", [](QByteArrayView d) { return Starts(d, "\x89PNG\r\n\x1A\n", 8); }, InspectPng, nullptr, nullptr},
    {"gif", [](QByteArrayView d) { return Starts(d, "GIF87a", 6) || Starts(d, "GIF89a", 6); }, InspectGif,
     nullptr, nullptr},
    {"webp", [](QByteArrayView d) { return d.size() >= 16 && Starts(d, "RIFF", 4) && d.sliced(8, 4) == "WEBP"; },
     InspectWebp, nullptr, nullptr},
    {"tiff", [](QByteArrayView d) { return Starts(d, "II*\0", 4) || Starts(d, "MM\0*", 4); }, nullptr,
     DecodeTiffFile, nullptr},
    {"bmp", [](QByteArrayView d) { return d.size() >= 18 && Starts(d, "BM", 2); }, InspectBmp, nullptr, nullptr},
    {"pbm", [](QByteArrayView d) { return Starts(d, "P1", 2) || Starts(d, "P4", 2); }, nullptr, DecodePbmFile,
     nullptr},
    {"pgm", [](QByteArrayView d) { return Starts(d, "P2", 2) || Starts(d, "P5", 2); }, InspectPnm, nullptr,
     nullptr},
    {"ppm", [](QByteArrayView d) { return Starts(d, "P3", 2) || Starts(d, "P6", 2); }, InspectPnm, nullptr,
     nullptr},
    {"heif", [](QByteArrayView d) { return LooksLikeHeif(d); }, nullptr, DecodeHeifFile, NoHeaderSize},
    // Qt's TGA reader takes only files with the version 2 footer, which few programs write.
    {"tga", IsTgaHeader, nullptr, DecodeTgaFile, TgaSize},
};

const SniffedFormat& FormatNamed(const char* name) {
  for (const SniffedFormat& f : kFormats)
    if (std::strcmp(f.name, name) == 0) return f;
  return kFormats[0];
}

const SniffedFormat* Sniff(QByteArrayView head) {
  for (const SniffedFormat& f : kFormats)
    if (f.matches(head)) return &f;
  return nullptr;
}

// EXIF's orientation number for what Qt's TIFF reader says of a TIFF's own orientation tag.
int OrientationOf(QImageIOHandler::Transformations t) {
  using T = QImageIOHandler::Transformation;
  switch (int(t)) {
    case T::TransformationMirror: return 2;
    case T::TransformationRotate180: return 3;
    case T::TransformationFlip: return 4;
    case T::TransformationFlipAndRotate90: return 5;
    case T::TransformationRotate90: return 6;
    case T::TransformationMirrorAndRotate90: return 7;
    case T::TransformationRotate270: return 8;
    default: return 1;
  }
}

void SetAllocationLimit() {
  // Process-wide; set once, before the first reader, so loads on worker threads never race on it.
  static const bool limitSet = [] {
    QImageReader::setAllocationLimit(kAllocationLimitMB);
    return true;
  }();
  (void)limitSet;
}

// Qt's reader of the sniffed format alone: no other decoder is asked, and no turn is applied by
// Qt (the one EXIF reader, libexif, says the orientation).
struct FixedReader {
  FixedReader(const QByteArray& data, const char* format) {
    SetAllocationLimit();
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
  }
  QBuffer buffer;
  QImageReader reader;
};

// The orientation a file of `format` is shown in.
int Orientation(const SniffedFormat& format, const QByteArray& exif, QImageReader* reader) {
  if (std::strcmp(format.name, "tiff") == 0 && reader) return OrientationOf(reader->transformation());
  return exif.isEmpty() ? 1 : ExifOrientation(exif);
}

ImageLoadResult DecodeWithQt(const SniffedFormat& format, const QString& what, const QByteArray& data,
                             int maxSide, QSize* fullSize, const QByteArray& exif) {
  FixedReader fixed(data, format.name);
  QImageReader& reader = fixed.reader;
  if (!reader.canRead())
    return Failed(what, ImageLoadFailure::NotAPicture,
                  QStringLiteral("a %1 file of a kind Halvane cannot read").arg(QString::fromLatin1(format.name).toUpper()));
  const int orientation = Orientation(format, exif, &reader);
  // The reader's size is in the stored orientation; the limit is on the shown one.
  const QSize stored = reader.size();
  if (TooManyPixels(stored)) return Failed(what, ImageLoadFailure::TooLarge, TooLarge(stored));

  QImage picture = reader.read();
  if (picture.isNull()) {
    if (reader.error() == QImageReader::InvalidDataError || reader.error() == QImageReader::UnknownError)
      return Failed(what, ImageLoadFailure::Damaged,
                    QStringLiteral("the file is damaged (%1)").arg(reader.errorString().toLower()));
    return Failed(what, ImageLoadFailure::NotAPicture, reader.errorString());
  }
  return FromPicture(what, std::move(picture), orientation, maxSide, fullSize);
}

// A decoded picture in its stored orientation, checked, fitted within maxSide and turned upright.
ImageLoadResult FromPicture(const QString& what, QImage picture, int orientation, int maxSide, QSize* fullSize) {
  // A format whose header gave no size is checked on what it decoded.
  if (TooManyPixels(picture.size())) return Failed(what, ImageLoadFailure::TooLarge, TooLarge(picture.size()));
  const bool turned = TurnsAQuarter(orientation);
  *fullSize = turned ? picture.size().transposed() : picture.size();
  const QSize shownTarget = FitWithin(*fullSize, maxSide);
  const QSize target = turned ? shownTarget.transposed() : shownTarget;
  const QByteArray icc = picture.colorSpace().iccProfile();  // Qt reads it, but keeps the numbers
  if (picture.size() != target) picture = picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (!icc.isEmpty()) {
    const QImage::Format rgba = picture.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888;
    if (picture.format() != rgba) picture = picture.convertToFormat(rgba);
    IccToSrgb(picture, icc, what);
  }
  picture = ApplyOrientation(std::move(picture), orientation);

  ImageLoadResult result;
  result.image = ImageFromQImage(picture);
  if (!result.image) return Failed(what, ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  return result;
}

// The application's own pictures, which may be drawings (the logo is an SVG): Qt's reader by
// content. Never used on a file from outside.
ImageLoadResult DecodeBuiltIn(const QString& what, const QByteArray& data, QSize* fullSize) {
  SetAllocationLimit();
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  QImage picture = reader.read();
  if (picture.isNull()) return Failed(what, ImageLoadFailure::NotAPicture, reader.errorString());
  *fullSize = picture.size();
  ImageLoadResult result;
  result.image = ImageFromQImage(picture);
  if (!result.image) return Failed(what, ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  return result;
}

// Decodes the bytes of a file; `what` names it in messages. A file from outside must sniff as a
// photo format; only that format's decoder ever sees its bytes.
ImageLoadResult LoadBytes(const QString& what, const QByteArray& data, int maxSide, bool builtIn, QSize* fullSize,
                          QByteArray* exif) {
  if (data.isEmpty()) return Failed(what, ImageLoadFailure::NotAPicture, QStringLiteral("the file is empty"));
  const SniffedFormat* format = Sniff(data);
  if (!format) {
    if (builtIn) return DecodeBuiltIn(what, data, fullSize);
    return Failed(what, ImageLoadFailure::NotAPicture, QStringLiteral("not a picture in a known format"));
  }
  if (format->decode) return format->decode(what, data, maxSide, fullSize, exif);
  Inspection inspection = format->inspect ? format->inspect(data) : Inspection{};
  if (inspection.failure != ImageLoadFailure::None) return Failed(what, inspection.failure, inspection.reason);
  ImageLoadResult result = DecodeWithQt(*format, what, data, maxSide, fullSize, inspection.exif);
  if (result.Ok()) *exif = std::move(inspection.exif);
  return result;
}

// A file's bytes, read as a load reads them: from a regular file only (a FIFO or a device is
// refused before anything is read from it, so nothing waits on a writer that never comes), the
// first bytes first, so a file of no photo format, or whose header says it is too large, is
// refused before the rest is read; a file larger than any photo needs is refused unread.
// Fails with the result to give; `data` holds the bytes on success.
// With `keptFd`, the file stays open for the caller, who then closes it.
ImageLoadResult ReadPhotoFile(const QString& path, bool builtIn, QByteArray* data, int* keptFd = nullptr) {
  if (path.startsWith(u':')) {  // the application's resources
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return Failed(path, ImageLoadFailure::Unreadable, file.errorString());
    *data = file.readAll();
    return {};
  }
  const int fd = ::open(NativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR)
      return Failed(path, ImageLoadFailure::Unreadable, QStringLiteral("no such file"));
    return Failed(path, ImageLoadFailure::Unreadable, QString::fromLocal8Bit(std::strerror(error)));
  }
  struct Closer {
    int fd;
    ~Closer() {
      if (fd >= 0) ::close(fd);
    }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0)
    return Failed(path, ImageLoadFailure::Unreadable, QString::fromLocal8Bit(std::strerror(errno)));
  if (S_ISDIR(info.st_mode)) return Failed(path, ImageLoadFailure::Unreadable, QStringLiteral("not a file"));
  if (!S_ISREG(info.st_mode))
    return Failed(path, ImageLoadFailure::Unreadable, QStringLiteral("not a file (a FIFO, a device or a socket)"));
  if (info.st_size > kMaxPhotoFileBytes)
    return Failed(path, ImageLoadFailure::TooLarge,
                  QStringLiteral("the file is %1 MB, more than any picture of %2 megapixels needs")
                      .arg(info.st_size >> 20)
                      .arg(kMaxPhotoPixels / 1'000'000));

  const auto readUpTo = [&](qsizetype limit) {
    while (data->size() < limit) {
      const qsizetype at = data->size();
      data->resize(std::min(limit, at + std::max<qsizetype>(64 * 1024, at)));
      const ssize_t n = ::read(fd, data->data() + at, std::size_t(data->size() - at));
      if (n < 0 && errno == EINTR) {
        data->resize(at);
        continue;
      }
      data->resize(at + std::max<ssize_t>(n, 0));
      if (n < 0) return errno;
      if (n == 0) break;
    }
    return 0;
  };
  data->reserve(qsizetype(std::min<qint64>(info.st_size, kMaxPhotoFileBytes)) + 1);
  if (const int error = readUpTo(kHeadBytes))
    return Failed(path, ImageLoadFailure::Unreadable, QString::fromLocal8Bit(std::strerror(error)));
  if (!builtIn && !data->isEmpty()) {
    const SniffedFormat* format = Sniff(*data);
    if (!format)
      return Failed(path, ImageLoadFailure::NotAPicture, QStringLiteral("not a picture in a known format"));
    // The header's size, where the first bytes hold it, turns a huge picture away unread.
    const QSize stored =
        format->headerSize ? format->headerSize(*data) : FixedReader(*data, format->name).reader.size();
    if (TooManyPixels(stored)) return Failed(path, ImageLoadFailure::TooLarge, TooLarge(stored));
  }
  // One more byte than allowed tells a file that grew past the limit while it was read.
  if (const int error = readUpTo(kMaxPhotoFileBytes + 1))
    return Failed(path, ImageLoadFailure::Unreadable, QString::fromLocal8Bit(std::strerror(error)));
  if (data->size() > kMaxPhotoFileBytes)
    return Failed(path, ImageLoadFailure::TooLarge, QStringLiteral("the file grew too large while it was read"));
  if (keptFd) {
    *keptFd = fd;
    closer.fd = -1;
  }
  return {};
}

// Loads without logging, so that each public call logs a failure once.
ImageLoadResult Load(const QString& path, int maxSide, bool builtIn = false) {
  try {
    QByteArray data;
    if (ImageLoadResult read = ReadPhotoFile(path, builtIn, &data); !read.error.isEmpty()) return read;
    auto source = std::make_shared<PhotoSource>();
    ImageLoadResult result = LoadBytes(path, data, maxSide, builtIn, &source->size, &source->exif);
    if (!result.Ok()) return result;
    source->path = path;
    source->bytes = std::move(data);
    result.source = std::move(source);
    return result;
  } catch (const std::bad_alloc&) {
    return Failed(path, ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  }
}

// Load for a caller that keeps none of the file's bytes: a JPEG is read again from the file as it
// decodes, so its bytes are let go before its picture is made.
ImageLoadResult LoadUnkept(const QString& path, int maxSide) {
  try {
    QByteArray data;
    int fd = -1;
    if (ImageLoadResult read = ReadPhotoFile(path, false, &data, &fd); !read.error.isEmpty()) return read;
    struct Closer {
      int fd;
      ~Closer() {
        if (fd >= 0) ::close(fd);
      }
    } closer{fd};
    auto source = std::make_shared<PhotoSource>();
    const SniffedFormat* format = data.isEmpty() ? nullptr : Sniff(data);
    ImageLoadResult result;
    if (fd >= 0 && format && std::strcmp(format->name, "jpeg") == 0) {
      const JpegReadAt readAt = [fd](qint64 offset, char* into, qint64 size) -> qint64 {
        for (;;) {
          const ssize_t n = ::pread(fd, into, std::size_t(size), off_t(offset));
          if (n >= 0 || errno != EINTR) return n;
        }
      };
      result = FinishJpeg(path, DecodeJpegImageReading(std::move(data), readAt, maxSide), &source->size,
                          &source->exif);
    } else {
      result = LoadBytes(path, data, maxSide, false, &source->size, &source->exif);
    }
    if (!result.Ok()) return result;
    source->path = path;
    result.source = std::move(source);
    return result;
  } catch (const std::bad_alloc&) {
    return Failed(path, ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  }
}

}  // namespace

const QList<QByteArray>& PhotoFormats() {
  static const QList<QByteArray> formats = [] {
    QList<QByteArray> names;
    for (const SniffedFormat& f : kFormats) names << QByteArray(f.name);
    return names;
  }();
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

QByteArray SniffPhotoFormat(QByteArrayView head) {
  const SniffedFormat* format = Sniff(head);
  return format ? QByteArray(format->name) : QByteArray();
}

QSize ShownPhotoSize(const QString& path) {
  try {
    QByteArray data;
    if (!ReadPhotoFile(path, false, &data).error.isEmpty()) return {};
    const SniffedFormat* format = Sniff(data);
    if (!format) return {};
    if (std::strcmp(format->name, "jpeg") == 0) {
      const JpegMarkers markers = WalkJpegMarkers(data);
      const int orientation = markers.exif.isEmpty() ? 1 : ExifOrientation(markers.exif);
      return TurnsAQuarter(orientation) ? markers.size.transposed() : markers.size;
    }
    if (format->headerSize) return format->headerSize(data);  // formats without EXIF
    const Inspection inspection = format->inspect ? format->inspect(data) : Inspection{};
    if (inspection.failure != ImageLoadFailure::None) return {};
    FixedReader fixed(data, format->name);
    const QSize stored = fixed.reader.size();
    return TurnsAQuarter(Orientation(*format, inspection.exif, &fixed.reader)) ? stored.transposed() : stored;
  } catch (const std::bad_alloc&) {
    return {};
  }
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

ImageLoadResult QtImageLoader::LoadFileUnkept(const QString& path, int maxSide) {
  ImageLoadResult result = LoadUnkept(path, maxSide);
  if (!result.Ok()) qCWarning(lcPlatform, "%s", qUtf8Printable(result.error));
  return result;
}

ImageLoadResult QtImageLoader::LoadFull(const PhotoSource& source, int maxSide) {
  QSize size;
  QByteArray exif;
  ImageLoadResult result;
  try {
    result = LoadBytes(source.path, source.bytes, maxSide, false, &size, &exif);
  } catch (const std::bad_alloc&) {
    result = Failed(source.path, ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  }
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

#include "platform/jpeg_codec.h"

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>
#include <turbojpeg.h>

#include <QTransform>
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/exif_metadata.h"
#include "platform/log.h"
#include "platform/recipe_xmp.h"

namespace halvane {

namespace {

// libjpeg reports errors through a callback that must not return; it jumps back to the call that
// started the work. The functions that set the jump point hold nothing that needs destroying.
struct ErrorManager {
  jpeg_error_mgr pub;  // first, so libjpeg's pointer to it is a pointer to this
  std::jmp_buf jump;
  ImageLoadFailure failure = ImageLoadFailure::None;
  char message[JMSG_LENGTH_MAX] = {};
  char firstWarning[JMSG_LENGTH_MAX] = {};
};

ErrorManager& Errors(j_common_ptr cinfo) { return *reinterpret_cast<ErrorManager*>(cinfo->err); }

[[noreturn]] void Stop(j_common_ptr cinfo, ImageLoadFailure failure) {
  ErrorManager& e = Errors(cinfo);
  e.failure = failure;
  std::longjmp(e.jump, 1);
}

void OnError(j_common_ptr cinfo) {
  ErrorManager& e = Errors(cinfo);
  (*cinfo->err->format_message)(cinfo, e.message);
  Stop(cinfo, cinfo->err->msg_code == JERR_OUT_OF_MEMORY ? ImageLoadFailure::OutOfMemory
                                                         : ImageLoadFailure::Damaged);
}

// Warnings that mean the coded picture is corrupt: libjpeg goes on with grey or smeared blocks in
// place of what it could not read. Others (stray bytes between markers, an odd JFIF version, an
// inconsistent progression) are common in real camera files and leave the picture whole.
bool DamagesThePicture(int code) {
  return code == JWRN_HUFF_BAD_CODE || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC ||
         code == JWRN_JPEG_EOF;
}

void OnMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  ErrorManager& e = Errors(cinfo);
  if (DamagesThePicture(cinfo->err->msg_code)) {
    (*cinfo->err->format_message)(cinfo, e.message);
    Stop(cinfo, ImageLoadFailure::Damaged);
  }
  if (cinfo->err->num_warnings++ == 0) (*cinfo->err->format_message)(cinfo, e.firstWarning);
}

// Called through every scan; counts them as libjpeg reads them, so a file the marker walk missed
// is stopped all the same.
void OnProgress(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  const int scan = reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number;
  if (scan > kMaxJpegScans) {
    std::snprintf(Errors(cinfo).message, JMSG_LENGTH_MAX, "more than %d scans", kMaxJpegScans);
    Stop(cinfo, ImageLoadFailure::NotAPicture);
  }
}

struct Decoder {
  Decoder() {
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = OnError;
    errors.pub.emit_message = OnMessage;
    progress.progress_monitor = OnProgress;
  }
  ~Decoder() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  jpeg_decompress_struct cinfo{};
  ErrorManager errors;
  jpeg_progress_mgr progress{};
  bool created = false;
};

bool ReadHeader(Decoder& d, const unsigned char* data, unsigned long size) {
  if (setjmp(d.errors.jump)) return false;
  jpeg_create_decompress(&d.cinfo);
  d.created = true;
  d.cinfo.progress = &d.progress;
  jpeg_mem_src(&d.cinfo, data, size);
  jpeg_save_markers(&d.cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(&d.cinfo, JPEG_APP0 + 2, 0xFFFF);  // ICC profile chunks
  jpeg_read_header(&d.cinfo, TRUE);
  return true;
}

// The ICC profile, its chunks put together by libjpeg; empty when there is none or its chunks do
// not fit together (the photo is then read as sRGB, as without one).
QByteArray ReadIcc(Decoder& d) {
  if (setjmp(d.errors.jump)) return {};
  JOCTET* bytes = nullptr;
  unsigned int size = 0;
  if (!jpeg_read_icc_profile(&d.cinfo, &bytes, &size) || !bytes) return {};
  QByteArray icc(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
  std::free(bytes);
  return icc;
}

bool StartDecode(Decoder& d, unsigned int denominator) {
  if (setjmp(d.errors.jump)) return false;
  d.cinfo.scale_num = 1;
  d.cinfo.scale_denom = denominator;
  const bool cmyk = d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK;
  d.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&d.cinfo);
  return true;
}

// `rows` points at every output row: libjpeg then writes as many as it has at once, which spares
// its upsampler a copy of each row.
bool ReadRows(Decoder& d, JSAMPROW* rows) {
  if (setjmp(d.errors.jump)) return false;
  while (d.cinfo.output_scanline < d.cinfo.output_height)
    jpeg_read_scanlines(&d.cinfo, rows + d.cinfo.output_scanline,
                        d.cinfo.output_height - d.cinfo.output_scanline);
  jpeg_finish_decompress(&d.cinfo);
  return true;
}

// CMYK as Adobe writes it (inverted) or plainly, to RGB in place.
void CmykToRgb(QImage& picture, bool inverted) {
  for (int y = 0; y < picture.height(); ++y) {
    uchar* p = picture.scanLine(y);
    for (int x = 0; x < picture.width(); ++x, p += 4) {
      int c = p[0], m = p[1], yy = p[2], k = p[3];
      if (!inverted) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
      p[0] = static_cast<uchar>(c * k / 255);
      p[1] = static_cast<uchar>(m * k / 255);
      p[2] = static_cast<uchar>(yy * k / 255);
      p[3] = 255;
    }
  }
}

bool Turned(int orientation) { return TurnsAQuarter(orientation); }

}  // namespace

// As EXIF defines the eight orientations (the same mapping as QImageReader's auto-transform).
QImage ApplyOrientation(QImage picture, int orientation) {
  const auto quarter = [](const QImage& p, int degrees) {
    return p.transformed(QTransform().rotate(degrees));
  };
  switch (orientation) {
    case 2:
      return picture.mirrored(true, false);
    case 3:
      return picture.mirrored(true, true);
    case 4:
      return picture.mirrored(false, true);
    case 5:
      return quarter(picture.mirrored(false, true), 90);
    case 6:
      return quarter(picture, 90);
    case 7:
      return quarter(picture.mirrored(true, false), 90);
    case 8:
      return quarter(picture, 270);
    default:
      return picture;
  }
}

namespace {

JpegDecoded Fail(JpegDecoded result, ImageLoadFailure failure, const QString& error) {
  result.picture = {};
  result.failure = failure;
  result.error = error;
  return result;
}

QSize FitLonger(QSize size, int maxSide) {
  const int longer = std::max(size.width(), size.height());
  if (maxSide <= 0 || longer <= maxSide) return size;
  const double f = double(maxSide) / longer;
  const auto side = [&](int v) { return v == longer ? maxSide : std::max(1, qRound(v * f)); };
  return {side(size.width()), side(size.height())};
}

// The APP1 payloads (EXIF first, then XMP) put after the start of image and TurboJPEG's JFIF segment.
QByteArray WithSegments(const unsigned char* jpeg, unsigned long size, const QList<QByteArray>& app1) {
  QByteArray out;
  if (app1.isEmpty() || size < 4) {
    out = QByteArray(reinterpret_cast<const char*>(jpeg), static_cast<qsizetype>(size));
    return out;
  }
  qsizetype at = 2;
  if (jpeg[2] == 0xFF && jpeg[3] == 0xE0 && size >= 6) at = 4 + ((jpeg[4] << 8) | jpeg[5]);
  if (at > static_cast<qsizetype>(size)) at = 2;
  qsizetype total = static_cast<qsizetype>(size);
  for (const QByteArray& s : app1) total += s.size() + 4;
  out.reserve(total);
  out.append(reinterpret_cast<const char*>(jpeg), at);
  for (const QByteArray& s : app1) {
    const qsizetype length = s.size() + 2;
    out.append(char(0xFF)).append(char(0xE1)).append(char(length >> 8)).append(char(length & 0xFF));
    out.append(s);
  }
  out.append(reinterpret_cast<const char*>(jpeg) + at, static_cast<qsizetype>(size) - at);
  return out;
}

QByteArray Encode(const unsigned char* pixels, int width, int height, int pitch, bool bottomUp,
                  const SaveMetadata& metadata, QString* error) {
  if (width <= 0 || height <= 0 || !pixels) {
    *error = QStringLiteral("the picture is empty");
    return {};
  }
  QList<QByteArray> app1;
  if (const QByteArray exif = ExifForSave(metadata.sourceExif, metadata.keepLocation);
      !exif.isEmpty() && exif.size() <= kMaxExifBytes)
    app1.append(exif);
  app1.append(RecipeXmpSegments(metadata.recipeJson));
  tjhandle handle = tjInitCompress();
  if (!handle) {
    *error = QStringLiteral("the JPEG encoder could not start: %1")
                 .arg(QString::fromLocal8Bit(tjGetErrorStr2(nullptr)));
    return {};
  }
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  QByteArray out;
  if (tjCompress2(handle, pixels, width, pitch, height, TJPF_RGBX, &jpeg, &size, TJSAMP_444, 100,
                  bottomUp ? TJFLAG_BOTTOMUP : 0) == 0) {
    out = WithSegments(jpeg, size, app1);
    if (out.isEmpty()) *error = QStringLiteral("out of memory");
  } else {
    *error = QStringLiteral("the picture could not be encoded: %1")
                 .arg(QString::fromLocal8Bit(tjGetErrorStr2(handle)));
  }
  tjFree(jpeg);
  tjDestroy(handle);
  return out;
}

}  // namespace

JpegMarkers WalkJpegMarkers(QByteArrayView data) {
  JpegMarkers markers;
  const auto* p = reinterpret_cast<const uchar*>(data.data());
  const qsizetype n = data.size();
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return markers;
  qsizetype i = 2;
  while (i < n) {
    // libjpeg skips stray bytes before a marker, and a marker may be padded with 0xFF.
    const void* ff = std::memchr(p + i, 0xFF, static_cast<std::size_t>(n - i));
    if (!ff) return markers;
    i = static_cast<const uchar*>(ff) - p;
    while (i < n && p[i] == 0xFF) ++i;
    if (i >= n) return markers;
    const uchar marker = p[i++];
    if (marker == 0x00) continue;  // stuffing between segments, which libjpeg skips as stray bytes
    if (marker == 0xD9) {  // end of image
      markers.complete = true;
      return markers;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length follows
    // Below 0xC0 are reserved markers, which libjpeg refuses, and a second start of image is
    // none either: a flipped bit, told apart from a file that merely ends early.
    if (marker < 0xC0 || marker == 0xD8) {
      markers.damaged = true;
      return markers;
    }
    if (n - i < 2) return markers;
    const int length = (p[i] << 8) | p[i + 1];
    if (length < 2) {
      markers.damaged = true;
      return markers;
    }
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame && !markers.size.isValid() && length >= 7 && n - i >= 7)
      markers.size = QSize((p[i + 5] << 8) | p[i + 6], (p[i + 3] << 8) | p[i + 4]);
    if (n - i < length) return markers;
    if (marker == 0xE1 && markers.exif.isEmpty() && length >= 8 && std::memcmp(p + i + 2, "Exif\0\0", 6) == 0)
      markers.exif = data.sliced(i + 2, length - 2);
    i += length;
    if (marker != 0xDA) continue;
    ++markers.scans;
    // After a start of scan: coded data, in which 0xFF is followed by 0x00 or a restart marker,
    // up to the next real marker.
    for (;;) {
      const void* next = std::memchr(p + i, 0xFF, static_cast<std::size_t>(n - i));
      if (!next) return markers;
      i = static_cast<const uchar*>(next) - p;
      if (i + 1 >= n) return markers;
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
  return markers;
}

JpegDecoded DecodeJpeg(QByteArrayView data, int maxSide) {
  JpegDecoded result;
  // The walk costs a pass over the bytes; the decode of a scan a pass over every pixel.
  const JpegMarkers markers = WalkJpegMarkers(data);
  if (markers.scans > kMaxJpegScans)
    return Fail(std::move(result), ImageLoadFailure::NotAPicture,
                QStringLiteral("not a picture Halvane can open: %1 scans, where a photo has a few")
                    .arg(markers.scans));
  if (markers.damaged)
    return Fail(std::move(result), ImageLoadFailure::Damaged,
                QStringLiteral("the file is damaged (a marker no JPEG has)"));
  // libjpeg pads a cut-short file with a fake end and only warns: the picture would come back
  // with a grey lower part.
  if (!markers.complete)
    return Fail(std::move(result), ImageLoadFailure::CutShort, QStringLiteral("the file is cut short"));

  Decoder d;
  if (!ReadHeader(d, reinterpret_cast<const unsigned char*>(data.data()),
                  static_cast<unsigned long>(data.size())))
    return Fail(std::move(result), d.errors.failure,
                QStringLiteral("the file is damaged (%1)").arg(QString::fromLocal8Bit(d.errors.message)));

  for (jpeg_saved_marker_ptr m = d.cinfo.marker_list; m; m = m->next) {
    if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
      result.exif =
          QByteArray(reinterpret_cast<const char*>(m->data), static_cast<qsizetype>(m->data_length));
      break;
    }
  }
  result.icc = ReadIcc(d);
  const int orientation = result.exif.isEmpty() ? 1 : ExifOrientation(result.exif);
  const QSize stored(static_cast<int>(d.cinfo.image_width), static_cast<int>(d.cinfo.image_height));
  result.fullSize = Turned(orientation) ? stored.transposed() : stored;
  if (qint64(stored.width()) * stored.height() > kMaxPhotoPixels)
    return Fail(std::move(result), ImageLoadFailure::TooLarge,
                TooManyPixelsText(stored.width(), stored.height(), kMaxPhotoPixels));

  // Every scan is a pass over every coefficient, whatever size the picture is decoded at.
  if (qint64(markers.scans) * stored.width() * stored.height() > kMaxJpegScanPixels)
    return Fail(std::move(result), ImageLoadFailure::NotAPicture,
                QStringLiteral("not a picture Halvane can open: %1 scans over %2 megapixels, more work than a "
                               "photo needs")
                    .arg(markers.scans)
                    .arg(double(stored.width()) * stored.height() / 1e6, 0, 'f', 1));

  const QSize shownTarget = FitLonger(result.fullSize, maxSide);
  const QSize target = Turned(orientation) ? shownTarget.transposed() : shownTarget;
  // libjpeg rounds a scaled side up.
  unsigned int denominator = 1;
  for (unsigned int k : {8u, 4u, 2u}) {
    if ((stored.width() + int(k) - 1) / int(k) >= target.width() &&
        (stored.height() + int(k) - 1) / int(k) >= target.height()) {
      denominator = k;
      break;
    }
  }
  if (!StartDecode(d, denominator))
    return Fail(
        std::move(result), d.errors.failure,
        d.errors.failure == ImageLoadFailure::NotAPicture
            ? QStringLiteral("not a picture Halvane can open: %1")
                  .arg(QString::fromLocal8Bit(d.errors.message))
            : QStringLiteral("the file is damaged (%1)").arg(QString::fromLocal8Bit(d.errors.message)));

  QImage picture(static_cast<int>(d.cinfo.output_width), static_cast<int>(d.cinfo.output_height),
                 QImage::Format_RGBX8888);
  if (picture.isNull())
    return Fail(std::move(result), ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  std::vector<JSAMPROW> rows(static_cast<std::size_t>(picture.height()));
  for (int y = 0; y < picture.height(); ++y) rows[static_cast<std::size_t>(y)] = picture.scanLine(y);
  if (!ReadRows(d, rows.data()))
    return Fail(
        std::move(result), d.errors.failure,
        d.errors.failure == ImageLoadFailure::NotAPicture
            ? QStringLiteral("not a picture Halvane can open: %1")
                  .arg(QString::fromLocal8Bit(d.errors.message))
            : QStringLiteral("the file is damaged (%1)").arg(QString::fromLocal8Bit(d.errors.message)));
  if (d.cinfo.out_color_space == JCS_CMYK) CmykToRgb(picture, d.cinfo.saw_Adobe_marker);
  if (d.errors.pub.num_warnings > 0)
    qCInfo(lcPlatform, "JPEG: %ld harmless warning(s), the first: %s", d.errors.pub.num_warnings,
           d.errors.firstWarning);

  if (picture.size() != target)
    picture = picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  picture = ApplyOrientation(std::move(picture), orientation);
  if (picture.isNull())
    return Fail(std::move(result), ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  result.picture = std::move(picture);
  return result;
}

QByteArray EncodeSaveJpeg(const Image& image, const SaveMetadata& metadata, QString* error) {
  static_assert(sizeof(Color32) == 4, "one Color32 is one RGBX pixel");
  if (image.IsEmpty()) {
    *error = QStringLiteral("the picture is empty");
    return {};
  }
  // Image keeps its rows bottom-up; TurboJPEG reads them so without a flipped copy.
  return Encode(reinterpret_cast<const unsigned char*>(image.Pixels32().data()), image.Width(),
                image.Height(), image.Width() * 4, true, metadata, error);
}

QByteArray EncodeSaveJpeg(const QImage& image, const SaveMetadata& metadata, QString* error) {
  if (image.isNull()) {
    *error = QStringLiteral("the picture is empty");
    return {};
  }
  const QImage rgbx = image.format() == QImage::Format_RGBX8888 || image.format() == QImage::Format_RGBA8888
                          ? image
                          : image.convertToFormat(QImage::Format_RGBA8888);
  if (rgbx.isNull()) {
    *error = QStringLiteral("out of memory");
    return {};
  }
  return Encode(rgbx.constBits(), rgbx.width(), rgbx.height(), static_cast<int>(rgbx.bytesPerLine()), false,
                metadata, error);
}

}  // namespace halvane

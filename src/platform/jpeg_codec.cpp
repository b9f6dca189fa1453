#include "platform/jpeg_codec.h"

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <sys/mman.h>
#include <unistd.h>

#include <QTransform>
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "core/cpu_count.h"
#include "core/parallel_rows.h"
#include "platform/exif_metadata.h"
#include "platform/log.h"
#include "platform/qimage_convert.h"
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

// The file read again a piece at a time, so that its bytes and its picture are never held whole
// at once. At the end of what was walked it does as libjpeg's memory source does: a warning (here
// a stop, the file having changed) and a fake end of image.
struct ReadingSource {
  jpeg_source_mgr pub;  // first, so libjpeg's pointer to it is a pointer to this
  const JpegReadAt* readAt;
  qint64 offset = 0, end = 0;
  std::vector<JOCTET> buffer;
};

ReadingSource& SourceOf(j_decompress_ptr cinfo) { return *reinterpret_cast<ReadingSource*>(cinfo->src); }

void StartSource(j_decompress_ptr) {}

boolean FillSource(j_decompress_ptr cinfo) {
  static const JOCTET kFakeEnd[2] = {0xFF, JPEG_EOI};
  ReadingSource& s = SourceOf(cinfo);
  const qint64 n = s.offset < s.end ? (*s.readAt)(s.offset, reinterpret_cast<char*>(s.buffer.data()),
                                                  std::min<qint64>(qint64(s.buffer.size()), s.end - s.offset))
                                    : 0;
  if (n < 0) ERREXIT(cinfo, JERR_FILE_READ);
  if (n == 0) {
    WARNMS(cinfo, JWRN_JPEG_EOF);
    s.pub.next_input_byte = kFakeEnd;
    s.pub.bytes_in_buffer = 2;
    return TRUE;
  }
  s.offset += n;
  s.pub.next_input_byte = s.buffer.data();
  s.pub.bytes_in_buffer = std::size_t(n);
  return TRUE;
}

void SkipSource(j_decompress_ptr cinfo, long count) {
  ReadingSource& s = SourceOf(cinfo);
  if (count <= 0) return;
  if (std::size_t(count) <= s.pub.bytes_in_buffer) {
    s.pub.next_input_byte += count;
    s.pub.bytes_in_buffer -= std::size_t(count);
    return;
  }
  // Past the buffer: the rest is skipped in the file itself.
  s.offset = std::min(s.end, s.offset + (count - qint64(s.pub.bytes_in_buffer)));
  s.pub.bytes_in_buffer = 0;
  FillSource(cinfo);
}

void TermSource(j_decompress_ptr) {}

bool ReadHeader(Decoder& d, const unsigned char* data, unsigned long size, ReadingSource* reading = nullptr) {
  if (setjmp(d.errors.jump)) return false;
  jpeg_create_decompress(&d.cinfo);
  d.created = true;
  d.cinfo.progress = &d.progress;
  if (reading) {
    reading->pub.init_source = StartSource;
    reading->pub.fill_input_buffer = FillSource;
    reading->pub.skip_input_data = SkipSource;
    reading->pub.resync_to_restart = jpeg_resync_to_restart;
    reading->pub.term_source = TermSource;
    reading->pub.bytes_in_buffer = 0;
    reading->pub.next_input_byte = nullptr;
    d.cinfo.src = &reading->pub;
  } else {
    jpeg_mem_src(&d.cinfo, data, size);
  }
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

// CMYK as Adobe writes it (inverted) or plainly, to RGB in place, `count` pixels.
void CmykToRgb(uchar* p, int count, bool inverted) {
  for (int x = 0; x < count; ++x, p += 4) {
    int c = p[0], m = p[1], yy = p[2], k = p[3];
    if (!inverted) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
    p[0] = static_cast<uchar>(c * k / 255);
    p[1] = static_cast<uchar>(m * k / 255);
    p[2] = static_cast<uchar>(yy * k / 255);
    p[3] = 255;
  }
}
void CmykToRgb(QImage& picture, bool inverted) {
  for (int y = 0; y < picture.height(); ++y) CmykToRgb(picture.scanLine(y), picture.width(), inverted);
}

QString DecodeError(const Decoder& d) {
  return d.errors.failure == ImageLoadFailure::NotAPicture
             ? QStringLiteral("not a picture Halvane can open: %1").arg(QString::fromLocal8Bit(d.errors.message))
             : QStringLiteral("the file is damaged (%1)").arg(QString::fromLocal8Bit(d.errors.message));
}

void LogWarnings(const Decoder& d) {
  if (d.errors.pub.num_warnings > 0)
    qCInfo(lcPlatform, "JPEG: %ld harmless warning(s), the first: %s", d.errors.pub.num_warnings,
           d.errors.firstWarning);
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

// The APP1 payloads a save carries: EXIF first, then the recipe's XMP.
QList<QByteArray> SaveSegments(const SaveMetadata& metadata) {
  QList<QByteArray> app1;
  if (const QByteArray exif = ExifForSave(metadata.sourceExif, metadata.keepLocation);
      !exif.isEmpty() && exif.size() <= kMaxExifBytes)
    app1.append(exif);
  app1.append(RecipeXmpSegments(metadata.recipeJson));
  return app1;
}

// The encoder's output a buffer at a time to the sink; a sink that stops ends the encode as an
// error does.
struct SinkDestination {
  jpeg_destination_mgr pub;  // first, so libjpeg's pointer to it is a pointer to this
  const JpegSink* sink;
  bool stopped = false;
  std::vector<JOCTET> buffer;
};

SinkDestination& DestinationOf(j_compress_ptr cinfo) { return *reinterpret_cast<SinkDestination*>(cinfo->dest); }

void StartDestination(j_compress_ptr cinfo) {
  SinkDestination& d = DestinationOf(cinfo);
  d.pub.next_output_byte = d.buffer.data();
  d.pub.free_in_buffer = d.buffer.size();
}

bool Flush(j_compress_ptr cinfo, std::size_t bytes) {
  SinkDestination& d = DestinationOf(cinfo);
  if (bytes > 0 && !(*d.sink)({d.buffer.data(), bytes})) {
    d.stopped = true;
    return false;
  }
  return true;
}

boolean EmptyDestination(j_compress_ptr cinfo) {
  SinkDestination& d = DestinationOf(cinfo);
  if (!Flush(cinfo, d.buffer.size())) ERREXIT(cinfo, JERR_FILE_WRITE);
  StartDestination(cinfo);
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  SinkDestination& d = DestinationOf(cinfo);
  if (!Flush(cinfo, d.buffer.size() - d.pub.free_in_buffer)) ERREXIT(cinfo, JERR_FILE_WRITE);
}

struct Encoder {
  Encoder() {
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = OnError;
    errors.pub.emit_message = [](j_common_ptr, int) {};
  }
  ~Encoder() {
    if (created) jpeg_destroy_compress(&cinfo);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  jpeg_compress_struct cinfo{};
  ErrorManager errors;
  SinkDestination destination{};
  bool created = false;
};

// The rows of the picture an encoder reads, top first.
struct PitchedRows {
  const unsigned char* pixels;
  std::ptrdiff_t pitch;  // negative: bottom-up
  const unsigned char* Row(int y) const { return pixels + pitch * y; }
};

// What one encoder makes of the picture: the whole of it; only its start up to the scan's header
// (fed one MCU row, never finished); or a strip of rows alone, with no tables or segments, whose
// coded data is then one restart interval of the whole.
struct EncodePart {
  enum Kind { Whole, Header, Strip } kind = Whole;
  int first = 0, count = 0;  // a strip's rows
  unsigned int restartMcus = 0;
  const QList<QByteArray>* app1 = nullptr;
  bool letGo = false;  // the rows' pages go back to the system once encoded (see LetGoOfRows)
};

// Hands the whole pages under rows [y0, y1) back to the system, the rows lying end to end as an
// Image's do (a pitch of one row); they read as zero after. The pages a neighbouring row shares
// stay.
void LetGoOfRows(const PitchedRows& rows, int width, int y0, int y1) {
  if (y1 <= y0) return;
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto a = reinterpret_cast<std::uintptr_t>(rows.Row(y0)), b = reinterpret_cast<std::uintptr_t>(rows.Row(y1 - 1));
  const std::uintptr_t lo = (std::min(a, b) + page - 1) & ~(page - 1);
  const std::uintptr_t hi = (std::max(a, b) + std::uintptr_t(width) * 4) & ~(page - 1);
  if (hi > lo) ::madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_DONTNEED);
}

// TurboJPEG's settings for RGBX at quality 100 and 4:4:4 (tjCompress2's, so the bytes are its
// own): YCbCr, every component sampled 1x1, the accurate DCT its quality of 96 and above takes,
// standard Huffman tables, the JFIF segment; then the APP1 segments.
bool RunEncode(Encoder& e, const PitchedRows& rows, int width, int height, const EncodePart& part) {
  if (setjmp(e.errors.jump)) return false;
  jpeg_create_compress(&e.cinfo);
  e.created = true;
  e.cinfo.dest = &e.destination.pub;
  const bool strip = part.kind == EncodePart::Strip;
  const int first = strip ? part.first : 0, count = strip ? part.count : height;
  e.cinfo.image_width = static_cast<JDIMENSION>(width);
  e.cinfo.image_height = static_cast<JDIMENSION>(count);
  e.cinfo.in_color_space = JCS_EXT_RGBX;
  e.cinfo.input_components = 4;
  jpeg_set_defaults(&e.cinfo);
  jpeg_set_quality(&e.cinfo, 100, TRUE);
  e.cinfo.dct_method = JDCT_ISLOW;
  jpeg_set_colorspace(&e.cinfo, JCS_YCbCr);
  for (int c = 0; c < 3; ++c) e.cinfo.comp_info[c].h_samp_factor = e.cinfo.comp_info[c].v_samp_factor = 1;
  if (part.kind == EncodePart::Header) e.cinfo.restart_interval = part.restartMcus;
  if (strip) {
    e.cinfo.write_JFIF_header = FALSE;
    jpeg_suppress_tables(&e.cinfo, TRUE);
  }
  jpeg_start_compress(&e.cinfo, strip ? FALSE : TRUE);
  if (part.app1)
    for (const QByteArray& s : *part.app1)
      jpeg_write_marker(&e.cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(s.constData()),
                        static_cast<unsigned int>(s.size()));
  // An MCU row of 8 rows a call, as libjpeg takes them.
  const int fed = part.kind == EncodePart::Header ? std::min(8, count) : count;
  JSAMPROW batch[8];
  while (static_cast<int>(e.cinfo.next_scanline) < fed) {
    const int at = static_cast<int>(e.cinfo.next_scanline);
    const int n = std::min(8, fed - at);
    for (int k = 0; k < n; ++k) batch[k] = const_cast<JSAMPROW>(rows.Row(first + at + k));
    jpeg_write_scanlines(&e.cinfo, batch, static_cast<JDIMENSION>(n));
    // libjpeg has taken the rows into its own buffer.
    if (part.letGo) LetGoOfRows(rows, width, first, first + at + n);
  }
  if (part.kind != EncodePart::Header) jpeg_finish_compress(&e.cinfo);
  return true;
}

// Runs one encoder with its bytes to `sink` through a buffer of `bufferBytes`; its failure's
// reason, else empty. `unflushed` gets what a header encoder left in its buffer.
QString Encode(const PitchedRows& rows, int width, int height, const EncodePart& part, const JpegSink& sink,
               std::size_t bufferBytes, QByteArray* unflushed = nullptr) {
  Encoder e;
  e.destination.pub.init_destination = StartDestination;
  e.destination.pub.empty_output_buffer = EmptyDestination;
  e.destination.pub.term_destination = TermDestination;
  e.destination.sink = &sink;
  try {
    e.destination.buffer.resize(bufferBytes);
  } catch (const std::bad_alloc&) {
    return QStringLiteral("out of memory");
  }
  if (RunEncode(e, rows, width, height, part)) {
    if (unflushed)
      unflushed->append(reinterpret_cast<const char*>(e.destination.buffer.data()),
                        qsizetype(e.destination.buffer.size() - e.destination.pub.free_in_buffer));
    return {};
  }
  if (e.destination.stopped) return QStringLiteral("the picture could not be written");
  if (e.errors.failure == ImageLoadFailure::OutOfMemory) return QStringLiteral("out of memory");
  return QStringLiteral("the picture could not be encoded: %1").arg(QString::fromLocal8Bit(e.errors.message));
}

// Where the coded data begins: just after the start-of-scan segment; 0 when there is none.
qsizetype AfterScanHeader(const QByteArray& jpeg) {
  qsizetype i = 2;
  while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xFF) {
    const qsizetype end = i + 2 + (uchar(jpeg[i + 2]) << 8 | uchar(jpeg[i + 3]));
    if (uchar(jpeg[i + 1]) == 0xDA) return end <= jpeg.size() ? end : 0;
    i = end;
  }
  return 0;
}

// The rows a strip: four MCU rows. A JPEG is at most 65535 wide, 8192 MCUs a row, so a strip's
// restart interval stays within the 65535 MCUs a JPEG can name.
constexpr int kStripRows = 32;
static_assert(kStripRows / 8 * 8192 <= 65535);

// The picture's coded data is cut into strips of StripRows, each one restart interval, which
// encoders on all cores make at once, each alone; laid end to end between restart markers under
// the whole picture's header they are, byte for byte, the JPEG one encoder makes with that restart
// interval: the same coefficients and pixels as without, the data a few bytes a strip longer. A
// window of strips, one a core, is held at a time, written in order.
QString EncodeTo(const unsigned char* pixels, int width, int height, std::ptrdiff_t pitch,
                 const SaveMetadata& metadata, const JpegSink& sink, bool letGo = false) {
  if (width <= 0 || height <= 0 || !pixels) return QStringLiteral("the picture is empty");
  const QList<QByteArray> app1 = SaveSegments(metadata);
  const PitchedRows rows{pixels, pitch};
  const int stripRows = kStripRows;
  const int strips = (height + stripRows - 1) / stripRows;
  if (strips == 1) return Encode(rows, width, height, {EncodePart::Whole, 0, height, 0, &app1, letGo}, sink, 1 << 20);

  const auto restartMcus = static_cast<unsigned int>(stripRows / 8 * ((width + 7) / 8));
  QByteArray head;
  const JpegSink toHead = [&](std::span<const std::uint8_t> b) {
    head.append(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
    return true;
  };
  try {
    if (QString e = Encode(rows, width, height, {EncodePart::Header, 0, 0, restartMcus, &app1}, toHead, 1 << 18, &head);
        !e.isEmpty())
      return e;
  } catch (const std::bad_alloc&) {
    return QStringLiteral("out of memory");
  }
  const qsizetype headEnd = AfterScanHeader(head);
  if (headEnd == 0) return QStringLiteral("the picture could not be encoded");
  head.truncate(headEnd);
  const auto put = [&](const char* bytes, qsizetype size) {
    return sink({reinterpret_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(size)});
  };
  const QString stopped = QStringLiteral("the picture could not be written");
  if (!put(head.constData(), head.size())) return stopped;

  // Two windows of strips, one a CPU each: one being encoded while the other is written.
  const int window = std::max(1, UsableCpuCount());
  std::vector<QByteArray> coded(static_cast<std::size_t>(2 * window));
  std::vector<QString> errors(static_cast<std::size_t>(2 * window));
  const auto encodeStrip = [&](int strip) {
    const std::size_t slot = std::size_t(strip % (2 * window));
    QByteArray& out = coded[slot];
    out.clear();
    const JpegSink toStrip = [&](std::span<const std::uint8_t> bytes) {
      try {
        out.append(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        return true;
      } catch (const std::bad_alloc&) {
        return false;
      }
    };
    const int first = strip * stripRows;
    const QString e = Encode(rows, width, height, {EncodePart::Strip, first, std::min(stripRows, height - first), 0, nullptr, letGo},
                             toStrip, 1 << 16);
    errors[slot] = e == stopped ? QStringLiteral("out of memory") : e;
  };
  // Strip `strip`'s coded data, its own end-of-image marker turned into the restart marker that
  // follows it (numbered 0..7 in turn), or kept after the last: one write a strip.
  const auto writeStrip = [&](int strip) -> QString {
    const std::size_t slot = std::size_t(strip % (2 * window));
    if (!errors[slot].isEmpty()) return errors[slot];
    QByteArray& bytes = coded[slot];
    const qsizetype at = AfterScanHeader(bytes);
    if (at == 0 || bytes.size() < at + 2) return QStringLiteral("the picture could not be encoded");
    if (strip + 1 < strips) bytes[bytes.size() - 1] = char(0xD0 + strip % 8);
    const bool written = put(bytes.constData() + at, bytes.size() - at);
    bytes = QByteArray();
    return written ? QString() : stopped;
  };
  QString failed;
  for (int s0 = 0, last = 0; s0 < strips || last < strips; s0 += window) {
    // Chunk 0 writes the window before (strips [last, s0)), the others encode [s0, s0 + n).
    const int n = std::max(0, std::min(window, strips - s0));
    ParallelRows(
        n + 1,
        [&](int a, int b) {
          for (int i = a; i < b; ++i) {
            if (i > 0) {
              encodeStrip(s0 + i - 1);
              continue;
            }
            for (int k = last; k < std::min(s0, strips) && failed.isEmpty(); ++k) failed = writeStrip(k);
          }
        },
        1, n + 1);
    if (!failed.isEmpty()) return failed;
    last = std::min(s0, strips);
    if (s0 >= strips) break;
  }
  return {};
}

// The whole JPEG in memory, for callers that hand it on as bytes.
QByteArray EncodeToBytes(const unsigned char* pixels, int width, int height, std::ptrdiff_t pitch,
                         const SaveMetadata& metadata, QString* error) {
  QByteArray out;
  bool fits = true;
  const JpegSink sink = [&](std::span<const std::uint8_t> bytes) {
    try {
      out.append(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    } catch (const std::bad_alloc&) {
      fits = false;
    }
    return fits;
  };
  const QString e = EncodeTo(pixels, width, height, pitch, metadata, sink);
  if (e.isEmpty()) return out;
  *error = fits ? e : QStringLiteral("out of memory");
  return {};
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

namespace {

// What both decodes share: the marker walk, the header, EXIF and ICC, the size checks, and the
// decompression started at the power-of-two scale at or above the size asked for. False, with the
// failure in `result`, when the file is refused.
// With `reading`, the header and rows come through it, and `walked` (the bytes `data` views) is let
// go once walked, before the picture is made.
bool BeginDecode(QByteArrayView data, int maxSide, Decoder& d, JpegDecoded& result, int& orientation,
                 QSize& target, ReadingSource* reading = nullptr, QByteArray* walked = nullptr) {
  const auto fail = [&](ImageLoadFailure failure, const QString& error) {
    result = Fail(std::move(result), failure, error);
    return false;
  };
  // The walk costs a pass over the bytes; the decode of a scan a pass over every pixel.
  const JpegMarkers markers = WalkJpegMarkers(data);
  if (markers.scans > kMaxJpegScans)
    return fail(ImageLoadFailure::NotAPicture,
                QStringLiteral("not a picture Halvane can open: %1 scans, where a photo has a few").arg(markers.scans));
  if (markers.damaged)
    return fail(ImageLoadFailure::Damaged, QStringLiteral("the file is damaged (a marker no JPEG has)"));
  // libjpeg pads a cut-short file with a fake end and only warns: the picture would come back
  // with a grey lower part.
  if (!markers.complete) return fail(ImageLoadFailure::CutShort, QStringLiteral("the file is cut short"));
  if (reading) {
    reading->end = data.size();
    if (walked) *walked = QByteArray();
    data = {};
  }

  if (!ReadHeader(d, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()),
                  reading))
    return fail(d.errors.failure,
                QStringLiteral("the file is damaged (%1)").arg(QString::fromLocal8Bit(d.errors.message)));

  for (jpeg_saved_marker_ptr m = d.cinfo.marker_list; m; m = m->next) {
    if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
      result.exif = QByteArray(reinterpret_cast<const char*>(m->data), static_cast<qsizetype>(m->data_length));
      break;
    }
  }
  result.icc = ReadIcc(d);
  orientation = result.exif.isEmpty() ? 1 : ExifOrientation(result.exif);
  const QSize stored(static_cast<int>(d.cinfo.image_width), static_cast<int>(d.cinfo.image_height));
  result.fullSize = Turned(orientation) ? stored.transposed() : stored;
  if (qint64(stored.width()) * stored.height() > kMaxPhotoPixels)
    return fail(ImageLoadFailure::TooLarge, TooManyPixelsText(stored.width(), stored.height(), kMaxPhotoPixels));

  // Every scan is a pass over every coefficient, whatever size the picture is decoded at.
  if (qint64(markers.scans) * stored.width() * stored.height() > kMaxJpegScanPixels)
    return fail(ImageLoadFailure::NotAPicture,
                QStringLiteral("not a picture Halvane can open: %1 scans over %2 megapixels, more work than a "
                               "photo needs")
                    .arg(markers.scans)
                    .arg(double(stored.width()) * stored.height() / 1e6, 0, 'f', 1));

  const QSize shownTarget = FitLonger(result.fullSize, maxSide);
  target = Turned(orientation) ? shownTarget.transposed() : shownTarget;
  // libjpeg rounds a scaled side up.
  unsigned int denominator = 1;
  for (unsigned int k : {8u, 4u, 2u}) {
    if ((stored.width() + int(k) - 1) / int(k) >= target.width() &&
        (stored.height() + int(k) - 1) / int(k) >= target.height()) {
      denominator = k;
      break;
    }
  }
  if (!StartDecode(d, denominator)) return fail(d.errors.failure, DecodeError(d));
  return true;
}

// The rows of a started decode into a QImage, smoothly scaled to `target` and turned upright.
JpegDecoded DecodeToQImage(Decoder& d, JpegDecoded result, int orientation, QSize target) {
  QImage picture(static_cast<int>(d.cinfo.output_width), static_cast<int>(d.cinfo.output_height),
                 QImage::Format_RGBX8888);
  if (picture.isNull())
    return Fail(std::move(result), ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  std::vector<JSAMPROW> rows(static_cast<std::size_t>(picture.height()));
  for (int y = 0; y < picture.height(); ++y) rows[static_cast<std::size_t>(y)] = picture.scanLine(y);
  if (!ReadRows(d, rows.data())) return Fail(std::move(result), d.errors.failure, DecodeError(d));
  if (d.cinfo.out_color_space == JCS_CMYK) CmykToRgb(picture, d.cinfo.saw_Adobe_marker);
  LogWarnings(d);

  if (picture.size() != target)
    picture = picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  picture = ApplyOrientation(std::move(picture), orientation);
  if (picture.isNull())
    return Fail(std::move(result), ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  result.picture = std::move(picture);
  return result;
}

// Where stored pixel (x, y) of a w x h picture lands in the upright Image (row 0 at the bottom) as
// EXIF orientation `o` shows it. Unturned: in Image row y or h - 1 - y, at x or w - 1 - x. Turned:
// in Image row x or w - 1 - x, at y or h - 1 - y.
struct Placement {
  bool turned;        // 5..8: stored rows become columns
  bool rowsReversed;  // y counts from the other end
  bool mirrored;      // x counts from the other end
};
Placement PlacementOf(int o) {
  switch (o) {
    case 2: return {false, true, true};
    case 3: return {false, false, true};
    case 4: return {false, false, false};
    case 5: return {true, false, true};
    case 6: return {true, true, true};
    case 7: return {true, true, false};
    case 8: return {true, false, false};
    default: return {false, true, false};
  }
}

// Reads every row of a started decode, `count` at a time into `strip`, and hands each strip to
// `place`; holds nothing that needs destroying, as every function that sets the jump point.
bool ReadStrips(Decoder& d, JSAMPROW* strip, int count, void (*place)(void*, int first, int rows), void* context) {
  if (setjmp(d.errors.jump)) return false;
  while (d.cinfo.output_scanline < d.cinfo.output_height) {
    const int first = static_cast<int>(d.cinfo.output_scanline);
    int got = 0;
    while (got < count && d.cinfo.output_scanline < d.cinfo.output_height)
      got += static_cast<int>(jpeg_read_scanlines(&d.cinfo, strip + got, static_cast<JDIMENSION>(count - got)));
    place(context, first, got);
  }
  jpeg_finish_decompress(&d.cinfo);
  return true;
}

// A turned picture's stored rows, a strip at a time, into the columns they become.
struct TurnedStrips {
  const Color32* strip;  // `stride` pixels a row
  std::size_t stride;
  Color32* image;
  int w, h;  // stored
  Placement at;
};
void PlaceTurned(void* context, int first, int rows) {
  const TurnedStrips& t = *static_cast<const TurnedStrips*>(context);
  ParallelRows(t.w, [&](int x0, int x1) {
    for (int x = x0; x < x1; ++x) {
      const int row = t.at.mirrored ? t.w - 1 - x : x;
      Color32* out = t.image + std::size_t(row) * std::size_t(t.h);
      const Color32* in = t.strip + x;
      if (t.at.rowsReversed)
        for (int k = 0; k < rows; ++k) out[t.h - 1 - (first + k)] = in[std::size_t(k) * t.stride];
      else
        for (int k = 0; k < rows; ++k) out[first + k] = in[std::size_t(k) * t.stride];
    }
  }, 256);
}

// The rows of a started decode at its output size straight into an upright Image: the unturned
// orientations by where each row goes (and a mirror in place), the quarter turns through a strip
// of rows at a time; CMYK to RGB in place after.
JpegDecoded DecodeToImage(Decoder& d, JpegDecoded result, int orientation) {
  const int w = static_cast<int>(d.cinfo.output_width), h = static_cast<int>(d.cinfo.output_height);
  const Placement at = PlacementOf(orientation);
  const int width = at.turned ? h : w, height = at.turned ? w : h;
  ImagePtr image;
  try {
    image = std::make_shared<Image>(width, height);
  } catch (const std::bad_alloc&) {
    return Fail(std::move(result), ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  }
  Color32* pixels = image->PixelsInPlace().data();
  if (!at.turned) {
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
      rows[std::size_t(y)] =
          reinterpret_cast<JSAMPROW>(pixels + std::size_t(at.rowsReversed ? h - 1 - y : y) * std::size_t(w));
    if (!ReadRows(d, rows.data())) return Fail(std::move(result), d.errors.failure, DecodeError(d));
  } else {
    // Rows a strip: each column of the Image then takes them as one run.
    constexpr int kStrip = 32;
    std::vector<Color32> strip(std::size_t(kStrip) * std::size_t(w));
    std::vector<JSAMPROW> rows(kStrip);
    for (int k = 0; k < kStrip; ++k) rows[std::size_t(k)] = reinterpret_cast<JSAMPROW>(strip.data() + std::size_t(k) * w);
    TurnedStrips turned{strip.data(), std::size_t(w), pixels, w, h, at};
    if (!ReadStrips(d, rows.data(), kStrip, PlaceTurned, &turned))
      return Fail(std::move(result), d.errors.failure, DecodeError(d));
  }
  const bool cmyk = d.cinfo.out_color_space == JCS_CMYK, inverted = d.cinfo.saw_Adobe_marker;
  if (cmyk || (!at.turned && at.mirrored))
    ParallelRows(height, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        Color32* row = pixels + std::size_t(y) * std::size_t(width);
        if (!at.turned && at.mirrored) std::reverse(row, row + width);
        if (cmyk) CmykToRgb(reinterpret_cast<uchar*>(row), width, inverted);
      }
    });
  LogWarnings(d);
  image->Apply();
  result.image = std::move(image);
  return result;
}

// A started decode into an Image; only where libjpeg's scales miss the size does the smooth scale
// finish, as in DecodeJpeg.
JpegDecoded DecodeStartedToImage(Decoder& d, JpegDecoded result, int orientation, QSize target) {
  const QSize output(static_cast<int>(d.cinfo.output_width), static_cast<int>(d.cinfo.output_height));
  if (output == target) return DecodeToImage(d, std::move(result), orientation);
  result = DecodeToQImage(d, std::move(result), orientation, target);
  if (result.picture.isNull()) return result;
  result.image = ImageFromQImage(result.picture);
  result.picture = {};
  if (!result.image) return Fail(std::move(result), ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  return result;
}

}  // namespace

JpegDecoded DecodeJpeg(QByteArrayView data, int maxSide) {
  JpegDecoded result;
  Decoder d;
  int orientation = 1;
  QSize target;
  if (!BeginDecode(data, maxSide, d, result, orientation, target)) return result;
  return DecodeToQImage(d, std::move(result), orientation, target);
}

JpegDecoded DecodeJpegImage(QByteArrayView data, int maxSide) {
  JpegDecoded result;
  Decoder d;
  int orientation = 1;
  QSize target;
  if (!BeginDecode(data, maxSide, d, result, orientation, target)) return result;
  return DecodeStartedToImage(d, std::move(result), orientation, target);
}

JpegDecoded DecodeJpegImageReading(QByteArray data, const JpegReadAt& readAt, int maxSide) {
  JpegDecoded result;
  ReadingSource reading{};
  reading.readAt = &readAt;
  try {
    reading.buffer.resize(256 * 1024);
  } catch (const std::bad_alloc&) {
    return Fail(std::move(result), ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  }
  Decoder d;
  int orientation = 1;
  QSize target;
  if (!BeginDecode(data, maxSide, d, result, orientation, target, &reading, &data)) return result;
  return DecodeStartedToImage(d, std::move(result), orientation, target);
}

namespace {
// Image keeps its rows bottom-up; the encoder reads them so, top first, without a flipped copy.
const unsigned char* TopRow(const Image& image) {
  return reinterpret_cast<const unsigned char*>(image.Pixels32().data() +
                                                std::size_t(image.Height() - 1) * std::size_t(image.Width()));
}
}  // namespace

QByteArray EncodeSaveJpeg(const Image& image, const SaveMetadata& metadata, QString* error) {
  static_assert(sizeof(Color32) == 4, "one Color32 is one RGBX pixel");
  if (image.IsEmpty() || !image.HasPixels()) {
    *error = QStringLiteral("the picture is empty");
    return {};
  }
  return EncodeToBytes(TopRow(image), image.Width(), image.Height(), -std::ptrdiff_t(image.Width()) * 4, metadata,
                       error);
}

QString WriteSaveJpeg(const Image& image, const SaveMetadata& metadata, const JpegSink& sink) {
  if (image.IsEmpty() || !image.HasPixels()) return QStringLiteral("the picture is empty");
  return EncodeTo(TopRow(image), image.Width(), image.Height(), -std::ptrdiff_t(image.Width()) * 4, metadata, sink);
}

QString WriteSaveJpegLettingGo(Image& image, const SaveMetadata& metadata, const JpegSink& sink) {
  if (image.IsEmpty() || !image.HasPixels()) return QStringLiteral("the picture is empty");
  return EncodeTo(TopRow(image), image.Width(), image.Height(), -std::ptrdiff_t(image.Width()) * 4, metadata, sink,
                  true);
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
  return EncodeToBytes(rgbx.constBits(), rgbx.width(), rgbx.height(), static_cast<std::ptrdiff_t>(rgbx.bytesPerLine()),
                       metadata, error);
}

}  // namespace halvane

/*
 * Decodes TIFF strips with samples of 10, 12, 14 or 32 bits through libtiff, which reads the
 * caller's bytes by way of the callbacks on Memory. TiffNeedsOwnReader looks at the sample width
 * alone, while DecodeTiffSamples checks the tags, allocates the picture and then reads it line by
 * line. Each line is unpacked sample by sample, scaled to 8 bits and merged into its pixel, so
 * contiguous and planar files go through the same loop.
 */
#include "platform/tiff_decoder.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace halvane {

namespace {

// libtiff reads the bytes in memory through these.
struct Memory {
  // The bytes are borrowed from the caller and have to outlive the TIFF handle that reads them.
  const uchar* data;
  toff_t size;
  toff_t at = 0;
};

tmsize_t Read(thandle_t h, void* buffer, tmsize_t n) {
  auto* m = static_cast<Memory*>(h);
  // Seek may leave the position past the end, where the subtraction would wrap; nothing is left to
  // read there. A count below n tells libtiff that the data ran out.
  const toff_t left = m->at < m->size ? m->size - m->at : 0;
  const tmsize_t count = tmsize_t(std::min<toff_t>(toff_t(n), left));
  std::memcpy(buffer, m->data + m->at, std::size_t(count));
  m->at += toff_t(count);
  return count;
}
tmsize_t Write(thandle_t, void*, tmsize_t) { return 0; }
toff_t Seek(thandle_t h, toff_t offset, int whence) {
  auto* m = static_cast<Memory*>(h);
  const toff_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->size : 0;
  // A negative offset arrives as a huge unsigned number and the sum wraps to the right place: from
  // 100, an offset of -10 gives 90.
  m->at = base + offset;
  return m->at;
}
int Close(thandle_t) { return 0; }
toff_t Size(thandle_t h) { return static_cast<Memory*>(h)->size; }
// Returning 0 declines a memory mapping, so libtiff fetches the data through Read.
int Map(thandle_t, void**, toff_t*) { return 0; }
void Unmap(thandle_t, void*, toff_t) {}

// The library's own messages say no more than the failure this reader gives.
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct Closer {
  // TIFFClose still calls back with the Memory handle, so callers declare the Memory before the
  // TiffPtr, which is then destroyed first.
  void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, Closer>;

TiffPtr Open(Memory& memory) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  // Set for this handle alone, leaving the library's global handlers as they are for other users
  // of libtiff.
  TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
  TiffPtr tiff(TIFFClientOpenExt("photo", "rm", &memory, Read, Write, Seek, Close, Size, Map, Unmap, options));
  TIFFOpenOptionsFree(options);
  return tiff;
}

bool OwnWidth(int bits) { return bits == 10 || bits == 12 || bits == 14 || bits == 32; }

TiffDecoded Fail(ImageLoadFailure failure, const QString& error) {
  TiffDecoded result;
  result.failure = failure;
  result.error = error;
  return result;
}

}  // namespace

bool TiffNeedsOwnReader(QByteArrayView data) {
  Memory memory{reinterpret_cast<const uchar*>(data.data()), toff_t(data.size())};
  const TiffPtr tiff = Open(memory);
  // Bytes libtiff cannot open are not claimed for this reader.
  if (!tiff) return false;
  uint16_t bits = 0;
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
  return OwnWidth(bits);
}

TiffDecoded DecodeTiffSamples(QByteArrayView data, qint64 maxPixels) {
  Memory memory{reinterpret_cast<const uchar*>(data.data()), toff_t(data.size())};
  const TiffPtr tiff = Open(memory);
  if (!tiff) return Fail(ImageLoadFailure::Damaged, QStringLiteral("the file is damaged (no readable TIFF directory)"));
  TIFF* t = tiff.get();
  // A missing size tag leaves its zero in place, which is refused below as having no pixels.
  uint32_t width = 0, height = 0;
  uint16_t bits = 0, samples = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG,
           format = SAMPLEFORMAT_UINT, orientation = ORIENTATION_TOPLEFT, extraCount = 0;
  uint16_t* extra = nullptr;
  TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &orientation);
  // The array behind extra belongs to libtiff and lasts only as long as the handle is open.
  TIFFGetFieldDefaulted(t, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
  const auto refuse = [](const char* what) {
    return Fail(ImageLoadFailure::NotAPicture,
                QStringLiteral("a TIFF file of a kind Halvane cannot read (%1)").arg(QLatin1String(what)));
  };
  if (width == 0 || height == 0) return refuse("no pixels");
  if (qint64(width) * height > maxPixels)
    return Fail(ImageLoadFailure::TooLarge, TooManyPixelsText(width, height, maxPixels));
  if (!OwnWidth(bits) || format != SAMPLEFORMAT_UINT) return refuse("its samples");
  // TIFFReadScanline works on strips only.
  if (TIFFIsTiled(t)) return refuse("tiles");
  const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
  // Zero marks a colour model not handled here, such as a palette or CMYK.
  const int colours = grey ? 1 : photometric == PHOTOMETRIC_RGB ? 3 : 0;
  if (colours == 0 || samples < colours || samples > colours + 1) return refuse("its colours");
  // An extra sample not marked as alpha is still read, to keep the place in the line, but the
  // pixel stays opaque.
  const bool alpha = samples == colours + 1 && extraCount >= 1 && extra &&
                     (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA);

  QImage picture(int(width), int(height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (picture.isNull()) return Fail(ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  // Separate planes hold one sample a pixel each, so RGB is read as three passes over the rows,
  // each filling one colour.
  const int planes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
  const int perPixel = planes == 1 ? samples : 1;
  const tmsize_t lineBytes = TIFFScanlineSize(t);
  // Rounded up to whole bytes: 5 pixels of three 12-bit samples are 180 bits, so 23 bytes. A
  // shorter line would let the unpacking run past the buffer.
  const tmsize_t needBytes = (tmsize_t(width) * perPixel * bits + 7) / 8;
  if (lineBytes < needBytes) return Fail(ImageLoadFailure::Damaged, QStringLiteral("the file is damaged (its strips)"));
  std::vector<uchar> line(std::size_t(lineBytes) + 8, 0);  // room for the last sample's 8-byte load
  // Each put keeps the parts of the pixel it does not set, so they need a defined start; opaque is
  // right where no alpha follows.
  picture.fill(qRgba(0, 0, 0, 255));
  const uint64_t top = bits == 32 ? 0xFFFFFFFFull : (uint64_t(1) << bits) - 1;
  // Sample `c` of a pixel into its place: grey into all three colours, the last into alpha.
  const auto put = [&](QRgb& pixel, int c, int v) {
    if (c == colours) {
      pixel = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), alpha ? v : 255);
    } else if (grey) {
      // Zero means white here, so the grey is inverted; an alpha sample takes the branch above and
      // is not.
      if (photometric == PHOTOMETRIC_MINISWHITE) v = 255 - v;
      pixel = qRgba(v, v, v, qAlpha(pixel));
    } else {
      pixel = qRgba(c == 0 ? v : qRed(pixel), c == 1 ? v : qGreen(pixel), c == 2 ? v : qBlue(pixel), qAlpha(pixel));
    }
  };
  // Compressed strips are read in order: every row of a plane before the next plane.
  for (int plane = 0; plane < planes; ++plane)
    for (uint32_t y = 0; y < height; ++y) {
      if (TIFFReadScanline(t, line.data(), y, uint16_t(plane)) < 0)
        return Fail(ImageLoadFailure::CutShort, QStringLiteral("the file is cut short"));
      auto* row = reinterpret_cast<QRgb*>(picture.scanLine(int(y)));
      // Samples packed from the most significant bit, each row starting on a byte.
      uint64_t bitAt = 0;
      for (uint32_t x = 0; x < width; ++x)
        for (int s = 0; s < perPixel; ++s) {
          // For 12-bit samples the second starts at bit 12, which is byte 1, bit 4: the window
          // loaded from byte 1 is shifted right by 64 - 4 - 12 = 48 and masked with 4095.
          uint64_t window = 0;
          for (int k = 0; k < 8; ++k) window = (window << 8) | line[(bitAt >> 3) + std::size_t(k)];
          const uint64_t v = (window >> (64 - int(bitAt & 7) - bits)) & top;
          bitAt += uint64_t(bits);
          // Adding half of top rounds to the nearest: of 4095, 2048 gives 128 and 4095 gives 255.
          put(row[x], planes == 1 ? s : plane, int((v * 255 + top / 2) / top));
        }
    }
  TiffDecoded result;
  result.picture = std::move(picture);
  // The rows stay as stored and the tag is handed on with them; a value outside 1 to 8 counts as
  // upright.
  result.orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
  return result;
}

}  // namespace halvane

/*
 * Turns the bytes of a TGA file into a QImage. DecodeTga accepts or refuses the type, size and
 * depth from the header, then walks the data in file order: past the ID field, through the colour
 * map if there is one, and on to the pixels. Plain and run-length coded pixels share one lambda
 * that turns stored bytes into a colour and one that places it by its running number. Data that
 * ends early gives a failure, not a partial picture.
 */
#include "platform/tga_decoder.h"

#include <cstring>

namespace halvane {

namespace {

constexpr int kHeaderBytes = 18;

int Le16(const uchar* p) { return p[0] | p[1] << 8; }

TgaDecoded Fail(ImageLoadFailure failure, const QString& error) {
  TgaDecoded result;
  result.failure = failure;
  result.error = error;
  return result;
}

// One pixel of `bytes` bytes (a colour-map entry or a true-colour pixel) as ARGB.
QRgb Colour(const uchar* p, int bits, bool alpha) {
  switch (bits) {
    case 15:
    case 16: {
      const int v = Le16(p);
      // Repeats the top bits at the bottom so that the full range is reached: 31 becomes 248 | 7 =
      // 255, 16 becomes 128 | 4 = 132, and 0 stays 0.
      const auto five = [](int x) { return (x << 3) | (x >> 2); };
      const int a = bits == 16 && alpha ? ((v & 0x8000) ? 255 : 0) : 255;
      return qRgba(five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31), a);
    }
    case 24:
      return qRgb(p[2], p[1], p[0]);
    case 32:
      return qRgba(p[2], p[1], p[0], alpha ? p[3] : 255);
    default:
      return qRgb(p[0], p[0], p[0]);
  }
}

}  // namespace

QSize TgaSize(QByteArrayView data) {
  // Only the length is checked here; the type and depth are left to DecodeTga.
  if (data.size() < kHeaderBytes) return {};
  const auto* p = reinterpret_cast<const uchar*>(data.data());
  return {Le16(p + 12), Le16(p + 14)};
}

TgaDecoded DecodeTga(QByteArrayView data, qint64 maxPixels) {
  if (data.size() < kHeaderBytes) return Fail(ImageLoadFailure::CutShort, QStringLiteral("the file is cut short"));
  const auto* p = reinterpret_cast<const uchar*>(data.data());
  const qsizetype n = data.size();
  const int idLength = p[0], mapType = p[1], type = p[2];
  const int mapFirst = Le16(p + 3), mapLength = Le16(p + 5), mapBits = p[7];
  const int width = Le16(p + 12), height = Le16(p + 14), depth = p[16], descriptor = p[17];
  // Types 9 to 11 are the run-length forms of 1 to 3, so type 10 gives kind 2.
  const bool rle = type >= 9;
  const int kind = rle ? type - 8 : type;  // 1 mapped, 2 true colour, 3 grey
  const bool alpha = (descriptor & 0x0F) != 0;
  const bool topDown = descriptor & 0x20, rightToLeft = descriptor & 0x10;
  const auto refuse = [](const char* what) {
    return Fail(ImageLoadFailure::NotAPicture, QStringLiteral("a TGA file of a kind Halvane cannot read (%1)")
                                                   .arg(QLatin1String(what)));
  };
  if (kind < 1 || kind > 3) return refuse("its image type");
  if (width == 0 || height == 0) return refuse("no pixels");
  // Multiplied in 64 bits, since two 16-bit sides can reach 65535 x 65535, more than an int holds.
  if (qint64(width) * height > maxPixels)
    return Fail(ImageLoadFailure::TooLarge, TooManyPixelsText(width, height, maxPixels));
  if (kind == 2 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return refuse("its bits a pixel");
  if (kind != 2 && depth != 8) return refuse("its bits a pixel");
  if (kind == 1 && (mapType != 1 || (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)))
    return refuse("its colour map");

  qsizetype at = kHeaderBytes + idLength;
  std::vector<QRgb> map;
  // A map is stepped over even when the pixels are not indices, or they would be read from the
  // wrong place.
  if (mapType == 1) {
    const int entry = (mapBits + 7) / 8;
    if (n - at < qsizetype(mapLength) * entry) return Fail(ImageLoadFailure::CutShort, QStringLiteral("the file is cut short"));
    // Indices count from zero, not from mapFirst, so the entries below it exist and stay black.
    map.resize(std::size_t(mapFirst + mapLength), qRgb(0, 0, 0));
    for (int i = 0; i < mapLength; ++i) map[std::size_t(mapFirst + i)] = Colour(p + at + i * entry, mapBits, alpha);
    at += qsizetype(mapLength) * entry;
  }
  const int bytes = (depth + 7) / 8;
  const auto pixel = [&](const uchar* q) -> QRgb {
    if (kind == 1) return q[0] < map.size() ? map[q[0]] : qRgb(0, 0, 0);
    return Colour(q, kind == 3 ? 8 : depth, alpha);
  };

  QImage picture(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (picture.isNull()) return Fail(ImageLoadFailure::OutOfMemory, QStringLiteral("out of memory"));
  const qint64 total = qint64(width) * height;
  // With a width of 4 and a height of 5, pixel 6 is x 2, y 1, and lands in row 3 when rows run
  // from the bottom.
  const auto put = [&](qint64 i, QRgb c) {
    const int x = int(i % width), y = int(i / width);
    reinterpret_cast<QRgb*>(picture.scanLine(topDown ? y : height - 1 - y))[rightToLeft ? width - 1 - x : x] = c;
  };
  const auto cut = [] { return Fail(ImageLoadFailure::CutShort, QStringLiteral("the file is cut short")); };
  if (!rle) {
    // Checked once for the whole picture, so the loop needs no check of its own.
    if ((n - at) / bytes < total) return cut();
    for (qint64 i = 0; i < total; ++i) put(i, pixel(p + at + i * bytes));
  } else {
    for (qint64 i = 0; i < total;) {
      if (at >= n) return cut();
      const int head = p[at++];
      // The low seven bits hold the count less one: 0x83 repeats one pixel 4 times, 0x03 is
      // followed by 4 separate pixels.
      const int count = (head & 0x7F) + 1;
      if (head & 0x80) {
        if (n - at < bytes) return cut();
        const QRgb c = pixel(p + at);
        at += bytes;
        // A packet may cross the end of a row, as put works out the row each time; what runs past
        // the last pixel is dropped.
        for (int k = 0; k < count && i < total; ++k) put(i++, c);
      } else {
        if ((n - at) / bytes < count) return cut();
        for (int k = 0; k < count && i < total; ++k, at += bytes) put(i++, pixel(p + at));
      }
    }
  }
  TgaDecoded result;
  result.picture = std::move(picture);
  return result;
}

}  // namespace halvane

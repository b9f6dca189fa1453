#include "platform/photo_structure.h"

#include <zlib.h>

#include <cstring>

#include "platform/jpeg_codec.h"

namespace halvane::photo_structure {

namespace {

const uchar* Bytes(QByteArrayView d) { return reinterpret_cast<const uchar*>(d.data()); }
quint32 Be32(QByteArrayView d, qsizetype at) {
  const uchar* p = Bytes(d) + at;
  return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}
quint32 Le32(QByteArrayView d, qsizetype at) {
  const uchar* p = Bytes(d) + at;
  return quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
}
int Le16(QByteArrayView d, qsizetype at) { return Bytes(d)[at] | Bytes(d)[at + 1] << 8; }

Inspection CutShort() { return {ImageLoadFailure::CutShort, QStringLiteral("the file is cut short"), {}}; }
Inspection DamagedBy(const QString& what) {
  return {ImageLoadFailure::Damaged, QStringLiteral("the file is damaged (%1)").arg(what), {}};
}

// PNG's eXIf and WebP's EXIF chunk hold the TIFF block alone; some writers keep JPEG's prefix.
QByteArray AsExifPayload(QByteArrayView block) {
  if (block.startsWith(QByteArrayView("Exif\0\0", 6))) return block.toByteArray();
  return QByteArray("Exif\0\0", 6) + block.toByteArray();
}

QString PrintableType(QByteArrayView type) {
  QString s;
  for (const char c : type) s += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? QChar(c) : QChar(u'?');
  return s;
}

}  // namespace

// Every chunk's checksum and the end chunk: libpng would otherwise print its own lines and give
// a vague "unable to read image data" for a cut or a flipped bit.
Inspection InspectPng(QByteArrayView d) {
  Inspection found;
  for (qsizetype at = 8;;) {
    if (d.size() - at < 12) return CutShort();
    const quint32 length = Be32(d, at);
    if (length > 0x7FFFFFFFu) return DamagedBy(QStringLiteral("a chunk of impossible length"));
    if (d.size() - at - 12 < qsizetype(length)) return CutShort();
    const QByteArrayView type = d.sliced(at + 4, 4);
    const quint32 stored = Be32(d, at + 8 + qsizetype(length));
    const bool sound = crc32(0, Bytes(d) + at + 4, length + 4) == stored;
    // As libpng: a damaged critical chunk (an upper-case first letter) damages the picture; an
    // ancillary one is dropped.
    const bool critical = (type[0] & 0x20) == 0;
    if (!sound && critical)
      return DamagedBy(QStringLiteral("its %1 chunk fails its checksum").arg(PrintableType(type)));
    if (sound && type == QByteArrayView("eXIf") && found.exif.isEmpty())
      found.exif = AsExifPayload(d.sliced(at + 8, length));
    if (type == QByteArrayView("IEND")) return found;
    at += 12 + qsizetype(length);
  }
}

// The blocks up to the trailer. A file that ends between two blocks is whole (some writers leave
// the trailer out); one that ends inside a block is cut short, which Qt's reader would show as
// the picture's first rows.
Inspection InspectGif(QByteArrayView d) {
  const qsizetype n = d.size();
  if (n < 13) return CutShort();
  qsizetype at = 13;
  const auto table = [&](int flags) {
    if (flags & 0x80) at += qsizetype(3) << ((flags & 7) + 1);
  };
  const auto subBlocks = [&]() {
    for (;;) {
      if (at >= n) return false;
      const int size = Bytes(d)[at++];
      if (size == 0) return true;
      at += size;
    }
  };
  table(Bytes(d)[10]);
  for (;;) {
    if (at == n) return Inspection{};
    if (at > n) return CutShort();
    const uchar block = Bytes(d)[at++];
    if (block == 0x3B || block == 0x00) return {};  // the trailer, or the padding some writers leave instead
    if (block == 0x21) {
      if (++at > n || !subBlocks()) return CutShort();
    } else if (block == 0x2C) {
      if (n - at < 10) return CutShort();
      const int flags = Bytes(d)[at + 8];
      at += 9;
      table(flags);
      if (++at > n || !subBlocks()) return CutShort();  // the LZW code size, then the data
    } else {
      return DamagedBy(QStringLiteral("a block no GIF has"));
    }
  }
}

// Rows Qt's reader would leave black when the file ends early: the pixel data an uncompressed
// bitmap's header promises, or an RLE bitmap's end marker.
Inspection InspectBmp(QByteArrayView d) {
  const qsizetype n = d.size();
  if (n < 26) return CutShort();
  const qint64 offset = Le32(d, 10);
  const quint32 header = Le32(d, 14);
  qint64 width = 0, height = 0;
  int bits = 0;
  quint32 compression = 0;
  if (header == 12) {
    width = Le16(d, 18), height = Le16(d, 20), bits = Le16(d, 24);
  } else if (header >= 40) {
    if (n < 54) return CutShort();
    width = qint32(Le32(d, 18)), height = qint32(Le32(d, 22)), bits = Le16(d, 28), compression = Le32(d, 30);
  } else {
    return {};
  }
  height = std::abs(height);
  // A size past any photo's is left to the decoder's own refusal, and keeps the sums below in range.
  if (width <= 0 || height <= 0 || width > kMaxPhotoPixels || height > kMaxPhotoPixels) return {};
  if (offset > n) return CutShort();
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return {};
  if (compression == 0 || compression == 3 || compression == 6) {
    const qint64 stride = (width * bits + 31) / 32 * 4;
    if (n - offset < stride * height) return CutShort();
    return {};
  }
  if (compression == 1 || compression == 2) {
    for (qsizetype at = offset;;) {
      if (n - at < 2) return CutShort();
      const uchar count = Bytes(d)[at], code = Bytes(d)[at + 1];
      at += 2;
      if (count != 0) continue;  // a run of one value
      if (code == 1) return {};  // end of bitmap
      if (code == 0) continue;   // end of line
      if (code == 2) {
        at += 2;
        continue;
      }
      const qsizetype literal = compression == 1 ? code : (code + 1) / 2;
      at += literal + (literal & 1);
    }
  }
  return {};
}

// The RIFF size and every chunk inside it; the EXIF chunk's block.
Inspection InspectWebp(QByteArrayView d) {
  const qint64 riff = Le32(d, 4);
  if (d.size() - 8 < riff) return CutShort();
  const qsizetype end = 8 + qsizetype(riff);
  Inspection found;
  for (qsizetype at = 12; end - at >= 8;) {
    const qint64 size = Le32(d, at + 4);
    if (end - at - 8 < size) return CutShort();
    if (d.sliced(at, 4) == QByteArrayView("EXIF") && found.exif.isEmpty())
      found.exif = AsExifPayload(d.sliced(at + 8, qsizetype(size)));
    at += 8 + qsizetype(size) + (size & 1);
  }
  return found;
}

// The numbers of a PNM header (width, height and, but for a bitmap, the largest value), and
// where the pixels start; false when the header is not whole.
bool PnmHeader(QByteArrayView d, int count, qint64* values, qsizetype* pixels) {
  qsizetype at = 2;
  for (int k = 0; k < count; ++k) {
    for (;;) {
      while (at < d.size() && std::strchr(" \t\r\n\v\f", d[at]) && d[at]) ++at;
      if (at < d.size() && d[at] == '#') {
        while (at < d.size() && d[at] != '\n') ++at;
        continue;
      }
      break;
    }
    qint64 v = 0;
    const qsizetype start = at;
    while (at < d.size() && d[at] >= '0' && d[at] <= '9' && v < (qint64(1) << 40)) v = v * 10 + (d[at++] - '0');
    if (at == start || at >= d.size()) return false;
    values[k] = v;
  }
  *pixels = at + 1;  // one whitespace byte ends the header
  return true;
}

// The raw forms' pixel data, which Qt's reader pads with black when it is short.
Inspection InspectPnm(QByteArrayView d) {
  const char kind = d[1];
  if (kind != '4' && kind != '5' && kind != '6') return {};
  qint64 v[3] = {0, 0, 1};
  qsizetype pixels = 0;
  if (!PnmHeader(d, kind == '4' ? 2 : 3, v, &pixels)) return CutShort();
  const qint64 sample = v[2] > 255 ? 2 : 1;
  const qint64 row = kind == '4' ? (v[0] + 7) / 8 : v[0] * sample * (kind == '6' ? 3 : 1);
  if (v[0] > 0 && v[1] > 0 && v[0] <= kMaxPhotoPixels && v[1] <= kMaxPhotoPixels &&
      d.size() - pixels < row * v[1])
    return CutShort();
  return {};
}

// A TGA header (which has no magic number), loosely: the fields every photo's has in range. Tried
// last, after every format with a magic number.
bool IsTgaHeader(QByteArrayView d) {
  if (d.size() < 18) return false;
  const uchar* p = Bytes(d);
  const int mapType = p[1], type = p[2], depth = p[16];
  const bool types = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
  const bool depths = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
  return mapType <= 1 && types && depths && Le16(d, 12) > 0 && Le16(d, 14) > 0 && (p[17] & 0xC0) == 0 &&
         ((type == 1 || type == 9) == (mapType == 1));
}

bool Starts(QByteArrayView d, const char* magic, qsizetype size) {
  return d.size() >= size && std::memcmp(d.data(), magic, std::size_t(size)) == 0;
}

}  // namespace halvane::photo_structure

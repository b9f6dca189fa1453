#pragma once

// Picture files built in memory for the loader's and the CLI's hostile-input tests: formats Qt
// cannot write (GIF, TGA), and metadata it does not write (PNG's eXIf, WebP's EXIF chunk).

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <cstdint>
#include <vector>

namespace halvane::test {

inline QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (!writer.write(image)) return {};
  return bytes;
}

inline void PutLe(QByteArray& b, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b += char((v >> (8 * i)) & 0xFF);
}
inline void PutBe(QByteArray& b, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) b += char((v >> (8 * i)) & 0xFF);
}

inline std::uint32_t PngCrc(const QByteArray& data) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char ch : data) {
    c ^= static_cast<std::uint8_t>(ch);
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// A PNG with one more chunk right after its header chunk.
inline QByteArray PngWithChunk(QByteArray png, const QByteArray& type, const QByteArray& data) {
  QByteArray chunk;
  PutBe(chunk, std::uint32_t(data.size()));
  chunk += type + data;
  PutBe(chunk, PngCrc(type + data));
  return png.insert(8 + 25, chunk);
}

// A WebP in the extended form (a VP8X chunk) carrying `exif` (the TIFF block) in an EXIF chunk.
inline QByteArray WebpWithExif(const QImage& image, const QByteArray& exif) {
  const QByteArray simple = Encoded(image, "webp");
  if (simple.size() < 12) return {};
  QByteArray body = "WEBP";
  body += "VP8X";
  PutLe(body, 10, 4);
  body += char(0x08);  // EXIF present
  body += QByteArray(3, '\0');
  PutLe(body, std::uint32_t(image.width() - 1), 3);
  PutLe(body, std::uint32_t(image.height() - 1), 3);
  body += simple.mid(12);  // the image chunk
  body += "EXIF";
  PutLe(body, std::uint32_t(exif.size()), 4);
  body += exif;
  if (exif.size() & 1) body += '\0';
  QByteArray file = "RIFF";
  PutLe(file, std::uint32_t(body.size()), 4);
  return file + body;
}

// An uncompressed true-colour TGA with no image-ID field, rows from the bottom: what most
// programs write.
inline QByteArray Tga(const QImage& image) {
  QByteArray file(18, '\0');
  file[2] = 2;
  file[12] = char(image.width() & 0xFF), file[13] = char(image.width() >> 8);
  file[14] = char(image.height() & 0xFF), file[15] = char(image.height() >> 8);
  file[16] = 24;
  for (int y = image.height() - 1; y >= 0; --y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      file += char(qBlue(p)), file += char(qGreen(p)), file += char(qRed(p));
    }
  return file;
}

// A GIF of `image` in at most 256 colours (those of its first pixels), coded with 9-bit LZW
// codes and a clear code every 254, so no code grows wider: large, but simple to write.
inline QByteArray Gif(const QImage& image) {
  std::vector<QRgb> palette;
  std::vector<std::uint8_t> indices;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y) | 0xFF000000u;
      std::size_t i = 0;
      while (i < palette.size() && palette[i] != p) ++i;
      if (i == palette.size() && palette.size() < 256) palette.push_back(p);
      indices.push_back(std::uint8_t(std::min<std::size_t>(i, palette.size() - 1)));
    }
  palette.resize(256, 0xFF000000u);
  QByteArray file = "GIF89a";
  PutLe(file, std::uint32_t(image.width()), 2);
  PutLe(file, std::uint32_t(image.height()), 2);
  file += char(0xF7), file += '\0', file += '\0';  // a global table of 256 colours
  for (const QRgb p : palette) file += char(qRed(p)), file += char(qGreen(p)), file += char(qBlue(p));
  file += ',';
  PutLe(file, 0, 2), PutLe(file, 0, 2);
  PutLe(file, std::uint32_t(image.width()), 2);
  PutLe(file, std::uint32_t(image.height()), 2);
  file += '\0';
  file += char(8);  // LZW minimum code size
  QByteArray codes;
  std::uint32_t bits = 0;
  int count = 0;
  const auto put = [&](std::uint32_t code) {
    bits |= code << count;
    count += 9;
    while (count >= 8) {
      codes += char(bits & 0xFF);
      bits >>= 8;
      count -= 8;
    }
  };
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (i % 254 == 0) put(256);
    put(indices[i]);
  }
  put(257);
  if (count > 0) codes += char(bits & 0xFF);
  for (qsizetype at = 0; at < codes.size(); at += 255) {
    const qsizetype n = std::min<qsizetype>(255, codes.size() - at);
    file += char(n);
    file += codes.mid(at, n);
  }
  file += '\0';
  file += ';';
  return file;
}

}  // namespace halvane::test

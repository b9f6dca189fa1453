/*
 * Copies pictures row by row in both directions, sending row y to row h - 1 - y. Loading reads
 * 32-bit RGB and RGBA8888 sources directly, converts other formats first, and fills the rows
 * through ParallelRows before publishing the image. The way back is a plain serial copy.
 */
#include "platform/qimage_convert.h"

#include <cstring>

#include "core/parallel_rows.h"

namespace halvane {

static_assert(sizeof(Color32) == 4, "Color32 must match one RGBA8888 pixel");

ImagePtr ImageFromQImage(const QImage& qimage) {
  if (qimage.isNull()) return nullptr;
  // What the PNG and JPEG readers give for opaque and plain-alpha pictures: swizzled straight into
  // place on all cores, without the whole extra copy a conversion would make first.
  const QImage::Format f = qimage.format();
  const bool packed = f == QImage::Format_RGB32 || f == QImage::Format_ARGB32;
  const QImage rgba = packed || f == QImage::Format_RGBA8888 ? qimage
                                                            : qimage.convertToFormat(QImage::Format_RGBA8888);
  if (rgba.isNull()) return nullptr;  // out of memory during the conversion
  const int w = rgba.width();
  const int h = rgba.height();
  const std::size_t rowBytes = static_cast<std::size_t>(w) * sizeof(Color32);
  auto image = std::make_shared<Image>(w, h);
  const std::span<Color32> pixels = image->WritePixels32();
  ParallelRows(h, [&](int firstRow, int endRow) {
    for (int y = firstRow; y < endRow; ++y) {
      // With h = 3, source row 0 fills row 2 and source row 2 fills row 0. Each y has its own
      // target row, so bands running at once never write the same pixels.
      Color32* dst = &pixels[static_cast<std::size_t>(h - 1 - y) * w];
      if (!packed) {
        std::memcpy(dst, rgba.constScanLine(y), rowBytes);
        continue;
      }
      const auto* src = reinterpret_cast<const QRgb*>(rgba.constScanLine(y));
      for (int x = 0; x < w; ++x) {
        const QRgb p = src[x];
        // QRgb packs its channels as 0xAARRGGBB in one integer, so they are picked out by value.
        // RGB32 has no transparency, so its alpha becomes 255 whatever the top byte holds.
        dst[x] = {static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                  static_cast<std::uint8_t>(qBlue(p)),
                  static_cast<std::uint8_t>(f == QImage::Format_RGB32 ? 255 : qAlpha(p))};
      }
    }
  });
  image->Apply();
  return image;
}

QImage QImageFromImage(const Image& image) {
  if (image.IsEmpty()) return {};
  const int w = image.Width();
  const int h = image.Height();
  QImage out(w, h, QImage::Format_RGBA8888);
  // Null here means the pixels could not be allocated.
  if (out.isNull()) return {};
  const std::size_t rowBytes = static_cast<std::size_t>(w) * sizeof(Color32);
  const Color32* src = image.Pixels32().data();
  for (int y = 0; y < h; ++y)
    std::memcpy(out.scanLine(y), src + static_cast<std::size_t>(h - 1 - y) * w, rowBytes);
  return out;
}

}  // namespace halvane

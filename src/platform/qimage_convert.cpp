#include "platform/qimage_convert.h"

#include <cstring>

namespace halvane {

static_assert(sizeof(Color32) == 4, "Color32 must match one RGBA8888 pixel");

ImagePtr ImageFromQImage(const QImage& qimage) {
  if (qimage.isNull()) return nullptr;
  const QImage rgba =
      qimage.format() == QImage::Format_RGBA8888 ? qimage : qimage.convertToFormat(QImage::Format_RGBA8888);
  if (rgba.isNull()) return nullptr;  // out of memory during the conversion
  const int w = rgba.width();
  const int h = rgba.height();
  const std::size_t rowBytes = static_cast<std::size_t>(w) * sizeof(Color32);
  auto image = std::make_shared<Image>(w, h);
  const std::span<Color32> pixels = image->WritePixels32();
  for (int y = 0; y < h; ++y)
    std::memcpy(&pixels[static_cast<std::size_t>(h - 1 - y) * w], rgba.constScanLine(y), rowBytes);
  image->Apply();
  return image;
}

QImage QImageFromImage(const Image& image) {
  if (image.IsEmpty()) return {};
  const int w = image.Width();
  const int h = image.Height();
  QImage out(w, h, QImage::Format_RGBA8888);
  if (out.isNull()) return {};
  const std::size_t rowBytes = static_cast<std::size_t>(w) * sizeof(Color32);
  const Color32* src = image.Pixels32().data();
  for (int y = 0; y < h; ++y)
    std::memcpy(out.scanLine(y), src + static_cast<std::size_t>(h - 1 - y) * w, rowBytes);
  return out;
}

}  // namespace halvane

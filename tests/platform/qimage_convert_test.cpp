/*
 * Checks both directions of the conversion between Image, which counts rows from the bottom, and
 * QImage, which counts them from the top. One test pins the row flip, one sends a picture out and
 * back, one feeds in several QImage formats, and the last passes empty pictures. Since a flip done
 * twice cancels out, the round trip alone could not show a missing one.
 */
#include "platform/qimage_convert.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace halvane;

namespace {

// 3 x 2, every pixel different, with translucent and fully transparent colours that a
// premultiplied step would damage.
ImagePtr Sample() {
  auto image = std::make_shared<Image>(3, 2);
  const std::vector<Color32> pixels = {
      {255, 0, 0, 255},    {0, 255, 0, 255}, {0, 0, 255, 255},    // row 0, the bottom
      {200, 100, 50, 128}, {10, 20, 30, 0},  {255, 255, 255, 1},  // row 1, the top
  };
  image->SetPixels32(pixels);
  image->Apply();
  return image;
}

}  // namespace

TEST(QImageConvert, ImageBottomRowIsTheLastQImageRow) {
  const ImagePtr image = Sample();
  const QImage q = QImageFromImage(*image);
  ASSERT_EQ(q.format(), QImage::Format_RGBA8888);
  ASSERT_EQ(q.size(), QSize(3, 2));
  for (int x = 0; x < 3; ++x) {
    // In a picture 2 rows high, Image row 0 lands on QImage row 2 - 1 - 0 = 1.
    const QColor bottom = q.pixelColor(x, 1);
    const Color32 expected = image->GetPixel32(x, 0);
    EXPECT_EQ(bottom.red(), expected.r) << x;
    EXPECT_EQ(bottom.alpha(), expected.a) << x;
  }
  EXPECT_EQ(q.pixelColor(0, 0), QColor(200, 100, 50, 128));
}

TEST(QImageConvert, RoundTripKeepsEveryByte) {
  const ImagePtr image = Sample();
  const ImagePtr back = ImageFromQImage(QImageFromImage(*image));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Width(), 3);
  EXPECT_EQ(back->Height(), 2);
  // Whole pixels compare, so {10, 20, 30, 0} must keep its colour even under zero alpha.
  EXPECT_EQ(back->Pixels32(), image->Pixels32());
  EXPECT_TRUE(back->Name().empty());
}

TEST(QImageConvert, AnyFormatArrivesAsRgbaWithTheTopRowOnTop) {
  // Widths of 3 give the 1- and 3-byte formats padded rows.
  for (QImage::Format format :
       {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
        QImage::Format_RGB888, QImage::Format_Grayscale8, QImage::Format_RGBX8888}) {
    QImage q(3, 2, format);
    // A new QImage holds uninitialised pixels, so it is filled before the one white pixel is set.
    // A vertical flip would move that pixel to Image (2, 0) and a mirror to (0, 1), the two places
    // checked for black.
    q.fill(Qt::black);
    q.setPixelColor(2, 0, Qt::white);  // top right
    const ImagePtr image = ImageFromQImage(q);
    ASSERT_TRUE(image) << format;
    EXPECT_EQ(image->GetPixel32(2, 1), (Color32{255, 255, 255, 255})) << format;
    EXPECT_EQ(image->GetPixel32(2, 0), (Color32{0, 0, 0, 255})) << format;
    EXPECT_EQ(image->GetPixel32(0, 1), (Color32{0, 0, 0, 255})) << format;
  }
}

TEST(QImageConvert, NothingToConvert) {
  EXPECT_EQ(ImageFromQImage(QImage()), nullptr);
  EXPECT_TRUE(QImageFromImage(Image()).isNull());
}

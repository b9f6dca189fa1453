#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include "support/srgb_reference.h"
#include "support/test_files.h"
#include "../support/test_paths.h"
#include "platform/fakes/log_capture.h"
#include "platform/qimage_convert.h"
#include "platform/qt_image_loader.h"

using namespace halvane;

using halvane::test::ReadAll;

namespace {

QString Write(const QString& path, const QByteArray& bytes) {
  EXPECT_TRUE(test::WriteFile(path, bytes)) << path.toStdString();
  return path;
}

QByteArray EncodeJpeg(const QImage& image, bool progressive = false) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(95);
  writer.setProgressiveScanWrite(progressive);
  EXPECT_TRUE(writer.write(image));
  return bytes;
}

// Puts an APP1 segment right after the start-of-image marker.
QByteArray WithApp1(QByteArray jpeg, const QByteArray& payload) {
  QByteArray segment("\xFF\xE1", 2);
  const int length = int(payload.size()) + 2;
  segment.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
  return jpeg.insert(2, segment);
}

// A big-endian Exif block holding only an orientation tag.
QByteArray ExifOrientation(int orientation) {
  QByteArray exif("Exif\0\0MM\0\x2A\0\0\0\x08", 14);
  exif.append(QByteArray("\0\x01\x01\x12\0\x03\0\0\0\x01\0", 11))
      .append(char(orientation))
      .append(QByteArray(2, 0));
  exif.append(QByteArray(4, 0));  // no next directory
  return exif;
}

// Quadrants top-left red, top-right green, bottom-left blue, bottom-right white.
QImage Quadrants(int w, int h) {
  QImage q(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool right = x >= w / 2, bottom = y >= h / 2;
      q.setPixelColor(x, y, bottom ? (right ? Qt::white : Qt::blue) : (right ? Qt::green : Qt::red));
    }
  return q;
}

// The colour at the middle of a quadrant as shown: Image rows run bottom-up.
Color32 QuadrantColour(const Image& image, bool right, bool top) {
  const int x = right ? image.Width() * 3 / 4 : image.Width() / 4;
  const int y = top ? image.Height() * 3 / 4 : image.Height() / 4;
  return image.GetPixel32(x, y);
}

bool Near(Color32 a, Color32 b) {
  const auto close = [](int u, int v) { return std::abs(u - v) <= 40; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

std::string Str(Color32 c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// The platform's error lines (the codecs may log their own besides).
QStringList PlatformErrors(const LogCapture& log) {
  return log.Errors().filter(QStringLiteral("halvane.platform: "));
}

double MeanDifference(const Image& a, const Image& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.Pixels32().size(); ++i) {
    const Color32 p = a.Pixels32()[i], q = b.Pixels32()[i];
    sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
  }
  return sum / (3.0 * a.Pixels32().size());
}

constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

}  // namespace

TEST(FitWithin, LongerSideCappedAspectKept) {
  struct Case {
    QSize size;
    int maxSide;
    QSize expected;
  };
  for (const Case& c : {Case{{600, 400}, 0, {600, 400}}, Case{{600, 400}, 600, {600, 400}},
                        Case{{600, 400}, 2000, {600, 400}}, Case{{600, 400}, 300, {300, 200}},
                        Case{{600, 400}, 100, {100, 67}}, Case{{400, 600}, 100, {67, 100}},
                        Case{{512, 512}, 100, {100, 100}}, Case{{4000, 3}, 100, {100, 1}}}) {
    EXPECT_EQ(FitWithin(c.size, c.maxSide), c.expected)
        << c.size.width() << "x" << c.size.height() << " / " << c.maxSide;
  }
}

TEST(QtImageLoader, LoadsAtMostMaxSide) {
  struct Case {
    const char* photo;
    int maxSide;
    QSize expected;
  };
  QtImageLoader loader;
  // rocket.jpg is stored 640 x 427; 100 and 160 take the reduced JPEG decode, 320 the full one.
  for (const Case& c : {Case{"coffee.png", 0, {600, 400}}, Case{"coffee.png", 1000, {600, 400}},
                        Case{"coffee.png", 300, {300, 200}}, Case{"coffee.png", 100, {100, 67}},
                        Case{"rocket.jpg", 0, {640, 427}}, Case{"rocket.jpg", 320, {320, 214}},
                        Case{"rocket.jpg", 160, {160, 107}}, Case{"rocket.jpg", 100, {100, 67}}}) {
    const ImageLoadResult r = loader.LoadFile(PhotoPath(c.photo), c.maxSide);
    ASSERT_TRUE(r.Ok()) << c.photo << ": " << r.error.toStdString();
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(QSize(r.image->Width(), r.image->Height()), c.expected) << c.photo << " at " << c.maxSide;
    EXPECT_TRUE(r.image->Name().empty());
  }
}

TEST(QtImageLoader, ReducedJpegDecodeLooksLikeAFullDecodeScaledDown) {
  QtImageLoader loader;
  const ImageLoadResult reduced = loader.LoadFile(PhotoPath("rocket.jpg"), 100);
  ASSERT_TRUE(reduced.Ok());
  const QImage full(PhotoPath("rocket.jpg"));
  // rocket.jpg carries an Adobe RGB profile: the loader converts after it scales.
  const ImagePtr reference = ImageFromQImage(
      test::InSrgb(full.scaled(100, 67, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), full));
  ASSERT_EQ(reference->Width(), reduced.image->Width());
  ASSERT_EQ(reference->Height(), reduced.image->Height());
  EXPECT_LT(MeanDifference(*reduced.image, *reference), 4.0);
}

TEST(QtImageLoader, AppliesExifOrientation) {
  struct Case {
    int orientation;
    QSize stored;
    int maxSide;
    QSize expected;
    Color32 topLeft, topRight, bottomLeft, bottomRight;
  };
  // Large stored sizes with a limit also go through the reduced decode, whose size is asked for
  // in the stored orientation.
  const Case cases[] = {
      {1, {80, 40}, 0, {80, 40}, kRed, kGreen, kBlue, kWhite},
      {3, {80, 40}, 0, {80, 40}, kWhite, kBlue, kGreen, kRed},
      {6, {80, 40}, 0, {40, 80}, kBlue, kRed, kWhite, kGreen},
      {8, {80, 40}, 0, {40, 80}, kGreen, kWhite, kRed, kBlue},
      {6, {800, 400}, 100, {50, 100}, kBlue, kRed, kWhite, kGreen},
      {6, {800, 400}, 300, {150, 300}, kBlue, kRed, kWhite, kGreen},
  };
  QTemporaryDir dir;
  QtImageLoader loader;
  for (const Case& c : cases) {
    const QString path = Write(
        dir.filePath(QStringLiteral("o%1.jpg").arg(c.orientation)),
        WithApp1(EncodeJpeg(Quadrants(c.stored.width(), c.stored.height())), ExifOrientation(c.orientation)));
    const ImageLoadResult r = loader.LoadFile(path, c.maxSide);
    ASSERT_TRUE(r.Ok()) << r.error.toStdString();
    const Image& im = *r.image;
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " maxSide " << c.maxSide);
    EXPECT_EQ(QSize(im.Width(), im.Height()), c.expected);
    EXPECT_TRUE(Near(QuadrantColour(im, false, true), c.topLeft)) << Str(QuadrantColour(im, false, true));
    EXPECT_TRUE(Near(QuadrantColour(im, true, true), c.topRight)) << Str(QuadrantColour(im, true, true));
    EXPECT_TRUE(Near(QuadrantColour(im, false, false), c.bottomLeft))
        << Str(QuadrantColour(im, false, false));
    EXPECT_TRUE(Near(QuadrantColour(im, true, false), c.bottomRight)) << Str(QuadrantColour(im, true, false));
  }
}

TEST(QtImageLoader, ContentDecidesTheFormatAndProgressiveJpegsLoad) {
  QTemporaryDir dir;
  const QString pngNamedJpg = Write(dir.filePath("really-a-png.jpg"), ReadAll(PhotoPath("coffee.png")));
  const QString progressive = Write(dir.filePath("progressive.jpg"), EncodeJpeg(Quadrants(64, 32), true));
  QtImageLoader loader;
  const ImageLoadResult a = loader.LoadFile(pngNamedJpg, 0);
  ASSERT_TRUE(a.Ok()) << a.error.toStdString();
  EXPECT_EQ(a.image->Width(), 600);
  const ImageLoadResult b = loader.LoadFile(progressive, 0);
  ASSERT_TRUE(b.Ok()) << b.error.toStdString();
  EXPECT_TRUE(Near(QuadrantColour(*b.image, false, true), kRed));
}

// Photos come in photo formats; an icon or a drawing is refused before its decoder sees it.
TEST(QtImageLoader, OnlyPhotoFormatsAreDecoded) {
  QTemporaryDir dir;
  QImage picture(32, 24, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const struct {
    const char* format;
    bool loads;
  } cases[] = {{"bmp", true}, {"tiff", true}, {"ppm", true}, {"xpm", false}, {"ico", false}, {"xbm", false}};
  QtImageLoader loader;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const QString path = dir.filePath(QStringLiteral("picture.") + QString::fromLatin1(c.format));
    ASSERT_TRUE(picture.save(path, c.format));
    LogCapture log;
    const ImageLoadResult r = loader.LoadFile(path, 0);
    EXPECT_EQ(r.Ok(), c.loads) << r.error.toStdString();
    if (!c.loads) {
      EXPECT_EQ(r.failure, ImageLoadFailure::NotAPicture);
    }
  }
  // The application's own pictures may be drawings: the logo is an SVG.
  const QString svg = Write(dir.filePath("logo.svg"),
                            "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                            "<rect width='40' height='20' fill='red'/></svg>");
  LogCapture log;
  EXPECT_EQ(loader.LoadFile(svg, 0).failure, ImageLoadFailure::NotAPicture);
  const ImageLoadResult logo = QtImageLoader(dir.path()).LoadResource(QStringLiteral("logo"));
  ASSERT_TRUE(logo.Ok()) << logo.error.toStdString();
  EXPECT_EQ(logo.image->Width(), 40);
}

TEST(QtImageLoader, BadFilesGiveAnErrorAndOneLogLine) {
  QTemporaryDir dir;
  const QByteArray rocket = ReadAll(PhotoPath("rocket.jpg"));
  const QByteArray coffee = ReadAll(PhotoPath("coffee.png"));
  const QByteArray progressive = EncodeJpeg(Quadrants(256, 128), true);
  // An embedded thumbnail brings its own end marker, early in the file.
  const QByteArray withThumbnail = WithApp1(rocket, QByteArray("Exif\0\0\xFF\xD8\xFF\xD9", 10));
  QDir().mkpath(dir.filePath("folder.jpg"));
  const QString paths[] = {
      dir.filePath("missing.jpg"),
      Write(dir.filePath("empty.jpg"), {}),
      dir.filePath("folder.jpg"),
      Write(dir.filePath("text.png"), "not a picture at all"),
      PhotoPath("broken-truncated.jpg"),
      Write(dir.filePath("rocket-half.jpg"), rocket.left(rocket.size() / 2)),
      Write(dir.filePath("rocket-most.jpg"), rocket.left(rocket.size() * 9 / 10)),
      Write(dir.filePath("thumbnail-half.jpg"), withThumbnail.left(withThumbnail.size() / 2)),
      Write(dir.filePath("progressive-half.jpg"), progressive.left(progressive.size() / 2)),
      Write(dir.filePath("coffee-half.png"), coffee.left(coffee.size() / 2)),
  };
  QtImageLoader loader;
  for (const QString& path : paths) {
    SCOPED_TRACE(path.toStdString());
    LogCapture log;
    const ImageLoadResult r = loader.LoadFile(path, 0);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.image, nullptr);
    EXPECT_TRUE(r.error.contains(path)) << r.error.toStdString();
    const QStringList errors = PlatformErrors(log);
    ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors[0].contains(path));
  }
}

TEST(QtImageLoader, ResourceIsNamedAfterItsLastPart) {
  QtImageLoader loader(SourcePath("assets"));
  const ImageLoadResult r = loader.LoadResource("TestImages/test_tavrinok");
  ASSERT_TRUE(r.Ok()) << r.error.toStdString();
  EXPECT_EQ(r.image->Name(), "test_tavrinok");
  const ImageLoadResult file = loader.LoadFile(SourcePath("assets/TestImages/test_tavrinok.png"), 0);
  ASSERT_TRUE(file.Ok());
  EXPECT_EQ(r.image->Pixels32(), file.image->Pixels32());
}

TEST(QtImageLoader, ResourceExtensionsAreTriedPngJpgJpeg) {
  QTemporaryDir root;
  QDir(root.path()).mkpath("pics");
  const QByteArray png = ReadAll(PhotoPath("coffee.png"));  // 600 x 400
  const QByteArray jpg = ReadAll(PhotoPath("rocket.jpg"));  // 640 x 427
  Write(root.filePath("pics/both.jpg"), jpg);
  Write(root.filePath("pics/both.png"), png);
  Write(root.filePath("pics/both.jpeg"), jpg);
  Write(root.filePath("pics/jpg.jpeg"), png);
  Write(root.filePath("pics/jpg.jpg"), jpg);
  Write(root.filePath("pics/last.jpeg"), jpg);
  QtImageLoader loader(root.path());
  struct Case {
    const char* name;
    int width;
  };
  for (const Case& c : {Case{"pics/both", 600}, Case{"pics/jpg", 640}, Case{"pics/last", 640}}) {
    const ImageLoadResult r = loader.LoadResource(c.name);
    ASSERT_TRUE(r.Ok()) << c.name << ": " << r.error.toStdString();
    EXPECT_EQ(r.image->Width(), c.width) << c.name;
    EXPECT_EQ(r.image->Name(), QString(c.name).section('/', -1).toStdString());
  }

  LogCapture log;
  const ImageLoadResult missing = loader.LoadResource("pics/none");
  EXPECT_FALSE(missing.Ok());
  EXPECT_TRUE(missing.error.contains("pics/none"));
  const QStringList errors = PlatformErrors(log);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("pics/none"));
}

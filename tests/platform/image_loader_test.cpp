/*
 * Checks the picture loader by giving it files on disk and looking at what comes back: size,
 * colours, name, kind of failure, message and log lines. The helpers paint a picture of four
 * coloured quadrants, encode it, splice in metadata or damage, and write it to a temporary folder.
 * The tests then load it and sample the quadrants, so a wrong turn, flip or scale shows up as a
 * wrong colour or size. Photos go in through LoadFile and the application's own pictures through
 * LoadResource, which also sets a name. A LogCapture made just before a load counts the errors of
 * that load.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "support/hostile_files.h"
#include "support/srgb_reference.h"
#include "support/test_files.h"
#include "../support/test_paths.h"
#include "platform/fakes/log_capture.h"
#include "platform/native_path.h"
#include "platform/qimage_convert.h"
#include "platform/qt_image_loader.h"

using namespace halvane;

using halvane::test::ReadAll;

namespace {

// Hands the path back so a file can be created inside a table of cases. A failed write is recorded
// as a test failure but does not stop the test, so the load that follows may fail as well.
QString Write(const QString& path, const QByteArray& bytes) {
  EXPECT_TRUE(test::WriteFile(path, bytes)) << path.toStdString();
  return path;
}

// Encodes in memory through Qt. Quality 95 still shifts colours a little, most of all along sharp
// edges, so callers compare the result with Near and not for equality.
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
  // A JPEG segment's length counts its own two bytes but not the marker. The 32-byte payload of
  // ExifOrientation gives 34, stored high byte first as 00 22. Two bytes hold the length, so a
  // payload may have at most 65533 bytes.
  const int length = int(payload.size()) + 2;
  segment.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
  // Offset 2 is just past FF D8, the start marker, which has to stay first in the file.
  return jpeg.insert(2, segment);
}

// A big-endian Exif block holding only an orientation tag.
QByteArray ExifOrientation(int orientation) {
  // The length is passed because the literal contains zero bytes, at the first of which a plain C
  // string would end. Six bytes of Exif header come first, then the TIFF block: MM for big-endian,
  // the number 42, and the offset 8 of the first directory, counted from MM.
  QByteArray exif("Exif\0\0MM\0\x2A\0\0\0\x08", 14);
  // One directory entry: count 1, tag 0x0112, type 3 (a 16-bit number), one value, and the high
  // byte of that value. The orientation goes in as the low byte, and two zero bytes fill the
  // four-byte value field.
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
      // With an odd size the extra column or row goes to the right or bottom half. QImage rows run
      // from the top down, so y >= h / 2 is the bottom here, the reverse of Image.
      const bool right = x >= w / 2, bottom = y >= h / 2;
      q.setPixelColor(x, y, bottom ? (right ? Qt::white : Qt::blue) : (right ? Qt::green : Qt::red));
    }
  return q;
}

// The colour at the middle of a quadrant as shown: Image rows run bottom-up.
Color32 QuadrantColour(const Image& image, bool right, bool top) {
  // Sampling at the quarter points stays away from the edges between quadrants, where JPEG and
  // scaling mix the colours. For an 80 x 40 image the columns are 20 and 60, and the rows are 30
  // for the top and 10 for the bottom.
  const int x = right ? image.Width() * 3 / 4 : image.Width() / 4;
  const int y = top ? image.Height() * 3 / 4 : image.Height() / 4;
  return image.GetPixel32(x, y);
}

// Allows each channel to be off by 40, which absorbs encoding loss. Any two of the quadrant
// colours differ by 255 in at least one channel, so they cannot be taken for each other. Alpha is
// not compared.
bool Near(Color32 a, Color32 b) {
  const auto close = [](int u, int v) { return std::abs(u - v) <= 40; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

std::string Str(Color32 c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// The platform's error lines (the codecs may log their own besides).
QStringList PlatformErrors(const LogCapture& log) {
  // Keeps the lines that contain the platform's prefix, so a message from a codec library does not
  // upset a count of the loader's own lines.
  return log.Errors().filter(QStringLiteral("halvane.platform: "));
}

// The average difference per colour channel, in steps of 0 to 255, with alpha left out. Both
// images must have the same number of pixels and at least one: the loop indexes b by the size of
// a, and an empty image would divide by zero.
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
  // A limit of 0 means none, and a picture already within the limit is not enlarged. The shorter
  // side is rounded: 400 * 100 / 600 = 66.7 gives 67. It does not drop below 1 either: 3 * 100 /
  // 4000 = 0.075 still gives 1.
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
  // One loader serves all the cases in turn, so a load must not depend on the one before it.
  QtImageLoader loader;
  // rocket.jpg is stored 640 x 427; 100 and 160 take the reduced JPEG decode, 320 the full one.
  for (const Case& c : {Case{"coffee.png", 0, {600, 400}}, Case{"coffee.png", 1000, {600, 400}},
                        Case{"coffee.png", 300, {300, 200}}, Case{"coffee.png", 100, {100, 67}},
                        Case{"rocket.jpg", 0, {640, 427}}, Case{"rocket.jpg", 320, {320, 214}},
                        Case{"rocket.jpg", 160, {160, 107}}, Case{"rocket.jpg", 100, {100, 67}}}) {
    const ImageLoadResult r = loader.LoadFile(PhotoPath(c.photo), c.maxSide);
    // Stops the test here on a failed load, since the lines below dereference r.image.
    ASSERT_TRUE(r.Ok()) << c.photo << ": " << r.error.toStdString();
    EXPECT_TRUE(r.error.isEmpty());
    // The rounding is that of FitWithin: 427 * 320 / 640 = 213.5 becomes 214, and 427 * 160 / 640
    // = 106.75 becomes 107.
    EXPECT_EQ(QSize(r.image->Width(), r.image->Height()), c.expected) << c.photo << " at " << c.maxSide;
    // A picture loaded by path stays unnamed; LoadResource is what gives one a name.
    EXPECT_TRUE(r.image->Name().empty());
  }
}

TEST(QtImageLoader, ReducedJpegDecodeLooksLikeAFullDecodeScaledDown) {
  QtImageLoader loader;
  const ImageLoadResult reduced = loader.LoadFile(PhotoPath("rocket.jpg"), 100);
  ASSERT_TRUE(reduced.Ok());
  // Qt decodes the whole 640 x 427 photo here, without the loader, so the reference does not
  // depend on the reduced decode under test.
  const QImage full(PhotoPath("rocket.jpg"));
  // rocket.jpg carries an Adobe RGB profile: the loader converts after it scales.
  const ImagePtr reference = ImageFromQImage(
      test::InSrgb(full.scaled(100, 67, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), full));
  // The sizes have to match before MeanDifference may walk both pixel arrays with one index.
  ASSERT_EQ(reference->Width(), reduced.image->Width());
  ASSERT_EQ(reference->Height(), reduced.image->Height());
  // The two roads scale by different means, so the pixels are not expected to be equal. An average
  // within 4 steps a channel allows for that, while a shifted, turned or wrongly coloured picture
  // would be far beyond it.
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
  // The three cases of orientation 6 share the name o6.jpg, so each file is written right before
  // its own load and not all of them up front.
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
    // The limit applies to the picture as shown. A stored 800 x 400 with orientation 6 is shown as
    // 400 x 800, and a limit of 100 makes that 50 x 100.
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
  // PNG bytes under a JPEG name. Picking the decoder by extension would fail here; the width of
  // 600 shows that the PNG was read.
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
    // Must succeed for the refused formats too. Without a file in the right format, the refusal
    // below would prove nothing.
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
  // The same file that LoadFile has just refused loads as a resource, found by its name without
  // the extension under the folder given to the loader. The limit on formats belongs to the way
  // in, not to the file.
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
  // A folder whose name looks like a photo's: it exists, but there are no picture bytes to read
  // from it.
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
    // Made anew for each path, so the count below holds the lines of this load alone.
    LogCapture log;
    const ImageLoadResult r = loader.LoadFile(path, 0);
    EXPECT_FALSE(r.Ok());
    // A cut photo must not come back as a partly filled picture: a failure carries no image at
    // all.
    EXPECT_EQ(r.image, nullptr);
    EXPECT_TRUE(r.error.contains(path)) << r.error.toStdString();
    const QStringList errors = PlatformErrors(log);
    // Exactly one line: none would hide the failure, and two would report it twice. It is an
    // ASSERT because the next line reads errors[0].
    ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors[0].contains(path));
  }
}

TEST(QtImageLoader, ResourceIsNamedAfterItsLastPart) {
  QtImageLoader loader(SourcePath("assets"));
  // The name is given without an extension. The folder part serves to find the file and is left
  // out of the picture's name.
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
  // The width tells which file was taken. For pics/both, 600 means the PNG won. The file jpg.jpeg
  // holds the 600-wide picture on purpose, so 640 for pics/jpg proves that .jpg comes before
  // .jpeg.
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

  // Starts after the loop, so it sees only the missing resource. Several extensions are tried for
  // it, yet one line is expected, naming the resource as it was asked for.
  LogCapture log;
  const ImageLoadResult missing = loader.LoadResource("pics/none");
  EXPECT_FALSE(missing.Ok());
  EXPECT_TRUE(missing.error.contains("pics/none"));
  const QStringList errors = PlatformErrors(log);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("pics/none"));
}

namespace {

QByteArray PngOf(const QImage& image) { return test::Encoded(image, "png"); }

// The TIFF block of ExifOrientation, without JPEG's "Exif\0\0": as PNG and WebP carry it.
QByteArray TiffOrientation(int orientation) { return ExifOrientation(orientation).mid(6); }

// A file of raw bytes under a name that is not UTF-8.
QString WriteRaw(const QByteArray& nativePath, const QByteArray& bytes) {
  QFile f;
  // The plain system call takes the name byte for byte. Going through a QString could change a
  // byte such as E9, which is not valid UTF-8 on its own.
  const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_GE(fd, 0);
  // With AutoCloseHandle the QFile owns the descriptor. Its destructor flushes the bytes and
  // closes the file on return, before the caller can load it.
  EXPECT_TRUE(f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
  f.write(bytes);
  return PathFromNative(nativePath);
}

// A TIFF of `image` with `bits`-bit samples (packed from the most significant bit), grey or RGB,
// contiguous or one plane a colour, as scanners and raw converters write them.
QByteArray TiffOf(const QImage& image, int bits, bool grey, bool planar) {
  // libtiff writes to a real file in a folder of its own, which is removed on return; only the
  // bytes read back leave this function.
  QTemporaryDir dir;
  const QByteArray path = QFile::encodeName(dir.filePath("t.tif"));
  TIFF* t = TIFFOpen(path.constData(), "w");
  const int w = image.width(), h = image.height(), samples = grey ? 1 : 3;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 4);
  // Contiguous RGB makes one pass with three samples a pixel. Planar RGB makes three passes with
  // one sample each. Grey comes to one pass and one sample either way.
  const int planes = planar ? samples : 1, perPixel = planar ? 1 : samples;
  // The largest sample value: 4095 for 12 bits, 65535 for 16.
  const std::uint32_t top = (1u << bits) - 1;
  for (int plane = 0; plane < planes; ++plane)
    for (int y = 0; y < h; ++y) {
      // Rounded up to whole bytes: 60 pixels of three 12-bit samples are 2160 bits, or 270 bytes;
      // a single plane of them takes 90. The row must start as zeros, because the packing below
      // only sets bits.
      std::vector<unsigned char> row(std::size_t((w * perPixel * bits + 7) / 8), 0);
      std::size_t bit = 0;
      for (int x = 0; x < w; ++x)
        for (int s = 0; s < perPixel; ++s) {
          const QRgb p = image.pixel(x, y);
          const int c = planar ? plane : s;
          const int v8 = grey ? qGray(p) : c == 0 ? qRed(p) : c == 1 ? qGreen(p) : qBlue(p);
          // Stretches 0..255 over the full range of the sample, rounding to nearest. At 12 bits,
          // 255 becomes 4095 and 128 becomes 2056.
          const std::uint32_t v = (std::uint32_t(v8) * top + 127) / 255;
          // Writes the sample from its highest bit down, with `bit` counting on across the whole
          // row. The second 12-bit sample starts at bit 12, which is byte 1, mask 0x80 >> 4 =
          // 0x08, so samples share bytes.
          for (int b = bits - 1; b >= 0; --b, ++bit)
            if ((v >> b) & 1) row[bit >> 3] |= static_cast<unsigned char>(0x80 >> (bit & 7));
        }
      TIFFWriteScanline(t, row.data(), std::uint32_t(y), std::uint16_t(plane));
    }
  // Closing writes out the last strip and the directory, so the file must not be read before this.
  TIFFClose(t);
  return ReadAll(dir.filePath("t.tif"));
}

}  // namespace

// Files from outside, each built to break a loader, and the refusal each gets: its kind, the words
// of its message, one log line, and nothing that waits, decodes or allocates more than the header
// allows.
TEST(QtImageLoader, HostileFilesGetAClearRefusal) {
  QTemporaryDir dir;
  const QImage picture = Quadrants(64, 48);
  const QByteArray png = PngOf(picture);
  const QByteArray bmp = test::Encoded(picture, "bmp");
  const QByteArray gif = test::Gif(picture);
  const QByteArray ppm = test::Encoded(picture, "ppm");
  const QByteArray tga = test::Tga(picture);
  QByteArray flippedPng = png;
  // Counts from the chunk's type: 4 bytes of name, then 6 bytes into the compressed data. The
  // length stays as it was, so the file is whole and only the chunk's checksum can tell that a bit
  // has changed.
  flippedPng[png.indexOf("IDAT") + 10] = char(flippedPng[png.indexOf("IDAT") + 10] ^ 0x10);
  // A flipped bit turns a byte of coded data into a marker no JPEG has: damage, not a cut.
  QByteArray flippedJpeg = ReadAll(PhotoPath("rocket.jpg"));
  // FF DA starts a scan. The change goes 4000 bytes further on, well past the short scan header
  // and into the coded data.
  const qsizetype scan = flippedJpeg.indexOf(QByteArray("\xFF\xDA", 2));
  flippedJpeg[scan + 4000] = char(0xFF), flippedJpeg[scan + 4001] = char(0x05);
  const QString fifo = dir.filePath("fifo.jpg");
  // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // A sparse file that starts as a JPEG: 3 GB that cost no disk.
  const QString sparse = Write(dir.filePath("sparse.jpg"), QByteArray("\xFF\xD8\xFF\xE0", 4));
  // Lengthens the file to 3 * 2^30 bytes, leaving a hole after the four real ones. The LL is
  // needed because the number does not fit in a 32-bit int.
  ASSERT_EQ(::truncate(QFile::encodeName(sparse).constData(), 3LL << 30), 0);
  // Starts with the gzip signature, followed by filler that is no valid compressed data. It is
  // saved under a .png name, so the refusal has to come from the content.
  const QByteArray svgz = QByteArray("\x1F\x8B\x08\x00", 4) + QByteArray(400, 'x');

  struct Case {
    const char* what;
    QString path;
    ImageLoadFailure failure;
    const char* says;
  };
  const Case cases[] = {
      {"a FIFO, never opened for a blocking read", fifo, ImageLoadFailure::Unreadable, "not a file"},
      {"a 3 GB file, refused unread", sparse, ImageLoadFailure::TooLarge, "more than any picture"},
      {"a compressed drawing", Write(dir.filePath("drawing.png"), svgz), ImageLoadFailure::NotAPicture,
       "not a picture in a known format"},
      {"a PNG cut short", Write(dir.filePath("cut.png"), png.left(png.size() / 2)), ImageLoadFailure::CutShort,
       "cut short"},
      {"a PNG with a flipped bit", Write(dir.filePath("flipped.png"), flippedPng), ImageLoadFailure::Damaged,
       "checksum"},
      {"a BMP cut short", Write(dir.filePath("cut.bmp"), bmp.left(bmp.size() * 3 / 4)), ImageLoadFailure::CutShort,
       "cut short"},
      {"a GIF cut short", Write(dir.filePath("cut.gif"), gif.left(gif.size() / 4)), ImageLoadFailure::CutShort,
       "cut short"},
      {"a PPM cut short", Write(dir.filePath("cut.ppm"), ppm.left(ppm.size() / 2)), ImageLoadFailure::CutShort,
       "cut short"},
      {"a TGA cut short", Write(dir.filePath("cut.tga"), tga.left(tga.size() / 2)), ImageLoadFailure::CutShort,
       "cut short"},
      {"a JPEG with a flipped bit", Write(dir.filePath("flipped.jpg"), flippedJpeg), ImageLoadFailure::Damaged,
       "damaged"},
  };
  QtImageLoader loader;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    const ImageLoadResult r = loader.LoadFile(c.path, 0);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.failure, c.failure) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(c.says)) << r.error.toStdString();
    EXPECT_EQ(PlatformErrors(log).size(), 1) << log.Errors().join('\n').toStdString();
    // Only the platform's own line: no codec prints its own.
    EXPECT_EQ(log.Errors().size(), 1) << log.Errors().join('\n').toStdString();
  }
}

// What users have that the sniffing must not turn away, each with its orientation from the one
// EXIF reader where the format carries EXIF.
TEST(QtImageLoader, FormatsUsersHaveLoadUpright) {
  // Declared before removeRaw and so destroyed after it: the file with the raw name is unlinked
  // first, and the folder can then be removed.
  QTemporaryDir dir;
  // Three times as wide as high, so a quarter turn shows in the size as well as in the colours.
  const QImage picture = Quadrants(60, 20);
  const QByteArray png = PngOf(picture);
  struct Case {
    const char* what;
    QString path;
    QSize shown;
  };
  const Case cases[] = {
      {"a TGA with no image-ID field", Write(dir.filePath("plain.tga"), test::Tga(picture)), {60, 20}},
      {"a whole GIF", Write(dir.filePath("whole.gif"), test::Gif(picture)), {60, 20}},
      {"a PNG whose eXIf says turn a quarter",
       Write(dir.filePath("turned.png"), test::PngWithChunk(png, "eXIf", TiffOrientation(6))), {20, 60}},
      {"a WebP whose EXIF chunk says turn a quarter",
       Write(dir.filePath("turned.webp"), test::WebpWithExif(picture, TiffOrientation(6))), {20, 60}},
      {"a PNG whose ancillary chunk fails its checksum (libpng drops it)",
       Write(dir.filePath("text.png"),
             [&] {
               QByteArray b = test::PngWithChunk(png, "tEXt", QByteArray("Comment\0x", 9));
               // Offset 50 is the first checksum byte of a chunk placed right after the header: 8
               // bytes of signature, 25 of the IHDR chunk, 8 of length and type, 9 of text.
               b[8 + 25 + 8 + 9] = char(b[8 + 25 + 8 + 9] ^ 1);  // its CRC
               return b;
             }()),
       {60, 20}},
      {"a name that is not UTF-8", WriteRaw(QFile::encodeName(dir.path()) + "/photo\xE9.png", png), {60, 20}},
      {"a TIFF of 12-bit RGB samples", Write(dir.filePath("rgb12.tif"), TiffOf(picture, 12, false, false)), {60, 20}},
      {"a TIFF of 12-bit RGB samples, a plane a colour", Write(dir.filePath("planar12.tif"), TiffOf(picture, 12, false, true)),
       {60, 20}},
      {"a TIFF of 16-bit RGB samples", Write(dir.filePath("rgb16.tif"), TiffOf(picture, 16, false, false)), {60, 20}},
      {"a plain PBM with no whitespace between its pixels",
       Write(dir.filePath("plain.pbm"), "P1\n# drawn\n60 20\n" + [] {
         QByteArray bits;
         // In a PBM 1 is black and 0 is white, so the left half is black and the right half white.
         // Sixty digits run together without a space, which the plain format allows.
         for (int y = 0; y < 20; ++y) bits += QByteArray(30, '1') + QByteArray(30, '0') + '\n';
         return bits;
       }()),
       {60, 20}},
  };
  // QTemporaryDir cannot name it to remove it.
  const auto removeRaw = qScopeGuard([&] { ::unlink((QFile::encodeName(dir.path()) + "/photo\xE9.png").constData()); });
  QtImageLoader loader;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ImageLoadResult r = loader.LoadFile(c.path, 0);
    ASSERT_TRUE(r.Ok()) << r.error.toStdString();
    EXPECT_EQ(QSize(r.image->Width(), r.image->Height()), c.shown);
    // The size asked for without loading the picture must agree with the load, turn included.
    EXPECT_EQ(ShownPhotoSize(c.path), c.shown);
    ASSERT_TRUE(r.source);
    EXPECT_EQ(r.source->size, c.shown);
    // The words in `what` choose the check, so rewording a case can move it to another branch. The
    // PBM has black and white halves instead of quadrants and is compared exactly.
    if (QString(c.what).contains("PBM")) {
      EXPECT_EQ(QuadrantColour(*r.image, false, true), (Color32{0, 0, 0, 255}));
      EXPECT_EQ(QuadrantColour(*r.image, true, false), (Color32{255, 255, 255, 255}));
    } else if (QString(c.what).contains("12-bit")) {
      // Rounded back to the bytes it was made of.
      EXPECT_EQ(QuadrantColour(*r.image, false, true), kRed);
      EXPECT_EQ(QuadrantColour(*r.image, true, false), kWhite);
    } else if (c.shown.height() == 60) {
      // Turned a quarter clockwise: the stored bottom-left (blue) is the shown top-left.
      EXPECT_TRUE(Near(QuadrantColour(*r.image, false, true), kBlue)) << Str(QuadrantColour(*r.image, false, true));
      EXPECT_FALSE(r.source->exif.isEmpty());  // kept for the save
    } else {
      EXPECT_TRUE(Near(QuadrantColour(*r.image, false, true), kRed)) << Str(QuadrantColour(*r.image, false, true));
    }
  }
}

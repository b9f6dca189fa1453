#include "support/srgb_reference.h"
#include "support/test_files.h"
#include "platform/jpeg_codec.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <turbojpeg.h>

#include "../support/jpeg_inspect.h"
#include "../support/test_paths.h"
#include "platform/exif_metadata.h"
#include "platform/fakes/log_capture.h"
#include "platform/qimage_convert.h"
#include "platform/qt_image_loader.h"

using namespace halvane;
using namespace halvane::test;

using halvane::test::ReadAll;

namespace {

QString Write(const QString& path, const QByteArray& bytes) {
  EXPECT_TRUE(test::WriteFile(path, bytes)) << path.toStdString();
  return path;
}

QByteArray QtJpeg(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(90);
  EXPECT_TRUE(writer.write(image));
  return bytes;
}

// Smooth colour ramps with a sharp red edge: what a splash's saved picture looks like.
Image Ramps(int w, int h) {
  Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The divisor is held at 1 or more so a one-pixel width does not divide by zero. At width 64
      // the grey half climbs from 0 to 125 at x = 31, then jumps to red at x = 32.
      const auto v = static_cast<std::uint8_t>(255 * x / std::max(1, w - 1));
      image.SetPixel32(
          x, y,
          x < w / 2 ? Color32{v, v, v, 255} : Color32{220, 30, static_cast<std::uint8_t>(y * 255 / h), 255});
    }
  image.Apply();
  return image;
}

// No channel can differ by more than 255, so 999 for unequal sizes fails the limits set by the
// tests, and the loop can index both images alike. Alpha is left out.
int LargestDifference(const Image& a, const Image& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return 999;
  int largest = 0;
  for (std::size_t i = 0; i < a.Pixels32().size(); ++i) {
    const Color32 p = a.Pixels32()[i], q = b.Pixels32()[i];
    largest = std::max({largest, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
  }
  return largest;
}

QStringList PlatformLines(const LogCapture& log) {
  return log.Errors().filter(QStringLiteral("halvane.platform: "));
}

// The CRC-32 that PNG uses, one bit at a time, lowest bit first. 0u - (crc & 1u) is a mask, all
// ones when the low bit is set and zero otherwise, so the polynomial is applied without a branch.
quint32 Crc32(const char* data, int size) {
  quint32 crc = 0xFFFFFFFFu;
  for (int i = 0; i < size; ++i) {
    crc ^= static_cast<uchar>(data[i]);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG's header claiming another size, its checksum mended so a reader believes it.
QByteArray WithPngSize(QByteArray png, int width, int height) {
  const auto put = [&](int at, quint32 v) {
    for (int i = 0; i < 4; ++i) png[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
  };
  // A PNG opens with 8 signature bytes, then the header chunk: length at 8, type at 12, width at
  // 16, height at 20, checksum at 29. The checksum covers the type and 13 data bytes, 17 from
  // offset 12, so it has to be computed after both sizes are in place. Width 10000 goes in as 00
  // 00 27 10.
  put(16, quint32(width));
  put(20, quint32(height));
  put(29, Crc32(png.constData() + 12, 17));
  return png;
}

}  // namespace

TEST(JpegSave, QualityHundredNoChromaSubsamplingBaselineWithTheKeptExif) {
  const Image image = Ramps(64, 48);
  for (const bool keepLocation : {false, true}) {
    for (const ExifByteOrder order : {EXIF_BYTE_ORDER_MOTOROLA, EXIF_BYTE_ORDER_INTEL}) {
      SCOPED_TRACE(testing::Message() << "keepLocation " << keepLocation << " order " << order);
      QString error;
      const QByteArray jpeg =
          EncodeSaveJpeg(image, {CameraExif(6, true, "Pentacon", order), keepLocation, {}}, &error);
      ASSERT_FALSE(jpeg.isEmpty()) << error.toStdString();
      const JpegInfo info = InspectJpeg(jpeg);
      ASSERT_TRUE(info.ok);
      EXPECT_EQ(info.width, 64);
      EXPECT_EQ(info.height, 48);
      ASSERT_EQ(info.components, 3);
      EXPECT_EQ(info.hSampling, std::vector<int>({1, 1, 1}));
      EXPECT_EQ(info.vSampling, std::vector<int>({1, 1, 1}));
      EXPECT_FALSE(info.progressive);
      EXPECT_TRUE(info.allQuantOnes);
      EXPECT_EQ(info.app1Count, 1);
      const ExifFields exif = ReadExifFields(info.exif);
      ASSERT_TRUE(exif.ok);
      EXPECT_EQ(exif.orientation, 1);  // the pixels are upright already
      EXPECT_EQ(exif.make, "Pentacon");
      EXPECT_EQ(exif.model, "Six TL");
      EXPECT_EQ(exif.dateTimeOriginal, "2024:05:06 07:08:09");
      EXPECT_EQ(exif.software, "");  // not one of the kept tags
      EXPECT_EQ(exif.gpsEntries, keepLocation ? 2 : 0);

      // Read back as the app would load it: the same size and way up, and close to the pixels.
      const JpegDecoded back = DecodeJpeg(jpeg, 0);
      ASSERT_FALSE(back.picture.isNull()) << back.error.toStdString();
      EXPECT_LE(LargestDifference(*ImageFromQImage(back.picture), image), 3);
    }
  }
}

TEST(JpegSave, AQImageSavesAsTheSameImageDoes) {
  // The CLI saves a QImage, the app an Image: one encoder, the same file.
  const Image image = Ramps(40, 24);
  const SaveMetadata metadata{CameraExif(1, false), false, {}};
  QString e1, e2;
  EXPECT_EQ(EncodeSaveJpeg(image, metadata, &e1), EncodeSaveJpeg(QImageFromImage(image), metadata, &e2));
  const QByteArray plain = EncodeSaveJpeg(image, {}, &e1);
  const ExifFields exif = ReadExifFields(InspectJpeg(plain).exif);
  EXPECT_EQ(exif.orientation, 1);
  EXPECT_EQ(exif.colorSpace, 1);  // sRGB, as every decode makes the pixels
  EXPECT_EQ(exif.entries, 3);     // with the EXIF version its directory needs
}

TEST(JpegSave, ADamagedOrHugeExifBlockIsDroppedWithALogLineAndTheSaveGoesOn) {
  const QByteArray camera = CameraExif(3, true);
  QByteArray noise("Exif\0\0", 6);
  for (int i = 0; i < 300; ++i) noise.append(char((i * 37 + 11) & 0xFF));
  struct Case {
    const char* what;
    QByteArray exif;
    bool keepsModel;
  };
  const Case cases[] = {
      {"noise after the header", noise, false},
      {"cut in half", camera.left(camera.size() / 2), false},
      {"no EXIF header", QByteArray("JFIF\0\0\0\0\0\0\0\0\0\0\0\0", 16), false},
      {"larger than a segment", camera + QByteArray(70000, '\0'), false},
      {"a 60 KB maker name", CameraExif(3, true, QByteArray(60000, 'M')), true},
  };
  const Image image = Ramps(32, 16);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    QString error;
    const QByteArray jpeg = EncodeSaveJpeg(image, {c.exif, true, {}}, &error);
    ASSERT_FALSE(jpeg.isEmpty()) << error.toStdString();
    const JpegInfo info = InspectJpeg(jpeg);
    ASSERT_TRUE(info.ok);
    const ExifFields exif = ReadExifFields(info.exif);
    EXPECT_EQ(exif.orientation, 1);
    EXPECT_EQ(exif.make, "");
    EXPECT_EQ(exif.model, c.keepsModel ? "Six TL" : "");
    const QStringList lines = PlatformLines(log);
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("EXIF")) << lines[0].toStdString();
  }
}

TEST(JpegLoad, ADamagedExifBlockLoadsThePhotoUnturned) {
  QTemporaryDir dir;
  // A proper start followed by EE bytes puts the directory at offset 0xEEEEEEEE, far past the end
  // of the block.
  QByteArray noise("Exif\0\0MM\0\x2A", 10);
  noise.append(QByteArray(40, '\xEE'));
  const QString path = Write(dir.filePath("odd-exif.jpg"),
                             WithApp1Segment(QtJpeg(QImage(40, 20, QImage::Format_RGB32)), noise));
  LogCapture log;
  const ImageLoadResult r = QtImageLoader().LoadFile(path, 0);
  ASSERT_TRUE(r.Ok()) << r.error.toStdString();
  EXPECT_EQ(QSize(r.image->Width(), r.image->Height()), QSize(40, 20));
  EXPECT_EQ(PlatformLines(log).filter("EXIF").size(), 1) << log.Errors().join('\n').toStdString();
}

TEST(JpegLoad, AScanBombIsRefusedAsNotAPicture) {
  const QByteArray bomb = ScanBombJpeg();
  // These show that the file runs complete to its end by the marker walker's account, so the
  // refusal is about the number of scans and not about a cut.
  ASSERT_GT(WalkJpegMarkers(bomb).scans, 2000);
  ASSERT_TRUE(WalkJpegMarkers(bomb).complete);
  QTemporaryDir dir;
  const QString path = Write(dir.filePath("scans.jpg"), bomb);
  LogCapture log;
  const ImageLoadResult r = QtImageLoader().LoadFile(path, 1920);
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.failure, ImageLoadFailure::NotAPicture);
  EXPECT_TRUE(r.error.contains("scans")) << r.error.toStdString();
  EXPECT_EQ(PlatformLines(log).size(), 1);
}

// Under the scan limit, but 99 passes over 12 megapixels: the work, scans times pixels, is what
// is limited. A tenth of the scans over the same pixels is a photo.
TEST(JpegLoad, ScansTimesPixelsIsLimitedNotTheScanCountAlone) {
  const QByteArray heavy = ScanBombJpeg(3500, 99);
  ASSERT_EQ(WalkJpegMarkers(heavy).scans, 99);
  ASSERT_GT(qint64(99) * 3500 * 3500, kMaxJpegScanPixels);
  const JpegDecoded refused = DecodeJpeg(heavy, 1920);
  EXPECT_TRUE(refused.picture.isNull());
  EXPECT_EQ(refused.failure, ImageLoadFailure::NotAPicture);
  EXPECT_TRUE(refused.error.contains("99 scans over 12.3 megapixels")) << refused.error.toStdString();

  const QByteArray light = ScanBombJpeg(512, 99);
  const JpegDecoded decoded = DecodeJpeg(light, 0);
  EXPECT_FALSE(decoded.picture.isNull()) << decoded.error.toStdString();
}

TEST(JpegLoad, DamageCutsAndHarmlessWarningsAreToldApart) {
  const QByteArray rocket = ReadAll(PhotoPath("rocket.jpg"));
  const qsizetype scan = rocket.indexOf(QByteArray("\xFF\xDA", 2));
  ASSERT_GT(scan, 0);
  // A restart marker in the middle of coded data that has none: the decoder runs into it early.
  QByteArray corrupt = rocket;
  // Halfway between the scan header and the end of the file, so the decoder is well into picture
  // data when it meets the marker. Two bytes are overwritten, which keeps the length unchanged.
  const qsizetype middle = scan + (rocket.size() - scan) / 2;
  corrupt[middle] = char(0xFF);
  corrupt[middle + 1] = char(0xD3);
  // Stray bytes before a marker: libjpeg warns, and the picture is whole.
  QByteArray stray = rocket;
  stray.insert(scan, QByteArray("\x00\x00\x00", 3));

  struct Case {
    const char* what;
    QByteArray bytes;
    ImageLoadFailure failure;
    const char* says;
  };
  const Case cases[] = {
      {"corrupt scan data", corrupt, ImageLoadFailure::Damaged, "damaged"},
      {"cut short", rocket.left(rocket.size() * 3 / 4), ImageLoadFailure::CutShort, "cut short"},
      {"stray bytes", stray, ImageLoadFailure::None, ""},
  };
  QtImageLoader loader;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The full decode for the save meets the same checks as the preview's.
    PhotoSource source;
    source.path = QStringLiteral("photo.jpg");
    source.bytes = c.bytes;
    LogCapture log;
    const ImageLoadResult r = loader.LoadFull(source);
    EXPECT_EQ(r.failure, c.failure) << r.error.toStdString();
    EXPECT_EQ(r.Ok(), c.failure == ImageLoadFailure::None);
    EXPECT_TRUE(r.error.contains(c.says)) << r.error.toStdString();
    EXPECT_EQ(PlatformLines(log).size(), r.Ok() ? 0 : 1) << log.Errors().join('\n').toStdString();
    if (r.Ok()) {
      EXPECT_EQ(QSize(r.image->Width(), r.image->Height()), QSize(640, 427));
    }
  }
}

// 10000 x 6000 is 60 million pixels. Both files really hold 16 x 16, so the refusal has to come
// from the size in the header, not from the pixels behind it.
TEST(ImageLoad, MoreThanFiftyMegapixelsIsRefusedInEveryFormat) {
  const QByteArray jpeg = QtJpeg(QImage(16, 16, QImage::Format_RGB32));
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::gray);
    ASSERT_TRUE(QImageWriter(&buffer, "png").write(small));
  }
  QTemporaryDir dir;
  const QString paths[] = {
      Write(dir.filePath("big.jpg"), WithJpegSize(jpeg, 10000, 6000)),
      Write(dir.filePath("big.png"), WithPngSize(png, 10000, 6000)),
  };
  for (const QString& path : paths) {
    SCOPED_TRACE(path.toStdString());
    const ImageLoadResult r = QtImageLoader().LoadFile(path, 1920);
    EXPECT_EQ(r.failure, ImageLoadFailure::TooLarge) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("10000 x 6000 pixels, more than the 50 megapixels"))
        << r.error.toStdString();
  }
}

// 48 million pixels lie under the 50 megapixel limit, yet at 8 bytes each they take 384 MB, so
// passing the size check is not enough for the load to succeed.
TEST(ImageLoad, An8000By6000PngLoads) {
  // 16 bits a channel: a reader decodes it at 8 bytes a pixel, past Qt's default allocation limit.
  QImage big(8000, 6000, QImage::Format_RGBA64);
  ASSERT_FALSE(big.isNull());
  big.fill(QColor(10, 200, 30, 255));
  QTemporaryDir dir;
  const QString path = dir.filePath("big.png");
  ASSERT_TRUE(big.save(path, "PNG"));
  // Frees those 384 MB before the loader needs memory for its own decode.
  big = {};
  const ImageLoadResult r = QtImageLoader().LoadFile(path, 1920);
  ASSERT_TRUE(r.Ok()) << r.error.toStdString();
  EXPECT_EQ(QSize(r.image->Width(), r.image->Height()), QSize(1920, 1440));
  ASSERT_TRUE(r.source);
  EXPECT_EQ(r.source->size, QSize(8000, 6000));
}

TEST(ImageLoad, TheSourceKeepsTheBytesAndExifForAFullDecodeLater) {
  QTemporaryDir dir;
  const QString path = dir.filePath("rotated.jpg");
  ASSERT_TRUE(QFile::copy(PhotoPath("rocket-exif-rotated.jpg"), path));
  QtImageLoader loader;
  const ImageLoadResult preview = loader.LoadFile(path, 100);
  ASSERT_TRUE(preview.Ok()) << preview.error.toStdString();
  ASSERT_TRUE(preview.source);
  QImageReader reader(PhotoPath("rocket-exif-rotated.jpg"));
  reader.setAutoTransform(true);
  const QImage reference = reader.read();
  ASSERT_FALSE(reference.isNull());
  EXPECT_EQ(preview.source->size, reference.size());
  EXPECT_EQ(std::max(preview.image->Width(), preview.image->Height()), 100);
  EXPECT_EQ(ExifOrientation(preview.source->exif), 6);

  // The file may be gone by the time of the save.
  ASSERT_TRUE(QFile::remove(path));
  const ImageLoadResult full = loader.LoadFull(*preview.source);
  ASSERT_TRUE(full.Ok()) << full.error.toStdString();
  EXPECT_LE(LargestDifference(*full.image, *ImageFromQImage(InSrgb(reference, QImage(PhotoPath("rocket-exif-rotated.jpg"))))), 2);
  const ImageLoadResult capped = loader.LoadFull(*preview.source, 200);
  ASSERT_TRUE(capped.Ok());
  EXPECT_EQ(std::max(capped.image->Width(), capped.image->Height()), 200);
}

namespace {

// A 16 x 16 JPEG of one colour written by libjpeg in the given colour space; CMYK is stored
// inverted, as Adobe's applications write it (libjpeg adds the Adobe marker that says so).
QByteArray OneColourJpeg(J_COLOR_SPACE space, std::vector<unsigned char> pixel) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = cinfo.image_height = 16;
  cinfo.input_components = int(pixel.size());
  cinfo.in_color_space = space;
  // The defaults are derived from in_color_space, so it is set first, and the quality after, since
  // the defaults would overwrite it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row;
  for (int x = 0; x < 16; ++x) row.insert(row.end(), pixel.begin(), pixel.end());
  for (int y = 0; y < 16; ++y) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&cinfo, &p, 1);
  }
  // Finishing flushes the last data and stores the final address and length in out and size, so
  // they are read after it. jpeg_mem_dest allocated that memory with malloc and leaves it to the
  // caller, hence the free once the QByteArray has its copy.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  QByteArray bytes(reinterpret_cast<const char*>(out), int(size));
  std::free(out);
  return bytes;
}

}  // namespace

TEST(JpegLoad, GreyAndCmykPhotosComeOutAsRgb) {
  struct Case {
    const char* what;
    QByteArray jpeg;
    Color32 expected;
  };
  // In inverted CMYK 255 means no ink, so each colour is its ink value times black over 255: {0,
  // 0, 255, 127} gives blue 255 x 127 / 255 = 127 and nothing in red and green.
  const Case cases[] = {
      {"grey", OneColourJpeg(JCS_GRAYSCALE, {90}), {90, 90, 90, 255}},
      {"CMYK red", OneColourJpeg(JCS_CMYK, {255, 0, 0, 255}), {255, 0, 0, 255}},
      {"CMYK dark blue", OneColourJpeg(JCS_CMYK, {0, 0, 255, 127}), {0, 0, 127, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const JpegDecoded decoded = DecodeJpeg(c.jpeg, 0);
    ASSERT_FALSE(decoded.picture.isNull()) << decoded.error.toStdString();
    const Color32 got = ImageFromQImage(decoded.picture)->GetPixel32(8, 8);
    EXPECT_NEAR(got.r, c.expected.r, 3);
    EXPECT_NEAR(got.g, c.expected.g, 3);
    EXPECT_NEAR(got.b, c.expected.b, 3);
    EXPECT_EQ(got.a, 255);
  }
}

namespace {

// Noise over ramps, so every pixel of a turn is told from its neighbours.
Image Speckled(int w, int h) {
  Image image(w, h);
  std::uint32_t seed = 12345;
  for (Color32& p : image.PixelsInPlace()) {
    seed = seed * 1664525u + 1013904223u;
    p = {std::uint8_t(seed >> 24), std::uint8_t(seed >> 16), std::uint8_t(seed >> 8), 255};
  }
  image.Apply();
  return image;
}

QByteArray ImageJpeg(const Image& image, const QByteArray& exif = {}) {
  QString error;
  const QByteArray jpeg = EncodeSaveJpeg(image, {}, &error);
  EXPECT_FALSE(jpeg.isEmpty()) << error.toStdString();
  return exif.isEmpty() ? jpeg : WithApp1Segment(jpeg, exif);
}

// The JPEG without its APP1 segments (a save always carries EXIF), as TurboJPEG writes it alone.
QByteArray WithoutApp1(const QByteArray& jpeg) {
  QByteArray out = jpeg.left(2);
  qsizetype i = 2;
  while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xFF && uchar(jpeg[i + 1]) >= 0xE0 && uchar(jpeg[i + 1]) <= 0xEF) {
    const qsizetype length = (uchar(jpeg[i + 2]) << 8 | uchar(jpeg[i + 3])) + 2;
    if (uchar(jpeg[i + 1]) != 0xE1) out += jpeg.mid(i, length);
    i += length;
  }
  return out + jpeg.mid(i);
}

}  // namespace

// The decode straight into the Image, turned as it goes, against the QImage decode turned by Qt:
// every orientation, a height of several strips and sizes off the block grid, at full size, at a
// power-of-two scale and at a size only the smooth scale makes.
TEST(JpegLoad, TheDecodeIntoTheImageIsTheQImageDecodeInEveryOrientation) {
  const QByteArray plain = ImageJpeg(Speckled(75, 101));
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const QByteArray jpeg = WithApp1Segment(plain, CameraExif(orientation, false));
    for (const int maxSide : {0, 51, 40}) {
      SCOPED_TRACE(testing::Message() << "orientation " << orientation << " maxSide " << maxSide);
      const JpegDecoded direct = DecodeJpegImage(jpeg, maxSide);
      const JpegDecoded viaQt = DecodeJpeg(jpeg, maxSide);
      ASSERT_TRUE(direct.image) << direct.error.toStdString();
      ASSERT_FALSE(viaQt.picture.isNull());
      EXPECT_TRUE(direct.picture.isNull());
      EXPECT_EQ(direct.fullSize, viaQt.fullSize);
      EXPECT_EQ(direct.exif, viaQt.exif);
      const ImagePtr reference = ImageFromQImage(viaQt.picture);
      ASSERT_EQ(direct.image->Width(), reference->Width());
      ASSERT_EQ(direct.image->Height(), reference->Height());
      EXPECT_TRUE(direct.image->Pixels32() == reference->Pixels32());
    }
  }
  // CMYK and grey, turned, and damage reported as the QImage decode reports it.
  for (const QByteArray& other : {OneColourJpeg(JCS_CMYK, {0, 0, 255, 127}), OneColourJpeg(JCS_GRAYSCALE, {90})}) {
    const QByteArray turned = WithApp1Segment(other, CameraExif(6, false));
    const JpegDecoded c = DecodeJpegImage(turned, 0);
    ASSERT_TRUE(c.image);
    EXPECT_TRUE(c.image->Pixels32() == ImageFromQImage(DecodeJpeg(turned, 0).picture)->Pixels32());
  }
  QByteArray damaged = plain;
  damaged.truncate(plain.size() / 2);
  damaged.append("\xFF\xD9");
  const JpegDecoded bad = DecodeJpegImage(damaged, 0);
  EXPECT_FALSE(bad.image);
  EXPECT_EQ(bad.failure, DecodeJpeg(damaged, 0).failure);
  EXPECT_EQ(bad.error, DecodeJpeg(damaged, 0).error);
}

namespace {

// libjpeg's own encode at the save's settings (TurboJPEG's: quality 100, 4:4:4, the accurate DCT)
// with a restart marker every `restartRows` MCU rows (0: none).
QByteArray LibjpegJpeg(const Image& image, int restartRows) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = JDIMENSION(image.Width());
  cinfo.image_height = JDIMENSION(image.Height());
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_RGBX;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  cinfo.dct_method = JDCT_ISLOW;
  for (int c = 0; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  cinfo.restart_in_rows = restartRows;
  jpeg_start_compress(&cinfo, TRUE);
  for (int y = image.Height() - 1; y >= 0; --y) {
    JSAMPROW row = const_cast<JSAMPROW>(
        reinterpret_cast<const unsigned char*>(image.Pixels32().data() + std::size_t(y) * image.Width()));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
  std::free(out);
  return bytes;
}

QByteArray TurboJpeg(const Image& image) {
  tjhandle tj = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  EXPECT_EQ(tjCompress2(tj, reinterpret_cast<const unsigned char*>(image.Pixels32().data()), image.Width(),
                        image.Width() * 4, image.Height(), TJPF_RGBX, &out, &size, TJSAMP_444, 100, TJFLAG_BOTTOMUP),
            0);
  const QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
  tjFree(out);
  tjDestroy(tj);
  return bytes;
}

}  // namespace

// The save's JPEG, made in strips on all cores, is libjpeg's own encode with a restart marker every
// four MCU rows byte for byte, and decodes to exactly the pixels of TurboJPEG's file at the same
// settings; a picture of one strip is TurboJPEG's file itself. The bytes are the same handed on as
// they come or all at once; a sink that stops ends it with a reason.
TEST(JpegSave, TheStripsAreOneRestartEncodeWithTurboJpegsPixels) {
  for (const QSize size : {QSize(1000, 700), QSize(37, 29), QSize(9001, 40)}) {
    SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
    const Image image = Speckled(size.width(), size.height());
    const bool oneStrip = size.height() <= 32;
    QString error;
    const QByteArray saved = WithoutApp1(EncodeSaveJpeg(image, {}, &error));
    EXPECT_EQ(saved, oneStrip ? TurboJpeg(image) : LibjpegJpeg(image, 4));
    const JpegDecoded ours = DecodeJpeg(saved, 0), turbo = DecodeJpeg(TurboJpeg(image), 0);
    ASSERT_FALSE(ours.picture.isNull()) << ours.error.toStdString();
    EXPECT_EQ(ours.picture, turbo.picture);
  }

  const Image image = Speckled(1000, 700);
  QString error;
  QByteArray streamed;
  int pieces = 0;
  EXPECT_EQ(WriteSaveJpeg(image, {}, [&](std::span<const std::uint8_t> b) {
              streamed.append(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
              return ++pieces > 0;
            }),
            QString());
  EXPECT_EQ(streamed, EncodeSaveJpeg(image, {}, &error));
  EXPECT_GT(pieces, 1);

  // With the EXIF and the recipe: the same bytes either way.
  const SaveMetadata metadata{CameraExif(6, true), false, R"({"mode":"splash"})"};
  QByteArray withSegments;
  EXPECT_TRUE(WriteSaveJpeg(image, metadata, [&](std::span<const std::uint8_t> b) {
                withSegments.append(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
                return true;
              }).isEmpty());
  EXPECT_EQ(withSegments, EncodeSaveJpeg(image, metadata, &error));
  EXPECT_EQ(InspectJpeg(withSegments).app1Count, 2);

  int calls = 0;
  EXPECT_FALSE(WriteSaveJpeg(image, {}, [&](std::span<const std::uint8_t>) { return ++calls < 2; }).isEmpty());
  EXPECT_EQ(calls, 2);  // nothing more is written once it stopped
  EXPECT_FALSE(WriteSaveJpeg(Image(), {}, [](std::span<const std::uint8_t>) { return true; }).isEmpty());
}

// A decode that reads the file again as it goes: the same picture as from the bytes, in pieces;
// a file that changed since it was read is refused (cut) or read no further than it was walked
// (grown), and a read error is a failure, not a picture.
TEST(JpegLoad, ReadingTheFileAgainAsItDecodesGivesThePictureOfItsBytes) {
  const QByteArray large = ImageJpeg(Speckled(1000, 700));
  const QByteArray turned = WithApp1Segment(ImageJpeg(Speckled(75, 101)), CameraExif(6, false));
  const auto serving = [](const QByteArray& file, int* reads) {
    return JpegReadAt([file, reads](qint64 offset, char* into, qint64 size) -> qint64 {
      ++*reads;
      const qint64 n = std::clamp<qint64>(file.size() - offset, 0, size);
      std::memcpy(into, file.constData() + offset, std::size_t(n));
      return n;
    });
  };
  for (const QByteArray& jpeg : {large, turned}) {
    for (const int maxSide : {0, 40}) {
      SCOPED_TRACE(testing::Message() << jpeg.size() << " bytes, maxSide " << maxSide);
      int reads = 0;
      const JpegDecoded read = DecodeJpegImageReading(jpeg, serving(jpeg, &reads), maxSide);
      const JpegDecoded reference = DecodeJpegImage(jpeg, maxSide);
      ASSERT_TRUE(read.image) << read.error.toStdString();
      EXPECT_TRUE(read.image->Pixels32() == reference.image->Pixels32());
      EXPECT_EQ(read.fullSize, reference.fullSize);
      EXPECT_EQ(read.exif, reference.exif);
      if (jpeg.size() == large.size()) {
        EXPECT_GT(reads, 2);
      }
    }
  }

  int reads = 0;
  const JpegDecoded cut = DecodeJpegImageReading(large, serving(large.left(large.size() / 2), &reads), 0);
  EXPECT_FALSE(cut.image);
  EXPECT_EQ(cut.failure, ImageLoadFailure::Damaged);
  const JpegDecoded grown = DecodeJpegImageReading(large, serving(large + QByteArray(4096, '\xFF'), &reads), 0);
  ASSERT_TRUE(grown.image);
  EXPECT_TRUE(grown.image->Pixels32() == DecodeJpegImage(large, 0).image->Pixels32());
  const JpegDecoded failing = DecodeJpegImageReading(large, [](qint64, char*, qint64) -> qint64 { return -1; }, 0);
  EXPECT_FALSE(failing.image);
  EXPECT_NE(failing.failure, ImageLoadFailure::None);
  EXPECT_FALSE(failing.error.isEmpty());
}

// The loader's road for a caller that keeps no bytes: every format the same picture, size and EXIF
// as LoadFile's, a JPEG's profile applied the same, and a broken file refused the same.
TEST(ImageLoad, AnUnkeptLoadIsTheKeptLoadsPictureWithoutTheBytes) {
  QtImageLoader loader;
  for (const char* name : {"rocket-exif-rotated.jpg", "coffee-adobe-rgb.jpg", "coffee.png", "broken-truncated.jpg"}) {
    for (const int maxSide : {0, 100}) {
      SCOPED_TRACE(testing::Message() << name << " maxSide " << maxSide);
      const ImageLoadResult kept = loader.LoadFile(PhotoPath(name), maxSide);
      const ImageLoadResult unkept = loader.LoadFileUnkept(PhotoPath(name), maxSide);
      ASSERT_EQ(unkept.Ok(), kept.Ok());
      if (!kept.Ok()) {
        EXPECT_EQ(unkept.failure, kept.failure);
        EXPECT_EQ(unkept.error, kept.error);
        continue;
      }
      EXPECT_TRUE(unkept.image->Pixels32() == kept.image->Pixels32());
      ASSERT_TRUE(unkept.source);
      EXPECT_EQ(unkept.source->size, kept.source->size);
      EXPECT_EQ(unkept.source->exif, kept.source->exif);
      EXPECT_TRUE(unkept.source->bytes.isEmpty());
    }
  }
  EXPECT_EQ(loader.LoadFileUnkept(QStringLiteral("/nonexistent/photo.jpg"), 0).failure, ImageLoadFailure::Unreadable);
}

// The write that spends the picture makes the same bytes as the one that keeps it, at one strip and
// at many, and its memory has gone back (the rows read as zero).
TEST(JpegSave, SpendingThePictureWritesTheSameBytes) {
  for (const QSize size : {QSize(1000, 700), QSize(37, 29), QSize(9001, 40)}) {
    SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
    const Image image = Speckled(size.width(), size.height());
    Image spent = image;
    QByteArray written;
    EXPECT_TRUE(WriteSaveJpegLettingGo(spent, {}, [&](std::span<const std::uint8_t> b) {
                  written.append(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
                  return true;
                }).isEmpty());
    QString error;
    EXPECT_EQ(written, EncodeSaveJpeg(image, {}, &error));
    if (size.height() > 32) {
      const Color32 middle = spent.Pixels32()[std::size_t(size.height() / 2) * std::size_t(size.width()) + 7];
      EXPECT_EQ(middle.r + middle.g + middle.b + middle.a, 0);
    }
  }
}
